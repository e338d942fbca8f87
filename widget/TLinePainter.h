#pragma once
// Paints the text of one line of the editor control: the line through the highlighter
// (start state, SetLine with the tab-expanded text, the tokens ScanLineBefore hands over
// up to the first that starts right of the visible columns, GetDefaultAttribute(4) for
// the background), each token in its attribute's colours and style with clNone replaced
// by the control's colours. The painter is a token sink, as the exporter is.
//
// Only the visible columns reach Qt: tokens left of the view are skipped without any
// drawing work, and the scan stops at the first token right of it. A long line's scan
// starts at a restart point of its TLineScanIndex, at most a stretch and a token left
// of the view, so after the first paint (one scan up to the view, about 25 ms at the
// far right of a 10 MB line of short tokens) a paint at any offset costs a stretch and
// a screenful.
//
// The visible runs of the last long line painted are kept, so that repainting it
// unchanged (a caret blink, an expose) does not scan it at all. The owner drops them
// with ForgetLongLine whenever a line, the highlighter or a colour may have changed; the
// scan indexes check their own key.

#include "platform/FontStyles.h"
#include "highlight/TCustomHighlighter.h"
#include "widget/TEditFonts.h"
#include "widget/TLineScanIndex.h"

#include <QColor>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

// Where and how one line is painted.
struct TLinePaintArea
{
    int FirstColumn = 1; // 1-based column at the left edge of the text area (LeftChar)
    int ColumnCount = 0; // columns that fit, the last one possibly in part
    int Left = 0;        // x of FirstColumn's left edge
    int Top = 0;         // y of the row's top edge
    QColor DefaultForeground;
    QColor DefaultBackground;
};

// Columns [StartColumn, EndColumn) (1-based; EndColumn may be past the text) drawn as
// selected.
struct TColumnSpan
{
    int StartColumn = 0;
    int EndColumn = 0;
};

class TLinePainter : private TCustomHighlighter::TTokenSink
{
  public:
    // Lines of at least this many bytes have their visible runs kept and are scanned
    // through a scan index.
    static constexpr std::size_t LongLineBytes = 64 * 1024;
    // Scan indexes kept, for as many long lines.
    static constexpr std::size_t MaxScanIndexes = 64;

    explicit TLinePainter(const TEditFonts &Fonts) : FFonts(Fonts) {}

    // Paints the line from the kept runs when they were taken for the same line index
    // and area; false (nothing painted) otherwise.
    bool PaintKeptLongLine(QPainter &Painter, const TLinePaintArea &Area, int LineIndex, TColumnSpan Selection,
                           const QColor &SelectionForeground, const QColor &SelectionBackground);
    void ForgetLongLine() { FKept.Valid = false; }

    // Text is the line with tabs expanded, and Text[Text.size()] must be a readable NUL
    // (the highlighter scans to it). Highlighter may be null; when it is null or not
    // Enabled the line is drawn in the control's colours and nothing of it is called.
    // Otherwise the starting state is ResetRange when StartRange is null, else
    // SetRange(*StartRange). LineIndex is the 0-based index handed to SetLine.
    // TextGeneration changes whenever the text of any line may have changed (the line
    // list's generation); a long line's scan index is used only while it is unchanged.
    void PaintLine(QPainter &Painter, const TLinePaintArea &Area, std::string_view Text, int LineIndex,
                   std::uint64_t TextGeneration, TCustomHighlighter *Highlighter,
                   const TCustomHighlighter::TRange *StartRange, TColumnSpan Selection,
                   const QColor &SelectionForeground, const QColor &SelectionBackground);

    // Off: every line is scanned from its start (for comparing the two paths).
    void SetScanIndexesEnabled(bool Value);

  private:
    // A run of visible bytes sharing one attribute.
    struct TRun
    {
        int Column; // 1-based column of the run's first byte
        std::string_view Bytes;
        QColor Foreground;
        QColor Background;
        TFontStyles Style;
    };

    // A long line's visible runs, their bytes copied, and what they were taken for.
    struct TKeptLine
    {
        bool Valid = false;
        int LineIndex = 0;
        int FirstColumn = 0;
        int ColumnCount = 0;
        QRgb DefaultForeground = 0;
        QRgb DefaultBackground = 0;
        QColor LineBackground;
        std::string Bytes;
        std::vector<TRun> Runs; // views into Bytes
    };

    void Keep(const TLinePaintArea &Area, int LineIndex, const QColor &LineBackground);
    void DrawCollected(QPainter &Painter, const TLinePaintArea &Area, const QColor &LineBackground,
                       TColumnSpan Selection, const QColor &SelectionForeground, const QColor &SelectionBackground);
    void CollectRuns(const TLinePaintArea &Area, std::string_view Text, int LineIndex, std::uint64_t TextGeneration,
                     TCustomHighlighter *Highlighter, const TCustomHighlighter::TRange *StartRange,
                     QColor &LineBackground);
    // A token of the line CollectRuns scans: a run when it reaches into the view.
    void Token(std::string_view Text, const THighlighterAttributes *Attribute) override;
    // Starts Highlighter's scan of a long line near Offset; false: start at the line's start.
    bool StartIndexedScan(TCustomHighlighter &Highlighter, const TLineScanIndex::TKey &Key, std::string_view Text,
                          std::size_t Offset);
    void AddVisibleRun(const TLinePaintArea &Area, int Column, std::string_view Bytes, const QColor &Foreground,
                       const QColor &Background, TFontStyles Style);
    void DrawRuns(QPainter &Painter, const TLinePaintArea &Area, const QColor *ForegroundOverride,
                  const QColor *BackgroundOverride);
    void DrawGlyphs(QPainter &Painter, const TLinePaintArea &Area, const TRun &Run, const QColor &Foreground);

    // The line CollectRuns scans, for Token.
    struct TCollecting
    {
        const TLinePaintArea *Area = nullptr;
        const char *Line = nullptr;   // the text given to the highlighter
        std::size_t FirstVisible = 0; // byte offset of the first visible column
        QColor LineBackground;
    };

    const TEditFonts &FFonts;
    TCollecting FCollecting;
    std::vector<TRun> FRuns;
    std::vector<quint32> FGlyphIndexes;
    std::vector<QPointF> FGlyphPositions;
    TKeptLine FKept;
    std::vector<std::unique_ptr<TLineScanIndex>> FScanIndexes; // the most recently made last
    bool FScanIndexesEnabled = true;
};
