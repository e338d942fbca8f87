/*
 * Runs the checker over files or bytes, keeps each file's facts by slot and turns its findings
 * into protocol positions. SetTables comes first, as the other methods use its tables. Scanned or
 * replaced facts go through Keep, which holds FFacts and the cross-file index in step. Diagnostics
 * of a single file come back from the scan itself, while Resolve asks the index for those that
 * depend on other files. The facts count editor lines, so each conversion needs the text they were
 * read from, or a position function from the caller.
 */
#include "lsp/TLspCheckSource.h"

#include "check/DefinitionName.h"
#include "check/TFileReader.h"
#include "check/TLineSplitter.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{

// The checker counts lines as the editor does (a NUL ends a line too); the protocol
// counts LF, CR LF and lone CR. Maps the one to the other through byte offsets.
class TLineMap
{
  public:
    // Keeps a view of Text, which must outlive the map.
    explicit TLineMap(std::string_view Text) : FText(Text)
    {
        TLineSplitter Splitter(Text);
        for (std::string_view Line; Splitter.Next(Line);)
            FEditorStarts.push_back(static_cast<std::size_t>(Line.data() - Text.data()));
        // Protocol lines from the same starts: every LF and CR ends an editor line too, so
        // only the bytes before each editor start are looked at. A NUL right after a break
        // belongs to the editor's break but begins the protocol's next line; a NUL alone
        // ends an editor line and no protocol line.
        FProtocolStarts.push_back(0);
        const auto AddBefore = [&](std::size_t Start) {
            const char Before = Text[Start - 1];
            if (Before == '\n' || Before == '\r')
                FProtocolStarts.push_back(Start);
            else if (Before == '\0' && Start >= 2 && (Text[Start - 2] == '\n' || Text[Start - 2] == '\r'))
                FProtocolStarts.push_back(Start - 1);
        };
        // Starts at 1 because the first line has no byte before it. In a text of 'a', LF, NUL, 'b'
        // the editor's second line starts at 3 and the protocol's at 2.
        for (std::size_t Line = 1; Line < FEditorStarts.size(); ++Line)
            AddBefore(FEditorStarts[Line]);
        // The end of the text is looked at as well, so that a break in its last byte still begins
        // a protocol line.
        if (!Text.empty())
            AddBefore(Text.size());
    }

    // The protocol position of a 1-based editor line and 1-based byte column.
    TLspPosition At(int Line, int Column) const
    {
        // An editor line out of range maps to the end of the text, and a column below 1 counts as
        // 1.
        std::size_t Offset = FText.size();
        if (Line >= 1 && static_cast<std::size_t>(Line) <= FEditorStarts.size())
            Offset = std::min(FText.size(), FEditorStarts[static_cast<std::size_t>(Line) - 1] +
                                                static_cast<std::size_t>(std::max(Column, 1) - 1));
        const auto After = std::upper_bound(FProtocolStarts.begin(), FProtocolStarts.end(), Offset);
        const std::size_t Index = static_cast<std::size_t>(After - FProtocolStarts.begin()) - 1;
        return TLspPosition{static_cast<int>(Index), static_cast<int>(Offset - FProtocolStarts[Index])};
    }

  private:
    std::string_view FText;
    std::vector<std::size_t> FEditorStarts;
    std::vector<std::size_t> FProtocolStarts;
};

TLspSeverity SeverityOf(TSeverity Severity)
{
    switch (Severity)
    {
    case TSeverity::svError:
        return TLspSeverity::lsError;
    case TSeverity::svWarning:
        return TLspSeverity::lsWarning;
    case TSeverity::svNote:
        return TLspSeverity::lsInformation;
    }
    // Reached only by a value outside the enumerators, which is shown as an error.
    return TLspSeverity::lsError;
}

} // namespace

TLspDiagnostic LspDiagnosticOf(TLspPosition Start, const TDiagnostic &Found)
{
    TLspDiagnostic Diagnostic;
    Diagnostic.Line = Start.Line;
    Diagnostic.Column = Start.Column;
    // Only the width is taken from the checker's columns, so the range stays on Start's line:
    // columns 5 to 9 with Start at column 4 end at 8. A finding without a width gets an empty
    // range.
    Diagnostic.EndColumn = Start.Column + std::max(0, Found.EndColumn - Found.Column);
    Diagnostic.Severity = SeverityOf(Found.Severity);
    Diagnostic.Code = Diagnostics::CodeName(Found.Code);
    Diagnostic.Message = Found.Message;
    return Diagnostic;
}

