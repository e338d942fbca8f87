/*
 * Converts between byte columns and display columns of a line, both counted from 1, with tabs
 * reaching to the next tab stop. Short lines are scanned from their start on each call. For long
 * lines LineFor finds or creates an entry of checkpoints, TakeNext extends it only as far as a
 * query needs, and the conversion scans on from the nearest checkpoint. Checkpoints hold display
 * widths counted from 0, one per Interval bytes. An entry keeps a pointer to the text and no copy,
 * so the text must stay in place while its generation is in use.
 */
#include "editcontrol/TLineColumnIndex.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{

// A tab width of zero would make the remainder operations divide by zero; a tab then counts as one
// column.
int TabWidthOf(int TabWidth)
{
    return TabWidth > 0 ? TabWidth : 1;
}

} // namespace

// In "a", tab, "b" with tab width 8, the a takes column 1 and the tab seven more, so byte column 3
// gives display column 9. Columns past the end of the text count one each.
TDisplayColumn TLineColumnIndex::ScanToDisplay(std::string_view Text, int TabWidth, TByteColumn ByteColumn)
{
    const int Tab = TabWidthOf(TabWidth);
    const int Stop = std::min<int>(ByteColumn - 1, static_cast<int>(Text.size()));
    int Display = 1;
    for (int Index = 0; Index < Stop; ++Index)
        Display += Text[Index] == '\t' ? Tab - (Display - 1) % Tab : 1;
    if (ByteColumn - 1 > Stop)
        Display += ByteColumn - 1 - Stop;
    return Display;
}

// A display column inside a tab gives the tab's own byte: in the same text, columns 2 to 8 all
// give byte column 2. Columns past the end give the size plus 1, so they do not survive a round
// trip.
TByteColumn TLineColumnIndex::ScanToByte(std::string_view Text, int TabWidth, TDisplayColumn DisplayColumn)
{
    const int Tab = TabWidthOf(TabWidth);
    int Display = 1;
    for (int Index = 0; Index < static_cast<int>(Text.size()); ++Index)
    {
        const int Width = Text[Index] == '\t' ? Tab - (Display - 1) % Tab : 1;
        if (DisplayColumn < Display + Width)
            return Index + 1;
        Display += Width;
    }
    return static_cast<int>(Text.size()) + 1;
}

// The reference holds only until the next call, which may erase or add entries.
TLineColumnIndex::TLine &TLineColumnIndex::LineFor(std::uint64_t Generation, int LineIndex, std::string_view Text,
                                                   int TabWidth)
{
    const int Tab = TabWidthOf(TabWidth);
    const auto Found = std::find_if(FLines.begin(), FLines.end(), [&](const TLine &Line) {
        return Line.Generation == Generation && Line.LineIndex == LineIndex && Line.TabWidth == Tab &&
               Line.Data == Text.data() && Line.Size == Text.size();
    });
    if (Found != FLines.end())
        return *Found;
    // Checkpoints of an older text can never be asked for again.
    std::erase_if(FLines, [Generation](const TLine &Line) { return Line.Generation != Generation; });
    // Entries are not reordered when found, so the one dropped is the one added longest ago.
    if (FLines.size() >= MaxLines)
        FLines.erase(FLines.begin());
    // The initial 0 is the checkpoint of the line's start. It keeps Display from being empty,
    // which TakeNext and both conversions rely on.
    FLines.push_back(TLine{Generation, LineIndex, Tab, Text.data(), Text.size(), {0}});
    return FLines.back();
}

bool TLineColumnIndex::TakeNext(TLine &Line)
{
    // Only full intervals get a checkpoint: a line of two and a half intervals ends up with three,
    // at 0, 1 and 2 intervals.
    const std::size_t From = (Line.Display.size() - 1) * Interval;
    if (From + Interval > Line.Size)
        return false;
    // From tab to tab: a line without tabs costs a search per interval.
    int Display = Line.Display.back();
    const char *Byte = Line.Data + From;
    const char *const End = Byte + Interval;
    while (const char *Tab = static_cast<const char *>(std::memchr(Byte, '\t', static_cast<std::size_t>(End - Byte))))
    {
        Display += static_cast<int>(Tab - Byte);
        // Display counts from 0 here, so no 1 is subtracted: from 10 with tab width 8 the tab
        // leads to 16.
        Display += Line.TabWidth - Display % Line.TabWidth;
        Byte = Tab + 1;
    }
    Line.Display.push_back(Display + static_cast<int>(End - Byte));
    return true;
}

TDisplayColumn TLineColumnIndex::ToDisplay(std::uint64_t Generation, int LineIndex, std::string_view Text, int TabWidth,
                                           TByteColumn ByteColumn)
{
    if (Text.size() < LongLineBytes)
        return ScanToDisplay(Text, TabWidth, ByteColumn);
    TLine &Line = LineFor(Generation, LineIndex, Text, TabWidth);
    const std::size_t Stop = static_cast<std::size_t>(std::clamp<long long>(ByteColumn - 1LL, 0, Text.size()));
    const std::size_t Checkpoint = Stop / Interval;
    // The loop also ends when TakeNext finds no further full interval.
    while (Line.Display.size() <= Checkpoint && TakeNext(Line))
    {
    }
    // Stop / Interval checkpoints exist at least up to Stop's own when Stop < Size.
    const std::size_t Start = std::min(Checkpoint, Line.Display.size() - 1);
    int Display = Line.Display[Start];
    for (std::size_t Index = Start * Interval; Index < Stop; ++Index)
        Display += Text[Index] == '\t' ? Line.TabWidth - Display % Line.TabWidth : 1;
    return Display + 1 + std::max(0, ByteColumn - 1 - static_cast<int>(Stop));
}

TByteColumn TLineColumnIndex::ToByte(std::uint64_t Generation, int LineIndex, std::string_view Text, int TabWidth,
                                     TDisplayColumn DisplayColumn)
{
    if (Text.size() < LongLineBytes)
        return ScanToByte(Text, TabWidth, DisplayColumn);
    TLine &Line = LineFor(Generation, LineIndex, Text, TabWidth);
    // The scan from the line's start passes every checkpoint whose display column is
    // at most DisplayColumn; it goes on from the last of them.
    while (Line.Display.back() + 1 <= DisplayColumn && TakeNext(Line))
    {
    }
    // The widths rise strictly, since each byte adds at least one column, so a binary search
    // works. With checkpoints 0, 300 and 700, display column 301 searches for 300 and starts at
    // the second.
    const auto After = std::upper_bound(Line.Display.begin(), Line.Display.end(), DisplayColumn - 1);
    const std::size_t Start =
        After == Line.Display.begin() ? 0 : static_cast<std::size_t>(After - Line.Display.begin()) - 1;
    // Back to counting from 1, so the loop below decides just as ScanToByte does.
    int Display = Line.Display[Start] + 1;
    for (std::size_t Index = Start * Interval; Index < Text.size(); ++Index)
    {
        const int Width = Text[Index] == '\t' ? Line.TabWidth - (Display - 1) % Line.TabWidth : 1;
        if (DisplayColumn < Display + Width)
            return static_cast<int>(Index) + 1;
        Display += Width;
    }
    return static_cast<int>(Text.size()) + 1;
}

std::size_t TLineColumnIndex::GetCheckpointCount() const
{
    std::size_t Count = 0;
    for (const TLine &Line : FLines)
        Count += Line.Display.size();
    return Count;
}
