#include "TLspCheckSource.h"

#include "TFileReader.h"
#include "TIniChecker.h"
#include "TLineSplitter.h"
#include "TLspBlockOutline.h"

#include <atomic>
#include <thread>

namespace
{

// Protocol positions of byte offsets met in increasing order: counts LF, CR LF and lone
// CR breaks from the last offset on.
class TPositionCounter
{
  public:
    explicit TPositionCounter(std::string_view Text) : FText(Text) {}

    TLspPosition At(std::size_t Offset)
    {
        for (; FPos < Offset && FPos < FText.size(); ++FPos)
        {
            const char Byte = FText[FPos];
            if (Byte == '\n' || (Byte == '\r' && (FPos + 1 == FText.size() || FText[FPos + 1] != '\n')))
            {
                ++FLine;
                FLineStart = FPos + 1;
            }
        }
        return TLspPosition{FLine, static_cast<int>(Offset - FLineStart)};
    }

  private:
    std::string_view FText;
    std::size_t FPos = 0;
    std::size_t FLineStart = 0;
    int FLine = 0;
};

// Codes of the block checker's messages.
const char *CodeOf(const TCheckMessage &Message)
{
    const std::string &Text = Message.Text;
    if (Text.find("End with no open block") != std::string::npos)
        return "stray-end";
    if (Text.find("is not a block keyword") != std::string::npos)
        return "unknown-block";
    if (Text.find("needs a name") != std::string::npos)
        return "missing-name";
    return "missing-end";
}

std::size_t WordEnd(std::string_view Line, std::size_t Pos)
{
    while (Pos < Line.size() && static_cast<unsigned char>(Line[Pos]) > 32 && Line[Pos] != '=' && Line[Pos] != ';')
        ++Pos;
    return Pos;
}

TLspFileFacts FactsOf(const TBlockTable &Table, std::string_view Text, const TFileReport &Report)
{
    // The checker counts lines as the editor does; find each reported line's bytes.
    std::vector<std::string_view> Lines;
    {
        TLineSplitter Splitter(Text);
        for (std::string_view Line; Splitter.Next(Line);)
            Lines.push_back(Line);
    }
    const auto LineAt = [&](int Number) {
        return Number >= 1 && static_cast<std::size_t>(Number) <= Lines.size()
                   ? Lines[static_cast<std::size_t>(Number) - 1]
                   : std::string_view();
    };
    const auto OffsetOf = [&](int Number) {
        const std::string_view Line = LineAt(Number);
        return Line.data() == nullptr ? Text.size() : static_cast<std::size_t>(Line.data() - Text.data());
    };

    TLspFileFacts Facts;
    // Definitions and diagnostics are each in line order; walk both with one counter.
    TPositionCounter Counter(Text);
    std::size_t Next = 0;
    const auto AddDiagnosticsUpTo = [&](int Line) {
        for (; Next < Report.Errors.size() && Report.Errors[Next].Line <= Line; ++Next)
        {
            const TCheckMessage &Message = Report.Errors[Next];
            const std::string_view Bytes = LineAt(Message.Line);
            const std::size_t Column = static_cast<std::size_t>(Message.Column - 1);
            const TLspPosition Start = Counter.At(OffsetOf(Message.Line) + Column);
            TLspDiagnostic Diagnostic;
            Diagnostic.Line = Start.Line;
            Diagnostic.Column = Start.Column;
            Diagnostic.EndColumn = Start.Column + static_cast<int>(WordEnd(Bytes, Column) - Column);
            Diagnostic.Severity = Message.IsError ? TLspSeverity::lsError : TLspSeverity::lsWarning;
            Diagnostic.Code = CodeOf(Message);
            Diagnostic.Message = Message.Text;
            Facts.Diagnostics.push_back(std::move(Diagnostic));
        }
    };
    for (const TDefinition &Found : Report.Definitions)
    {
        AddDiagnosticsUpTo(Found.Line - 1);
        const std::string_view Line = LineAt(Found.Line);
        const TLspPosition Start = Counter.At(OffsetOf(Found.Line));
        TLspDefinition Definition;
        Definition.Type = Table.Type(Found.Type).Keyword;
        Definition.Name = std::string(Report.Name(Found));
        Definition.Line = Start.Line;
        Definition.KeywordColumn = Found.Column - 1;
        Definition.NameColumn = SplitLspLine(Line).ValueColumn;
        Facts.Definitions.push_back(std::move(Definition));
    }
    AddDiagnosticsUpTo(static_cast<int>(Lines.size()) + 1);
    return Facts;
}

} // namespace

void TLspCheckSource::LoadTable(const std::string &Path)
{
    FTable.LoadFromFile(Path);
}

TLspFileFacts TLspCheckSource::ScanText(std::string_view Bytes) const
{
    TFileReport Report;
    TIniChecker(FTable).Check(Bytes, Report);
    return FactsOf(FTable, Bytes, Report);
}

std::vector<TLspFileFacts> TLspCheckSource::ScanFiles(const std::vector<std::string> &Paths) const
{
    std::vector<TLspFileFacts> Facts(Paths.size());
    std::atomic<std::size_t> NextFile{0};
    const auto Work = [&] {
        TFileReader Reader;
        const TIniChecker Checker(FTable);
        for (std::size_t File = NextFile++; File < Paths.size(); File = NextFile++)
        {
            if (Reader.Read(Paths[File]) != TFileReader::TResult::frRead)
            {
                Facts[File].Read = false;
                continue;
            }
            TFileReport Report;
            Checker.Check(Reader.Text(), Report);
            Facts[File] = FactsOf(FTable, Reader.Text(), Report);
        }
    };
    const unsigned Threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    std::vector<std::thread> Workers;
    for (unsigned Thread = 1; Thread < Threads && Thread < Paths.size(); ++Thread)
        Workers.emplace_back(Work);
    Work();
    for (std::thread &Worker : Workers)
        Worker.join();
    return Facts;
}
