/*
 * Runs a highlighter over lines from top to bottom and stores with each line the state it ends in,
 * which is where the next line starts. The highlighter carries that state from line to line, so a
 * pass sets it once and must then skip no line. RescanRanges may stop early through Rescan; the
 * other two go through their whole span.
 */
#include "editcontrol/TRangeScanner.h"

#include "highlight/TCustomHighlighter.h"
#include "textbuffer/TLineList.h"

#include <algorithm>

namespace
{

// Rescans from FromIndex; a line whose new range equals its stored one ends the rescan
// only when its index is FirstStopIndex or more.
int Rescan(TCustomHighlighter &Highlighter, TLineList &Lines, int FromIndex, int FirstStopIndex)
{
    if (FromIndex < 0)
        FromIndex = 0;
    const int Count = Lines.GetCount();
    // Deleting the last of ten lines gives FromIndex 9 and Count 9: nothing is left to scan, and 8
    // is returned.
    if (FromIndex >= Count)
        return FromIndex - 1;
    if (FromIndex == 0)
        Highlighter.ResetRange();
    else
        Highlighter.SetRange(Lines.GetRange(FromIndex - 1));
    for (int Index = FromIndex; Index < Count; ++Index)
    {
        Highlighter.SetLine(Lines.Get(Index), Index);
        Highlighter.NextToEol();
        const TLineRange Range = Highlighter.GetRange();
        if (Index >= FirstStopIndex && Lines.IsRangeScanned(Index) && Range == Lines.GetRange(Index))
            return Index;
        Lines.PutRange(Index, Range);
    }
    return Count - 1;
}

} // namespace

int RescanRanges(TCustomHighlighter &Highlighter, TLineList &Lines, int FromIndex)
{
    return Rescan(Highlighter, Lines, FromIndex, FromIndex);
}

int RescanRanges(TCustomHighlighter &Highlighter, TLineList &Lines, int FromIndex, int ThroughIndex)
{
    return Rescan(Highlighter, Lines, FromIndex, ThroughIndex + 1);
}

void ScanAllRanges(TCustomHighlighter &Highlighter, TLineList &Lines)
{
    Highlighter.ResetRange();
    const int Count = Lines.GetCount();
    for (int Index = 0; Index < Count; ++Index)
    {
        Highlighter.SetLine(Lines.Get(Index), Index);
        Highlighter.NextToEol();
        Lines.PutRange(Index, Highlighter.GetRange());
    }
}

void ScanRanges(TCustomHighlighter &Highlighter, TLineList &Lines, int FromIndex, int EndIndex)
{
    if (FromIndex <= 0)
    {
        FromIndex = 0;
        Highlighter.ResetRange();
    }
    else
        Highlighter.SetRange(Lines.GetRange(FromIndex - 1));
    EndIndex = std::min(EndIndex, Lines.GetCount());
    for (int Index = FromIndex; Index < EndIndex; ++Index)
    {
        Highlighter.SetLine(Lines.Get(Index), Index);
        Highlighter.NextToEol();
        Lines.PutRange(Index, Highlighter.GetRange());
    }
}
