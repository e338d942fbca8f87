#pragma once
// A view of an editor document: the caret, the selection and its mode, the display
// column kept by vertical moves, scrolling (top line, left column, window size), the
// paint lock, the status report and the repaint requests, and the editing commands
// that act at the caret and on the selection. It observes its document: a change made
// through another view (or by this document's undo of another view's step) moves the
// caret, the selection anchors and the top line with the text; a change from outside
// the views clamps them.
//
// Status changes are the differences between the state last reported and the state
// after an operation (TEditOperation; also an edit bracket of the document opened by
// another view or from outside): they are delivered once, after the outermost
// operation completes, with real changes only. While the paint lock is held they
// accumulate and are delivered when the outermost lock is released. Delivery never
// throws.

#include "platform/FontStyles.h"
#include "editcontrol/TEditControlTypes.h"
#include "editcontrol/TEditDocument.h"
#include "editcontrol/TEditRepaintTarget.h"
#include "editcontrol/TEditUndoList.h"
#include "editcontrol/TLineColumnIndex.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

// The caret motions of the movement commands, in the order of their commands.
enum class TEditMove : std::uint8_t
{
    mvLeft,      // a byte left, from a row's start to the end of the row above
    mvRight,     // a byte right, from a row's end to the start of the row below
    mvUp,        // a row up at the kept display column
    mvDown,      // a row down at the kept display column
    mvWordLeft,  // to the start of the word before
    mvWordRight, // to the start of the next word
    mvLineStart,
    mvLineEnd,
    mvPageUp,     // the view and the caret a window's rows up
    mvPageDown,   // the view and the caret a window's rows down
    mvPageTop,    // the caret to the first visible row
    mvPageBottom, // the caret to the last visible row
    mvEditorTop,
    mvEditorBottom,
};

// What the status report compares: the state last reported against the state now.
struct TEditReportedState
{
    TPoint Caret{1, 1};
    int LeftChar = 1;
    int TopLine = 1;
    bool InsertMode = true;
    bool Modified = false;
    bool ReadOnly = false;
    bool SelAvail = false;
    TPoint SelBegin;
    TPoint SelEnd;
    TSelectionMode SelMode = TSelectionMode::smNormal;
};

class TEditView final : public TEditDocumentObserver
{
  public:
    // Sender and OnStatusChange are the control's, read at each delivery.
    TEditView(TEditDocument &Document, TObject &Sender, const TStatusChangeEvent &OnStatusChange);
    ~TEditView();
    TEditView(const TEditView &) = delete;
    TEditView &operator=(const TEditView &) = delete;

    TEditDocument &Document() const { return *FDocument; }
    // Shows Document instead: the caret and the selection go to (1, 1), the view to the top.
    void SetDocument(TEditDocument &Document);

    TEditRepaintTarget *RepaintTarget() const { return FRepaintTarget; }
    void SetRepaintTarget(TEditRepaintTarget *Value) { FRepaintTarget = Value; }

    // --- Geometry ---
    TDisplayColumn ToDisplay(TLineNumber Row, TByteColumn ByteColumn) const;
    TByteColumn ToByte(TLineNumber Row, TDisplayColumn DisplayColumn) const;

    // --- Operations and reports ---
    void BeginOperation()
    {
        if (FOperationDepth++ == 0)
        {
            FOwnBracket = true;
            FDocument->BeginEdit(this);
        }
    }
    void EndOperation() noexcept
    {
        if (FOperationDepth == 1 && FOwnBracket)
        {
            FOwnBracket = false;
            FDocument->EndEdit();
        }
        if (--FOperationDepth == 0)
            Flush();
    }
    void InvalidateRows(int First, int Last);
    void InvalidateAll() { FInvalidAllPending = true; }
    void CaretChanged() { FCaretPending = true; }
    void IncPaintLock() { ++FPaintLock; }
    void DecPaintLock() noexcept;
    int PaintLock() const { return FPaintLock; }
    // Reports scAll with the next delivery.
    void ReportAll() { FExtraChanges.Include(scAll); }

    // --- Caret, selection and view ---
    TPoint Caret() const { return FCaret; }
    TPoint BlockBeginAnchor() const { return FBlockBeginAnchor; }
    TPoint SelBegin() const
    {
        return TEditDocument::Before(FBlockEndAnchor, FBlockBeginAnchor) ? FBlockEndAnchor : FBlockBeginAnchor;
    }
    TPoint SelEnd() const
    {
        return TEditDocument::Before(FBlockEndAnchor, FBlockBeginAnchor) ? FBlockBeginAnchor : FBlockEndAnchor;
    }
    bool SelAvail() const { return FBlockBeginAnchor != FBlockEndAnchor; }
    TSelectionMode SelectionMode() const { return FSelectionMode; }
    void SetSelectionMode(TSelectionMode Value);
    void SetCaret(TPoint P); // clamped, keeps no column, no scrolling
    // Writes the caret (clamped) with no report and no repaint request.
    void PlaceCaret(TPoint P);
    void SetSelection(TPoint BeginAnchor, TPoint EndAnchor);
    void ClampPositions(); // after the text changed
    void MoveCaret(TPoint P, bool Extend, bool KeepColumn = false);
    // A vertical move to Row at the kept display column (taken from the caret first).
    void MoveCaretToRow(TLineNumber Row, bool Extend);
    TLineNumber TopLine() const { return FTopLine; }
    void SetTopLine(int Value);
    TDisplayColumn LeftChar() const { return FLeftChar; }
    void SetLeftChar(int Value);
    int LinesInWindow() const { return FLinesInWindow; }
    void SetLinesInWindow(int Value);
    int CharsInWindow() const { return FCharsInWindow; }
    void SetCharsInWindow(int Value);
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    void EnsureVisible(bool ForceToMiddle);
    TEditSelectionState SelectionState() const noexcept;
    void RestoreSelectionState(const TEditSelectionState &State);
    // Rows and byte columns of the column selection's rectangle on Row.
    void ColumnSpan(int Row, int &FirstCol, int &LastCol) const;
    // The selected text in the current mode, lines joined by CR LF: smNormal the stream
    // between the ends; smLine the whole lines of both ends, each followed by CR LF;
    // smColumn each line's part inside the rectangle. Empty when nothing is selected.
    std::string SelectedText() const;
    // Which byte columns of Row the selection covers: FirstCol (inclusive) to LastCol
    // (exclusive); LastCol = line length + 2 when the line break is selected too. False
    // when the row holds nothing selected.
    bool SelectionInRow(TLineNumber Row, TByteColumn &FirstCol, TByteColumn &LastCol) const;
    // From (1, 1) to the end of the last line; the caret goes to that end.
    void SelectAll();

