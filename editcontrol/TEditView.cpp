// A view of an editor document: geometry, operations and status reports, caret,
// selection and scrolling, the selected text, and following the document's changes.
// The commands are in TEditViewCommands.cpp.

#include "editcontrol/TEditView.h"

#include "textbuffer/LargeBlock.h"
#include "editcontrol/TFlagScope.h"

#include <algorithm>
#include <cstring>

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
        // std::clamp needs bounds in order, so the document must count at least one row.
        P.Y = std::clamp(P.Y, 1, FRows);
        if (P.Y != FRow)
        {
            FRow = P.Y;
            FLength = FDocument.RowLength(P.Y);
        }
        // One past the last byte is a valid position: a row of 5 bytes allows X from 1 to 6.
        P.X = std::clamp(P.X, 1, FLength + 1);
        return P;
    }
    TLineNumber Rows() const { return FRows; }

  private:
    const TEditDocument &FDocument;
    const TLineNumber FRows;
    // No clamped row is 0, so the first point reads its row's length.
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
    // The starting state counts as already reported, so the first flush tells only what changed
    // after construction.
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
    // FDocument must point to the new document by now, because the setters below clamp against it.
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
    // Rows are 1-based in the view but 0-based for FColumns.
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
    // Counted apart from FOperationDepth, so that DocumentEditEnd can tell the document's brackets
    // from the view's other operations.
    ++FDocumentBrackets;
}

void TEditView::DocumentEditEnd() noexcept
{
    // An end whose begin this view did not see is ignored; otherwise it would take away a level of
    // depth that something else opened.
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
    // Releasing the lock inside an operation delivers nothing yet; the end of the outermost
    // operation does it then.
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
    // Without a selection the three fields keep their defaults, so anchors that merely travel with
    // the caret do not count as a selection change.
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

// Delivers the gathered repaint requests and one status report, once no operation and no paint
// lock is open. A nested call returns at once, and the round loop of the outer call picks up what
// it left. Whatever still remains after the sixteenth round stays pending for the next flush.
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
        // The requests are copied and cleared before anything is called, so that those made by a
        // handler belong to the next round and are not wiped.
        FInvalidAllPending = FScrollPending = FCaretPending = false;
        FInvalidFirst = FInvalidLast = 0;
        // States are compared instead of recording events: a caret that moved away and came back
        // within one operation reports nothing.
        const TEditReportedState State = CurrentState();
        const TStatusChanges Changes = Differences(FReported, State) + FExtraChanges;
        // Stored before the calls below, so a change made by a handler shows up as a difference in
        // the check for another round.
        FReported = State;
        FExtraChanges = TStatusChanges();
        // Only code called from here can change the state again.
        const bool CallsOut =
            (FRepaintTarget && (AllRows || First > 0 || Scroll || CaretMove)) || (!Changes.Empty() && FOnStatusChange);
        if (FRepaintTarget)
        {
            // A full repaint covers any pending row range, so the range is dropped.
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
        // With nothing called, the state is still the one just reported and the comparison below
        // can be skipped.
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
    // FInvalidFirst == 0 means that no range is pending, so a stored range must start at 1 or
    // later. A range entirely below 1 is dropped by the next test.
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
    // Forgotten even when the caret stays where it is: any placement other than a vertical move
    // starts a new column.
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
    // The anchors change between the two repaint requests, because SelAvail, SelBegin and SelEnd
    // must describe the old selection for the first and the new one for the second.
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
    // Set directly, without a repaint request for the selection; DocumentChanged asks for the
    // changed rows after this call.
    FBlockBeginAnchor = Clamp(FBlockBeginAnchor);
    FBlockEndAnchor = Clamp(FBlockEndAnchor);
    if (FTopLine > Clamp.Rows())
        SetTopLine(Clamp.Rows());
}

// Moves the caret and scrolls to it. With Extend the selection keeps its begin anchor, or starts
// at the old caret if there was none, so the selection must be set before the caret moves. Without
// Extend both anchors collapse onto P.
void TEditView::MoveCaret(TPoint P, bool Extend, bool KeepColumn)
{
    P = FDocument->Clamp(P);
    if (Extend)
        SetSelection(SelAvail() ? FBlockBeginAnchor : FCaret, P);
    else
        SetSelection(P, P);
    // SetCaret resets the kept column, so a vertical move saves it here and puts it back
    // afterwards.
    const int Kept = FKeptDisplayX;
    SetCaret(P);
    if (KeepColumn)
        FKeptDisplayX = Kept;
    EnsureVisible(false);
}

void TEditView::SetTopLine(int Value)
{
    // The last row may stand at the top of the window, with nothing below it.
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

// Scrolls no further than needed to show the caret, unless ForceToMiddle is set. With 10 rows in
// the window and the caret below it on row 50, the top becomes 41, which puts row 50 last; with
// ForceToMiddle it becomes 50 - 4 = 46. A caret row that is already visible is not centred.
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
    // Horizontal scrolling counts display columns, not bytes, because of tabs. With 80 columns and
    // LeftChar 1, display column 100 gives LeftChar 21, so columns 21 to 100 show.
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
        // The same anchors cover other text in another mode, and SetSelection returns early when
        // they are unchanged, so the repaint is requested here.
        InvalidateAll();
    }
    SetSelection(State.BlockBegin, State.BlockEnd);
    SetCaret(State.Caret);
    EnsureVisible(false);
}

