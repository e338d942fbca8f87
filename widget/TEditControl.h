#pragma once
// The editor control as a Qt widget: a custom-painted scroll area over the Qt-free
// model TCustomEditControl, which it derives from, so every model operation (caret,
// selection, undo, bookmarks, Lines, SearchReplace, OnStatusChange, Font, ...) is
// called on the widget itself.
//
// The widget paints only the visible rows (gutter with line numbers and bookmark
// marks, text through the highlighter, selection, right margin line, caret), maps
// keys, text input and the mouse onto the model's commands, keeps the model's view
// geometry (TopLine, LeftChar, LinesInWindow, CharsInWindow) equal to its scroll bars
// and viewport, and turns the model's repaint requests into viewport updates. The
// system clipboard is the model's clipboard.
//
// It binds nothing to Ctrl+X/C/V/A/F/R/Z or F3: those belong to the window's menus.
// The mouse wheel scrolls through the scroll bars (scrollContentsBy moves the view).
//
// The widget is an exception edge: its events (event, viewportEvent: keys, input
// method, mouse, paint, resize), the scroll bars' slot, its timers and the model's
// repaint requests run at the exception edge (TErrorReport::RunAtEdge, through Guard,
// Slot and GuardInside), so a failure is reported and nothing unwinds through Qt's
// dispatch. Failures in a paint or in a repaint request, which arrive while the model
// is still delivering its notifications, are shown once the operation has returned
// (GuardInside).

#include "platform/Colors.h"
#include "editcontrol/TCustomEditControl.h"
#include "widget/TEditFonts.h"
#include "editcontrol/TEditRepaintTarget.h"
#include "widget/TQtClipboard.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <string>
#include <vector>

class TGutterPainter;
class TLinePainter;

class TEditControl : public QAbstractScrollArea, public TCustomEditControl, private TEditRepaintTarget
{
    Q_OBJECT

  public:
    // Gutter background of the editor window: red 64, green 128, blue 128.
    static constexpr TColor DefaultGutterColor = 8421440;
    static constexpr int DefaultRightEdge = 140;

    explicit TEditControl(QWidget *Parent = nullptr);
    ~TEditControl() override;

    // Shown on a right-click; not owned, and the widget never looks inside it.
    QMenu *GetPopupMenu() const;
    void SetPopupMenu(QMenu *Value);

    TColor GetColor() const { return FColor; } // text background where no attribute sets one
    void SetColor(TColor Value);
    TColor GetGutterColor() const { return FGutterColor; }
    void SetGutterColor(TColor Value);
    bool GetGutterVisible() const { return FGutterVisible; }
    void SetGutterVisible(bool Value);
    bool GetShowLineNumbers() const { return FShowLineNumbers; }
    void SetShowLineNumbers(bool Value);
    // Column after which the right margin line is drawn; 0 or less: none.
    int GetRightEdge() const { return FRightEdge; }
    void SetRightEdge(int Value);
    TColor GetRightEdgeColor() const { return FRightEdgeColor; }
    void SetRightEdgeColor(TColor Value);

    // --- Geometry, in viewport pixels ----------------------------------------------
    const TEditFonts &GetFonts() const { return FFonts; }
    int GetGutterWidth() const;
    // x of the left edge of the text area (display column LeftChar starts here).
    int GetTextLeft() const;
    // Cell of a row (1-based) and display column (1-based) in viewport coordinates.
    QRect CellRect(TLineNumber Row, TDisplayColumn DisplayColumn) const;
    // The text position (byte column, row) nearest to a viewport point, clamped to the
    // document; the column rounds to the nearest character boundary.
    TPoint PixelToBufferPos(QPoint Pixel) const;

    // --- Caret --------------------------------------------------------------------------
    // Whether the caret is drawn at this moment of its blink.
    bool IsCaretOn() const { return FCaretOn; }
    // Milliseconds between blink phases; 0 or less: no blinking (always on when focused).
    void SetCaretBlinkInterval(int Milliseconds);

    // Types text as the keyboard would, through the code page: each character that has
    // a byte is typed, one that has none is refused. False when any was refused.
    bool TypeText(const QString &Text);

