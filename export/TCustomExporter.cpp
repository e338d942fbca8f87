#include "export/TCustomExporter.h"

#include "platform/Clipboard.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "highlight/TCustomHighlighter.h"
#include "highlight/THighlighterAttributes.h"
#include "textbuffer/TReplacementFile.h"
#include "textbuffer/TTextLineReader.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{

// Stands in for the attribute of a token whose highlighter gives none (a faulty
// highlighter): no colour and no style, so the token is written in the defaults.
const THighlighterAttributes &NoAttribute()
{
    static const THighlighterAttributes Attribute("No attribute");
    return Attribute;
}

int Clamp(long long Value, long long Low, long long High)
{
    return static_cast<int>(std::max(Low, std::min(Value, High)));
}

} // namespace

TCustomExporter::TCustomExporter()
{
    SetFont(nullptr);
    Clear();
}

TCustomExporter::~TCustomExporter() = default;

void TCustomExporter::ExportAll(TStrings *Lines)
{
    ExportRange(Lines, Point(1, 1), Point(INT_MAX, INT_MAX));
}

void TCustomExporter::ExportRange(TStrings *Lines, TPoint Start, TPoint Stop)
{
    // Checks: nothing is changed before they pass. A first line before line 1 cannot
    // be exported either (it would index before the first line).
    if (Lines == nullptr || FHighlighter == nullptr)
        throw EAbort();
    const int LineCount = Lines->GetCount();
    if (LineCount == 0 || LineCount < Start.Y || Start.Y > Stop.Y || Start.Y < 1)
        throw EAbort();
    Stop.Y = Clamp(Stop.Y, 1, LineCount);
    const long long StopLength = static_cast<long long>(Lines->Get(Stop.Y - 1).size());
    Stop.X = Clamp(Stop.X, 1, StopLength + 1);
    const long long StartLength = static_cast<long long>(Lines->Get(Start.Y - 1).size());
    Start.X = Clamp(Start.X, 1, StartLength + 1);
    if (Start.Y == Stop.Y && Start.X >= Stop.X)
        throw EAbort();

    const std::size_t LineSpan = static_cast<std::size_t>(Stop.Y - Start.Y);
    FHeaderRoom = 0;
    FBuffer.Restart(std::max<std::size_t>(4096, LineSpan * 128));
    BuildByteClasses();
    ExportBody([&] { ExportLines(*Lines, Start, Stop); });
    FinishBuffer();
}

void TCustomExporter::FinishBuffer()
{
    FBuffer.SetSize(FBuffer.GetPosition());
    const std::string Header = GetHeader();
    InsertData(0, Header);
    AddData(GetFooter());
    FBuffer.SetSize(FBuffer.GetPosition());
}

template <typename TWalk> void TCustomExporter::ExportBody(TWalk &&Walk)
{
    FHighlighter->ResetRange();
    FFirstAttribute = true;
    Walk();
    if (!FFirstAttribute)
        FormatAfterLastAttribute();
}

void TCustomExporter::ExportLines(TStrings &Lines, TPoint Start, TPoint Stop)
{
    std::string StopLine; // the cut last line: the highlighter needs a NUL after it
    for (int LineNumber = Start.Y; LineNumber <= Stop.Y; ++LineNumber)
    {
        // Views from TStrings::Get end before a readable NUL; only the cut at the end
        // of the last line needs a copy to get one.
        std::string_view Line = Lines.Get(LineNumber - 1);
        if (LineNumber == Stop.Y)
        {
            StopLine.assign(Line.substr(0, static_cast<std::size_t>(Stop.X - 1)));
            Line = StopLine;
        }
        // The end is cut first, so both columns count in the uncut line.
        if (LineNumber == Start.Y && Start.X > 1)
            Line.remove_prefix(std::min(Line.size(), static_cast<std::size_t>(Start.X - 1)));
        ExportLine(Line, LineNumber);
    }
}

