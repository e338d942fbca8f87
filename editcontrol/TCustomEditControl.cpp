// Construction, properties, caret, selection, view geometry, bookmarks, paint lock and
// the status report of the editor control's model. Editing is in
// TCustomEditControlEditing.cpp, the primitive edits and the undo history in
// TCustomEditControlUndo.cpp.

#include "TCustomEditControl.h"

#include "TCustomHighlighter.h"
#include "TEditControlImpl.h"
#include "TFlagScope.h"
#include "LargeBlock.h"
#include "TRangeScanner.h"
#include "TTextSearchCustom.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------
// TImpl: geometry

TCustomEditControl::TImpl::TImpl(TCustomEditControl &AOwner) : Owner(AOwner)
{
    Font.Name = "Courier New";
    Font.Size = 10;
    Font.Height = -13;
    Font.Color = clWindowText;
    Lines.SetTabWidth(TabWidth);
    InstallLineListHandlers();
    UndoList.Clear();
    SavedStateId = UndoList.CurrentStateId();
    Reported = CurrentState();
}

TPoint TCustomEditControl::TImpl::Clamp(TPoint P) const
{
    const int Rows = RowCount();
    P.Y = std::clamp(P.Y, 1, Rows);
    P.X = std::clamp(P.X, 1, RowLength(P.Y) + 1);
    return P;
}

TDisplayColumn TCustomEditControl::TImpl::ToDisplay(TLineNumber Row, TByteColumn ByteColumn) const
{
    return Columns.ToDisplay(Lines.GetGeneration(), Row - 1, RowText(Row), TabWidth, ByteColumn);
}

TByteColumn TCustomEditControl::TImpl::ToByte(TLineNumber Row, TDisplayColumn DisplayColumn) const
{
    return Columns.ToByte(Lines.GetGeneration(), Row - 1, RowText(Row), TabWidth, DisplayColumn);
}

// ---------------------------------------------------------------------------------------
// TImpl: operations, status reports and repaint requests

TEditOperation::TEditOperation(TCustomEditControl::TImpl &Impl) : FImpl(Impl)
{
    FImpl.BeginOperation();
}

TEditOperation::~TEditOperation()
{
    FImpl.EndOperation();
}

void TCustomEditControl::TImpl::BeginOperation()
{
    if (OperationDepth++ == 0)
    {
        ContinueTyping = TypingRunOpen;
        TypingRunOpen = false;
    }
}

void TCustomEditControl::TImpl::EndOperation() noexcept
{
    if (--OperationDepth == 0)
        Flush();
}

TEditReportedState TCustomEditControl::TImpl::CurrentState() const
{
    TEditReportedState State;
    State.Caret = Caret;
    State.LeftChar = LeftChar;
    State.TopLine = TopLine;
    State.InsertMode = InsertMode;
    State.Modified = Modified;
    State.ReadOnly = ReadOnly;
    State.SelAvail = SelAvail();
    if (State.SelAvail)
    {
        State.SelBegin = SelBegin();
        State.SelEnd = SelEnd();
        State.SelMode = SelectionMode;
    }
    return State;
}

namespace
{

TStatusChanges Differences(const TEditReportedState &Old, const TEditReportedState &New)
{
    TStatusChanges Changes;
    if (Old.Caret.X != New.Caret.X)
        Changes.Include(scCaretX);
    if (Old.Caret.Y != New.Caret.Y)
        Changes.Include(scCaretY);
    if (Old.LeftChar != New.LeftChar)
        Changes.Include(scLeftChar);
    if (Old.TopLine != New.TopLine)
        Changes.Include(scTopLine);
    if (Old.InsertMode != New.InsertMode)
        Changes.Include(scInsertMode);
    if (Old.Modified != New.Modified)
        Changes.Include(scModified);
    if (Old.ReadOnly != New.ReadOnly)
        Changes.Include(scReadOnly);
    if (Old.SelAvail != New.SelAvail ||
        (New.SelAvail && (Old.SelBegin != New.SelBegin || Old.SelEnd != New.SelEnd || Old.SelMode != New.SelMode)))
        Changes.Include(scSelection);
    return Changes;
}

} // namespace

