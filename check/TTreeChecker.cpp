#include "TTreeChecker.h"

#include "DefinitionName.h"
#include "TIniChecker.h"
#include "TLineList.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{

void CheckOne(const TIniChecker &Checker, const TIniFile &File, TFileReport &Report)
{
    Report.Path = File.Path;
    if (!File.Problem.empty())
    {
        Report.Errors.push_back(TCheckMessage{1, 1, true, File.Problem});
        return;
    }
    TLineList Lines;
    try
    {
        Lines.LoadFromFile(File.Path);
    }
    catch (const EFOpenError &)
    {
        Report.Errors.push_back(TCheckMessage{1, 1, true, "cannot open the file"});
        return;
    }
    catch (const std::exception &Error)
    {
        Report.Errors.push_back(TCheckMessage{1, 1, true, std::string("cannot read the file: ") + Error.what()});
        return;
    }
    Report.Read = true;
    Checker.Check(Lines, Report);
}

struct TDefinitionRef
{
    std::uint64_t Key;
    int File;
    int Definition;
};

} // namespace

int TTreeReport::ErrorCount() const
{
    int Count = 0;
    for (const TFileReport &File : Files)
        Count += static_cast<int>(File.Errors.size());
    return Count;
}

int TTreeReport::WarningCount() const
{
    int Count = 0;
    for (const std::vector<TDuplicateLink> &Links : Duplicates)
        Count += static_cast<int>(Links.size());
    return Count;
}

TTreeReport TTreeChecker::Run(const std::vector<TIniFile> &Files, unsigned Threads, bool Duplicates) const
{
    TTreeReport Report;
    Report.Files.resize(Files.size());
    Report.Duplicates.resize(Files.size());
    if (Threads == 0)
        Threads = std::max(1u, std::thread::hardware_concurrency());
    Threads = static_cast<unsigned>(std::min<std::size_t>(Threads, std::max<std::size_t>(Files.size(), 1)));

    const TIniChecker Checker(FTable);
    std::atomic<std::size_t> Next{0};
    const auto Work = [&] {
        for (std::size_t Index = Next++; Index < Files.size(); Index = Next++)
            CheckOne(Checker, Files[Index], Report.Files[Index]);
    };
    std::vector<std::thread> Workers;
    for (unsigned Thread = 1; Thread < Threads; ++Thread)
        Workers.emplace_back(Work);
    Work();
    for (std::thread &Worker : Workers)
        Worker.join();
    if (Duplicates)
        LinkDuplicates(Report);
    return Report;
}

void TTreeChecker::LinkDuplicates(TTreeReport &Report) const
{
    std::vector<TDefinitionRef> Named;
    for (std::size_t File = 0; File < Report.Files.size(); ++File)
    {
        const std::vector<TDefinition> &Definitions = Report.Files[File].Definitions;
        for (std::size_t Index = 0; Index < Definitions.size(); ++Index)
            if (Definitions[Index].NameLength > 0)
                Named.push_back(
                    TDefinitionRef{Definitions[Index].Key, static_cast<int>(File), static_cast<int>(Index)});
    }
    // Equal keys end up side by side, each run in file and line order.
    std::sort(Named.begin(), Named.end(), [](const TDefinitionRef &A, const TDefinitionRef &B) {
        if (A.Key != B.Key)
            return A.Key < B.Key;
        return A.File != B.File ? A.File < B.File : A.Definition < B.Definition;
    });
    const auto DefinitionOf = [&Report](const TDefinitionRef &Ref) -> const TDefinition & {
        return Report.Files[static_cast<std::size_t>(Ref.File)].Definitions[static_cast<std::size_t>(Ref.Definition)];
    };
    const auto NameOf = [&Report, &DefinitionOf](const TDefinitionRef &Ref) {
        return Report.Files[static_cast<std::size_t>(Ref.File)].Name(DefinitionOf(Ref));
    };
    std::size_t RunStart = 0;
    while (RunStart < Named.size())
    {
        std::size_t RunEnd = RunStart + 1;
        while (RunEnd < Named.size() && Named[RunEnd].Key == Named[RunStart].Key)
            ++RunEnd;
        // Within a run the key is only a hash: pair each definition with the nearest
        // earlier one of the same type and name. The first of a group names the second;
        // every later one names the one it overrides.
        std::vector<bool> HasEarlier(RunEnd - RunStart);
        std::vector<bool> NamesLater(RunEnd - RunStart);
        for (std::size_t Later = RunStart + 1; Later < RunEnd; ++Later)
            for (std::size_t Earlier = Later; Earlier-- > RunStart;)
            {
                const TDefinitionRef &A = Named[Earlier];
                const TDefinitionRef &B = Named[Later];
                if (DefinitionOf(A).Type != DefinitionOf(B).Type || !SameDefinitionName(NameOf(A), NameOf(B)))
                    continue;
                HasEarlier[Later - RunStart] = true;
                Report.Duplicates[static_cast<std::size_t>(B.File)].push_back(
                    TDuplicateLink{B.Definition, A.File, DefinitionOf(A).Line, true});
                if (!HasEarlier[Earlier - RunStart] && !NamesLater[Earlier - RunStart])
                {
                    NamesLater[Earlier - RunStart] = true;
                    Report.Duplicates[static_cast<std::size_t>(A.File)].push_back(
                        TDuplicateLink{A.Definition, B.File, DefinitionOf(B).Line, false});
                }
                break;
            }
        RunStart = RunEnd;
    }
    for (std::vector<TDuplicateLink> &Links : Report.Duplicates)
        std::sort(Links.begin(), Links.end(),
                  [](const TDuplicateLink &A, const TDuplicateLink &B) { return A.Definition < B.Definition; });
}

void TTreeChecker::FormatMessages(const TTreeReport &Report, std::size_t File, std::string &Out) const
{
    const TFileReport &Source = Report.Files[File];
    const std::vector<TDuplicateLink> &Links = Report.Duplicates[File];
    const auto Append = [&Out, &Source](int Line, int Column, const char *Kind, std::string_view Text) {
        Out.append(Source.Path)
            .append(":")
            .append(std::to_string(Line))
            .append(":")
            .append(std::to_string(Column))
            .append(": ")
            .append(Kind)
            .append(": ")
            .append(Text)
            .append("\n");
    };
    std::size_t Error = 0;
    std::size_t Link = 0;
    std::string Text;
    while (Error < Source.Errors.size() || Link < Links.size())
    {
        const TDefinition *Definition =
            Link < Links.size() ? &Source.Definitions[static_cast<std::size_t>(Links[Link].Definition)] : nullptr;
        if (Error < Source.Errors.size() && (Definition == nullptr || Source.Errors[Error].Line <= Definition->Line))
        {
            const TCheckMessage &Message = Source.Errors[Error++];
            Append(Message.Line, Message.Column, "error", Message.Text);
            continue;
        }
        const TDuplicateLink &Duplicate = Links[Link++];
        const std::string Where = Report.Files[static_cast<std::size_t>(Duplicate.OtherFile)].Path + ":" +
                                  std::to_string(Duplicate.OtherLine);
        Text.assign(FTable.Type(Definition->Type).Keyword).append(" '").append(Source.Name(*Definition)).append("'");
        Text.append(Duplicate.Overrides ? " overrides the definition at " : " is defined again at ").append(Where);
        Append(Definition->Line, Definition->Column, "warning", Text);
    }
}