template <typename TUse>
void TCustomExporter::ForEachLine(TTextLineReader &Reader, TPoint Start, TPoint Stop, std::string &StopLine, TUse &&Use)
{
    std::string_view Line;
    for (long long Skipped = 1; Skipped < Start.Y; ++Skipped)
        Reader.Next(Line);
    for (int LineNumber = Start.Y;; ++LineNumber)
    {
        if (!Reader.Next(Line))
            break; // only when the file changed since the checks
        // The range ends at Stop.Y or at the last line when Stop.Y lies beyond it.
        const bool IsStopLine = LineNumber == Stop.Y || Reader.IsLastLine();
        if (IsStopLine)
        {
            const long long Cut = Clamp(Stop.X, 1, static_cast<long long>(Line.size()) + 1) - 1;
            StopLine.assign(Line.substr(0, static_cast<std::size_t>(Cut)));
            Line = StopLine;
        }
        if (LineNumber == Start.Y && Start.X > 1)
            Line.remove_prefix(std::min(Line.size(), static_cast<std::size_t>(Start.X - 1)));
        Use(Line, LineNumber);
        if (IsStopLine)
            break;
    }
}

void TCustomExporter::ExportLines(TTextLineReader &Reader, TPoint Start, TPoint Stop)
{
    std::string StopLine;
    ForEachLine(Reader, Start, Stop, StopLine,
                [this](std::string_view Line, int LineNumber) { ExportLine(Line, LineNumber); });
}

void TCustomExporter::ExportLine(std::string_view Line, int LineNumber)
{
    FHighlighter->SetLine(Line, LineNumber);
    BeginLine(Line);
    FHighlighter->ScanLine(*this);
    FormatNewLine();
}

void TCustomExporter::BeginLine(std::string_view Line)
{
    // Invariant: NextSpecial is the first special byte of the line at or after
    // ScannedFrom, and no token seen so far starts after ScannedFrom. A token inside
    // the line that starts at or after ScannedFrom and ends before NextSpecial needs no
    // replacement.
    FLineEnd = Line.data() + Line.size();
    FScannedFrom = Line.data();
    FNextSpecial = FSpecialBytes.Find(FScannedFrom, FLineEnd);
}

void TCustomExporter::Token(std::string_view Text, const THighlighterAttributes *Attribute)
{
    // NextSpecial is at most the line's end, so this also means the token is inside
    // the line. The common case ends in one tail call and needs no saved registers.
    if (Text.data() >= FScannedFrom && Text.data() + Text.size() <= FNextSpecial)
        ExportToken(Text, Attribute, true);
    else
        ExportSpecialToken(Text, Attribute);
}

void TCustomExporter::ExportSpecialToken(std::string_view Text, const THighlighterAttributes *Attribute)
{
    ExportToken(Text, Attribute, false);
    const char *const TokenEnd = Text.data() + Text.size();
    if (Text.data() >= FScannedFrom && TokenEnd <= FLineEnd)
    {
        FScannedFrom = TokenEnd;
        FNextSpecial = FSpecialBytes.Find(FScannedFrom, FLineEnd);
    }
}

void TCustomExporter::CheckRange(TTextLineReader &Reader, TPoint Start, TPoint Stop)
{
    if (FHighlighter == nullptr || Start.Y < 1 || Start.Y > Stop.Y)
        throw EAbort();
    // Only the first line and the one after it are needed: the range is empty only
    // when it ends on its first line, that is when Stop.Y is that line or lies beyond
    // the last line and the first line is the last.
    std::string_view Line;
    for (long long Number = 1; Number <= Start.Y; ++Number)
        if (!Reader.Next(Line))
            throw EAbort(); // fewer lines than Start.Y, or none
    if (Stop.Y == Start.Y || Reader.IsLastLine())
    {
        const long long Length = static_cast<long long>(Line.size());
        if (Clamp(Start.X, 1, Length + 1) >= Clamp(Stop.X, 1, Length + 1))
            throw EAbort();
    }
    Reader.Rewind();
}

