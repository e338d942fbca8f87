/*
 * Joins the editor model to a Qt scroll area. Keyboard and mouse events become commands, caret
 * moves and selections in the model, which answers through InvalidateLines, InvalidateAll,
 * ScrollChanged and CaretMoved; these only mark areas for repainting, set the scroll bars and
 * start timers, and paintEvent later reads the model row by row. Two timers work in slices between
 * events: one finds the widest line for the horizontal scroll bar, the other completes range
 * scans. Rows and columns count from 1, indexes into Lines() from 0, so conversions by one run
 * through the code. Events and timer ticks run inside TErrorReport.
 */
#include "widget/TEditControl.h"

#include "widget/TEditKeyMap.h"
#include "editcontrol/TEditPaintLock.h"
#include "widget/TErrorReport.h"
#include "widget/TGutterPainter.h"
#include "widget/TLinePainter.h"
#include "widget/TQtColor.h"
#include "widget/TQtText.h"
#include "platform/CodePage.h"
#include "widget/TSystemColorSync.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace
{

// Blank pixels between the gutter and the first column.
constexpr int TextMargin = 2;
// AutoScrollStep moves one row or column per tick, so a drag held outside the text scrolls about
// 20 a second.
constexpr int AutoScrollIntervalMs = 50;

// Floor division: rows and columns left of or above the view are negative offsets.
int FloorDiv(int Value, int Divisor)
{
    // Plain division rounds toward zero and would put pixel -1 into the first visible row. With
    // Divisor 16, -1 gives -((1 + 15) / 16) = -1 and -17 gives -2.
    return Value >= 0 ? Value / Divisor : -((-Value + Divisor - 1) / Divisor);
}

// Tells typing from keys such as Enter, Escape or Backspace, whose text is a control character.
// One such character refuses the whole text.
bool IsTypedText(const QString &Text)
{
    if (Text.isEmpty())
        return false;
    for (const QChar Char : Text)
        if (Char.unicode() < 0x20 || Char.unicode() == 0x7F)
            return false;
    return true;
}

} // namespace

TEditControl::TEditControl(QWidget *Parent)
    : QAbstractScrollArea(Parent), FLinePainter(std::make_unique<TLinePainter>(FFonts)),
      FGutterPainter(std::make_unique<TGutterPainter>())
{
    SyncSystemColors(QGuiApplication::palette());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt then does not erase the viewport before a paint, so paintEvent has to fill all of the
    // dirty area itself, the margin and the rows below the text included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    FGutterPainter->SetFont(FFonts.GetGutterFont());
    // The flash time covers one on and one off phase, and each tick toggles once, hence the half.
    // A result of 0 means a steady caret: RestartCaretBlink does not start the timer then.
    FCaretTimer.setInterval(std::max(0, QApplication::cursorFlashTime() / 2));
    connect(&FCaretTimer, &QTimer::timeout, this, TErrorReport::Slot([this] { ToggleCaret(); }));
    FAutoScrollTimer.setInterval(AutoScrollIntervalMs);
    // A failing timer stops before the report, whose message box runs the event loop.
    connect(&FAutoScrollTimer, &QTimer::timeout, this,
            TErrorReport::Slot([this] { AutoScrollStep(); }, [this] { StopDrag(); }));
    // An interval of 0 fires whenever the event loop has nothing else to do, so the slices give
    // way to input and painting.
    FExtentPassTimer.setInterval(0);
    connect(&FExtentPassTimer, &QTimer::timeout, this,
            TErrorReport::Slot([this] { ExtentPassSlice(); }, [this] { FExtentPassTimer.stop(); }));
    FRangeScanTimer.setInterval(0);
    connect(&FRangeScanTimer, &QTimer::timeout, this,
            TErrorReport::Slot([this] { RangeScanSlice(); }, [this] { FRangeScanTimer.stop(); }));
    // Reading a file scans the ranges of the rows painted first and the rest in idle time.
    SetDeferredRangeScans(true);
    FCaretOn = false;

    SetClipboard(&FClipboard);
    // Set after the painters and timers are ready, because the model's calls back into this object
    // use them. ApplyModelFont comes last and gives the model its first window size in rows and
    // columns.
    SetRepaintTarget(this);
    ApplyModelFont();
}

TEditControl::~TEditControl()
{
    // The model outlives the widget's members: it must not call back into them.
    SetRepaintTarget(nullptr);
    SetClipboard(nullptr);
}

// --- Settings ------------------------------------------------------------------------

QMenu *TEditControl::GetPopupMenu() const
{
    return FPopupMenu;
}