    // --- Motion and scrolling (each inside an operation) ---
    // Moves the caret; with Extend the selection runs from its begin anchor (the old
    // caret when there was none) to the new caret, without it the selection becomes
    // empty there. The caret is scrolled into view.
    void Move(TEditMove Motion, bool Extend);
    // Scrolls the view Rows rows down (up when negative), the caret kept inside it.
    void ScrollLines(int Rows);

    // --- States ---
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool InsertMode() const { return FInsertMode; }
    void SetInsertMode(bool Value);

    // --- Commands (each inside an operation) ---
    void DeleteSelection();
    void InsertAtSelection(std::string_view Text, bool ColumnBlock);
    // Replaces the selection, taken as a stream, with Text; the caret after it.
    void ReplaceSelectionStream(std::string_view Text);
    void TypeChar(char Char);
    void LineBreak();
    void DeleteLastChar();
    void DeleteChar();
    void DeleteWord(bool Left);
    void Undo();
    void Redo();
    void ReplaceLine(TLineNumber Row, std::string_view Text);

    // --- TEditDocumentObserver ---
    void DocumentEditBegin() noexcept override;
    void DocumentEditEnd() noexcept override;
    void DocumentChanged(const TEditDocumentChange &Change) override;
    void DocumentRowsChanged(TLineNumber First, TLineNumber Last, bool AllRows) override;

  private:
    void Flush() noexcept;
    TEditReportedState CurrentState() const;
    void ScrollChanged() { FScrollPending = true; }
    void FollowEdit(const TEditDocumentChange &Change);

    TEditDocument *FDocument;
    TObject &FSender;
    const TStatusChangeEvent &FOnStatusChange;
    TEditRepaintTarget *FRepaintTarget = nullptr;

    // Caret and selection. Invariant after every operation: all three points lie in the
    // text (Clamp leaves them unchanged).
    TPoint FCaret{1, 1};
    TPoint FBlockBeginAnchor{1, 1};
    TPoint FBlockEndAnchor{1, 1};
    TSelectionMode FSelectionMode = TSelectionMode::smNormal;
    TDisplayColumn FKeptDisplayX = 0; // kept by vertical caret moves; 0: none

    bool FReadOnly = false;
    bool FInsertMode = true;

    TLineNumber FTopLine = 1;
    TDisplayColumn FLeftChar = 1;
    int FLinesInWindow = 25;
    int FCharsInWindow = 80;
    int FTabWidth = 8;
    mutable TLineColumnIndex FColumns; // column maps of long lines
    TFont FFont;

    // Operations, reporting and repainting.
    int FOperationDepth = 0;
    int FDocumentBrackets = 0; // of FOperationDepth, opened by the document's edit brackets
    bool FOwnBracket = false;  // the outermost operation opened an edit bracket of the document
    int FPaintLock = 0;
    bool FDelivering = false;
    TEditReportedState FReported;
    TStatusChanges FExtraChanges;
    TLineNumber FInvalidFirst = 0; // 0: no rows pending
    TLineNumber FInvalidLast = 0;
    bool FInvalidAllPending = false;
    bool FScrollPending = false;
    bool FCaretPending = false;
};

// Opens an operation of a view for its lifetime: status changes and repaint requests
// gathered inside it are handed over when the outermost one ends, also when it fails:
// the window then shows what the failed operation did change.
class TEditOperation
{
  public:
    explicit TEditOperation(TEditView &View) : FView(View) { FView.BeginOperation(); }
    ~TEditOperation() { FView.EndOperation(); }
    TEditOperation(const TEditOperation &) = delete;
    TEditOperation &operator=(const TEditOperation &) = delete;

  private:
    TEditView &FView;
};

// One undo step of the view's document for its lifetime (nesting into an open undo
// block), taking the view's caret and selection before and after it.
class TEditUndoStep
{
  public:
    explicit TEditUndoStep(TEditView &View, bool Typing = false) : FView(View)
    {
        FView.Document().BeginStep(Typing, FView.SelectionState());
    }
    ~TEditUndoStep() { FView.Document().EndStep(FView.SelectionState()); }
    TEditUndoStep(const TEditUndoStep &) = delete;
    TEditUndoStep &operator=(const TEditUndoStep &) = delete;

  private:
    TEditView &FView;
};