void TCustomExporter::ExportToFile(TTextLineReader &Reader, TPoint Start, TPoint Stop, const std::string &FileName,
                                   std::size_t ChunkSize)
{
    CheckRange(Reader, Start, Stop);
    TReplacementFile File(FileName);
    try
    {
        // The output's size is not known before it is streamed, so no room is reserved.
        if (!StreamRange(Reader, Start, Stop, File, ChunkSize))
        {
            // A header that outgrew its room (offsets past ten digits, beyond 9 GB of
            // output): made again in memory and written from the start.
            File.SetSize(0);
            if (File.Seek(0, TSeekOrigin::soBeginning) != 0)
                throw EWriteError();
            Reader.Rewind();
            FBuffer.Restart(4096);
            BuildByteClasses();
            ExportBody([&] { ExportLines(Reader, Start, Stop); });
            FinishBuffer();
            SaveToStream(File);
        }
        FBuffer.Release();
        File.Commit();
    }
    catch (EStreamError &Error)
    {
        if (Error.Reason().empty())
            Error.SetContext(FileName, File.LastFailure());
        throw;
    }
}

bool TCustomExporter::StreamRange(TTextLineReader &Reader, TPoint Start, TPoint Stop, TStream &Stream,
                                  std::size_t ChunkSize)
{
    const std::int64_t Origin = Stream.GetPosition();
    // The header's length for an empty body is the room kept: it changes only when an
    // offset needs more digits.
    FHeaderRoom = 0;
    FBuffer.Restart(0);
    const std::string Room = GetHeader();
    struct TStreamingGuard
    {
        TCustomExporter &Exporter;
        ~TStreamingGuard()
        {
            Exporter.FBuffer.AbandonStreaming();
            Exporter.FHeaderRoom = 0;
        }
    } Guard{*this};
    FBuffer.StartStreaming(Stream, ChunkSize);
    AddData(Room);
    FHeaderRoom = Room.size();
    BuildByteClasses();
    ExportBody([&] { ExportLines(Reader, Start, Stop); });
    const std::string Header = GetHeader();
    AddData(GetFooter());
    FBuffer.FinishStreaming();
    if (Header.size() != Room.size())
        return false;
    const std::int64_t End = Stream.GetPosition();
    if (Stream.Seek(Origin, TSeekOrigin::soBeginning) != Origin)
        throw EWriteError();
    Stream.WriteBuffer(Header.data(), Header.size());
    if (Stream.Seek(End, TSeekOrigin::soBeginning) != End)
        throw EWriteError();
    return true;
}

void TCustomExporter::ExportToken(std::string_view Token, const THighlighterAttributes *Attribute, bool Plain)
{
    const THighlighterAttributes &Used = Attribute != nullptr ? *Attribute : NoAttribute();
    if (Plain)
    {
        std::size_t Blank = 0;
        while (Blank < Token.size() && Token[Blank] == ' ')
            ++Blank;
        SetTokenAttribute(Blank == Token.size(), Used);
        FormatToken(Token);
        return;
    }
    FScratch.clear();
    const bool IsSpace = AppendReplaced(Token, FScratch);
    SetTokenAttribute(IsSpace, Used);
    FormatToken(FScratch);
}

void TCustomExporter::BuildByteClasses()
{
    for (std::size_t Byte = 0; Byte < 256; ++Byte)
    {
        const char *Replacement = FReplacementTable[Byte];
        FReplacementLength[Byte] = 0;
        if (Replacement != nullptr)
        {
            FByteClass[Byte] = ByteReplaced;
            FReplacementLength[Byte] = static_cast<std::uint8_t>(std::min<std::size_t>(255, std::strlen(Replacement)));
        }
        else
            FByteClass[Byte] = FLeadBytes.test(Byte) ? ByteLead : ByteCopied;
    }
    std::array<bool, 256> Special{};
    for (std::size_t Byte = 0; Byte < 256; ++Byte)
        Special[Byte] = FByteClass[Byte] != ByteCopied;
    FSpecialBytes.Assign(Special);
}