void TCustomEditControl::TImpl::Flush() noexcept
{
    if (Delivering || OperationDepth > 0 || PaintLock > 0)
        return;
    TFlagScope DeliveringScope(Delivering);
    // A handler may run further operations; their reports are gathered here, in
    // further rounds, instead of re-entering the handler. The bound only guards
    // against a handler that changes the state on every call.
    for (int Round = 0; Round < 16; ++Round)
    {
        const bool AllRows = InvalidAllPending;
        const int First = InvalidFirst;
        const int Last = InvalidLast;
        const bool Scroll = ScrollPending;
        const bool CaretMove = CaretPending;
        InvalidAllPending = ScrollPending = CaretPending = false;
        InvalidFirst = InvalidLast = 0;
        const TEditReportedState State = CurrentState();
        const TStatusChanges Changes = Differences(Reported, State) + ExtraChanges;
        Reported = State;
        ExtraChanges = TStatusChanges();
        if (RepaintTarget)
        {
            if (AllRows)
                RepaintTarget->InvalidateAll();
            else if (First > 0)
                RepaintTarget->InvalidateLines(First, Last);
            if (Scroll)
                RepaintTarget->ScrollChanged();
            if (CaretMove)
                RepaintTarget->CaretMoved();
        }
        if (!Changes.Empty() && Owner.OnStatusChange)
            Owner.OnStatusChange(&Owner, Changes);
        const bool More = InvalidAllPending || InvalidFirst > 0 || ScrollPending || CaretPending ||
                          !ExtraChanges.Empty() || !Differences(Reported, CurrentState()).Empty();
        if (!More)
            break;
    }
}

void TCustomEditControl::TImpl::InvalidateRows(int First, int Last)
{
    if (First > Last)
        std::swap(First, Last);
    First = std::max(First, 1);
    if (Last < First)
        return;
    if (InvalidFirst == 0)
    {
        InvalidFirst = First;
        InvalidLast = Last;
    }
    else
    {
        InvalidFirst = std::min(InvalidFirst, First);
        InvalidLast = std::max(InvalidLast, Last);
    }
}

void TCustomEditControl::TImpl::InvalidateAll()
{
    InvalidAllPending = true;
}

// ---------------------------------------------------------------------------------------
// TImpl: caret, selection and view

void TCustomEditControl::TImpl::SetCaret(TPoint P)
{
    P = Clamp(P);
    KeptDisplayX = 0;
    if (P != Caret)
    {
        Caret = P;
        CaretChanged();
    }
}

void TCustomEditControl::TImpl::SetSelection(TPoint BeginAnchor, TPoint EndAnchor)
{
    BeginAnchor = Clamp(BeginAnchor);
    EndAnchor = Clamp(EndAnchor);
    if (BeginAnchor == BlockBeginAnchor && EndAnchor == BlockEndAnchor)
        return;
    // Repaint the rows the old or the new selection covers.
    if (SelAvail())
        InvalidateRows(SelBegin().Y, SelEnd().Y);
    BlockBeginAnchor = BeginAnchor;
    BlockEndAnchor = EndAnchor;
    if (SelAvail())
        InvalidateRows(SelBegin().Y, SelEnd().Y);
}

void TCustomEditControl::TImpl::ClampPositions()
{
    const TPoint NewCaret = Clamp(Caret);
    if (NewCaret != Caret)
    {
        Caret = NewCaret;
        CaretChanged();
    }
    BlockBeginAnchor = Clamp(BlockBeginAnchor);
    BlockEndAnchor = Clamp(BlockEndAnchor);
    if (TopLine > RowCount())
        SetTopLine(RowCount());
}

void TCustomEditControl::TImpl::MoveCaret(TPoint P, bool Extend, bool KeepColumn)
{
    P = Clamp(P);
    if (Extend)
        SetSelection(SelAvail() ? BlockBeginAnchor : Caret, P);
    else
        SetSelection(P, P);
    const int Kept = KeptDisplayX;
    SetCaret(P);
    if (KeepColumn)
        KeptDisplayX = Kept;
    EnsureVisible(false);
}

void TCustomEditControl::TImpl::SetTopLine(int Value)
{
    Value = std::clamp(Value, 1, RowCount());
    if (Value != TopLine)
    {
        TopLine = Value;
        ScrollChanged();
        InvalidateAll();
    }
}