void TEditControl::SetPopupMenu(QMenu *Value)
{
    FPopupMenu = Value;
}

void TEditControl::SetColor(TColor Value)
{
    FColor = Value;
    // Makes the next paint build the row anew with the new background instead of taking the kept
    // one.
    FLinePainter->ForgetLongLine();
    viewport()->update();
}

void TEditControl::SetGutterColor(TColor Value)
{
    FGutterColor = Value;
    viewport()->update();
}

void TEditControl::SetGutterVisible(bool Value)
{
    if (FGutterVisible == Value)
        return;
    FGutterVisible = Value;
    // The gutter takes its width from the text area, so the number of columns in view changes with
    // it.
    UpdateViewGeometry();
    viewport()->update();
}

void TEditControl::SetShowLineNumbers(bool Value)
{
    if (FShowLineNumbers == Value)
        return;
    FShowLineNumbers = Value;
    UpdateViewGeometry();
    viewport()->update();
}

void TEditControl::SetRightEdge(int Value)
{
    FRightEdge = Value;
    viewport()->update();
}

void TEditControl::SetRightEdgeColor(TColor Value)
{
    FRightEdgeColor = Value;
    viewport()->update();
}

void TEditControl::SetCaretBlinkInterval(int Milliseconds)
{
    FCaretTimer.setInterval(std::max(0, Milliseconds));
    RestartCaretBlink();
}

void TEditControl::SetLongLineCaches(bool Enabled)
{
    FLongLineCaches = Enabled;
    // Cleared when switching on as well as off, so either state starts with nothing kept.
    FKeptExpansions.clear();
    FLinePainter->SetScanIndexesEnabled(Enabled);
    FLinePainter->ForgetLongLine();
    viewport()->update();
}

QSize TEditControl::sizeHint() const
{
    return QSize(600, 400);
}

// --- Geometry --------------------------------------------------------------------------

int TEditControl::GetGutterWidth() const
{
    return FGutterVisible ? FGutterPainter->WidthFor(Lines().GetCount(), FShowLineNumbers) : 0;
}

int TEditControl::GetTextLeft() const
{
    return GetGutterWidth() + TextMargin;
}

QRect TEditControl::CellRect(TLineNumber Row, TDisplayColumn DisplayColumn) const
{
    const int CellWidth = FFonts.GetCellWidth();
    const int LineHeight = FFonts.GetLineHeight();
    return QRect(GetTextLeft() + (DisplayColumn - GetLeftChar()) * CellWidth, (Row - GetTopLine()) * LineHeight,
                 CellWidth, LineHeight);
}

QRect TEditControl::RowsRect(int FirstRow, int LastRow) const
{
    const int LineHeight = FFonts.GetLineHeight();
    return QRect(0, (FirstRow - GetTopLine()) * LineHeight, viewport()->width(), (LastRow - FirstRow + 1) * LineHeight);
}

TPoint TEditControl::PixelToBufferPos(QPoint Pixel) const
{
    const int CellWidth = FFonts.GetCellWidth();
    const int LastRow = std::max(1, Lines().GetCount());
    // A click below the text lands on the last row, and an empty document still yields row 1.
    const int Row = std::clamp(GetTopLine() + FloorDiv(Pixel.y(), FFonts.GetLineHeight()), 1, LastRow);
    // Half a cell is added so that a click picks the nearer gap between two characters. With cells
    // 8 wide and column 1 leftmost, a click 3 pixels into column 3 is (19 + 4) / 8 = 2 and gives
    // column 3, while 5 pixels in is (21 + 4) / 8 = 3 and gives column 4.
    const int DisplayColumn =
        std::max(1, GetLeftChar() + FloorDiv(Pixel.x() - GetTextLeft() + CellWidth / 2, CellWidth));
    return TPoint{DisplayToBufferColumn(Row, DisplayColumn), Row};
}

void TEditControl::ApplyModelFont()
{
    // FFontApplied lets the first call through even if the model's font happens to equal the
    // initial FAppliedFont; later calls with the same font cost only the comparison.
    if (FFontApplied && GetFont() == FAppliedFont)
        return;
    FFontApplied = true;
    FAppliedFont = GetFont();
    FFonts.SetFont(FAppliedFont);
    UpdateViewGeometry();
}