// Gives the bytes of Row that lie in the selected rectangle, LastCol being exclusive. The
// rectangle is fixed in display columns and converted back for each row, so its edges stay aligned
// where rows hold different tabs.
void TEditView::ColumnSpan(int Row, int &FirstCol, int &LastCol) const
{
    const int A = ToDisplay(FBlockBeginAnchor.Y, FBlockBeginAnchor.X);
    const int B = ToDisplay(FBlockEndAnchor.Y, FBlockEndAnchor.X);
    // The anchor on the upper row may be the right-hand one, so the columns are ordered on their
    // own: anchors at display columns 9 and 3 give the span from 3 up to 9.
    FirstCol = ToByte(Row, std::min(A, B));
    LastCol = ToByte(Row, std::max(A, B));
}

// ---------------------------------------------------------------------------------------
// The selected text

namespace
{

void AppendLineBreak(std::string &Text)
{
    Text.push_back('\r');
    Text.push_back('\n');
}

// Fills a string sized beforehand to at least its final length: one copy per piece and
// no growth check per row, for selections of millions of rows.
class TTextFiller
{
  public:
    // Size must be an upper bound of all that is appended, since neither Append nor LineBreak
    // checks for room.
    TTextFiller(std::string &Text, std::size_t Size) : FText(Text)
    {
        FText.reserve(Size);
        // Advised before resize, which writes to the whole block and so makes the system supply
        // its pages.
        LargeBlock::AdviseHugePages(FText.data(), FText.capacity());
        FText.resize(Size);
        // Taken after the resize; the string must not be changed by other means until Finish, or
        // this pointer may dangle.
        FOut = FText.data();
    }
    void Append(std::string_view Piece)
    {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!Piece.empty())
            std::memcpy(FOut, Piece.data(), Piece.size());
        FOut += Piece.size();
    }
    void LineBreak()
    {
        FOut[0] = '\r';
        FOut[1] = '\n';
        FOut += 2;
    }
    // Cuts off the unused tail; without it the text would end in the zero bytes that resize wrote.
    void Finish() { FText.resize(static_cast<std::size_t>(FOut - FText.data())); }

  private:
    std::string &FText;
    char *FOut = nullptr;
};

} // namespace

std::string TEditView::SelectedText() const
{
    if (!SelAvail())
        return std::string();
    const TPoint B = SelBegin();
    const TPoint E = SelEnd();
    const TEditDocument &Doc = *FDocument;
    std::string Result;
    switch (FSelectionMode)
    {
    case TSelectionMode::smNormal: {
        if (B.Y == E.Y)
            return std::string(Doc.RowText(B.Y).substr(B.X - 1, E.X - B.X));
        // Whole rows are counted although the first and last may be partial. For rows "abc", "de"
        // and "fgh", selected from column 2 of the first to column 3 of the last, 14 bytes are set
        // aside and 10 written: "bc", "de" and "fg" with two line breaks.
        std::size_t Size = 0;
        for (int Row = B.Y; Row <= E.Y; ++Row)
            Size += Doc.RowText(Row).size() + 2;
        TTextFiller Filler(Result, Size);
        Filler.Append(Doc.RowText(B.Y).substr(B.X - 1));
        for (int Row = B.Y + 1; Row < E.Y; ++Row)
        {
            Filler.LineBreak();
            Filler.Append(Doc.RowText(Row));
        }
        Filler.LineBreak();
        Filler.Append(Doc.RowText(E.Y).substr(0, E.X - 1));
        Filler.Finish();
        break;
    }
    case TSelectionMode::smLine: {
        std::size_t Size = 0;
        for (int Row = B.Y; Row <= E.Y; ++Row)
            Size += Doc.RowText(Row).size() + 2;
        // The size is exact here, as every selected row, the last included, is written whole with
        // a line break.
        TTextFiller Filler(Result, Size);
        for (int Row = B.Y; Row <= E.Y; ++Row)
        {
            Filler.Append(Doc.RowText(Row));
            Filler.LineBreak();
        }
        Filler.Finish();
        break;
    }
    case TSelectionMode::smColumn: {
        // Breaks stand only between rows, and a row that adds no bytes still gets its break, so
        // the rows of the block keep their count.
        for (int Row = B.Y; Row <= E.Y; ++Row)
        {
            int First = 0;
            int Last = 0;
            ColumnSpan(Row, First, Last);
            if (Row > B.Y)
                AppendLineBreak(Result);
            Result.append(Doc.RowText(Row).substr(First - 1, Last - First));
        }
        break;
    }
    }
    return Result;
}