void TCustomEditControl::TImpl::SetLeftChar(int Value)
{
    Value = std::max(Value, 1);
    if (Value != LeftChar)
    {
        LeftChar = Value;
        ScrollChanged();
        InvalidateAll();
    }
}

void TCustomEditControl::TImpl::EnsureVisible(bool ForceToMiddle)
{
    const int Rows = std::max(LinesInWindow, 1);
    if (Caret.Y < TopLine || Caret.Y >= TopLine + Rows)
    {
        if (ForceToMiddle)
            SetTopLine(Caret.Y - (Rows - 1) / 2);
        else if (Caret.Y < TopLine)
            SetTopLine(Caret.Y);
        else
            SetTopLine(Caret.Y - Rows + 1);
    }
    const int Columns = std::max(CharsInWindow, 1);
    const int Display = ToDisplay(Caret.Y, Caret.X);
    if (Display < LeftChar)
        SetLeftChar(Display);
    else if (Display >= LeftChar + Columns)
        SetLeftChar(Display - Columns + 1);
}

TEditSelectionState TCustomEditControl::TImpl::SelectionState() const noexcept
{
    return TEditSelectionState{Caret, BlockBeginAnchor, BlockEndAnchor, SelectionMode};
}

void TCustomEditControl::TImpl::RestoreSelectionState(const TEditSelectionState &State)
{
    if (State.Mode != SelectionMode)
    {
        SelectionMode = State.Mode;
        InvalidateAll();
    }
    SetSelection(State.BlockBegin, State.BlockEnd);
    SetCaret(State.Caret);
    EnsureVisible(false);
}

void TCustomEditControl::TImpl::ColumnSpan(int Row, int &FirstCol, int &LastCol) const
{
    const int A = ToDisplay(BlockBeginAnchor.Y, BlockBeginAnchor.X);
    const int B = ToDisplay(BlockEndAnchor.Y, BlockEndAnchor.X);
    FirstCol = ToByte(Row, std::min(A, B));
    LastCol = ToByte(Row, std::max(A, B));
}

// ---------------------------------------------------------------------------------------
// TImpl: notifications from the line list and the highlighter

void TCustomEditControl::TImpl::InstallLineListHandlers()
{
    Lines.OnChanging = [this](TLineList *) {
        if (!InternalEdit && !ExternalBracketOpen)
        {
            ExternalBracketOpen = true;
            BeginOperation();
        }
    };
    Lines.OnChanged = [this](TLineList *) {
        if (!InternalEdit && ExternalBracketOpen)
        {
            ExternalBracketOpen = false;
            EndOperation();
        }
    };
    Lines.OnAdded = [this](int Index, std::string_view) {
        if (!InternalEdit)
            LinesAdded(Index);
    };
    Lines.OnInserted = [this](int Index, std::string_view) {
        if (!InternalEdit)
            LinesAdded(Index);
    };
    Lines.OnDeleted = [this](int Index) {
        if (!InternalEdit)
            LinesDeleted(Index);
    };
    Lines.OnPutted = [this](int Index, std::string_view) {
        if (!InternalEdit)
            LinePutted(Index);
    };
    Lines.OnCleared = [this](TLineList *) {
        if (!InternalEdit)
            LinesCleared();
    };
}

void TCustomEditControl::TImpl::ExternalChange()
{
    // The recorded steps no longer fit the text.
    if (UndoList.CanUndo() || UndoList.CanRedo())
        ResetHistory();
}

void TCustomEditControl::TImpl::LinesAdded(int Index)
{
    TEditOperation Operation(*this);
    const int Added = std::max(LineCount() - KnownLineCount, 1);
    KnownLineCount = LineCount();
    if (Bookmarks.AnySet())
        Bookmarks.RowsInserted(Index + 1, Added);
    ExternalChange();
    Rescan(Index);
    ClampPositions(); // the rows the caret and the anchors are on may hold other text now
    InvalidateAll();
}

void TCustomEditControl::TImpl::LinesDeleted(int Index)
{
    TEditOperation Operation(*this);
    const int Deleted = std::max(KnownLineCount - LineCount(), 1);
    KnownLineCount = LineCount();
    Bookmarks.RowsDeleted(Index + 1, Deleted);
    ExternalChange();
    Rescan(Index);
    ClampPositions();
    InvalidateAll();
}