void TEditControl::UpdateViewGeometry()
{
    // Counts whole rows: 410 pixels at 16 a row are 25. The cut-off row below them is still
    // painted, since paintEvent goes by pixels. A window too small for one row or column counts as
    // having one.
    const int Rows = std::max(1, viewport()->height() / FFonts.GetLineHeight());
    const int Columns = std::max(1, (viewport()->width() - GetTextLeft()) / FFonts.GetCellWidth());
    if (Rows != GetLinesInWindow())
        SetLinesInWindow(Rows);
    if (Columns != GetCharsInWindow())
        SetCharsInWindow(Columns);
    UpdateScrollBars();
}

void TEditControl::UpdateScrollBars()
{
    // Setting a bar's range or value makes Qt call scrollContentsBy. The flag stops that call from
    // sending positions back to the model while one bar is already new and the other still old.
    if (FSyncingScrollBars)
        return;
    FSyncingScrollBars = true;
    const int Rows = GetLinesInWindow();
    const int VerticalValue = GetTopLine() - 1;
    const int VerticalMax = std::max({0, Lines().GetCount() - Rows, VerticalValue});
    verticalScrollBar()->setRange(0, VerticalMax);
    verticalScrollBar()->setPageStep(Rows);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(VerticalValue);

    const int Columns = GetCharsInWindow();
    const int HorizontalValue = GetLeftChar() - 1;
    // The extra column leaves room for the caret behind the longest line: 120 columns in a window
    // of 80 give 41, which shows columns 42 to 121.
    const int HorizontalMax = std::max({0, FLongestLine + 1 - Columns, HorizontalValue});
    horizontalScrollBar()->setRange(0, HorizontalMax);
    horizontalScrollBar()->setPageStep(Columns);
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setValue(HorizontalValue);
    FSyncingScrollBars = false;
}

void TEditControl::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateViewGeometry();
}

void TEditControl::scrollContentsBy(int, int)
{
    if (FSyncingScrollBars)
        return;
    // The model clamps and reports back through ScrollChanged.
    TErrorReport::Guard([this] {
        // The distances Qt passes are not needed: the bars' values plus 1 are the model's top line
        // and left column.
        SetTopLine(verticalScrollBar()->value() + 1);
        SetLeftChar(horizontalScrollBar()->value() + 1);
    });
}

// --- Repaint requests of the model ----------------------------------------------------

void TEditControl::NoteLineLengths(int FirstRow, int LastRow)
{
    // An edit changes a few lines; a range reaching far past them is a rescan of ranges
    // whose lengths did not change. Looking at the first rows is enough.
    constexpr int MaxRowsLooked = 256;
    const int Last = std::min({LastRow, Lines().GetCount(), FirstRow + MaxRowsLooked - 1});
    int Longest = 0;
    for (int Row = std::max(1, FirstRow); Row <= Last; ++Row)
        Longest = std::max(Longest, Lines().GetExpandedLength(Row - 1));
    // Also fed to a pass under way. If row 10 grows after the pass has gone by it, the pass would
    // otherwise end without the new length and overwrite FLongestLine with a smaller one.
    FExtentPassLongest = std::max(FExtentPassLongest, Longest);
    // The width only grows here, because a shorter line says nothing about the rest; finding a
    // smaller maximum takes a full pass.
    if (Longest > FLongestLine)
    {
        FLongestLine = Longest;
        UpdateScrollBars();
    }
}

void TEditControl::StartExtentPass()
{
    // Kept as the count InvalidateAll compares with. Calling this during a pass starts it over
    // from the first line.
    FExtentLineCount = Lines().GetCount();
    FExtentPassRow = 0;
    FExtentPassLongest = 0;
    FExtentPassTimer.start();
}

void TEditControl::ExtentPassSlice()
{
    // About a millisecond of work per slice once the lines' lengths are known.
    constexpr int SliceLines = 100'000;
    // Read anew for each slice, since edits happen in between. If the text has become shorter than
    // the rows done, the loop does not run and the pass ends.
    const int Count = Lines().GetCount();
    const int End = std::min(Count, FExtentPassRow + SliceLines);
    for (int Index = FExtentPassRow; Index < End; ++Index)
        FExtentPassLongest = std::max(FExtentPassLongest, Lines().GetExpandedLength(Index));
    FExtentPassRow = End;
    if (End < Count)
        return;
    FExtentPassTimer.stop();
    // Assigned rather than compared, so the scroll range can shrink after the longest line has
    // gone.
    FLongestLine = FExtentPassLongest;
    UpdateScrollBars();
}

void TEditControl::StartRangeScan()
{
    if (RangeScanPending() && !FRangeScanTimer.isActive())
        FRangeScanTimer.start();
}

