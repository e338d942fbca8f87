/*
 * Starts a highlighter scan of a long line near a given offset. StartScan has Extend add restart
 * points until one lies right of the offset or the line ends, then restarts from the nearest one
 * at or left of it. Both steps move the caller's highlighter.
 */
#include "widget/TLineScanIndex.h"

#include <algorithm>

bool TLineScanIndex::Restart(TCustomHighlighter &Highlighter, std::string_view Text, const TRestartPoint &Point) const
{
    Highlighter.SetRange(Point.Range);
    return Highlighter.SetLineFrom(Text, FKey.LineIndex, Point.Position);
}

bool TLineScanIndex::Extend(TCustomHighlighter &Highlighter, std::string_view Text, std::size_t Offset)
{
    if (FPoints.empty())
    {
        // The range a reset leaves, read back so that it can be set again later.
        if (FKey.HasStartRange)
            Highlighter.SetRange(FKey.StartRange);
        else
            Highlighter.ResetRange();
        FPoints.push_back(TRestartPoint{0, Highlighter.GetRange()});
    }
    if (FComplete || static_cast<std::size_t>(FPoints.back().Position) > Offset)
        return true;
    if (!Restart(Highlighter, Text, FPoints.back()))
    {
        // Remembered, so that later StartScan calls fail at once without touching the highlighter.
        FCannotRestart = true;
        return false;
    }
    std::size_t Wanted = (static_cast<std::size_t>(FPoints.back().Position) / Interval + 1) * Interval;
    while (!Highlighter.GetEol())
    {
        const std::size_t End = static_cast<std::size_t>(Highlighter.GetTokenPos()) + Highlighter.GetTokenView().size();
        if (End >= Wanted)
        {
            // The next token is the first at or after Wanted; the range now is its start.
            FPoints.push_back(TRestartPoint{static_cast<int>(End), Highlighter.GetRange()});
            if (End > Offset)
                return true;
            // Computed from End, as one token may span several multiples: an end at 9000 gives
            // 12288.
            Wanted = (End / Interval + 1) * Interval;
        }
        Highlighter.Next();
    }
    FComplete = true;
    return true;
}

bool TLineScanIndex::StartScan(TCustomHighlighter &Highlighter, std::string_view Text, std::size_t Offset)
{
    if (FCannotRestart || !Extend(Highlighter, Text, Offset))
        return false;
    const auto After =
        std::upper_bound(FPoints.begin(), FPoints.end(), Offset, [](std::size_t Value, const TRestartPoint &Point) {
            return Value < static_cast<std::size_t>(Point.Position);
        });
    // The first point is at 0, so After is never begin() and After - 1 exists. With points 0, 4100
    // and 8195, offset 5000 restarts at 4100.
    return Restart(Highlighter, Text, *(After - 1));
}
