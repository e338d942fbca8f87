/*
 * Checks files in parallel, then links repeated definitions and prints the messages on the calling
 * thread. In Run, workers draw file indexes from a shared counter and each writes only to the
 * report slot of the index it drew, so the slots need no lock. Once all workers are joined,
 * LinkDuplicates sorts small copies of the named definitions and pairs the equal ones.
 * FormatMessages merges one file's errors with its links; the links hold indexes into the report,
 * so files and definitions must keep their places after Run.
 */
#include "TTreeChecker.h"

#include "DefinitionName.h"
#include "PrintableText.h"
#include "TFileReader.h"
#include "TIniChecker.h"
#include "TextLimits.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

namespace
{

void CheckOne(const TIniChecker &Checker, TFileReader &Reader, const TIniFile &File, TFileReport &Report)
{
    Report.Path = File.Path;
    if (!File.Problem.empty())
    {
        Report.Errors.push_back(TCheckMessage{1, 1, true, File.Problem});
        return;
    }
    switch (Reader.Read(File.Path))
    {
    case TFileReader::TResult::frCannotOpen:
        Report.Errors.push_back(TCheckMessage{1, 1, true, "cannot open the file"});
        return;
    case TFileReader::TResult::frNotRegular:
        Report.Errors.push_back(TCheckMessage{1, 1, true, "cannot open the file: not a regular file"});
        return;
    case TFileReader::TResult::frCannotRead:
        Report.Errors.push_back(TCheckMessage{1, 1, true, "cannot read the file: Stream read error"});
        return;
    case TFileReader::TResult::frRead:
        break;
    }
    try
    {
        Checker.Check(Reader.Text(), Report);
    }
    catch (const ETextLimit &Error)
    {
        // The check may have stopped midway, so its partial errors are replaced by this one, and
        // its definitions are dropped to keep them out of the linking.
        Report.Errors.assign(1, TCheckMessage{1, 1, true, "cannot read the file: " + Error.Message()});
        Report.Definitions.clear();
        Report.Names.clear();
        return;
    }
    Report.Read = true;
}

// What linking needs of a definition, copied out of the reports so that comparing two
// costs no walk through the file's report (the name bytes are the one far read).
struct TDefinitionRef
{
    std::uint64_t Key;
    // Points into the report's Names, which must not change while these copies are in use.
    const char *Name;
    std::uint32_t NameLength;
    int Type;
    int File;
    int Definition;
    int Line;
};

} // namespace

int TTreeReport::ErrorCount() const
{
    int Count = 0;
    for (const TFileReport &File : Files)
        Count += static_cast<int>(File.Errors.size());
    return Count;
}

// Counts links, not groups: a name defined three times gives three warnings, one at each
// definition. Without linking the count is 0.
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
    // Sized before a thread starts, so the vector does not move while workers write to it.
    Report.Files.resize(Files.size());
    Report.Duplicates.resize(Files.size());
    if (Threads == 0)
        Threads = std::max(1u, std::thread::hardware_concurrency());
    // More workers than files would find nothing to do. With no files the count is 1, which means
    // the calling thread alone.
    Threads = static_cast<unsigned>(std::min<std::size_t>(Threads, std::max<std::size_t>(Files.size(), 1)));

    const TIniChecker Checker(FTable);
    std::atomic<std::size_t> Next{0};
    const auto Work = [&] {
        // One reader per worker, since its text changes with each file; the checker is const and
        // shared.
        TFileReader Reader;
        // The increment is atomic, so no index is handed out twice, and a worker that drew a long
        // file does not hold up the others.
        for (std::size_t Index = Next++; Index < Files.size(); Index = Next++)
        {
            // An exception that left a thread's function would end the program. Caught here,
            // running out of memory costs one file its result and the worker goes on.
            try
            {
                CheckOne(Checker, Reader, Files[Index], Report.Files[Index]);
            }
            catch (const std::bad_alloc &)
            {
                Report.Files[Index].Errors.assign(1, TCheckMessage{1, 1, true, "cannot read the file: out of memory"});
                Report.Files[Index].Definitions.clear();
                Report.Files[Index].Read = false;
            }
        }
    };
    std::vector<std::thread> Workers;
    // Taken before any thread runs, so the vector need not grow while it holds running threads.
    Workers.reserve(Threads);
    // Starts at 1 because the calling thread is a worker too, so all files are checked even if no
    // thread can be started.
    for (unsigned Thread = 1; Thread < Threads; ++Thread)
    {
        // A thread refused (a loaded machine's limits) only means fewer workers.
        try
        {
            Workers.emplace_back(Work);
        }
        catch (const std::system_error &)
        {
            break;
        }
    }
    Work();
    // Linking reads every report, so no worker may still be writing.
    for (std::thread &Worker : Workers)
        Worker.join();
    if (Duplicates)
        LinkDuplicates(Report);
    return Report;
}