void TEditControl::RangeScanSlice()
{
    // A few milliseconds of the general highlighter per slice.
    constexpr int SliceRows = 20'000;
    ScanMoreRanges(SliceRows);
    if (!RangeScanPending())
        FRangeScanTimer.stop();
}

void TEditControl::InvalidateLines(int FirstLine, int LastLine) noexcept
{
    // An exception that left a noexcept function would end the process, so the whole body runs
    // under the guard.
    TErrorReport::GuardInside([&] {
        StartRangeScan();
        FLinePainter->ForgetLongLine();
        NoteLineLengths(FirstLine, LastLine);
        const int First = std::max(FirstLine, GetTopLine());
        const int Last = std::min(LastLine, GetTopLine() + GetLinesInWindow());
        if (First <= Last)
            viewport()->update(RowsRect(First, Last));
    });
}

void TEditControl::InvalidateAll() noexcept
{
    TErrorReport::GuardInside([this] {
        // A few lines more or less is an edit near the caret, which is in view.
        constexpr int EditedLineCount = 64;
        FLinePainter->ForgetLongLine();
        // Done before the measuring and geometry below, which depend on the font's cell size.
        ApplyModelFont();
        StartRangeScan();
        if (Lines().GetCount() == 0)
            FLongestLine = 0;
        // Compared with the count at the last pass, not at the last call, so small edits add up:
        // from 1000 lines, 1064 starts no pass but 1065 does. Until a pass ends, the rows in view,
        // measured below, keep the width usable.
        if (std::abs(Lines().GetCount() - FExtentLineCount) > EditedLineCount)
            StartExtentPass();
        NoteLineLengths(GetTopLine(), GetTopLine() + GetLinesInWindow());
        UpdateViewGeometry();
        viewport()->update();
    });
}

void TEditControl::ScrollChanged() noexcept
{
    TErrorReport::GuardInside([this] {
        UpdateScrollBars();
        viewport()->update();
    });
}

void TEditControl::CaretMoved() noexcept
{
    TErrorReport::GuardInside([this] {
        // The old place has to be marked before FCaretRect is overwritten, or the caret painted
        // there would stay on the screen.
        viewport()->update(FCaretRect);
        FCaretRect = CaretRect();
        RestartCaretBlink();
        viewport()->update(FCaretRect);
        if (hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition);
    });
}

// --- Caret ------------------------------------------------------------------------------

QRect TEditControl::CaretRect() const
{
    const int Row = GetCaretY();
    const QRect Cell = CellRect(Row, BufferToDisplayColumn(Row, GetCaretX()));
    // Covers the bar (left of the cell) and the block (the cell).
    return Cell.adjusted(-1, 0, 0, 0);
}

void TEditControl::RestartCaretBlink()
{
    // The caret is shown at once and for a full interval, so it stays visible while it moves.
    // Without focus it is off and the timer stands still.
    FCaretOn = hasFocus();
    if (FCaretOn && FCaretTimer.interval() > 0)
        FCaretTimer.start();
    else
        FCaretTimer.stop();
    viewport()->update(FCaretRect);
}

void TEditControl::ToggleCaret()
{
    FCaretOn = !FCaretOn;
    viewport()->update(FCaretRect);
}

void TEditControl::PaintCaret(QPainter &Painter)
{
    if (!FCaretOn)
        return;
    // Takes back the pixel CaretRect adds on the left, which leaves the cell itself.
    const QRect Cell = CaretRect().adjusted(1, 0, 0, 0);
    if (Cell.right() < GetTextLeft())
        return;
    Painter.save();
    // Keeps a caret at the left border from being drawn into the margin and gutter.
    Painter.setClipRect(QRect(GetTextLeft(), 0, viewport()->width() - GetTextLeft(), viewport()->height()));
    // Inverting keeps the character under a block caret readable.
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (GetInsertMode())
        Painter.fillRect(QRect(Cell.left() - 1, Cell.top(), 2, Cell.height()), Qt::white);
    else
        Painter.fillRect(Cell, Qt::white);
    Painter.restore();
}

// --- Painting -----------------------------------------------------------------------------

