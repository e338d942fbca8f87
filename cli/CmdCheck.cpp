// tesvor-cli check PATH... [--blocks FILE]: the block structure of INI files and folders
// (searched recursively for *.ini), one "FILE:LINE:COLUMN: error|warning: MESSAGE" line
// per problem on standard output, sorted by file and line, then the summary
// "N errors, M warnings in K files" on standard error. Exit status 0 without errors, 1
// with errors (unreadable files included), 2 for wrong usage or no usable block table.

#include "CliBlockTable.h"
#include "CliCommand.h"
#include "IniFileList.h"
#include "TTreeChecker.h"

#include <cstdio>
#include <string>

namespace
{

int RunCheck(const TCliArgs &Arguments)
{
    TCliArgs Paths = Arguments;
    TBlockTable Table;
    if (!PrepareTreeCommand("check", Paths, Table))
        return 2;
    const std::vector<TIniFile> Files = CollectIniFiles(Paths);
    const TTreeChecker Checker(Table);
    const TTreeReport Report = Checker.Run(Files);

    std::string Out;
    for (std::size_t File = 0; File < Report.Files.size(); ++File)
    {
        Checker.FormatMessages(Report, File, Out);
        if (Out.size() >= 1 << 16)
        {
            WriteOut(Out);
            Out.clear();
        }
    }
    WriteOut(Out);
    FinishOut(); // the output is complete before the summary
    const int Errors = Report.ErrorCount();
    std::fprintf(stderr, "%d errors, %d warnings in %zu files\n", Errors, Report.WarningCount(), Files.size());
    return Errors > 0 ? 1 : 0;
}

const TCliRegistrar Registrar{{"check", "check PATH... [--blocks FILE]",
                               "check the block structure of INI files and folders: FILE:LINE:COLUMN: error: ...",
                               RunCheck}};

} // namespace