void TTreeChecker::LinkDuplicates(TTreeReport &Report) const
{
    std::size_t Count = 0;
    for (const TFileReport &File : Report.Files)
        Count += File.Definitions.size();
    std::vector<TDefinitionRef> Named;
    Named.reserve(Count);
    for (std::size_t File = 0; File < Report.Files.size(); ++File)
    {
        const TFileReport &Source = Report.Files[File];
        for (std::size_t Index = 0; Index < Source.Definitions.size(); ++Index)
        {
            const TDefinition &Definition = Source.Definitions[Index];
            // A definition without a name has nothing to be matched by.
            if (Definition.NameLength > 0)
                Named.push_back(TDefinitionRef{Definition.Key, Source.Names.data() + Definition.NameOffset,
                                               Definition.NameLength, Definition.Type, static_cast<int>(File),
                                               static_cast<int>(Index), Definition.Line});
        }
    }
    // Equal keys end up side by side, each run in file and line order.
    std::sort(Named.begin(), Named.end(), [](const TDefinitionRef &A, const TDefinitionRef &B) {
        if (A.Key != B.Key)
            return A.Key < B.Key;
        return A.File != B.File ? A.File < B.File : A.Definition < B.Definition;
    });
    const auto Same = [](const TDefinitionRef &A, const TDefinitionRef &B) {
        return A.Type == B.Type && SameDefinitionName({A.Name, A.NameLength}, {B.Name, B.NameLength});
    };
    std::vector<bool> HasEarlier;
    std::vector<bool> NamesLater;
    std::size_t RunStart = 0;
    while (RunStart < Named.size())
    {
        std::size_t RunEnd = RunStart + 1;
        while (RunEnd < Named.size() && Named[RunEnd].Key == Named[RunStart].Key)
            ++RunEnd;
        // Within a run the key is only a hash: pair each definition with the nearest
        // earlier one of the same type and name. The first of a group names the second;
        // every later one names the one it overrides.
        if (RunEnd - RunStart > 1)
        {
            // A run of one skips the pairing loops, so the flags are not needed for it.
            HasEarlier.assign(RunEnd - RunStart, false);
            NamesLater.assign(RunEnd - RunStart, false);
        }
        // For equal definitions A, B, C in this order, B finds A: B overrides A, and A names B. C
        // then finds B and stops; B gets no second link because it already has an earlier one. The
        // inner loop tests before it decrements, so it visits Later - 1 down to RunStart without
        // the unsigned index passing below zero.
        for (std::size_t Later = RunStart + 1; Later < RunEnd; ++Later)
            for (std::size_t Earlier = Later; Earlier-- > RunStart;)
            {
                const TDefinitionRef &A = Named[Earlier];
                const TDefinitionRef &B = Named[Later];
                if (!Same(A, B))
                    continue;
                HasEarlier[Later - RunStart] = true;
                Report.Duplicates[static_cast<std::size_t>(B.File)].push_back(
                    TDuplicateLink{B.Definition, A.File, A.Line, true});
                // Earlier has already had its own turn as Later, so its HasEarlier is final. A
                // definition therefore gets at most one link.
                if (!HasEarlier[Earlier - RunStart] && !NamesLater[Earlier - RunStart])
                {
                    NamesLater[Earlier - RunStart] = true;
                    Report.Duplicates[static_cast<std::size_t>(A.File)].push_back(
                        TDuplicateLink{A.Definition, B.File, B.Line, false});
                }
                break;
            }
        RunStart = RunEnd;
    }
    // Links were added in key order, while FormatMessages needs them in the order of the
    // definitions. No two links of a file share a definition, so the result does not depend on how
    // the sort treats equals.
    for (std::vector<TDuplicateLink> &Links : Report.Duplicates)
        std::sort(Links.begin(), Links.end(),
                  [](const TDuplicateLink &A, const TDuplicateLink &B) { return A.Definition < B.Definition; });
}

void TTreeChecker::FormatMessages(const TTreeReport &Report, std::size_t File, std::string &Out) const
{
    const TFileReport &Source = Report.Files[File];
    const std::vector<TDuplicateLink> &Links = Report.Duplicates[File];
    // Names and words come from outside: their control bytes are printed escaped.
    const auto Append = [&Out, &Source](int Line, int Column, const char *Kind, std::string_view Text) {
        AppendPrintableText(Out, Source.Path);
        Out.append(":")
            .append(std::to_string(Line))
            .append(":")
            .append(std::to_string(Column))
            .append(": ")
            .append(Kind)
            .append(": ");
        AppendPrintableText(Out, Text);
        Out.append("\n");
    };
    std::size_t Error = 0;
    std::size_t Link = 0;
    std::string Text;
    while (Error < Source.Errors.size() || Link < Links.size())
    {
        // Null once the links have run out; the loop condition then guarantees that an error is
        // left.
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
        // The other file's path goes into Text unescaped, as Append escapes the whole message.
        Text.assign(FTable.Type(Definition->Type).Keyword).append(" '").append(Source.Name(*Definition)).append("'");
        Text.append(Duplicate.Overrides ? " overrides the definition at " : " is defined again at ").append(Where);
        Append(Definition->Line, Definition->Column, "warning", Text);
    }
}