std::string_view TEditControl::DisplayText(TLineNumber Row)
{
    // The result points into the line list, into FExpanded or into a kept expansion, so it must be
    // used before the next call or edit. A line without tabs is returned without a copy.
    const std::string_view Stored = Lines().Get(Row - 1);
    // Measuring the line once records whether it has tabs.
    Lines().GetExpandedLength(Row - 1);
    if (Lines().GetFlags(Row - 1).Contains(TLineFlag::sfHasNoTabs))
        return Stored;
    const int TabWidth = std::max(1, GetTabWidth());
    const std::uint64_t Generation = Lines().GetGeneration();
    std::string *Expanded = &FExpanded;
    if (FLongLineCaches && Stored.size() >= TLinePainter::LongLineBytes)
    {
        // An expansion fits only the same row, text generation and tab width. Any edit that
        // changes the generation makes the old entries useless, so they are dropped before a new
        // one is added.
        for (TKeptExpansion &Kept : FKeptExpansions)
            if (Kept.Row == Row && Kept.Generation == Generation && Kept.TabWidth == TabWidth)
                return Kept.Text;
        std::erase_if(FKeptExpansions,
                      [Generation](const TKeptExpansion &Kept) { return Kept.Generation != Generation; });
        // Entries are added at the back, so the first one is the oldest and gives way.
        if (FKeptExpansions.size() >= MaxKeptExpansions)
            FKeptExpansions.erase(FKeptExpansions.begin());
        FKeptExpansions.push_back(TKeptExpansion{Row, Generation, TabWidth, {}});
        // Taken only after the entry is in place, because erasing and adding may move the entries.
        Expanded = &FKeptExpansions.back().Text;
    }
    Expanded->clear();
    for (const char Byte : Stored)
    {
        // A tab fills up to the next tab stop, counted from the text expanded so far. With
        // TabWidth 8, "ab" and a tab give 8 - 2 % 8 = 6 blanks, and the next byte stands in column
        // 9.
        if (Byte == '\t')
            Expanded->append(static_cast<std::size_t>(TabWidth - static_cast<int>(Expanded->size() % TabWidth)), ' ');
        else
            Expanded->push_back(Byte);
    }
    return *Expanded;
}

void TEditControl::paintEvent(QPaintEvent *Event)
{
    QPainter Painter(viewport());
    const QRect Dirty = Event->rect();
    const int LineHeight = FFonts.GetLineHeight();
    const int GutterWidth = GetGutterWidth();
    const int TextLeft = GutterWidth + TextMargin;
    const int Width = viewport()->width();
    const int TopLine = GetTopLine();
    const int LineCount = Lines().GetCount();
    const int FirstRow = TopLine + std::max(0, Dirty.top()) / LineHeight;
    const int LastRow = TopLine + std::max(0, Dirty.bottom()) / LineHeight;

    const QColor Foreground = ToQColor(GetFont().Color);
    const QColor Background = ToQColor(FColor);
    const QColor SelectionForeground = ToQColor(clHighlightText);
    const QColor SelectionBackground = ToQColor(clHighlight);
    TCustomHighlighter *Highlighter = GetHighlighter();

    if (Dirty.right() >= GutterWidth)
    {
        Painter.save();
        Painter.setClipRect(QRect(GutterWidth, 0, Width - GutterWidth, viewport()->height()) & Dirty);
        Painter.fillRect(QRect(GutterWidth, Dirty.top(), TextMargin, Dirty.height()), Background);
        TLinePaintArea Area;
        Area.FirstColumn = GetLeftChar();
        // One more than fits, for the column cut off at the right border.
        Area.ColumnCount = std::max(1, (Width - TextLeft) / FFonts.GetCellWidth() + 1);
        Area.Left = TextLeft;
        Area.DefaultForeground = Foreground;
        Area.DefaultBackground = Background;
        // Each row is painted from the stored range of the row above it.
        ScanRangesThrough(std::min(LastRow, LineCount) - 1);
        for (int Row = FirstRow; Row <= LastRow; ++Row)
        {
            Area.Top = (Row - TopLine) * LineHeight;
            if (Row > LineCount)
            {
                Painter.fillRect(QRect(TextLeft, Area.Top, Width - TextLeft, LineHeight), Background);
                continue;
            }
            TColumnSpan Selected;
            int FirstSelected = 0;
            int EndSelected = 0;
            if (GetSelectionInRow(Row, FirstSelected, EndSelected))
            {
                // A column selection can reach beyond the line's end, where there is no text to
                // convert. For a line of 10 bytes and EndSelected 15, PastEnd is 11: column 11 is
                // converted and the remaining 4 columns are added as they are.
                const int PastEnd = LineLength(Row) + 1;
                Selected.StartColumn = BufferToDisplayColumn(Row, std::min(FirstSelected, PastEnd));
                Selected.EndColumn =
                    BufferToDisplayColumn(Row, std::min(EndSelected, PastEnd)) + std::max(0, EndSelected - PastEnd);
            }
            // Tried first because a hit saves expanding and highlighting the long line again. A
            // false result falls through to the full painting below.
            if (FLongLineCaches && FLinePainter->PaintKeptLongLine(Painter, Area, Row - 1, Selected,
                                                                   SelectionForeground, SelectionBackground))
                continue;
            // Row - 2 is the index of the row above. Row 1 has none and passes a null pointer
            // instead of a range.
            const TCustomHighlighter::TRange StoredRange = Row > 1 ? Lines().GetRange(Row - 2) : 0;
            FLinePainter->PaintLine(Painter, Area, DisplayText(Row), Row - 1, Lines().GetGeneration(), Highlighter,
                                    Row > 1 ? &StoredRange : nullptr, Selected, SelectionForeground,
                                    SelectionBackground);
        }
        PaintRightEdge(Painter, Dirty);
        Painter.restore();
    }

    if (GutterWidth > 0 && Dirty.left() < GutterWidth)
    {
        const QRect Gutter(0, 0, GutterWidth, viewport()->height());
        Painter.save();
        // The text was clipped to start at the gutter's right border, so the two parts do not
        // paint over each other.
        Painter.setClipRect(Gutter & Dirty);
        FGutterPainter->PaintBackground(Painter, Gutter & Dirty, ToQColor(FGutterColor));
        for (int Row = FirstRow; Row <= std::min(LastRow, LineCount); ++Row)
            FGutterPainter->PaintRow(Painter, Gutter, (Row - TopLine) * LineHeight, LineHeight, Row, FShowLineNumbers,
                                     BookmarkOnRow(Row));
        Painter.restore();
    }

    // Has to come last: the caret inverts pixels already painted, and text drawn afterwards would
    // cover it.
    PaintCaret(Painter);
}

