// The editor control: its document and its view behind the operations the program
// uses. Construction, components, caret, selection, view geometry, states, bookmarks,
// undo and the paint lock; the commands are in TCustomEditControlEditing.cpp. The
// document's state and edits are TEditDocument's, the caret, selection, scrolling and
// status reports TEditView's.

#include "editcontrol/TCustomEditControl.h"

#include "highlight/TCustomHighlighter.h"
#include "editcontrol/TEditControlImpl.h"
#include "search/TTextSearchCustom.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------
// Construction and components

TCustomEditControl::TImpl::TImpl(TCustomEditControl &AOwner)
    : Document(std::make_shared<TEditDocument>()), View(*Document, AOwner, AOwner.OnStatusChange)
{
}

// OnStatusChange is declared before FImpl in the class, so it already exists when TImpl hands it
// to the view, and it outlives the view on destruction. Keep that member order.
TCustomEditControl::TCustomEditControl() : FImpl(std::make_unique<TImpl>(*this)) {}

// Works from HookedHighlighter, this control's own record, because a shared document can outlive
// the control. The hooked callback holds a reference to the TImpl, so it has to be unhooked before
// FImpl is released.
TCustomEditControl::~TCustomEditControl()
{
    // TComponent's destructor ends the free notifications.
    if (FImpl->HookedHighlighter)
        FImpl->HookedHighlighter->UnhookAttrChangeEvent(this);
}

// Ends both registrations made on the highlighter, the change hook and the free notification, then
// forgets it. The document's own highlighter pointer is left alone; callers deal with that
// themselves.
void TCustomEditControl::UnhookHighlighter()
{
    TImpl &I = *FImpl;
    if (!I.HookedHighlighter)
        return;
    I.HookedHighlighter->UnhookAttrChangeEvent(this);
    RemoveFreeNotification(I.HookedHighlighter);
    I.HookedHighlighter = nullptr;
}

void TCustomEditControl::ShareDocument(TCustomEditControl &Other)
{
    TImpl &I = *FImpl;
    // Also covers a control passed to itself, and a second call for a document already shared.
    if (Other.FImpl->Document == I.Document)
        return;
    UnhookHighlighter();
    // Holds the previous document until the function returns. The view still refers to it until
    // SetDocument below, so letting the assignment drop the last reference would leave the view on
    // a destroyed document.
    const std::shared_ptr<TEditDocument> Old = I.Document;
    I.Document = Other.FImpl->Document;
    I.View.SetDocument(*I.Document);
    // Watched here too: the document must not keep a highlighter that is gone, whichever
    // of its controls remain.
    if (TCustomHighlighter *Highlighter = I.Doc().Highlighter())
    {
        // The callback captures the TImpl, whose address stays fixed behind FImpl, and asks for
        // the document when it is called. It therefore reaches whichever document the control
        // shows at that time.
        Highlighter->HookAttrChangeEvent(this, [&I](TObject *Sender) { I.Doc().HighlighterChanged(Sender); });
        FreeNotification(Highlighter);
        I.HookedHighlighter = Highlighter;
    }
}

TLineList &TCustomEditControl::Lines()
{
    return FImpl->Doc().Lines();
}

const TLineList &TCustomEditControl::Lines() const
{
    return FImpl->Doc().Lines();
}

TByteCount TCustomEditControl::LineLength(TLineNumber Row) const
{
    // Tests LineCount, not RowCount: in a document of no lines the caret still stands on row 1,
    // and that row is answered with 0 here instead of being looked up.
    if (Row < 1 || Row > FImpl->Doc().LineCount())
        return 0;
    return FImpl->Doc().RowLength(Row);
}

TCustomHighlighter *TCustomEditControl::GetHighlighter() const
{
    return FImpl->Doc().Highlighter();
}

void TCustomEditControl::SetHighlighter(TCustomHighlighter *Value)
{
    TImpl &I = *FImpl;
    // Compares with the document's highlighter, not with HookedHighlighter. Setting the current
    // one again opens no operation and causes no rescan.
    if (Value == I.Doc().Highlighter())
        return;
    TEditOperation Operation(I.View);
    // The old highlighter is released first, since HookedHighlighter has room for one only. With a
    // null Value this is all the unhooking needed, and the document is then left without a
    // highlighter.
    UnhookHighlighter();
    if (Value)
    {
        Value->HookAttrChangeEvent(this, [&I](TObject *Sender) { I.Doc().HighlighterChanged(Sender); });
        FreeNotification(Value);
        I.HookedHighlighter = Value;
    }
    I.Doc().SetHighlighter(Value);
}

