/*
 * Paints one line of text as coloured runs of bytes on a fixed column grid. PaintLine has
 * CollectRuns fill FRuns, either with one plain run or through the highlighter, which hands its
 * tokens back to Token; AddVisibleRun clips each to the visible columns. DrawCollected then draws
 * the line and draws it again inside the selection. For long lines the collected runs are also
 * kept, so PaintKeptLongLine can repeat them without a scan, and scan indexes let highlighting
 * start near the visible part.
 */
#include "widget/TLinePainter.h"

#include "widget/TQtColor.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>

void TLinePainter::PaintLine(QPainter &Painter, const TLinePaintArea &Area, std::string_view Text, int LineIndex,
                             std::uint64_t TextGeneration, TCustomHighlighter *Highlighter,
                             const TCustomHighlighter::TRange *StartRange, TColumnSpan Selection,
                             const QColor &SelectionForeground, const QColor &SelectionBackground)
{
    // Runs only view bytes owned elsewhere, so those of an earlier line must be gone before new
    // ones are collected.
    FRuns.clear();
    QColor LineBackground = Area.DefaultBackground;
    // LineBackground goes in as the default and may come back as the highlighter's whitespace
    // background, so it must be settled before Keep and DrawCollected use it.
    CollectRuns(Area, Text, LineIndex, TextGeneration, Highlighter, StartRange, LineBackground);
    if (Text.size() >= LongLineBytes)
        Keep(Area, LineIndex, LineBackground);
    DrawCollected(Painter, Area, LineBackground, Selection, SelectionForeground, SelectionBackground);
}

// Repaints the last kept line if the line, visible columns and default colours agree, else returns
// false with nothing drawn. Text and highlighter state are not compared: a match shows the bytes
// and colours as they were kept, and the caller must want that. The selection is not part of the
// match because it is drawn afresh each time.
bool TLinePainter::PaintKeptLongLine(QPainter &Painter, const TLinePaintArea &Area, int LineIndex,
                                     TColumnSpan Selection, const QColor &SelectionForeground,
                                     const QColor &SelectionBackground)
{
    if (!FKept.Valid || FKept.LineIndex != LineIndex || FKept.FirstColumn != Area.FirstColumn ||
        FKept.ColumnCount != Area.ColumnCount || FKept.DefaultForeground != Area.DefaultForeground.rgb() ||
        FKept.DefaultBackground != Area.DefaultBackground.rgb())
        return false;
    FRuns = FKept.Runs;
    DrawCollected(Painter, Area, FKept.LineBackground, Selection, SelectionForeground, SelectionBackground);
    return true;
}

// Stores a copy of the visible runs that does not depend on the caller's text. FRuns must hold
// freshly collected runs here, not ones that view FKept.Bytes, which is cleared before the copy.
void TLinePainter::Keep(const TLinePaintArea &Area, int LineIndex, const QColor &LineBackground)
{
    FKept.Valid = true;
    FKept.LineIndex = LineIndex;
    FKept.FirstColumn = Area.FirstColumn;
    FKept.ColumnCount = Area.ColumnCount;
    FKept.DefaultForeground = Area.DefaultForeground.rgb();
    FKept.DefaultBackground = Area.DefaultBackground.rgb();
    FKept.LineBackground = LineBackground;
    FKept.Bytes.clear();
    for (const TRun &Run : FRuns)
        FKept.Bytes.append(Run.Bytes);
    FKept.Runs = FRuns;
    // The views are redirected only after all bytes are appended, since growing the string can
    // move its buffer. Runs of 3 and 5 bytes become the views at offsets 0 and 3.
    std::size_t Offset = 0;
    for (TRun &Run : FKept.Runs)
    {
        Run.Bytes = std::string_view(FKept.Bytes).substr(Offset, Run.Bytes.size());
        Offset += Run.Bytes.size();
    }
}

void TLinePainter::DrawCollected(QPainter &Painter, const TLinePaintArea &Area, const QColor &LineBackground,
                                 TColumnSpan Selection, const QColor &SelectionForeground,
                                 const QColor &SelectionBackground)
{
    const int CellWidth = FFonts.GetCellWidth();
    const int LineHeight = FFonts.GetLineHeight();
    // Fills the whole visible width, so the cells after the end of the text get the line's
    // background too.
    Painter.fillRect(QRect(Area.Left, Area.Top, Area.ColumnCount * CellWidth, LineHeight), LineBackground);
    DrawRuns(Painter, Area, nullptr, nullptr);

    // Clips the half-open selection to the visible columns. With columns 11 to 90 visible, a
    // selection from 5 to 15 becomes 11 to 15: four cells, starting at the left edge.
    const int FirstSelected = std::max(Selection.StartColumn, Area.FirstColumn);
    const int EndSelected = std::min(Selection.EndColumn, Area.FirstColumn + Area.ColumnCount);
    if (FirstSelected < EndSelected)
    {
        const QRect Selected(Area.Left + (FirstSelected - Area.FirstColumn) * CellWidth, Area.Top,
                             (EndSelected - FirstSelected) * CellWidth, LineHeight);
        Painter.save();
        // The clip lets whole runs be drawn again while only the selected cells change, so a token
        // may be selected in part. Intersecting keeps any clip the caller has set.
        Painter.setClipRect(Selected, Qt::IntersectClip);
        Painter.fillRect(Selected, SelectionBackground);
        DrawRuns(Painter, Area, &SelectionForeground, &SelectionBackground);
        Painter.restore();
    }
}