void TEditControl::PaintRightEdge(QPainter &Painter, const QRect &Dirty)
{
    if (FRightEdge <= 0)
        return;
    // The line stands behind the column FRightEdge: for 80 and cells 8 wide it is 640 pixels from
    // the text's left border, and 560 once the view starts at column 11. A value of 0 or less
    // turns it off.
    const int X = GetTextLeft() + (FRightEdge - (GetLeftChar() - 1)) * FFonts.GetCellWidth();
    if (X < GetTextLeft() || X < Dirty.left() || X > Dirty.right())
        return;
    Painter.setPen(ToQColor(FRightEdgeColor));
    Painter.drawLine(X, Dirty.top(), X, Dirty.bottom());
}

// --- Keyboard and text input --------------------------------------------------------------

bool TEditControl::event(QEvent *Event)
{
    // Stays true if the handler throws, so an event whose failure was reported is not passed on to
    // the parent. The drag is ended too, since the report may keep the button's release from
    // arriving.
    bool Handled = true;
    TErrorReport::Guard([&] { Handled = HandleEvent(Event); }, [this] { StopDrag(); });
    return Handled;
}

bool TEditControl::viewportEvent(QEvent *Event)
{
    bool Handled = true;
    // A paint is under way until it returns: its failure is shown after it.
    if (Event->type() == QEvent::Paint)
        TErrorReport::GuardInside([&] { Handled = QAbstractScrollArea::viewportEvent(Event); });
    else
        TErrorReport::Guard([&] { Handled = QAbstractScrollArea::viewportEvent(Event); }, [this] { StopDrag(); });
    return Handled;
}