    // Off: long lines are expanded and scanned from their start at every paint as short
    // ones are, and no visible runs are kept; on at first (the tests compare both).
    void SetLongLineCaches(bool Enabled);

    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

  protected:
    bool event(QEvent *Event) override;
    bool viewportEvent(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void inputMethodEvent(QInputMethodEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

    // One step of scrolling towards the pointer while a drag is outside the text, run by
    // the auto-scroll timer; a failure ends the drag.
    virtual void AutoScrollStep();

  private:
    // TEditRepaintTarget
    void InvalidateLines(int FirstLine, int LastLine) noexcept override;
    void InvalidateAll() noexcept override;
    void ScrollChanged() noexcept override;
    void CaretMoved() noexcept override;

    bool HandleEvent(QEvent *Event);
    void StopDrag();

    void ApplyModelFont();
    // The horizontal scroll range follows the longest line seen. Rows that were changed
    // or shown widen it at once. When the line count has moved by more than a few lines
    // since the last full pass (a new document, a large paste, lines added one by one),
    // a full pass runs from the event loop in slices of lines, after the frame is
    // painted: a cold pass over 3 million lines takes a few hundred milliseconds. Until
    // it ends, and after the longest line was shortened, the range may be larger than
    // needed; it is never smaller than the caret's column.
    void NoteLineLengths(int FirstRow, int LastRow);
    void StartExtentPass();
    void ExtentPassSlice();
    void StartRangeScan();
    void RangeScanSlice();
    void UpdateViewGeometry();
    void UpdateScrollBars();
    QRect RowsRect(int FirstRow, int LastRow) const;
    QRect CaretRect() const;
    void RestartCaretBlink();
    void ToggleCaret();
    void PaintCaret(QPainter &Painter);
    void PaintRightEdge(QPainter &Painter, const QRect &Dirty);
    // The row's text with tabs expanded, NUL-terminated; the stored line itself when it
    // has no tab. The expansions of a few long lines are kept while the lines are unchanged.
    std::string_view DisplayText(TLineNumber Row);
    void DragTo(QPoint Pixel);
    void SelectRowsTo(TLineNumber Row);

    TEditFonts FFonts;
    TFont FAppliedFont;
    bool FFontApplied = false;
    TQtClipboard FClipboard;
    std::unique_ptr<TLinePainter> FLinePainter;
    std::unique_ptr<TGutterPainter> FGutterPainter;
    QPointer<QMenu> FPopupMenu;
    std::string FExpanded;
    // The tab expansions of long lines, for the line list's generation and tab width
    // they were made for; the most recently made last.
    struct TKeptExpansion
    {
        TLineNumber Row;
        std::uint64_t Generation;
        int TabWidth;
        std::string Text;
    };
    static constexpr std::size_t MaxKeptExpansions = 4;
    std::vector<TKeptExpansion> FKeptExpansions;
    bool FLongLineCaches = true;

    TColor FColor = clWindow;
    TColor FGutterColor = DefaultGutterColor;
    bool FGutterVisible = true;
    bool FShowLineNumbers = true;
    int FRightEdge = DefaultRightEdge;
    TColor FRightEdgeColor = 0xC0C0C0; // silver

    QTimer FCaretTimer;
    bool FCaretOn = true;
    QRect FCaretRect;

    enum class TDrag
    {
        None,
        Text,
        Column,
        Gutter
    };
    TDrag FDrag = TDrag::None;
    int FGutterAnchorRow = 0;
    QPoint FLastDragPixel;
    QTimer FAutoScrollTimer;
    bool FSyncingScrollBars = false;

    int FLongestLine = 0;       // display length of the longest line seen
    int FExtentLineCount = 0;   // line count when the last full pass started
    QTimer FExtentPassTimer;    // runs the slices of a full pass
    int FExtentPassRow = 0;     // next 0-based line of the pass
    int FExtentPassLongest = 0; // longest line of the pass so far, and of rows noted meanwhile
    QTimer FRangeScanTimer;     // scans the ranges left below the watermark, a slice at a time
};
