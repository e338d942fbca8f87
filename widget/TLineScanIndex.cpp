#include "TLineScanIndex.h"

bool TLineScanIndex::Restart(TCustomHighlighter &Highlighter, std::string_view Text, const TRestartPoint &Point) const
{
    Highlighter.SetRange(Point.Range);
    return Highlighter.SetLineFrom(Text, FKey.LineIndex, Point.Position);
}

bool TLineScanIndex::Extend(TCustomHighlighter &Highlighter, std::string_view Text, std::size_t Stretch)
{
    if (!FStarted)
    {
        // The range a reset leaves, read back so that it can be set again later.
        if (FKey.HasStartRange)
            Highlighter.SetRange(FKey.StartRange);
        else
            Highlighter.ResetRange();
        FLineStart = TRestartPoint{0, Highlighter.GetRange()};
        FFrontier = FLineStart;
        FStarted = true;
    }
    if (FComplete || Stretch < FPoints.size())
        return true;
    if (!Restart(Highlighter, Text, FFrontier))
    {
        FCannotRestart = true;
        return false;
    }
    TCustomHighlighter::TRange Before = FFrontier.Range;
    while (!Highlighter.GetEol())
    {
        const int Position = Highlighter.GetTokenPos();
        const std::size_t End = static_cast<std::size_t>(Position) + Highlighter.GetTokenView().size();
        // Tokens are gapless, so every stretch start left of Position is taken already.
        while (FPoints.size() * Interval < End)
            FPoints.push_back(TRestartPoint{Position, Before});
        if (Stretch < FPoints.size())
        {
            FFrontier = TRestartPoint{Position, Before};
            return true;
        }
        Before = Highlighter.GetRange();
        Highlighter.Next();
    }
    FComplete = true;
    return true;
}

bool TLineScanIndex::StartScan(TCustomHighlighter &Highlighter, std::string_view Text, std::size_t Offset)
{
    if (FCannotRestart)
        return false;
    const std::size_t Stretch = Offset / Interval;
    if (!Extend(Highlighter, Text, Stretch))
        return false;
    if (Stretch < FPoints.size())
        return Restart(Highlighter, Text, FPoints[Stretch]);
    // Past the scanned end (a NUL inside the text, or Offset past the text).
    return Restart(Highlighter, Text, FPoints.empty() ? FLineStart : FPoints.back());
}