void TLinePainter::SetScanIndexesEnabled(bool Value)
{
    FScanIndexesEnabled = Value;
    // Dropped on either setting, so enabling always begins with no indexes.
    FScanIndexes.clear();
}

bool TLinePainter::StartIndexedScan(TCustomHighlighter &Highlighter, const TLineScanIndex::TKey &Key,
                                    std::string_view Text, std::size_t Offset)
{
    auto Found = std::find_if(FScanIndexes.begin(), FScanIndexes.end(),
                              [&Key](const auto &Index) { return Index->GetKey() == Key; });
    if (Found == FScanIndexes.end())
    {
        // Indexes of an older text or highlighter state can never match again.
        std::erase_if(FScanIndexes, [&Key](const auto &Index) {
            return Index->GetKey().TextGeneration != Key.TextGeneration ||
                   Index->GetKey().HighlighterGeneration != Key.HighlighterGeneration;
        });
        // New indexes go to the end, so the one dropped is the oldest created, not the least
        // recently used.
        if (FScanIndexes.size() >= MaxScanIndexes)
            FScanIndexes.erase(FScanIndexes.begin());
        FScanIndexes.push_back(std::make_unique<TLineScanIndex>(Key));
        // The insertion can invalidate iterators, so the position is taken anew.
        Found = FScanIndexes.end() - 1;
    }
    return (*Found)->StartScan(Highlighter, Text, Offset);
}

// Fills FRuns with the visible part of the line. Area.FirstColumn counts from 1 and must not be
// less, because FirstColumn - 1 becomes an unsigned offset.
void TLinePainter::CollectRuns(const TLinePaintArea &Area, std::string_view Text, int LineIndex,
                               std::uint64_t TextGeneration, TCustomHighlighter *Highlighter,
                               const TCustomHighlighter::TRange *StartRange, QColor &LineBackground)
{
    if (!Highlighter || !Highlighter->GetEnabled())
    {
        AddVisibleRun(Area, 1, Text, Area.DefaultForeground, LineBackground, TFontStyles());
        return;
    }
    // Byte offsets of the visible columns in the expanded text: [FirstVisible, EndVisible).
    const std::size_t FirstVisible = static_cast<std::size_t>(Area.FirstColumn - 1);
    const std::size_t EndVisible = FirstVisible + static_cast<std::size_t>(Area.ColumnCount);

    bool Started = false;
    if (FScanIndexesEnabled && Text.size() >= LongLineBytes)
    {
        // Whether a start range was given is its own part of the key, so a missing range is not
        // mistaken for a range of 0.
        const TLineScanIndex::TKey Key{TextGeneration,        LineIndex,
                                       Text.data(),           Text.size(),
                                       StartRange != nullptr, StartRange ? *StartRange : 0,
                                       Highlighter,           Highlighter->GetGeneration()};
        Started = StartIndexedScan(*Highlighter, Key, Text, FirstVisible);
    }
    // The ordinary scan from the start of the line, for short lines and whenever the indexed scan
    // could not be started.
    if (!Started)
    {
        if (StartRange)
            Highlighter->SetRange(*StartRange);
        else
            Highlighter->ResetRange();
        Highlighter->SetLine(Text, LineIndex);
    }
    // Must precede the scan: Token gives this background to every token that has none of its own.
    if (const THighlighterAttributes *Whitespace = Highlighter->GetDefaultAttribute(HL_ATTR_WHITESPACE))
        if (Whitespace->GetBackground() != clNone)
            LineBackground = ToQColor(Whitespace->GetBackground());

    FCollecting = TCollecting{&Area, Text.data(), FirstVisible, LineBackground};
    Highlighter->ScanLineBefore(*this, EndVisible);
}

void TLinePainter::Token(std::string_view Text, const THighlighterAttributes *Attribute)
{
    // The column comes from pointer distance, so tokens must be views into the very buffer passed
    // as Text.
    const auto Position = static_cast<std::size_t>(Text.data() - FCollecting.Line);
    // Tokens wholly left of the view are dropped before any colour is looked up; one that
    // straddles the edge goes on and is cut by AddVisibleRun.
    if (Position + Text.size() <= FCollecting.FirstVisible)
        return;
    const TLinePaintArea &Area = *FCollecting.Area;
    QColor Foreground = Area.DefaultForeground;
    QColor Background = FCollecting.LineBackground;
    TFontStyles Style;
    if (Attribute)
    {
        if (Attribute->GetForeground() != clNone)
            Foreground = ToQColor(Attribute->GetForeground());
        if (Attribute->GetBackground() != clNone)
            Background = ToQColor(Attribute->GetBackground());
        Style = Attribute->GetStyle();
    }
    AddVisibleRun(Area, static_cast<int>(Position) + 1, Text, Foreground, Background, Style);
}

