// A view of an editor document: geometry, operations and status reports, caret,
// selection and scrolling, following the document's changes, and the editing commands.

#include "TEditView.h"

#include "TFlagScope.h"

#include <algorithm>
#include <exception>

namespace
{

// Clamps points as TEditDocument::Clamp does, reading a row's length once for the
// points in a row (the caret and the anchors are mostly in one).
class TPointClamp
{
  public:
    explicit TPointClamp(const TEditDocument &Document) : FDocument(Document), FRows(Document.RowCount()) {}

    TPoint operator()(TPoint P)
    {
        P.Y = std::clamp(P.Y, 1, FRows);
        if (P.Y != FRow)
        {
            FRow = P.Y;
            FLength = FDocument.RowLength(P.Y);
        }
        P.X = std::clamp(P.X, 1, FLength + 1);
        return P;
    }
    TLineNumber Rows() const { return FRows; }

  private:
    const TEditDocument &FDocument;
    const TLineNumber FRows;
    TLineNumber FRow = 0;
    TByteCount FLength = 0;
};

} // namespace

TEditView::TEditView(TEditDocument &Document, TObject &Sender, const TStatusChangeEvent &OnStatusChange)
    : FDocument(&Document), FSender(Sender), FOnStatusChange(OnStatusChange)
{
    FFont.Name = "Courier New";
    FFont.Size = 10;
    FFont.Height = -13;
    FFont.Color = clWindowText;
    FDocument->AddObserver(*this);
    FReported = CurrentState();
}

TEditView::~TEditView()
{
    FDocument->RemoveObserver(*this);
}

void TEditView::SetDocument(TEditDocument &Document)
{
    if (&Document == FDocument)
        return;
    TEditOperation Operation(*this);
    FDocument->EndEdit(); // the operation's bracket moves to the new document
    FDocument->RemoveObserver(*this);
    FDocument = &Document;
    FDocument->AddObserver(*this);
    FDocument->BeginEdit(this);
    FDocument->Lines().SetTabWidth(FTabWidth);
    SetSelection(TPoint{1, 1}, TPoint{1, 1});
    SetCaret(TPoint{1, 1});
    SetTopLine(1);
    SetLeftChar(1);
    ReportAll();
    InvalidateAll();
}

// ---------------------------------------------------------------------------------------
// Geometry

TDisplayColumn TEditView::ToDisplay(TLineNumber Row, TByteColumn ByteColumn) const
{
    return FColumns.ToDisplay(FDocument->Lines().GetGeneration(), Row - 1, FDocument->RowText(Row), FTabWidth,
                              ByteColumn);
}

TByteColumn TEditView::ToByte(TLineNumber Row, TDisplayColumn DisplayColumn) const
{
    return FColumns.ToByte(FDocument->Lines().GetGeneration(), Row - 1, FDocument->RowText(Row), FTabWidth,
                           DisplayColumn);
}

// ---------------------------------------------------------------------------------------
// Operations, status reports and repaint requests

void TEditView::DocumentEditBegin() noexcept
{
    ++FOperationDepth;
    ++FDocumentBrackets;
}

void TEditView::DocumentEditEnd() noexcept
{
    if (FDocumentBrackets == 0)
        return;
    --FDocumentBrackets;
    if (--FOperationDepth == 0)
        Flush();
}

void TEditView::DecPaintLock() noexcept
{
    if (FPaintLock == 0)
        return;
    if (--FPaintLock == 0 && FOperationDepth == 0)
        Flush();
}

