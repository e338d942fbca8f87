/*
 * Carries the highlighter's state from line to line and stores, for each line scanned, the state
 * at its end. A full scan starts from the reset state, a rescan from the state stored for the line
 * before.
 */
#include "TRangeScanner.h"

#include "TCustomHighlighter.h"
#include "TLineList.h"

int RescanRanges(TCustomHighlighter &Highlighter, TLineList &Lines, int FromIndex)
{
    if (FromIndex < 0)
        FromIndex = 0;
    const int Count = Lines.GetCount();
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
        // The next line starts from the same state as before, so the stored ranges after it are
        // kept.
        if (Range == Lines.GetRange(Index))
            return Index;
        Lines.PutRange(Index, Range);
    }
    return Count - 1;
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
