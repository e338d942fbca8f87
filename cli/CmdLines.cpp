// tesvor-cli lines FILE: the line-break convention and the number of lines the line
// list reads from FILE.

#include "cli/CliCommand.h"
#include "platform/Exceptions.h"
#include "textbuffer/TLineList.h"

#include <cstdio>

namespace
{

const char *FormatName(TTextFileFormat Format)
{
    switch (Format)
    {
    case TTextFileFormat::tffUnix:
        return "unix";
    case TTextFileFormat::tffMac:
        return "mac";
    case TTextFileFormat::tffDos:
        break;
    }
    return "dos";
}

int RunLines(const TCliArgs &Args)
{
    ExpectPositional(Args, 1);
    TLineList Lines;
    Lines.LoadFromFile(Args[0]);
    WriteOut(Format("format: %s\nlines: %d\n", FormatName(Lines.GetFileFormat()), Lines.GetCount()));
    return 0;
}

const TCliRegistrar Registrar{
    {"lines", "lines FILE", "print the line-break convention and the number of lines of FILE", RunLines}};

} // namespace
