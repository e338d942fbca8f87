// tesvor-cli defs PATH... [--name NAME] [--blocks FILE]: every top-level definition of
// INI files and folders (searched recursively for *.ini) as "FILE:LINE: TYPE NAME"
// ("FILE:LINE: TYPE" for a block without a name), sorted by file and line. With --name
// only the definitions of that name, compared without case as the game does; exit
// status 1 when it finds none. Unreadable files are reported on standard error and
// give exit status 1; 2 is wrong usage or no usable block table.

#include "CliBlockTable.h"
#include "CliCommand.h"
#include "DefinitionName.h"
#include "IniFileList.h"
#include "PrintableText.h"
#include "TTreeChecker.h"

#include <cstdio>
#include <string>

namespace
{

int RunDefs(const TCliArgs &Arguments)
{
    TCliArgs Paths = Arguments;
    std::string Name;
    const bool ByName = TakeOption(Paths, "--name", Name);
    TBlockTable Table;
    if (!PrepareTreeCommand("defs", Paths, Table))
        return 2;
    const TTreeReport Report = TTreeChecker(Table).Run(CollectIniFiles(Paths), 0, false);

    bool Unreadable = false;
    std::size_t Found = 0;
    std::string Out;
    for (const TFileReport &File : Report.Files)
    {
        if (!File.Read)
        {
            WriteOut(Out);
            Out.clear();
            FinishOut(); // what is listed so far comes before the message
            const std::string Message = PrintableText(File.Path) + ":1:1: error: " + File.Errors.front().Text;
            std::fprintf(stderr, "%s\n", Message.c_str());
            Unreadable = true;
            continue;
        }
        for (const TDefinition &Definition : File.Definitions)
        {
            const std::string_view DefinitionName = File.Name(Definition);
            if (ByName && !SameDefinitionName(DefinitionName, Name))
                continue;
            ++Found;
            AppendPrintableText(Out, File.Path);
            Out.append(":").append(std::to_string(Definition.Line)).append(": ");
            AppendPrintableText(Out, Table.Type(Definition.Type).Keyword);
            if (!DefinitionName.empty())
            {
                Out.append(" ");
                AppendPrintableText(Out, DefinitionName);
            }
            Out.append("\n");
        }
        if (Out.size() >= 1 << 16)
        {
            WriteOut(Out);
            Out.clear();
        }
    }
    WriteOut(Out);
    return Unreadable || (ByName && Found == 0) ? 1 : 0;
}

const TCliRegistrar Registrar{{"defs", "defs PATH... [--name NAME] [--blocks FILE]",
                               "list top-level definitions of INI files and folders: FILE:LINE: TYPE NAME", RunDefs}};

} // namespace