void TCustomEditControl::SetDeferredRangeScans(bool Value)
{
    FImpl->Doc().SetDeferredRangeScans(Value);
}

bool TCustomEditControl::RangeScanPending() const
{
    return FImpl->Doc().RangeScanPending();
}

TLineIndex TCustomEditControl::ScannedRangeRows() const
{
    return FImpl->Doc().ScannedRangeRows();
}

void TCustomEditControl::ScanMoreRanges(TLineIndex Rows)
{
    FImpl->Doc().ScanMoreRanges(Rows);
}

void TCustomEditControl::ScanRangesThrough(TLineNumber Row)
{
    FImpl->Doc().ScanRangesThrough(Row);
}

TTextSearchCustom *TCustomEditControl::GetSearchEngine() const
{
    return FImpl->SearchEngine;
}

// The engine has no change hook, only a free notification, which lets Notification clear the
// pointer when the engine is destroyed first. The old engine's registration is removed before the
// pointer is overwritten.
void TCustomEditControl::SetSearchEngine(TTextSearchCustom *Value)
{
    if (Value == FImpl->SearchEngine)
        return;
    if (FImpl->SearchEngine)
        RemoveFreeNotification(FImpl->SearchEngine);
    FImpl->SearchEngine = Value;
    if (Value)
        FreeNotification(Value);
}

TClipboard *TCustomEditControl::GetClipboard() const
{
    return FImpl->Clipboard;
}

// Registers no free notification, unlike SetSearchEngine. The owner must keep the clipboard alive
// while it is set here, or set null before destroying it.
void TCustomEditControl::SetClipboard(TClipboard *Value)
{
    FImpl->Clipboard = Value;
}

TEditRepaintTarget *TCustomEditControl::GetRepaintTarget() const
{
    return FImpl->View.RepaintTarget();
}

void TCustomEditControl::SetRepaintTarget(TEditRepaintTarget *Value)
{
    FImpl->View.SetRepaintTarget(Value);
}