namespace
{

// Text must be the bytes Facts was made from, or the positions would be wrong. Definitions are
// carried over one for one, nameless ones included; diagnostics whose code the file disables are
// left out.
TLspFileFacts FactsOf(const TSchema &Schema, std::string_view Text, const TFileFacts &Facts)
{
    const TLineMap Lines(Text);
    TLspFileFacts Result;
    for (const TFactDefinition &Found : Facts.Definitions)
    {
        const TLspPosition Start = Lines.At(Found.Line, Found.Column);
        Result.Definitions.push_back(TLspDefinition{Schema.Block(Found.Block).Keyword, Found.Type,
                                                    std::string(Facts.Name(Found)), Start.Line, Start.Column});
    }
    for (const TDiagnostic &Found : Facts.Diagnostics)
        if (!Facts.IsDisabled(Found.Code))
            Result.Diagnostics.push_back(LspDiagnosticOf(Lines.At(Found.Line, Found.Column), Found));
    return Result;
}

} // namespace

// Starts over with an empty index: facts made with the earlier tables are dropped, so the files
// have to be scanned again. FTables is set first because the new index is built on its schema.
void TLspCheckSource::SetTables(std::shared_ptr<const TLspTables> Tables)
{
    FTables = std::move(Tables);
    FIndex = std::make_unique<TDefinitionIndex>(FTables->Schema);
    FFacts.clear();
}

// The one place where facts enter or leave. It takes ownership of Facts; null empties the slot,
// and the index is told only if the slot held something. Old lives to the end of the call, after
// the index has been updated.
void TLspCheckSource::Keep(int Slot, std::unique_ptr<TFileFacts> Facts)
{
    const std::size_t At = static_cast<std::size_t>(Slot);
    if (FFacts.size() <= At)
        FFacts.resize(At + 1);
    // The index reads the old facts while the new ones take their place.
    const std::unique_ptr<TFileFacts> Old = std::move(FFacts[At]);
    FFacts[At] = std::move(Facts);
    if (FFacts[At] != nullptr)
        FIndex->Replace(Slot, *FFacts[At]);
    else if (Old != nullptr)
        FIndex->Remove(Slot);
}

void TLspCheckSource::Drop(int Slot)
{
    // A slot past the end never held facts, and Keep would grow the list for it.
    if (static_cast<std::size_t>(Slot) < FFacts.size())
        Keep(Slot, nullptr);
}

void TLspCheckSource::Replace(int Slot, std::unique_ptr<TFileFacts> Facts)
{
    Keep(Slot, std::move(Facts));
}

TLspFileFacts TLspCheckSource::ScanText(std::string_view Bytes, int Slot)
{
    auto Facts = std::make_unique<TFileFacts>();
    FTables->Checker->Check(Bytes, false, *Facts);
    // Must come before Keep, which takes the facts away.
    TLspFileFacts Result = FactsOf(FTables->Schema, Bytes, *Facts);
    Keep(Slot, std::move(Facts));
    return Result;
}

std::vector<TLspFileFacts> TLspCheckSource::ScanFiles(const std::vector<std::string> &Paths,
                                                      const std::vector<int> &Slots)
{
    // Both lists get their full size before the threads start. Each worker writes only the entries
    // of the files it drew, so no lock is needed.
    std::vector<TLspFileFacts> Result(Paths.size());
    std::vector<std::unique_ptr<TFileFacts>> Facts(Paths.size());
    std::atomic<std::size_t> NextFile{0};
    // Run by the calling thread and the workers alike; NextFile hands each file to exactly one of
    // them. They share one Checker, so Check must stay callable from several threads at once.
    const auto Work = [&] {
        TFileReader Reader;
        for (std::size_t File = NextFile++; File < Paths.size(); File = NextFile++)
        {
            if (Reader.Read(Paths[File]) != TFileReader::TResult::frRead)
            {
                // The file's facts stay null, so the loop at the end passes it over and its slot
                // keeps what it held before.
                Result[File].Read = false;
                continue;
            }
            Facts[File] = std::make_unique<TFileFacts>();
            FTables->Checker->Check(Reader.Text(), false, *Facts[File]);
            Result[File] = FactsOf(FTables->Schema, Reader.Text(), *Facts[File]);
        }
    };
    // hardware_concurrency may return 0, hence at least one thread; 16 is the most.
    const unsigned Threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    std::vector<std::thread> Workers;
    // Counts from 1 because the calling thread works too: 3 files on 8 cores start 2 workers.
    for (unsigned Thread = 1; Thread < Threads && Thread < Paths.size(); ++Thread)
        Workers.emplace_back(Work);
    Work();
    for (std::thread &Worker : Workers)
        Worker.join();
    // The index is changed only here, on the calling thread after the joins, and in the order of
    // Paths. Slots needs an entry for each path.
    for (std::size_t File = 0; File < Paths.size(); ++File)
        if (Facts[File] != nullptr)
            Keep(Slots[File], std::move(Facts[File]));
    return Result;
}

