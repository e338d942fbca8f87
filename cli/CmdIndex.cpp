// tesvor-cli index FILE: the entries of the editor window's object index.

#include "cli/CliCommand.h"
#include "editorsettings/ObjectIndex.h"
#include "textbuffer/TLineList.h"

#include <cstdio>
#include <string>

namespace
{

// Exactly one argument is required before the file is loaded; a file without entries prints
// nothing and still returns 0.
int RunIndex(const TCliArgs &Arguments)
{
    ExpectPositional(Arguments, 1);
    TLineList Lines;
    Lines.LoadFromFile(Arguments[0]);
    std::string Out;
    for (const TObjectIndexEntry &Entry : CollectObjectIndex(Lines))
    {
        Out += std::to_string(Entry.LineIndex);
        Out += '\t';
        Out += Entry.Label;
        Out += '\n';
        // Output goes out in chunks once 65536 bytes have gathered, which bounds the buffer; the
        // call after the loop writes the remainder.
        if (Out.size() >= 1 << 16)
        {
            WriteOut(Out);
            Out.clear();
        }
    }
    WriteOut(Out);
    return 0;
}

const TCliRegistrar Registrar{{"index", "index FILE",
                               "object index: LINEINDEX<TAB>LABEL per entry (0-based line index, label as stored)",
                               RunIndex}};

} // namespace