bool TCustomExporter::AppendReplaced(std::string_view Token, std::string &Out) const
{
    bool IsSpace = true;
    const std::size_t Length = Token.size();
    for (std::size_t Index = 0; Index < Length; ++Index)
    {
        const unsigned char Byte = static_cast<unsigned char>(Token[Index]);
        IsSpace = IsSpace && Byte == ' ';
        switch (FByteClass[Byte])
        {
        case ByteReplaced:
            Out.append(FReplacementTable[Byte], FReplacementLength[Byte]);
            break;
        case ByteLead:
            // The trail byte goes with its lead byte, neither looked up nor tested for
            // a blank; a lead byte that ends the token is an ordinary byte.
            if (Index + 1 < Length)
            {
                Out += ReplaceMBCS(Token[Index], Token[Index + 1]);
                ++Index;
            }
            else
                Out += Token[Index];
            break;
        default:
            Out += Token[Index];
        }
    }
    return IsSpace;
}

std::string TCustomExporter::ReplaceReservedChars(std::string_view Token, bool &IsSpace)
{
    // The byte classes follow the table as it is now, not as the last export saw it.
    BuildByteClasses();
    std::string Result;
    Result.reserve(Token.size() + 32);
    IsSpace = AppendReplaced(Token, Result);
    return Result;
}

std::string TCustomExporter::ReplaceMBCS(char Lead, char Trail) const
{
    return std::string{Lead, Trail};
}

void TCustomExporter::SetTokenAttribute(bool IsSpace, const THighlighterAttributes &Attribute)
{
    // The common case, a token that changes nothing, returns before any call, so it
    // needs no saved registers; the rest is ChangeTokenAttribute.
    if (!FFirstAttribute)
    {
        const TColor Background = Attribute.GetBackground() == clNone ? FColor : Attribute.GetBackground();
        const TColor Foreground = Attribute.GetForeground() == clNone ? FFont.Color : Attribute.GetForeground();
        const bool BackgroundChanged = FUseBackground && Background != FLastBackground;
        const bool ForegroundChanged = !IsSpace && Foreground != FLastForeground;
        if (!BackgroundChanged && !ForegroundChanged && Attribute.GetStyle() == FLastStyle)
            return;
    }
    ChangeTokenAttribute(IsSpace, Attribute);
}

void TCustomExporter::ChangeTokenAttribute(bool IsSpace, const THighlighterAttributes &Attribute)
{
    const TColor Background = Attribute.GetBackground() == clNone ? FColor : Attribute.GetBackground();
    const TColor Foreground = Attribute.GetForeground() == clNone ? FFont.Color : Attribute.GetForeground();
    const TFontStyles Style = Attribute.GetStyle();
    if (FFirstAttribute)
    {
        FFirstAttribute = false;
        FLastBackground = Background;
        FLastForeground = Foreground;
        FLastStyle = Style;
        FormatBeforeFirstAttribute(FUseBackground && FLastBackground != FColor, FLastForeground != FFont.Color, Style);
        return;
    }
    const bool BackgroundChanged = FUseBackground && Background != FLastBackground;
    const bool ForegroundChanged = !IsSpace && Foreground != FLastForeground;
    FormatAttributeDone(BackgroundChanged, ForegroundChanged, IsSpace ? TFontStyles() : FLastStyle - Style);
    const TFontStyles PreviousStyle = FLastStyle;
    FLastBackground = Background;
    if (!IsSpace)
    {
        FLastForeground = Foreground;
        FLastStyle = Style;
    }
    FormatAttributeInit(BackgroundChanged, ForegroundChanged, IsSpace ? TFontStyles() : Style - PreviousStyle);
}