void TCustomEditControl::Notification(TComponent *Component, TOperation Operation)
{
    TComponent::Notification(Component, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // Calls the document's SetHighlighter directly, because the control's would unhook from an
    // object already being destroyed. The document is cleared only if it still uses this
    // highlighter: among controls sharing a document, the first one notified clears it and the
    // others just drop their own record.
    if (FImpl->HookedHighlighter && static_cast<TComponent *>(FImpl->HookedHighlighter) == Component)
    {
        // The highlighter is being destroyed: it needs no unhooking.
        if (FImpl->Doc().Highlighter() == FImpl->HookedHighlighter)
            FImpl->Doc().SetHighlighter(nullptr);
        FImpl->HookedHighlighter = nullptr;
    }
    if (FImpl->SearchEngine && static_cast<TComponent *>(FImpl->SearchEngine) == Component)
        FImpl->SearchEngine = nullptr;
}

// ---------------------------------------------------------------------------------------
// Caret

TByteColumn TCustomEditControl::GetCaretX() const
{
    return FImpl->View.Caret().X;
}

TLineNumber TCustomEditControl::GetCaretY() const
{
    return FImpl->View.Caret().Y;
}

TPoint TCustomEditControl::GetCaretXY() const
{
    return FImpl->View.Caret();
}

void TCustomEditControl::SetCaretX(TByteColumn Value)
{
    SetCaretXY(TPoint{Value, FImpl->View.Caret().Y});
}

// Keeps the column and lets SetCaretXY clamp it. From (5, 3), SetCaretY(10) asks for (5, 10); if
// row 10 holds 2 bytes, the limit of line length + 1 puts the caret at (3, 10).
void TCustomEditControl::SetCaretY(TLineNumber Value)
{
    SetCaretXY(TPoint{FImpl->View.Caret().X, Value});
}

void TCustomEditControl::SetCaretXY(TPoint Value)
{
    TEditOperation Operation(FImpl->View);
    // The caret moves first, because EnsureVisible scrolls to wherever the caret stands at that
    // moment.
    FImpl->View.SetCaret(Value);
    FImpl->View.EnsureVisible(false);
}

void TCustomEditControl::PlaceCaretDirect(TPoint Value)
{
    // No TEditOperation is opened, unlike in SetCaretXY; adding one would report the move at once
    // instead of leaving it to a later operation.
    FImpl->View.PlaceCaret(Value);
}

void TCustomEditControl::UpdateCaret()
{
    TEditOperation Operation(FImpl->View);
    // Clamping comes first: the replaced text may have fewer or shorter lines, and the caret must
    // be a valid position before it is announced as changed.
    FImpl->View.ClampPositions();
    FImpl->View.CaretChanged();
}

void TCustomEditControl::MoveCaretAndSelection(TPoint P, bool ExtendSelection)
{
    TEditOperation Operation(FImpl->View);
    FImpl->View.MoveCaret(P, ExtendSelection);
}

// ---------------------------------------------------------------------------------------
// Selection

bool TCustomEditControl::GetSelAvail() const
{
    return FImpl->View.SelAvail();
}

TPoint TCustomEditControl::GetBlockBegin() const
{
    return FImpl->View.SelBegin();
}

TPoint TCustomEditControl::GetBlockEnd() const
{
    return FImpl->View.SelEnd();
}

// Call this before SetBlockEnd. (3, 2) here and then (7, 2) there selects columns 3 to 6 of row 2
// in smNormal mode; in the opposite order the selection ends up empty at (3, 2).
void TCustomEditControl::SetBlockBegin(TPoint Value)
{
    TEditOperation Operation(FImpl->View);
    FImpl->View.SetSelection(Value, Value);
}

void TCustomEditControl::SetBlockEnd(TPoint Value)
{
    TEditOperation Operation(FImpl->View);
    // Takes the begin anchor itself, not SelBegin, which is in document order. With anchors (5, 4)
    // and (2, 1), SelBegin gives (2, 1), and using it would move the end that has to stay fixed.
    FImpl->View.SetSelection(FImpl->View.BlockBeginAnchor(), Value);
}

void TCustomEditControl::SetSelection(TPoint BeginAnchor, TPoint EndAnchor)
{
    TEditOperation Operation(FImpl->View);
    FImpl->View.SetSelection(BeginAnchor, EndAnchor);
}

TSelectionMode TCustomEditControl::GetSelectionMode() const
{
    return FImpl->View.SelectionMode();
}

void TCustomEditControl::SetSelectionMode(TSelectionMode Value)
{
    if (Value == FImpl->View.SelectionMode())
        return;
    TEditOperation Operation(FImpl->View);
    FImpl->View.SetSelectionMode(Value);
}

std::string TCustomEditControl::GetSelText() const
{
    return FImpl->View.SelectedText();
}

void TCustomEditControl::SelectAll()
{
    TEditOperation Operation(FImpl->View);
    FImpl->View.SelectAll();
}

bool TCustomEditControl::GetSelectionInRow(TLineNumber Row, TByteColumn &FirstCol, TByteColumn &LastCol) const
{
    return FImpl->View.SelectionInRow(Row, FirstCol, LastCol);
}

// ---------------------------------------------------------------------------------------
// States

bool TCustomEditControl::GetModified() const
{
    return FImpl->Doc().Modified();
}

// The modified state belongs to the document, so it changes for every control sharing it.
// Read-only and insert mode, below, are kept by each view.
void TCustomEditControl::SetModified(bool Value)
{
    TEditOperation Operation(FImpl->View);
    FImpl->Doc().SetModified(Value);
}

bool TCustomEditControl::GetReadOnly() const
{
    return FImpl->View.ReadOnly();
}

void TCustomEditControl::SetReadOnly(bool Value)
{
    TEditOperation Operation(FImpl->View);
    FImpl->View.SetReadOnly(Value);
}

bool TCustomEditControl::GetInsertMode() const
{
    return FImpl->View.InsertMode();
}

void TCustomEditControl::SetInsertMode(bool Value)
{
    TEditOperation Operation(FImpl->View);
    FImpl->View.SetInsertMode(Value);
}

// ---------------------------------------------------------------------------------------
// Bookmarks

bool TCustomEditControl::IsBookmark(int BookMark) const
{
    return FImpl->Doc().Bookmarks().IsSet(BookMark);
}

void TCustomEditControl::SetBookMark(int BookMark, TByteColumn X, TLineNumber Y)
{
    TImpl &I = *FImpl;
    // RowCount is at least 1, so row 1 of a document without lines can be marked.
    if (!TEditBookmarks::ValidNumber(BookMark) || Y < 1 || Y > I.Doc().RowCount())
        return;
    TEditOperation Operation(I.View);
    // Only the lower bound of X is enforced here: 0 becomes 1, while a column past the line's end
    // is handed on as given.
    I.Doc().SetBookmark(BookMark, TPoint{std::max(X, 1), Y});
}

void TCustomEditControl::ClearBookMark(int BookMark)
{
    TImpl &I = *FImpl;
    if (!I.Doc().Bookmarks().IsSet(BookMark))
        return;
    TEditOperation Operation(I.View);
    I.Doc().ClearBookmark(BookMark);
}

void TCustomEditControl::GotoBookMark(int BookMark)
{
    TImpl &I = *FImpl;
    if (!I.Doc().Bookmarks().IsSet(BookMark))
        return;
    const TPoint Mark = I.Doc().Bookmarks().Get(BookMark);
    // A mark below the last row is ignored; without this test MoveCaret would clamp it and jump to
    // an unrelated line.
    if (Mark.Y > I.Doc().RowCount())
        return;
    TEditOperation Operation(I.View);
    I.View.MoveCaret(Mark, false);
}

bool TCustomEditControl::GetBookMark(int BookMark, TByteColumn &X, TLineNumber &Y) const
{
    if (!FImpl->Doc().Bookmarks().IsSet(BookMark))
        return false;
    const TPoint Mark = FImpl->Doc().Bookmarks().Get(BookMark);
    X = Mark.X;
    Y = Mark.Y;
    return true;
}

int TCustomEditControl::BookmarkOnRow(TLineNumber Row) const
{
    return FImpl->Doc().Bookmarks().OnRow(Row);
}

// ---------------------------------------------------------------------------------------
// Undo

void TCustomEditControl::Undo()
{
    TImpl &I = *FImpl;
    // Read-only is asked of the view and the history of the document. A read-only view refuses to
    // undo even while another view of the same document may.
    if (I.View.ReadOnly() || !I.Doc().CanUndo())
        return;
    TEditOperation Operation(I.View);
    // Goes through the view, not straight to the document, because the caret and selection are
    // restored along with the text.
    I.View.Undo();
}

void TCustomEditControl::Redo()
{
    TImpl &I = *FImpl;
    if (I.View.ReadOnly() || !I.Doc().CanRedo())
        return;
    TEditOperation Operation(I.View);
    I.View.Redo();
}

bool TCustomEditControl::CanUndo() const
{
    return !FImpl->View.ReadOnly() && FImpl->Doc().CanUndo();
}

bool TCustomEditControl::CanRedo() const
{
    return !FImpl->View.ReadOnly() && FImpl->Doc().CanRedo();
}

// Unlike Undo and Redo, this works on a read-only control too.
void TCustomEditControl::ClearUndo()
{
    TEditOperation Operation(FImpl->View);
    FImpl->Doc().ClearUndo();
}

void TCustomEditControl::BeginUndoBlock()
{
    TEditOperation Operation(FImpl->View);
    // Hands over the selection state from before the block's edits, which undo returns to. Each
    // call needs its EndUndoBlock, or later edits keep joining the same step.
    FImpl->Doc().BeginStep(false, FImpl->View.SelectionState());
}

void TCustomEditControl::EndUndoBlock() noexcept
{
    TEditOperation Operation(FImpl->View);
    // Hands over the state after the edits, for redo to return to. The function is noexcept, so an
    // exception escaping from here would terminate the program.
    FImpl->Doc().EndStep(FImpl->View.SelectionState());
}

void TCustomEditControl::ReplaceLineText(TLineIndex Index, std::string_view NewText)
{
    TImpl &I = *FImpl;
    // The range is checked before read-only, so a bad index raises even on a read-only control.
    // LineCount is used, so in a document of no lines index 0 raises as well.
    if (Index < 0 || Index >= I.Doc().LineCount())
        throw ELineList(Index);
    if (I.View.ReadOnly())
        return;
    TEditOperation Operation(I.View);
    // Index is 0-based and the view's rows are 1-based: index 0 is row 1.
    I.View.ReplaceLine(Index + 1, NewText);
}

// ---------------------------------------------------------------------------------------
// View geometry

TLineNumber TCustomEditControl::GetTopLine() const
{
    return FImpl->View.TopLine();
}

void TCustomEditControl::SetTopLine(TLineNumber Value)
{
    TEditOperation Operation(FImpl->View);
    FImpl->View.SetTopLine(Value);
}

TDisplayColumn TCustomEditControl::GetLeftChar() const
{
    return FImpl->View.LeftChar();
}

void TCustomEditControl::SetLeftChar(TDisplayColumn Value)
{
    TEditOperation Operation(FImpl->View);
    FImpl->View.SetLeftChar(Value);
}

int TCustomEditControl::GetLinesInWindow() const
{
    return FImpl->View.LinesInWindow();
}

void TCustomEditControl::SetLinesInWindow(int Value)
{
    FImpl->View.SetLinesInWindow(Value);
}

int TCustomEditControl::GetCharsInWindow() const
{
    return FImpl->View.CharsInWindow();
}

void TCustomEditControl::SetCharsInWindow(int Value)
{
    FImpl->View.SetCharsInWindow(Value);
}

void TCustomEditControl::EnsureCursorPosVisibleEx(bool ForceToMiddle)
{
    TEditOperation Operation(FImpl->View);
    FImpl->View.EnsureVisible(ForceToMiddle);
}

void TCustomEditControl::EnsureCursorPosVisible()
{
    EnsureCursorPosVisibleEx(false);
}

int TCustomEditControl::GetTabWidth() const
{
    return FImpl->View.TabWidth();
}

void TCustomEditControl::SetTabWidth(int Value)
{
    // Raised to 1 before the comparison, so 0 on a control whose width is already 1 counts as no
    // change. Tab stops are multiples of this width, so it must never reach 0.
    Value = std::max(Value, 1);
    if (Value == FImpl->View.TabWidth())
        return;
    TEditOperation Operation(FImpl->View);
    FImpl->View.SetTabWidth(Value);
}

// With a tab width of 8 and a line of one tab followed by "ab", the tab fills display columns 1 to
// 8, so byte column 2 gives display column 9. Columns below 1 are taken as 1; Row is passed on
// unchecked.
TDisplayColumn TCustomEditControl::BufferToDisplayColumn(TLineNumber Row, TByteColumn ByteColumn) const
{
    return FImpl->View.ToDisplay(Row, std::max(ByteColumn, 1));
}

// On that same 3-byte line, display column 5 lies inside the tab and gives byte column 1, and
// display column 30 gives 4, line length + 1.
TByteColumn TCustomEditControl::DisplayToBufferColumn(TLineNumber Row, TDisplayColumn DisplayColumn) const
{
    return FImpl->View.ToByte(Row, std::max(DisplayColumn, 1));
}

const TFont &TCustomEditControl::GetFont() const
{
    return FImpl->View.Font();
}

void TCustomEditControl::SetFont(const TFont &Value)
{
    if (Value == FImpl->View.Font())
        return;
    TEditOperation Operation(FImpl->View);
    FImpl->View.SetFont(Value);
}

// ---------------------------------------------------------------------------------------
// Paint lock and events

void TCustomEditControl::IncPaintLock()
{
    FImpl->View.IncPaintLock();
}

void TCustomEditControl::DecPaintLock() noexcept
{
    FImpl->View.DecPaintLock();
}

int TCustomEditControl::GetPaintLock() const
{
    return FImpl->View.PaintLock();
}

void TCustomEditControl::DoOnPaintTransient(TTransientType TransientType)
{
    if (OnPaintTransient)
        OnPaintTransient(this, TransientType);
}

TReplaceAction TCustomEditControl::DoOnReplaceText(const std::string &ASearch, const std::string &AReplace,
                                                   TLineNumber Line, TByteColumn Column)
{
    // A handler that returns without setting Action thereby answers raCancel.
    TReplaceAction Action = TReplaceAction::raCancel;
    if (OnReplaceText)
        OnReplaceText(this, ASearch, AReplace, Line, Column, Action);
    return Action;
}
