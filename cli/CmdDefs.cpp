// tesvor-cli defs PATH... [--name NAME] [--schema FILE]: every top-level definition of
// INI files and folders (searched recursively for *.ini), read as the game reads them, as
// "FILE:LINE: KEYWORD NAME" ("FILE:LINE: KEYWORD" for a block without a name), in file
// and line order. With --name only the definitions of that name, compared with their case
// as the game looks names up (MappedImage names without case); where a name exists only
// in another case, those definitions are printed with a note, and the exit status is 1
// as when there is none. Unreadable files are reported on standard error and give exit
// status 1; 2 is wrong usage or no usable schema.

#include "cli/CliCommand.h"
#include "cli/CliSchema.h"
#include "check/DefinitionName.h"
#include "check/IniFileList.h"
#include "platform/PrintableText.h"
#include "check/TDeepChecker.h"
#include "check/TFileReader.h"

#include <cstdio>
#include <string>

namespace
{

int RunDefs(const TCliArgs &Arguments)
{
    TCliArgs Paths = Arguments;
    std::string Name;
    const bool ByName = TakeOption(Paths, "--name", Name);
    TSchema Schema;
    if (!TakeCliSchemaAndPaths("defs", Paths, Schema))
        return 2;
    const std::vector<TIniFile> Files = CollectIniFiles(Paths);
    std::vector<TCheckSource> Sources;
    for (const TIniFile &File : Files)
        Sources.push_back(TCheckSource{File.Path, true, false, {}});
    const TDeepReport Report = TDeepChecker(Schema).Run(
        std::move(Sources),
        [&Files](std::size_t Index, std::string &Bytes, std::string &Problem) {
            const TIniFile &File = Files[Index];
            Problem = File.Problem;
            if (!Problem.empty())
                return false;
            TFileReader Reader;
            switch (Reader.Read(File.Path))
            {
            case TFileReader::TResult::frCannotOpen:
                Problem = "cannot open the file";
                return false;
            case TFileReader::TResult::frNotRegular:
                Problem = "cannot open the file: not a regular file";
                return false;
            case TFileReader::TResult::frCannotRead:
                Problem = "cannot read the file: Stream read error";
                return false;
            case TFileReader::TResult::frRead:
                break;
            }
            Bytes.assign(Reader.Text());
            return true;
        },
        0, false);

    bool Unreadable = false;
    std::size_t Found = 0;
    std::string Out;
    for (std::size_t File = 0; File < Files.size(); ++File)
    {
        const TFileFacts &Facts = Report.Facts[File];
        if (!Facts.Diagnostics.empty() && Facts.Diagnostics.front().Code == TDiagnosticCode::dcCannotRead)
        {
            WriteOut(Out);
            Out.clear();
            FinishOut();
            const std::string Message =
                PrintableText(Files[File].Path) + ":1:1: error: " + PrintableText(Facts.Diagnostics.front().Message);
            std::fprintf(stderr, "%s\n", Message.c_str());
            Unreadable = true;
            continue;
        }
        for (const TFactDefinition &Definition : Facts.Definitions)
        {
            const std::string_view DefinitionName = Facts.Name(Definition);
            const bool NoCase = Definition.Type >= 0 && Schema.DefinitionType(Definition.Type).NoCase;
            bool OtherCase = false;
            if (ByName && DefinitionName != Name)
            {
                if (!SameDefinitionName(DefinitionName, Name))
                    continue;
                OtherCase = !NoCase;
            }
            Found += OtherCase ? 0 : 1;
            AppendPrintableText(Out, Files[File].Path);
            Out.append(":").append(std::to_string(Definition.Line)).append(": ");
            AppendPrintableText(Out, Schema.Block(Definition.Block).Keyword);
            if (!DefinitionName.empty())
            {
                Out.append(" ");
                AppendPrintableText(Out, DefinitionName);
            }
            if (OtherCase)
            {
                Out.append(" (note: not '");
                AppendPrintableText(Out, Name);
                Out.append("': the game compares these names with their case)");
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

const TCliRegistrar Registrar{{"defs", "defs PATH... [--name NAME] [--schema FILE]",
                               "list top-level definitions of INI files and folders: FILE:LINE: TYPE NAME", RunDefs}};

} // namespace