void TCustomExporter::FormatToken(std::string_view Text)
{
    AddData(Text);
}

void TCustomExporter::AddDataNewLine(std::string_view Text)
{
    AddData(Text);
    AddNewLine();
}

void TCustomExporter::InsertData(std::size_t Position, std::string_view Text)
{
    if (Text.empty())
        return;
    const std::size_t Written = FBuffer.GetPosition();
    const std::size_t Needed = Written + Text.size();
    if (FBuffer.GetSize() < Needed)
        FBuffer.SetSize((Needed + 6144) / 4096 * 4096);
    if (Position == 0)
    {
        FBuffer.InsertFront(Text);
        return;
    }
    // Not used by the framework; puts Text at Position (at most the written end).
    std::string Tail(FBuffer.View().substr(std::min(Position, Written), Written - std::min(Position, Written)));
    FBuffer.SetPosition(std::min(Position, Written));
    FBuffer.Write(Text);
    FBuffer.Write(Tail);
}

void TCustomExporter::Clear()
{
    FBuffer.Release();
    FLastStyle = TFontStyles();
    FLastBackground = clWindow;
    FLastForeground = clWindowText;
}

void TCustomExporter::SaveToFile(const std::string &FileName)
{
    TReplacementFile File(FileName);
    try
    {
        File.Reserve(static_cast<std::int64_t>(FBuffer.View().size()));
        SaveToStream(File);
        File.Commit();
    }
    catch (EStreamError &Error)
    {
        if (Error.Reason().empty())
            Error.SetContext(FileName, File.LastFailure());
        throw;
    }
}

void TCustomExporter::SaveToStream(TStream &Stream)
{
    FBuffer.SetPosition(0);
    const std::string_view Bytes = FBuffer.View();
    if (!Bytes.empty())
        Stream.WriteBuffer(Bytes.data(), Bytes.size());
}

void TCustomExporter::CopyToClipboard()
{
    std::string Block;
    try
    {
        Block.reserve(FBuffer.GetSize() + 1);
    }
    catch (const std::bad_alloc &)
    {
        return; // no block, nothing happens
    }
    Block.assign(FBuffer.View());
    Block.push_back('\0');
    const std::uint32_t Format = FExportAsText ? CF_TEXT : GetClipboardFormat();
    TClipboard *Clipboard = GetClipboard();
    if (Clipboard == nullptr || !Clipboard->SetData(Format, GetClipboardFormatName(Format), std::move(Block)))
        throw EOutOfMemory();
}

std::uint32_t TCustomExporter::GetClipboardFormat() const
{
    return FClipboardFormat;
}

std::string TCustomExporter::GetFormatName() const
{
    return {};
}

void TCustomExporter::SetExportAsText(bool Value)
{
    if (Value == FExportAsText)
        return;
    FExportAsText = Value;
    Clear();
}

void TCustomExporter::SetFont(const TFont *Value)
{
    if (Value != nullptr)
    {
        FFont.Assign(*Value);
        return;
    }
    FFont = TFont(); // "Courier New", 10 points, clBlack, no style
}

void TCustomExporter::SetHighlighter(TCustomHighlighter *Value)
{
    if (Value == FHighlighter)
        return;
    if (FHighlighter != nullptr)
    {
        RemoveFreeNotification(FHighlighter);
        FHighlighter->RemoveFreeNotification(this);
    }
    FHighlighter = Value;
    if (FHighlighter != nullptr)
        FreeNotification(FHighlighter);
    Clear();
}

void TCustomExporter::Notification(TComponent *Component, TOperation Operation)
{
    TComponent::Notification(Component, Operation);
    if (Operation == TOperation::opRemove && Component == FHighlighter)
        FHighlighter = nullptr;
}

void TCustomExporter::SetTitle(const std::string &Value)
{
    FTitle = Value.empty() ? "Untitled" : Value;
}