// Gives the selected columns of one row as a half-open span, and false if there are none. The
// early returns leave FirstCol and LastCol untouched.
bool TEditView::SelectionInRow(TLineNumber Row, TByteColumn &FirstCol, TByteColumn &LastCol) const
{
    if (!SelAvail() || Row < 1 || Row > FDocument->RowCount())
        return false;
    const TPoint B = SelBegin();
    const TPoint E = SelEnd();
    if (Row < B.Y || Row > E.Y)
        return false;
    const int Length = FDocument->RowLength(Row);
    switch (FSelectionMode)
    {
    case TSelectionMode::smNormal:
        FirstCol = Row == B.Y ? B.X : 1;
        // Length + 2 takes in the position after the last byte, so the line break counts as
        // selected: a row of 5 bytes gives 1 up to 7. An empty row inside the selection thus still
        // has a span, while a last row with E.X == 1 has none.
        LastCol = Row == E.Y ? E.X : Length + 2;
        break;
    case TSelectionMode::smLine:
        FirstCol = 1;
        LastCol = Length + 2;
        break;
    case TSelectionMode::smColumn:
        ColumnSpan(Row, FirstCol, LastCol);
        break;
    }
    return FirstCol < LastCol;
}

void TEditView::SelectAll()
{
    const TPoint End = FDocument->DocumentEnd();
    SetSelection(TPoint{1, 1}, End);
    SetCaret(End);
    EnsureVisible(false);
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

// Sets the caret without the CaretChanged call and without scrolling. A status report still
// notices the move, since Flush compares positions.
void TEditView::PlaceCaret(TPoint P)
{
    FCaret = FDocument->Clamp(P);
    FKeptDisplayX = 0;
}

void TEditView::MoveCaretToRow(TLineNumber Row, bool Extend)
{
    // Zero means that no column is kept. The first vertical move records the display column and
    // later ones reuse it, so without tabs a caret from column 20 that stops at column 6 of a
    // 5-byte row returns to 20 on the next long row.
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
    // The document's line list is given the same width that the view uses for its own column
    // conversions; SetDocument does this for a newly attached document.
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
    // Take an insertion at row 2, column 5, that ends at row 4, column 3. Row 2, column 8 goes to
    // row 4, column 3 + (8 - 5) = 6, and row 7 becomes row 9 with its column unchanged.
    if (TEditDocument::Before(P, Change.Begin))
        return P;
    // Positions inside replaced text collapse to its beginning. A position exactly at a pure
    // insertion is not before OldEnd, so it moves on to NewEnd.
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
    // The anchors need no clamping here, as SetSelection does it.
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
        // The setters clamp and compare, so each requests a repaint or scroll only if its value
        // really changes.
        SetSelection(TPoint{1, 1}, TPoint{1, 1});
        SetCaret(TPoint{1, 1});
        SetTopLine(1);
        SetLeftChar(1);
        ReportAll();
        break;
    case TEditDocumentChangeKind::dcRepaint:
        break;
    }
    // Runs for every kind of change, after the positions were adjusted. The range ends at NewEnd
    // because rows are numbered as they stand after the change.
    DocumentRowsChanged(Change.Begin.Y, Change.NewEnd.Y, Change.AllRows);
}

void TEditView::DocumentRowsChanged(TLineNumber First, TLineNumber Last, bool AllRows)
{
    if (AllRows)
        InvalidateAll();
    else
        InvalidateRows(First, Last);
}