bool TEditControl::HandleEvent(QEvent *Event)
{
    if (Event->type() == QEvent::ApplicationPaletteChange)
    {
        // System colours (clWindow, clHighlight, ...) resolve through the desktop's palette.
        SyncSystemColors(QGuiApplication::palette());
        FLinePainter->ForgetLongLine();
        viewport()->update();
    }
    else if (Event->type() == QEvent::KeyPress)
    {
        // Tab is typed here, not used to move the focus.
        auto *Key = static_cast<QKeyEvent *>(Event);
        // Tab with Ctrl or Alt is left to the base class.
        if (Key->key() == Qt::Key_Tab && !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        {
            keyPressEvent(Key);
            return true;
        }
    }
    else if (Event->type() == QEvent::ShortcutOverride)
    {
        // The control's own keys win over application shortcuts; the keys it leaves
        // alone (Ctrl+X/C/V/A/F/R/Z, F3, ...) reach the window's menus.
        auto *Key = static_cast<QKeyEvent *>(Event);
        const Qt::KeyboardModifiers Modifiers = Key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        // Accepting this event makes Qt deliver the key as an ordinary KeyPress instead of
        // triggering a shortcut. Plain or shifted text is claimed too, so a one-letter shortcut
        // cannot take typing away.
        if (TEditKeyMap::Find(Key->key(), Modifiers) != ecNone ||
            (IsTypedText(Key->text()) && !(Modifiers & ~Qt::KeyboardModifiers(Qt::ShiftModifier))))
        {
            Event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(Event);
}

void TEditControl::keyPressEvent(QKeyEvent *Event)
{
    // Commands are looked up before text, so a key that has both runs its command and types
    // nothing.
    const TEditCommand Command = TEditKeyMap::Find(Event->key(), Event->modifiers());
    if (Command != ecNone)
    {
        ExecuteCommand(Command);
        Event->accept();
        return;
    }
    // Shift and the keypad are part of normal typing; Ctrl, Alt or Meta means the key was not
    // meant as text, and it is ignored so that the parent can use it.
    const Qt::KeyboardModifiers Modifiers =
        Event->modifiers() & ~Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier);
    if (IsTypedText(Event->text()) && !(Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    {
        TypeText(Event->text());
        Event->accept();
        return;
    }
    Event->ignore();
}

bool TEditControl::TypeText(const QString &Text)
{
    bool AllTyped = true;
    // Going by code points keeps a surrogate pair together as one character. A character that the
    // code page lacks is skipped and the rest is still typed; the result then is false.
    for (const uint CodePoint : Text.toUcs4())
    {
        const int Byte = CodePoint < 0x20 || CodePoint == 0x7F ? -1 : CodePage::FromUnicode(CodePoint);
        if (Byte < 0)
        {
            AllTyped = false;
            continue;
        }
        ExecuteCommand(ecChar, static_cast<char>(Byte));
    }
    return AllTyped;
}

void TEditControl::inputMethodEvent(QInputMethodEvent *Event)
{
    // Only committed text enters the document; text still being composed is not shown.
    if (!Event->commitString().isEmpty())
        TypeText(Event->commitString());
    Event->accept();
}

QVariant TEditControl::inputMethodQuery(Qt::InputMethodQuery Query) const
{
    // Lines longer than this are not handed to the input method as surrounding text.
    constexpr int SurroundingTextLimit = 4096;
    switch (Query)
    {
    case Qt::ImEnabled:
        return true;
    case Qt::ImFont:
        return FFonts.GetTextFont();
    case Qt::ImCursorRectangle:
        // CaretRect counts from the viewport's corner, while the query expects positions in this
        // widget.
        return CaretRect().translated(viewport()->pos());
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        // Cursor and anchor are given the same place, so the input method sees no selection. The
        // caret's column counts from 1, the answer from 0.
        return GetCaretX() - 1;
    case Qt::ImSurroundingText: {
        const std::string_view Line = Lines().Get(GetCaretY() - 1);
        return Line.size() <= SurroundingTextLimit ? BytesToQString(Line) : QString();
    }
    default:
        return QAbstractScrollArea::inputMethodQuery(Query);
    }
}

// --- Mouse --------------------------------------------------------------------------------

void TEditControl::SelectRowsTo(TLineNumber Row)
{
    const int LastRow = std::max(1, Lines().GetCount());
    Row = std::clamp(Row, 1, LastRow);
    const int Anchor = std::clamp(FGutterAnchorRow, 1, LastRow);
    const int First = std::min(Anchor, Row);
    const int Last = std::max(Anchor, Row);
    const TPoint Start{1, First};
    // Ending at the start of the next row takes in the last row's line break. The document's last
    // row has no next one, so the selection ends behind its text.
    const TPoint End = Last < LastRow ? TPoint{1, Last + 1} : TPoint{LineLength(Last) + 1, Last};
    SetSelectionMode(smNormal);
    // The caret goes to the end that follows the mouse. With the anchor on row 5 and the mouse on
    // row 3, the selection starts at row 6, column 1 and extends back to row 3, so row 5 stays
    // selected as a whole.
    if (Row < Anchor)
    {
        MoveCaretAndSelection(End, false);
        MoveCaretAndSelection(Start, true);
    }
    else
    {
        MoveCaretAndSelection(Start, false);
        MoveCaretAndSelection(End, true);
    }
}

void TEditControl::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
    {
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint Pixel = Event->position().toPoint();
    const bool Shift = Event->modifiers() & Qt::ShiftModifier;
    FLastDragPixel = Pixel;
    if (Pixel.x() < GetGutterWidth())
    {
        const int Row = PixelToBufferPos(Pixel).Y;
        // Shift keeps the earlier anchor row and extends from it, but only while something is
        // selected; otherwise the clicked row is the new anchor.
        if (!Shift || !GetSelAvail())
            FGutterAnchorRow = Row;
        SelectRowsTo(Row);
        FDrag = TDrag::Gutter;
    }
    else if (Event->modifiers() & Qt::AltModifier)
    {
        // Set before the caret moves, so the selection is made in column mode from its first
        // position.
        SetSelectionMode(smColumn);
        MoveCaretAndSelection(PixelToBufferPos(Pixel), Shift);
        FDrag = TDrag::Column;
    }
    else
    {
        // With Shift the mode stays, so a column selection can be extended by a plain Shift click.
        if (!Shift)
            SetSelectionMode(smNormal);
        MoveCaretAndSelection(PixelToBufferPos(Pixel), Shift);
        FDrag = TDrag::Text;
    }
    Event->accept();
}

void TEditControl::DragTo(QPoint Pixel)
{
    if (FDrag == TDrag::Gutter)
        SelectRowsTo(PixelToBufferPos(Pixel).Y);
    else
        MoveCaretAndSelection(PixelToBufferPos(Pixel), true);
}

void TEditControl::mouseMoveEvent(QMouseEvent *Event)
{
    // A move without the left button held is not a drag, even if FDrag still says so.
    if (FDrag == TDrag::None || !(Event->buttons() & Qt::LeftButton))
        return;
    FLastDragPixel = Event->position().toPoint();
    DragTo(FLastDragPixel);
    const QRect Text(GetTextLeft(), 0, viewport()->width() - GetTextLeft(), viewport()->height());
    // A gutter drag selects whole rows, so only leaving at the top or bottom counts for it.
    const bool Outside =
        FLastDragPixel.y() < 0 || FLastDragPixel.y() >= Text.bottom() ||
        (FDrag != TDrag::Gutter && (FLastDragPixel.x() < Text.left() || FLastDragPixel.x() > Text.right()));
    // A mouse held still outside sends no moves, so the timer has to carry the drag on. A running
    // timer is not started again, because constant small moves would then keep putting off its
    // next tick.
    if (Outside && !FAutoScrollTimer.isActive())
        FAutoScrollTimer.start();
    else if (!Outside)
        FAutoScrollTimer.stop();
    Event->accept();
}

void TEditControl::AutoScrollStep()
{
    if (FDrag == TDrag::None)
    {
        FAutoScrollTimer.stop();
        return;
    }
    const QPoint Pixel = FLastDragPixel;
    const TEditPaintLock Lock(*this);
    if (Pixel.y() < 0)
        SetTopLine(GetTopLine() - 1);
    else if (Pixel.y() >= viewport()->height())
        SetTopLine(GetTopLine() + 1);
    if (FDrag != TDrag::Gutter)
    {
        if (Pixel.x() < GetTextLeft() && GetLeftChar() > 1)
            SetLeftChar(GetLeftChar() - 1);
        else if (Pixel.x() >= viewport()->width())
            SetLeftChar(GetLeftChar() + 1);
    }
    // Comes after the scrolling because the same pixel now stands for another row or column; this
    // is how the selection grows while the mouse does not move.
    DragTo(Pixel);
}

void TEditControl::StopDrag()
{
    FDrag = TDrag::None;
    FAutoScrollTimer.stop();
}

void TEditControl::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
    {
        StopDrag();
        Event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(Event);
}

void TEditControl::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const QPoint Pixel = Event->position().toPoint();
    if (Event->button() != Qt::LeftButton || Pixel.x() < GetGutterWidth())
    {
        QAbstractScrollArea::mouseDoubleClickEvent(Event);
        return;
    }
    // With no drag active, a small move before the button is released cannot replace the word's
    // selection.
    FDrag = TDrag::None;
    SetWordBlock(PixelToBufferPos(Pixel));
    Event->accept();
}

void TEditControl::contextMenuEvent(QContextMenuEvent *Event)
{
    if (FPopupMenu)
    {
        // Returns at once; the menu runs from the event loop, not inside this handler.
        FPopupMenu->popup(Event->globalPos());
        Event->accept();
        return;
    }
    Event->ignore();
}

void TEditControl::focusInEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    // Brought up to date first, because RestartCaretBlink marks this rectangle for repainting.
    FCaretRect = CaretRect();
    RestartCaretBlink();
}

void TEditControl::focusOutEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    FCaretTimer.stop();
    FCaretOn = false;
    // The button may be released over another window, whose release event never comes here, so the
    // drag ends with the focus.
    FDrag = TDrag::None;
    FAutoScrollTimer.stop();
    viewport()->update(FCaretRect);
}