void TCustomEditControl::TImpl::LinePutted(int Index)
{
    TEditOperation Operation(*this);
    KnownLineCount = LineCount();
    ExternalChange();
    Rescan(Index);
    ClampPositions();
    InvalidateRows(Index + 1, Index + 1);
}

void TCustomEditControl::TImpl::LinesCleared()
{
    TEditOperation Operation(*this);
    KnownLineCount = LineCount();
    Bookmarks.ClearAll();
    ExternalChange();
    SetSelection(TPoint{1, 1}, TPoint{1, 1});
    SetCaret(TPoint{1, 1});
    SetTopLine(1);
    SetLeftChar(1);
    ExtraChanges.Include(scAll);
    InvalidateAll();
}

void TCustomEditControl::TImpl::HighlighterChanged(TObject *Sender)
{
    TEditOperation Operation(*this);
    if (dynamic_cast<TCustomHighlighter *>(Sender))
        RescanAll();
    InvalidateAll();
}

void TCustomEditControl::TImpl::Rescan(int FromIndex)
{
    if (Highlighter && FromIndex < LineCount())
        RescanRanges(*Highlighter, Lines, std::max(FromIndex, 0));
}

void TCustomEditControl::TImpl::RescanAll()
{
    ++RangeGeneration;
    if (Highlighter)
        ScanAllRanges(*Highlighter, Lines);
}

// ---------------------------------------------------------------------------------------
// TCustomEditControl: construction and components

TCustomEditControl::TCustomEditControl() : FImpl(std::make_unique<TImpl>(*this)) {}

TCustomEditControl::~TCustomEditControl()
{
    if (FImpl->Highlighter)
        FImpl->Highlighter->UnhookAttrChangeEvent(this);
    TLineList &L = FImpl->Lines;
    L.OnChanging = nullptr;
    L.OnChanged = nullptr;
    L.OnAdded = nullptr;
    L.OnInserted = nullptr;
    L.OnDeleted = nullptr;
    L.OnPutted = nullptr;
    L.OnCleared = nullptr;
}

TLineList &TCustomEditControl::Lines()
{
    return FImpl->Lines;
}

const TLineList &TCustomEditControl::Lines() const
{
    return FImpl->Lines;
}

TByteCount TCustomEditControl::LineLength(TLineNumber Row) const
{
    if (Row < 1 || Row > FImpl->LineCount())
        return 0;
    return FImpl->RowLength(Row);
}

TCustomHighlighter *TCustomEditControl::GetHighlighter() const
{
    return FImpl->Highlighter;
}

void TCustomEditControl::SetHighlighter(TCustomHighlighter *Value)
{
    TImpl &I = *FImpl;
    if (Value == I.Highlighter)
        return;
    TEditOperation Operation(I);
    if (I.Highlighter)
    {
        I.Highlighter->UnhookAttrChangeEvent(this);
        RemoveFreeNotification(I.Highlighter);
    }
    I.Highlighter = Value;
    if (Value)
    {
        Value->HookAttrChangeEvent(this, [&I](TObject *Sender) { I.HighlighterChanged(Sender); });
        FreeNotification(Value);
        I.RescanAll();
    }
    I.InvalidateAll();
}

TTextSearchCustom *TCustomEditControl::GetSearchEngine() const
{
    return FImpl->SearchEngine;
}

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

void TCustomEditControl::SetClipboard(TClipboard *Value)
{
    FImpl->Clipboard = Value;
}

TEditRepaintTarget *TCustomEditControl::GetRepaintTarget() const
{
    return FImpl->RepaintTarget;
}

void TCustomEditControl::SetRepaintTarget(TEditRepaintTarget *Value)
{
    FImpl->RepaintTarget = Value;
}