void TLinePainter::AddVisibleRun(const TLinePaintArea &Area, int Column, std::string_view Bytes,
                                 const QColor &Foreground, const QColor &Background, TFontStyles Style)
{
    // Zero-based half-open bounds, in long long so that the sums cannot overflow int. With
    // FirstColumn 5 and ColumnCount 10, "abcdefgh" at column 1 spans 0 to 8, is cut to 4 to 8, and
    // is stored as "efgh" at column 5.
    const long long RunStart = Column - 1;
    const long long RunEnd = RunStart + static_cast<long long>(Bytes.size());
    const long long Start = std::max<long long>(RunStart, Area.FirstColumn - 1);
    const long long End = std::min<long long>(RunEnd, Area.FirstColumn - 1LL + Area.ColumnCount);
    if (Start >= End)
        return;
    FRuns.push_back(
        TRun{static_cast<int>(Start) + 1,
             Bytes.substr(static_cast<std::size_t>(Start - RunStart), static_cast<std::size_t>(End - Start)),
             Foreground, Background, Style});
}

// BackgroundOverride is only tested for null: when given, the runs' own backgrounds are skipped,
// as they would cover the selection fill the caller has already painted.
void TLinePainter::DrawRuns(QPainter &Painter, const TLinePaintArea &Area, const QColor *ForegroundOverride,
                            const QColor *BackgroundOverride)
{
    const int CellWidth = FFonts.GetCellWidth();
    const int LineHeight = FFonts.GetLineHeight();
    // Backgrounds first, then glyphs: an italic glyph leaning into the next token's
    // cells is not painted over by that token's background.
    if (!BackgroundOverride)
        for (const TRun &Run : FRuns)
            Painter.fillRect(QRect(Area.Left + (Run.Column - Area.FirstColumn) * CellWidth, Area.Top,
                                   static_cast<int>(Run.Bytes.size()) * CellWidth, LineHeight),
                             Run.Background);
    for (const TRun &Run : FRuns)
        DrawGlyphs(Painter, Area, Run, ForegroundOverride ? *ForegroundOverride : Run.Foreground);
}

void TLinePainter::DrawGlyphs(QPainter &Painter, const TLinePaintArea &Area, const TRun &Run, const QColor &Foreground)
{
    const TGlyphTable &Glyphs = FFonts.GetGlyphs(Run.Style);
    const int CellWidth = FFonts.GetCellWidth();
    const int LineHeight = FFonts.GetLineHeight();
    const int RunLeft = Area.Left + (Run.Column - Area.FirstColumn) * CellWidth;
    const qreal Baseline = Area.Top + FFonts.GetAscent();

    FGlyphIndexes.clear();
    FGlyphPositions.clear();
    Painter.setPen(Foreground);
    for (std::size_t I = 0; I < Run.Bytes.size(); ++I)
    {
        const auto Byte = static_cast<unsigned char>(Run.Bytes[I]);
        const int CellLeft = RunLeft + static_cast<int>(I) * CellWidth;
        // A space needs no glyph because its background is already painted; underline and
        // strike-out still cross it, being drawn over the whole run.
        if (Byte == ' ')
            continue;
        if (Glyphs.IsPlaceholder(Byte))
        {
            // One column, always visible: a hollow box inside the cell.
            Painter.drawRect(CellLeft + 1, Area.Top + 2, CellWidth - 3, LineHeight - 5);
            continue;
        }
        FGlyphIndexes.push_back(Glyphs.GetGlyph(Byte));
        FGlyphPositions.emplace_back(CellLeft, Baseline);
    }
    if (!FGlyphIndexes.empty())
    {
        QGlyphRun GlyphRun;
        GlyphRun.setRawFont(Glyphs.GetFont());
        GlyphRun.setGlyphIndexes(QList<quint32>(FGlyphIndexes.begin(), FGlyphIndexes.end()));
        GlyphRun.setPositions(QList<QPointF>(FGlyphPositions.begin(), FGlyphPositions.end()));
        // The positions are already absolute painter coordinates, hence the zero origin.
        Painter.drawGlyphRun(QPointF(0, 0), GlyphRun);
    }

    // The last pixel inside the run: three 8-pixel cells from 100 end at 123.
    const int RunRight = RunLeft + static_cast<int>(Run.Bytes.size()) * CellWidth - 1;
    if (Run.Style.Contains(fsUnderline))
    {
        const int Y = static_cast<int>(Baseline) + 1;
        Painter.drawLine(RunLeft, Y, RunRight, Y);
    }
    if (Run.Style.Contains(fsStrikeOut))
    {
        // A third of the ascent above the baseline: 4 pixels for an ascent of 12.
        const int Y = static_cast<int>(Baseline) - FFonts.GetAscent() / 3;
        Painter.drawLine(RunLeft, Y, RunRight, Y);
    }
}