TEditReportedState TEditView::CurrentState() const
{
    TEditReportedState State;
    State.Caret = FCaret;
    State.LeftChar = FLeftChar;
    State.TopLine = FTopLine;
    State.InsertMode = FInsertMode;
    State.Modified = FDocument->Modified();
    State.ReadOnly = FReadOnly;
    State.SelAvail = SelAvail();
    if (State.SelAvail)
    {
        State.SelBegin = SelBegin();
        State.SelEnd = SelEnd();
        State.SelMode = FSelectionMode;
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

void TEditView::Flush() noexcept
{
    if (FDelivering || FOperationDepth > 0 || FPaintLock > 0)
        return;
    TFlagScope DeliveringScope(FDelivering);
    // A handler may run further operations; their reports are gathered here, in
    // further rounds, instead of re-entering the handler. The bound only guards
    // against a handler that changes the state on every call.
    for (int Round = 0; Round < 16; ++Round)
    {
        const bool AllRows = FInvalidAllPending;
        const int First = FInvalidFirst;
        const int Last = FInvalidLast;
        const bool Scroll = FScrollPending;
        const bool CaretMove = FCaretPending;
        FInvalidAllPending = FScrollPending = FCaretPending = false;
        FInvalidFirst = FInvalidLast = 0;
        const TEditReportedState State = CurrentState();
        const TStatusChanges Changes = Differences(FReported, State) + FExtraChanges;
        FReported = State;
        FExtraChanges = TStatusChanges();
        // Only code called from here can change the state again.
        const bool CallsOut =
            (FRepaintTarget && (AllRows || First > 0 || Scroll || CaretMove)) || (!Changes.Empty() && FOnStatusChange);
        if (FRepaintTarget)
        {
            if (AllRows)
                FRepaintTarget->InvalidateAll();
            else if (First > 0)
                FRepaintTarget->InvalidateLines(First, Last);
            if (Scroll)
                FRepaintTarget->ScrollChanged();
            if (CaretMove)
                FRepaintTarget->CaretMoved();
        }
        if (!Changes.Empty() && FOnStatusChange)
            FOnStatusChange(&FSender, Changes);
        if (!CallsOut)
            break;
        const bool More = FInvalidAllPending || FInvalidFirst > 0 || FScrollPending || FCaretPending ||
                          !FExtraChanges.Empty() || !Differences(FReported, CurrentState()).Empty();
        if (!More)
            break;
    }
}

void TEditView::InvalidateRows(int First, int Last)
{
    if (First > Last)
        std::swap(First, Last);
    First = std::max(First, 1);
    if (Last < First)
        return;
    if (FInvalidFirst == 0)
    {
        FInvalidFirst = First;
        FInvalidLast = Last;
    }
    else
    {
        FInvalidFirst = std::min(FInvalidFirst, First);
        FInvalidLast = std::max(FInvalidLast, Last);
    }
}

// ---------------------------------------------------------------------------------------
// Caret, selection and view

void TEditView::SetCaret(TPoint P)
{
    P = FDocument->Clamp(P);
    FKeptDisplayX = 0;
    if (P != FCaret)
    {
        FCaret = P;
        CaretChanged();
    }
}

void TEditView::SetSelection(TPoint BeginAnchor, TPoint EndAnchor)
{
    TPointClamp Clamp(*FDocument);
    BeginAnchor = Clamp(BeginAnchor);
    EndAnchor = Clamp(EndAnchor);
    if (BeginAnchor == FBlockBeginAnchor && EndAnchor == FBlockEndAnchor)
        return;
    // Repaint the rows the old or the new selection covers.
    if (SelAvail())
        InvalidateRows(SelBegin().Y, SelEnd().Y);
    FBlockBeginAnchor = BeginAnchor;
    FBlockEndAnchor = EndAnchor;
    if (SelAvail())
        InvalidateRows(SelBegin().Y, SelEnd().Y);
}

void TEditView::ClampPositions()
{
    TPointClamp Clamp(*FDocument);
    const TPoint NewCaret = Clamp(FCaret);
    if (NewCaret != FCaret)
    {
        FCaret = NewCaret;
        CaretChanged();
    }
    FBlockBeginAnchor = Clamp(FBlockBeginAnchor);
    FBlockEndAnchor = Clamp(FBlockEndAnchor);
    if (FTopLine > Clamp.Rows())
        SetTopLine(Clamp.Rows());
}

void TEditView::MoveCaret(TPoint P, bool Extend, bool KeepColumn)
{
    P = FDocument->Clamp(P);
    if (Extend)
        SetSelection(SelAvail() ? FBlockBeginAnchor : FCaret, P);
    else
        SetSelection(P, P);
    const int Kept = FKeptDisplayX;
    SetCaret(P);
    if (KeepColumn)
        FKeptDisplayX = Kept;
    EnsureVisible(false);
}

void TEditView::SetTopLine(int Value)
{
    Value = std::clamp(Value, 1, FDocument->RowCount());
    if (Value != FTopLine)
    {
        FTopLine = Value;
        ScrollChanged();
        InvalidateAll();
    }
}

void TEditView::SetLeftChar(int Value)
{
    Value = std::max(Value, 1);
    if (Value != FLeftChar)
    {
        FLeftChar = Value;
        ScrollChanged();
        InvalidateAll();
    }
}

void TEditView::EnsureVisible(bool ForceToMiddle)
{
    const int Rows = std::max(FLinesInWindow, 1);
    if (FCaret.Y < FTopLine || FCaret.Y >= FTopLine + Rows)
    {
        if (ForceToMiddle)
            SetTopLine(FCaret.Y - (Rows - 1) / 2);
        else if (FCaret.Y < FTopLine)
            SetTopLine(FCaret.Y);
        else
            SetTopLine(FCaret.Y - Rows + 1);
    }
    const int Columns = std::max(FCharsInWindow, 1);
    const int Display = ToDisplay(FCaret.Y, FCaret.X);
    if (Display < FLeftChar)
        SetLeftChar(Display);
    else if (Display >= FLeftChar + Columns)
        SetLeftChar(Display - Columns + 1);
}

TEditSelectionState TEditView::SelectionState() const noexcept
{
    return TEditSelectionState{FCaret, FBlockBeginAnchor, FBlockEndAnchor, FSelectionMode};
}

void TEditView::RestoreSelectionState(const TEditSelectionState &State)
{
    if (State.Mode != FSelectionMode)
    {
        FSelectionMode = State.Mode;
        InvalidateAll();
    }
    SetSelection(State.BlockBegin, State.BlockEnd);
    SetCaret(State.Caret);
    EnsureVisible(false);
}

void TEditView::ColumnSpan(int Row, int &FirstCol, int &LastCol) const
{
    const int A = ToDisplay(FBlockBeginAnchor.Y, FBlockBeginAnchor.X);
    const int B = ToDisplay(FBlockEndAnchor.Y, FBlockEndAnchor.X);
    FirstCol = ToByte(Row, std::min(A, B));
    LastCol = ToByte(Row, std::max(A, B));
}

// ---------------------------------------------------------------------------------------
// Commands

void TEditView::DeleteSelection()
{
    if (!SelAvail())
        return;
    TEditUndoStep Step(*this);
    const TPoint B = SelBegin();
    const TPoint E = SelEnd();
    TPoint NewCaret = B;
    switch (FSelectionMode)
    {
    case TSelectionMode::smNormal:
        FDocument->DeleteText(B, E);
        break;
    case TSelectionMode::smLine:
        if (E.Y < FDocument->LineCount())
            FDocument->DeleteText(TPoint{1, B.Y}, TPoint{1, E.Y + 1});
        else if (B.Y > 1)
            FDocument->DeleteText(TPoint{FDocument->RowLength(B.Y - 1) + 1, B.Y - 1},
                                  TPoint{FDocument->RowLength(E.Y) + 1, E.Y});
        else
            FDocument->DeleteText(TPoint{1, 1}, TPoint{FDocument->RowLength(E.Y) + 1, E.Y});
        NewCaret = TPoint{1, B.Y};
        break;
    case TSelectionMode::smColumn: {
        // The rectangle in display columns, fixed before any row changes.
        const int A = ToDisplay(FBlockBeginAnchor.Y, FBlockBeginAnchor.X);
        const int Z = ToDisplay(FBlockEndAnchor.Y, FBlockEndAnchor.X);
        const int Left = std::min(A, Z);
        const int Right = std::max(A, Z);
        for (int Row = B.Y; Row <= E.Y; ++Row)
            FDocument->DeleteText(TPoint{ToByte(Row, Left), Row}, TPoint{ToByte(Row, Right), Row});
        NewCaret = TPoint{ToByte(B.Y, Left), B.Y};
        break;
    }
    }
    NewCaret = FDocument->Clamp(NewCaret);
    SetSelection(NewCaret, NewCaret);
    SetCaret(NewCaret);
}

void TEditView::InsertAtSelection(std::string_view Text, bool ColumnBlock)
{
    if (!ColumnBlock && FSelectionMode == TSelectionMode::smNormal && SelAvail())
        FDocument->CheckEditLimits(SelBegin(), SelEnd(), Text); // before the selection goes
    TEditUndoStep Step(*this);
    DeleteSelection();
    TPoint End = FCaret;
    if (ColumnBlock)
    {
        // Each line of the text goes to the next row at the same display column; rows
        // are added at the end of the document when needed.
        const TEditText Pieces = SplitIntoPieces(Text);
        const int Column = ToDisplay(FCaret.Y, FCaret.X);
        const int Top = FCaret.Y;
        for (int Index = 0; Index < Pieces.Count(); ++Index)
        {
            const int Row = Top + Index;
            if (Row > FDocument->RowCount())
                FDocument->InsertPieces(FDocument->DocumentEnd(), TEditText{std::string_view(), std::string_view()});
            End = FDocument->InsertPieces(TPoint{ToByte(Row, Column), Row}, TEditText{Pieces.Piece(Index)});
        }
    }
    else
        End = FDocument->InsertText(FCaret, Text);
    SetSelection(End, End);
    SetCaret(End);
    EnsureVisible(false);
}

void TEditView::TypeChar(char Char)
{
    if (FSelectionMode == TSelectionMode::smNormal && SelAvail())
        FDocument->CheckEditLimits(SelBegin(), SelEnd(), std::string_view(&Char, 1)); // before the selection goes
    TEditUndoStep Step(*this, true);
    if (SelAvail())
        DeleteSelection();
    else if (!FInsertMode && FCaret.X <= FDocument->RowLength(FCaret.Y))
        FDocument->DeleteText(FCaret, TPoint{FCaret.X + 1, FCaret.Y});
    const TPoint End = FDocument->InsertPieces(FCaret, TEditText{std::string_view(&Char, 1)});
    SetSelection(End, End);
    SetCaret(End);
    EnsureVisible(false);
    FDocument->TypingDone();
}

void TEditView::LineBreak()
{
    TEditUndoStep Step(*this);
    DeleteSelection();
    const std::string_view Line = FDocument->RowText(FCaret.Y);
    std::size_t Indent = 0;
    while (Indent < Line.size() && Indent < static_cast<std::size_t>(FCaret.X - 1) &&
           (Line[Indent] == ' ' || Line[Indent] == '\t'))
        ++Indent;
    const TPoint End = FDocument->InsertPieces(FCaret, TEditText{std::string_view(), Line.substr(0, Indent)});
    SetSelection(End, End);
    SetCaret(End);
    EnsureVisible(false);
}

void TEditView::DeleteLastChar()
{
    TEditUndoStep Step(*this);
    if (SelAvail())
        DeleteSelection();
    else if (FCaret.X > 1)
    {
        const TPoint From{FCaret.X - 1, FCaret.Y};
        FDocument->DeleteText(From, FCaret);
        SetCaret(From);
    }
    else if (FCaret.Y > 1)
    {
        const TPoint From{FDocument->RowLength(FCaret.Y - 1) + 1, FCaret.Y - 1};
        FDocument->DeleteText(From, FCaret);
        SetCaret(From);
    }
    SetSelection(FCaret, FCaret);
    EnsureVisible(false);
}

void TEditView::DeleteChar()
{
    TEditUndoStep Step(*this);
    if (SelAvail())
        DeleteSelection();
    else if (FCaret.X <= FDocument->RowLength(FCaret.Y))
        FDocument->DeleteText(FCaret, TPoint{FCaret.X + 1, FCaret.Y});
    else if (FCaret.Y < FDocument->LineCount())
        FDocument->DeleteText(FCaret, TPoint{1, FCaret.Y + 1});
    SetSelection(FCaret, FCaret);
    EnsureVisible(false);
}

void TEditView::DeleteWord(bool Left)
{
    TEditUndoStep Step(*this);
    if (SelAvail())
        DeleteSelection();
    else if (Left)
    {
        const TPoint From = FDocument->PrevWordPos(FCaret);
        FDocument->DeleteText(From, FCaret);
        SetCaret(From);
    }
    else
        FDocument->DeleteText(FCaret, FDocument->NextWordPos(FCaret));
    SetSelection(FCaret, FCaret);
    EnsureVisible(false);
}

void TEditView::ReplaceSelectionStream(std::string_view Text)
{
    TEditUndoStep Step(*this);
    TPoint At = FCaret;
    if (SelAvail())
    {
        FDocument->CheckEditLimits(SelBegin(), SelEnd(), Text); // before the selection goes
        At = SelBegin();
        FDocument->DeleteText(At, SelEnd());
    }
    const TPoint End = FDocument->InsertText(At, Text);
    SetSelection(End, End);
    SetCaret(End);
    EnsureVisible(false);
}

void TEditView::Undo()
{
    std::exception_ptr Failure;
    const TEditUndoGroup &Group = FDocument->Undo(SelectionState(), Failure);
    ClampPositions();
    RestoreSelectionState(Group.Before);
    if (Failure)
        std::rethrow_exception(Failure);
}

void TEditView::Redo()
{
    std::exception_ptr Failure;
    const TEditUndoGroup &Group = FDocument->Redo(Failure);
    ClampPositions();
    RestoreSelectionState(Group.After);
    if (Failure)
        std::rethrow_exception(Failure);
}

void TEditView::ReplaceLine(TLineNumber Row, std::string_view Text)
{
    {
        TEditUndoStep Step(*this);
        FDocument->ReplaceLine(Row, Text);
    }
    ClampPositions();
}

// ---------------------------------------------------------------------------------------
// Properties

void TEditView::SetSelectionMode(TSelectionMode Value)
{
    if (Value == FSelectionMode)
        return;
    FSelectionMode = Value;
    if (SelAvail())
        InvalidateRows(SelBegin().Y, SelEnd().Y);
}

void TEditView::PlaceCaret(TPoint P)
{
    FCaret = FDocument->Clamp(P);
    FKeptDisplayX = 0;
}

void TEditView::MoveCaretToRow(TLineNumber Row, bool Extend)
{
    if (FKeptDisplayX == 0)
        FKeptDisplayX = ToDisplay(FCaret.Y, FCaret.X);
    Row = std::clamp(Row, 1, FDocument->RowCount());
    MoveCaret(TPoint{ToByte(Row, FKeptDisplayX), Row}, Extend, true);
}

void TEditView::SetLinesInWindow(int Value)
{
    FLinesInWindow = std::max(Value, 1);
}

void TEditView::SetCharsInWindow(int Value)
{
    FCharsInWindow = std::max(Value, 1);
}

void TEditView::SetTabWidth(int Value)
{
    FTabWidth = Value;
    FDocument->Lines().SetTabWidth(Value);
    InvalidateAll();
}

void TEditView::SetFont(const TFont &Value)
{
    FFont.Assign(Value);
    InvalidateAll();
}

void TEditView::SetInsertMode(bool Value)
{
    if (Value != FInsertMode)
    {
        FInsertMode = Value;
        CaretChanged(); // the caret's shape shows the mode
    }
}

// ---------------------------------------------------------------------------------------
// Following the document

namespace
{

// Where P goes when the text from Change.Begin to Change.OldEnd becomes the text from
// Change.Begin to Change.NewEnd.
TPoint Follow(TPoint P, const TEditDocumentChange &Change)
{
    if (TEditDocument::Before(P, Change.Begin))
        return P;
    if (TEditDocument::Before(P, Change.OldEnd))
        return Change.Begin;
    if (P.Y == Change.OldEnd.Y)
        return TPoint{Change.NewEnd.X + (P.X - Change.OldEnd.X), Change.NewEnd.Y};
    return TPoint{P.X, P.Y + (Change.NewEnd.Y - Change.OldEnd.Y)};
}

} // namespace

void TEditView::FollowEdit(const TEditDocumentChange &Change)
{
    const TPoint NewCaret = FDocument->Clamp(Follow(FCaret, Change));
    if (NewCaret != FCaret)
    {
        FCaret = NewCaret;
        FKeptDisplayX = 0;
        CaretChanged();
    }
    SetSelection(Follow(FBlockBeginAnchor, Change), Follow(FBlockEndAnchor, Change));
    // The row shown first stays first while it exists.
    SetTopLine(Follow(TPoint{1, FTopLine}, Change).Y);
}

void TEditView::DocumentChanged(const TEditDocumentChange &Change)
{
    switch (Change.Kind)
    {
    case TEditDocumentChangeKind::dcEdit:
        // The editing view places its caret and selection itself.
        if (Change.Source != this)
            FollowEdit(Change);
        break;
    case TEditDocumentChangeKind::dcOutside:
        ClampPositions(); // the rows the caret and the anchors are on may hold other text now
        break;
    case TEditDocumentChangeKind::dcCleared:
        SetSelection(TPoint{1, 1}, TPoint{1, 1});
        SetCaret(TPoint{1, 1});
        SetTopLine(1);
        SetLeftChar(1);
        ReportAll();
        break;
    case TEditDocumentChangeKind::dcRepaint:
        break;
    }
    DocumentRowsChanged(Change.Begin.Y, Change.NewEnd.Y, Change.AllRows);
}

void TEditView::DocumentRowsChanged(TLineNumber First, TLineNumber Last, bool AllRows)
{
    if (AllRows)
        InvalidateAll();
    else
        InvalidateRows(First, Last);
}