void TCustomEditControl::Notification(TComponent *Component, TOperation Operation)
{
    TComponent::Notification(Component, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (FImpl->Highlighter && static_cast<TComponent *>(FImpl->Highlighter) == Component)
    {
        // The highlighter is being destroyed: it needs no unhooking.
        FImpl->Highlighter = nullptr;
        FImpl->InvalidateAll();
    }
    if (FImpl->SearchEngine && static_cast<TComponent *>(FImpl->SearchEngine) == Component)
        FImpl->SearchEngine = nullptr;
}

// ---------------------------------------------------------------------------------------
// Caret

TByteColumn TCustomEditControl::GetCaretX() const
{
    return FImpl->Caret.X;
}

TLineNumber TCustomEditControl::GetCaretY() const
{
    return FImpl->Caret.Y;
}

TPoint TCustomEditControl::GetCaretXY() const
{
    return FImpl->Caret;
}

void TCustomEditControl::SetCaretX(TByteColumn Value)
{
    SetCaretXY(TPoint{Value, FImpl->Caret.Y});
}

void TCustomEditControl::SetCaretY(TLineNumber Value)
{
    SetCaretXY(TPoint{FImpl->Caret.X, Value});
}

void TCustomEditControl::SetCaretXY(TPoint Value)
{
    TEditOperation Operation(*FImpl);
    FImpl->SetCaret(Value);
    FImpl->EnsureVisible(false);
}

void TCustomEditControl::PlaceCaretDirect(TPoint Value)
{
    FImpl->Caret = FImpl->Clamp(Value);
    FImpl->KeptDisplayX = 0;
}

void TCustomEditControl::UpdateCaret()
{
    TEditOperation Operation(*FImpl);
    FImpl->ClampPositions();
    FImpl->CaretChanged();
}

void TCustomEditControl::MoveCaretAndSelection(TPoint P, bool ExtendSelection)
{
    TEditOperation Operation(*FImpl);
    FImpl->MoveCaret(P, ExtendSelection);
}

// ---------------------------------------------------------------------------------------
// Selection

bool TCustomEditControl::GetSelAvail() const
{
    return FImpl->SelAvail();
}

TPoint TCustomEditControl::GetBlockBegin() const
{
    return FImpl->SelBegin();
}

TPoint TCustomEditControl::GetBlockEnd() const
{
    return FImpl->SelEnd();
}

void TCustomEditControl::SetBlockBegin(TPoint Value)
{
    TEditOperation Operation(*FImpl);
    FImpl->SetSelection(Value, Value);
}

void TCustomEditControl::SetBlockEnd(TPoint Value)
{
    TEditOperation Operation(*FImpl);
    FImpl->SetSelection(FImpl->BlockBeginAnchor, Value);
}

void TCustomEditControl::SetSelection(TPoint BeginAnchor, TPoint EndAnchor)
{
    TEditOperation Operation(*FImpl);
    FImpl->SetSelection(BeginAnchor, EndAnchor);
}

TSelectionMode TCustomEditControl::GetSelectionMode() const
{
    return FImpl->SelectionMode;
}

void TCustomEditControl::SetSelectionMode(TSelectionMode Value)
{
    if (Value == FImpl->SelectionMode)
        return;
    TEditOperation Operation(*FImpl);
    FImpl->SelectionMode = Value;
    if (FImpl->SelAvail())
        FImpl->InvalidateRows(FImpl->SelBegin().Y, FImpl->SelEnd().Y);
}

std::string TCustomEditControl::GetSelText() const
{
    const TImpl &I = *FImpl;
    if (!I.SelAvail())
        return std::string();
    const TPoint B = I.SelBegin();
    const TPoint E = I.SelEnd();
    std::string Result;
    switch (I.SelectionMode)
    {
    case TSelectionMode::smNormal: {
        if (B.Y == E.Y)
            return std::string(I.RowText(B.Y).substr(B.X - 1, E.X - B.X));
        std::size_t Size = 0;
        for (int Row = B.Y; Row <= E.Y; ++Row)
            Size += I.RowText(Row).size() + 2;
        Result.reserve(Size);
        LargeBlock::AdviseHugePages(Result.data(), Result.capacity());
        Result.append(I.RowText(B.Y).substr(B.X - 1));
        for (int Row = B.Y + 1; Row < E.Y; ++Row)
        {
            Result.append("\r\n");
            Result.append(I.RowText(Row));
        }
        Result.append("\r\n");
        Result.append(I.RowText(E.Y).substr(0, E.X - 1));
        break;
    }
    case TSelectionMode::smLine: {
        std::size_t Size = 0;
        for (int Row = B.Y; Row <= E.Y; ++Row)
            Size += I.RowText(Row).size() + 2;
        Result.reserve(Size);
        LargeBlock::AdviseHugePages(Result.data(), Result.capacity());
        for (int Row = B.Y; Row <= E.Y; ++Row)
        {
            Result.append(I.RowText(Row));
            Result.append("\r\n");
        }
        break;
    }
    case TSelectionMode::smColumn: {
        for (int Row = B.Y; Row <= E.Y; ++Row)
        {
            int First = 0;
            int Last = 0;
            I.ColumnSpan(Row, First, Last);
            if (Row > B.Y)
                Result.append("\r\n");
            Result.append(I.RowText(Row).substr(First - 1, Last - First));
        }
        break;
    }
    }
    return Result;
}

void TCustomEditControl::SelectAll()
{
    TEditOperation Operation(*FImpl);
    const TPoint End = FImpl->DocumentEnd();
    FImpl->SetSelection(TPoint{1, 1}, End);
    FImpl->SetCaret(End);
    FImpl->EnsureVisible(false);
}

bool TCustomEditControl::GetSelectionInRow(TLineNumber Row, TByteColumn &FirstCol, TByteColumn &LastCol) const
{
    const TImpl &I = *FImpl;
    if (!I.SelAvail() || Row < 1 || Row > I.RowCount())
        return false;
    const TPoint B = I.SelBegin();
    const TPoint E = I.SelEnd();
    if (Row < B.Y || Row > E.Y)
        return false;
    const int Length = I.RowLength(Row);
    switch (I.SelectionMode)
    {
    case TSelectionMode::smNormal:
        FirstCol = Row == B.Y ? B.X : 1;
        LastCol = Row == E.Y ? E.X : Length + 2;
        break;
    case TSelectionMode::smLine:
        FirstCol = 1;
        LastCol = Length + 2;
        break;
    case TSelectionMode::smColumn:
        I.ColumnSpan(Row, FirstCol, LastCol);
        break;
    }
    return FirstCol < LastCol;
}

// ---------------------------------------------------------------------------------------
// States

bool TCustomEditControl::GetModified() const
{
    return FImpl->Modified;
}

void TCustomEditControl::SetModified(bool Value)
{
    TEditOperation Operation(*FImpl);
    FImpl->SavedStateId = Value ? -1 : FImpl->UndoList.CurrentStateId();
    FImpl->Modified = Value;
}

bool TCustomEditControl::GetReadOnly() const
{
    return FImpl->ReadOnly;
}

void TCustomEditControl::SetReadOnly(bool Value)
{
    TEditOperation Operation(*FImpl);
    FImpl->ReadOnly = Value;
}

bool TCustomEditControl::GetInsertMode() const
{
    return FImpl->InsertMode;
}

void TCustomEditControl::SetInsertMode(bool Value)
{
    TEditOperation Operation(*FImpl);
    if (Value != FImpl->InsertMode)
    {
        FImpl->InsertMode = Value;
        FImpl->CaretChanged(); // the caret's shape shows the mode
    }
}

// ---------------------------------------------------------------------------------------
// Bookmarks

bool TCustomEditControl::IsBookmark(int BookMark) const
{
    return FImpl->Bookmarks.IsSet(BookMark);
}

void TCustomEditControl::SetBookMark(int BookMark, TByteColumn X, TLineNumber Y)
{
    TImpl &I = *FImpl;
    if (!TEditBookmarks::ValidNumber(BookMark) || Y < 1 || Y > I.RowCount())
        return;
    TEditOperation Operation(I);
    ClearBookMark(BookMark);
    I.Bookmarks.Set(BookMark, TPoint{std::max(X, 1), Y});
    I.InvalidateRows(Y, Y);
}

void TCustomEditControl::ClearBookMark(int BookMark)
{
    TImpl &I = *FImpl;
    if (!I.Bookmarks.IsSet(BookMark))
        return;
    TEditOperation Operation(I);
    const int Row = I.Bookmarks.Get(BookMark).Y;
    I.Bookmarks.Clear(BookMark);
    I.InvalidateRows(Row, Row);
}

void TCustomEditControl::GotoBookMark(int BookMark)
{
    TImpl &I = *FImpl;
    if (!I.Bookmarks.IsSet(BookMark))
        return;
    const TPoint Mark = I.Bookmarks.Get(BookMark);
    if (Mark.Y > I.RowCount())
        return;
    TEditOperation Operation(I);
    I.MoveCaret(Mark, false);
}

bool TCustomEditControl::GetBookMark(int BookMark, TByteColumn &X, TLineNumber &Y) const
{
    if (!FImpl->Bookmarks.IsSet(BookMark))
        return false;
    const TPoint Mark = FImpl->Bookmarks.Get(BookMark);
    X = Mark.X;
    Y = Mark.Y;
    return true;
}

int TCustomEditControl::BookmarkOnRow(TLineNumber Row) const
{
    return FImpl->Bookmarks.OnRow(Row);
}

// ---------------------------------------------------------------------------------------
// View geometry

TLineNumber TCustomEditControl::GetTopLine() const
{
    return FImpl->TopLine;
}

void TCustomEditControl::SetTopLine(TLineNumber Value)
{
    TEditOperation Operation(*FImpl);
    FImpl->SetTopLine(Value);
}

TDisplayColumn TCustomEditControl::GetLeftChar() const
{
    return FImpl->LeftChar;
}

void TCustomEditControl::SetLeftChar(TDisplayColumn Value)
{
    TEditOperation Operation(*FImpl);
    FImpl->SetLeftChar(Value);
}

int TCustomEditControl::GetLinesInWindow() const
{
    return FImpl->LinesInWindow;
}

void TCustomEditControl::SetLinesInWindow(int Value)
{
    FImpl->LinesInWindow = std::max(Value, 1);
}

int TCustomEditControl::GetCharsInWindow() const
{
    return FImpl->CharsInWindow;
}

void TCustomEditControl::SetCharsInWindow(int Value)
{
    FImpl->CharsInWindow = std::max(Value, 1);
}

void TCustomEditControl::EnsureCursorPosVisibleEx(bool ForceToMiddle)
{
    TEditOperation Operation(*FImpl);
    FImpl->EnsureVisible(ForceToMiddle);
}

void TCustomEditControl::EnsureCursorPosVisible()
{
    EnsureCursorPosVisibleEx(false);
}

int TCustomEditControl::GetTabWidth() const
{
    return FImpl->TabWidth;
}

void TCustomEditControl::SetTabWidth(int Value)
{
    Value = std::max(Value, 1);
    if (Value == FImpl->TabWidth)
        return;
    TEditOperation Operation(*FImpl);
    FImpl->TabWidth = Value;
    FImpl->Lines.SetTabWidth(Value);
    FImpl->InvalidateAll();
}

TDisplayColumn TCustomEditControl::BufferToDisplayColumn(TLineNumber Row, TByteColumn ByteColumn) const
{
    return FImpl->ToDisplay(Row, std::max(ByteColumn, 1));
}

TByteColumn TCustomEditControl::DisplayToBufferColumn(TLineNumber Row, TDisplayColumn DisplayColumn) const
{
    return FImpl->ToByte(Row, std::max(DisplayColumn, 1));
}

const TFont &TCustomEditControl::GetFont() const
{
    return FImpl->Font;
}

void TCustomEditControl::SetFont(const TFont &Value)
{
    if (Value == FImpl->Font)
        return;
    TEditOperation Operation(*FImpl);
    FImpl->Font.Assign(Value);
    FImpl->InvalidateAll();
}

// ---------------------------------------------------------------------------------------
// Paint lock and events

void TCustomEditControl::IncPaintLock()
{
    ++FImpl->PaintLock;
}

void TCustomEditControl::DecPaintLock() noexcept
{
    if (FImpl->PaintLock == 0)
        return;
    if (--FImpl->PaintLock == 0 && FImpl->OperationDepth == 0)
        FImpl->Flush();
}

int TCustomEditControl::GetPaintLock() const
{
    return FImpl->PaintLock;
}

void TCustomEditControl::DoOnPaintTransient(TTransientType TransientType)
{
    if (OnPaintTransient)
        OnPaintTransient(this, TransientType);
}

TReplaceAction TCustomEditControl::DoOnReplaceText(const std::string &ASearch, const std::string &AReplace,
                                                   TLineNumber Line, TByteColumn Column)
{
    TReplaceAction Action = TReplaceAction::raCancel;
    if (OnReplaceText)
        OnReplaceText(this, ASearch, AReplace, Line, Column, Action);
    return Action;
}