// A slot without facts has no diagnostics. At must fit the text those facts were read from, since
// that text is not kept here.
std::vector<TLspDiagnostic> TLspCheckSource::Resolve(int Slot, const std::function<TLspPosition(int, int)> &At,
                                                     const std::function<std::string(int Slot)> &Where) const
{
    std::vector<TLspDiagnostic> Result;
    if (static_cast<std::size_t>(Slot) >= FFacts.size() || FFacts[static_cast<std::size_t>(Slot)] == nullptr)
        return Result;
    const TFileFacts &Facts = *FFacts[static_cast<std::size_t>(Slot)];
    std::vector<TDiagnostic> Found;
    FIndex->Resolve(Slot, Where, Found);
    // The file's own list of disabled codes applies to cross-file findings too.
    for (const TDiagnostic &Each : Found)
        if (!Facts.IsDisabled(Each.Code))
            Result.push_back(LspDiagnosticOf(At(Each.Line, Each.Column), Each));
    return Result;
}

// A negative Type has no case rule in the schema, so the names must match exactly.
bool TLspCheckSource::SameName(int Type, std::string_view A, std::string_view B) const
{
    if (Type >= 0 && FTables->Schema.DefinitionType(Type).NoCase)
        return SameDefinitionName(A, B);
    return A == B;
}

// Compares the stored facts alone, definitions first and then references. Nameless blocks are
// skipped, so an empty Name does not match them.
bool TLspCheckSource::UsesName(int Slot, int Type, std::string_view Name) const
{
    if (Slot < 0 || static_cast<std::size_t>(Slot) >= FFacts.size() ||
        FFacts[static_cast<std::size_t>(Slot)] == nullptr)
        return false;
    const TFileFacts &Facts = *FFacts[static_cast<std::size_t>(Slot)];
    return std::any_of(Facts.Definitions.begin(), Facts.Definitions.end(),
                       [&](const TFactDefinition &Each) {
                           return Each.Type == Type && Each.NameLength != 0 && SameName(Type, Facts.Name(Each), Name);
                       }) ||
           std::any_of(Facts.References.begin(), Facts.References.end(), [&](const TFactReference &Each) {
               return Each.Type == Type && SameName(Type, Facts.Name(Each), Name);
           });
}

std::vector<TLspNameUse> TLspCheckSource::Uses(int Slot, std::string_view Bytes, int Type, std::string_view Name) const
{
    std::vector<TLspNameUse> Result;
    if (Slot < 0 || static_cast<std::size_t>(Slot) >= FFacts.size() ||
        FFacts[static_cast<std::size_t>(Slot)] == nullptr)
        return Result;
    const TFileFacts &Facts = *FFacts[static_cast<std::size_t>(Slot)];
    const auto Wanted = [&](int UseType, std::string_view UseName) {
        // A use without a definition type is left out even when all are asked for with Type -1.
        return UseType >= 0 && (Type < 0 || (UseType == Type && SameName(Type, UseName, Name)));
    };
    const TLineMap Lines(Bytes);
    const auto Add = [&](int UseType, std::string_view UseName, int Line, int Column, bool Declaration) {
        const TLspPosition Start = Lines.At(Line, Column);
        // One byte is one column, so "Tank" at column 7 ends at 11.
        Result.push_back(TLspNameUse{UseType, UseName, Start.Line, Start.Column,
                                     Start.Column + static_cast<int>(UseName.size()), Declaration});
    };
    for (const TFactDefinition &Each : Facts.Definitions)
        if (Each.NameLength != 0 && Wanted(Each.Type, Facts.Name(Each)))
            Add(Each.Type, Facts.Name(Each), Each.Line, Each.Column, true);
    for (const TFactReference &Each : Facts.References)
        if (Wanted(Each.Type, Facts.Name(Each)))
            Add(Each.Type, Facts.Name(Each), Each.Line, Each.Column, false);
    // Definitions and references were added in two runs, so they are merged by position here. The
    // sort is stable: at equal positions the definition stays first.
    std::stable_sort(Result.begin(), Result.end(), [](const TLspNameUse &A, const TLspNameUse &B) {
        return A.Line != B.Line ? A.Line < B.Line : A.Column < B.Column;
    });
    return Result;
}
