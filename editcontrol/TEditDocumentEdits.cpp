// The primitive edits of the editor control's document and its undo history.
//
// Every change of the text is one of: insert pieces at a point, delete between two
// points, replace one row. Each keeps the bookmarks and the highlighter ranges right and
// tells the observers what changed (one TEditDocumentChange).
//
// Range invariant: after every primitive, each stored range is the highlighter's state
// after that row of the current text. A primitive leaves in the edited row the range
// that the row below it was scanned from, marks rows it creates as not scanned (-1, which
// no scan produces), and rescans from the edited row until a row's new range equals its
// stored one. An edit inside one row so rescans that row alone unless its end state
// changed. An undo that restores deleted rows puts their saved ranges back with them (the
// text is the same, so are its ranges) and rescans only from the row below them.
// Each primitive first finishes a pending deferred scan, so all of this holds for every
// row.

#include "editcontrol/TEditDocument.h"

#include "highlight/TCustomHighlighter.h"
#include "editcontrol/TFlagScope.h"
#include "textbuffer/TextLimits.h"

#include <algorithm>
#include <utility>

TEditText SplitIntoPieces(std::string_view Text)
{
    TEditText Pieces;
    std::size_t Start = 0;
    for (std::size_t Index = 0; Index < Text.size(); ++Index)
    {
        const char Byte = Text[Index];
        if (Byte != '\r' && Byte != '\n')
            continue;
        Pieces.Append(Text.substr(Start, Index - Start));
        if (Byte == '\r' && Index + 1 < Text.size() && Text[Index + 1] == '\n')
            ++Index;
        Start = Index + 1;
    }
    Pieces.Append(Text.substr(Start));
    return Pieces;
}

// ---------------------------------------------------------------------------------------
// Primitive edits

TPoint TEditDocument::RawInsert(TPoint At, TEditText &Pieces, const TEditRangeRuns *Ranges, bool *AddedFirstRow)
{
    CompleteRangesForEdit();
    TFlagScope Internal(FInternalEdit); // the document's own change, not one from outside
    if (AddedFirstRow)
        *AddedFirstRow = false;
    if (LineCount() == 0)
    {
        FLines.Add(std::string_view());
        if (AddedFirstRow)
            *AddedFirstRow = true;
    }
    At = Clamp(At);
    const int Index = At.Y - 1;
    const std::string_view Line = RowText(At.Y);
    // In every primitive the ranges are rescanned last: a highlighter that fails leaves
    // the text, the bookmarks and the repaint requests in step, and the caller has
    // recorded the change before.
    if (Pieces.Count() <= 1)
    {
        const std::string_view Piece = Pieces.Empty() ? std::string_view() : Pieces.Piece(0);
        std::string NewLine;
        NewLine.reserve(Line.size() + Piece.size());
        NewLine.append(Line.substr(0, At.X - 1)).append(Piece).append(Line.substr(At.X - 1));
        FLines.Put(Index, NewLine);
        FKnownLineCount = LineCount();
        const TPoint End{At.X + static_cast<int>(Piece.size()), At.Y};
        NotifyEdit(At, At, End, false);
        Rescan(Index);
        return End;
    }
    return RawInsertRows(At, Pieces, Ranges);
}

TPoint TEditDocument::RawInsertRows(TPoint At, TEditText &Pieces, const TEditRangeRuns *Ranges)
{
    const int Index = At.Y - 1;
    const std::string_view Line = RowText(At.Y);
    const int Added = Pieces.Count() - 1;
    const std::string_view LastPiece = Pieces.Last(); // a byte piece: it stays
    std::string First;
    First.reserve(At.X - 1 + Pieces.Piece(0).size());
    First.append(Line.substr(0, At.X - 1)).append(Pieces.Piece(0));
    std::string Last;
    Last.reserve(Pieces.Last().size() + Line.size() - (At.X - 1));
    Last.append(Pieces.Last()).append(Line.substr(At.X - 1));
    const TLineRange OldRange = FLines.GetRange(Index);
    const bool OldScanned = FLines.IsRangeScanned(Index);
    {
        // One bracket around the whole insertion: the rows between arrive through
        // one block insertion and a Put each, with no copy of their text here.
        TUpdateBracket Bracket(FLines);
        FLines.Put(Index, First);
        if (Pieces.HasRows() && Pieces.Rows().Count() == Added - 1)
        {
            // Rows a deletion took out go back as they are.
            FLines.InsertDetached(Index + 1, Pieces.Rows());
            FLines.InsertLines(Index + Added, 1);
        }
        else
        {
            FLines.InsertLines(Index + 1, Added);
            for (int Row = 1; Row < Added; ++Row)
                FLines.Put(Index + Row, Pieces.Piece(Row));
        }
        FLines.Put(Index + Added, Last);
    }
    // A line break inserted at a row's start moves that row's bookmark down with it.
    if (At.X == 1 && LastPiece.empty())
        FBookmarks.RowsInserted(At.Y, Added);
    else
        FBookmarks.RowsInserted(At.Y + 1, Added);
    FKnownLineCount = LineCount();
    const TPoint End{static_cast<int>(LastPiece.size()) + 1, At.Y + Added};
    NotifyEdit(At, At, End, true);
    if (FHighlighter)
    {
        if (Ranges && Ranges->Count() == Added + 1)
        {
            Ranges->ForEach([&](int Row, TLineRange Range, bool Scanned) {
                if (Scanned)
                    FLines.PutRange(Index + Row, Range);
                else
                    FLines.ForgetRange(Index + Row);
            });
            Rescan(Index + Added + 1);
        }
        else
        {
            // The rows from the block insertion are not scanned; the first row is
            // marked so too. The last new row ends where the split row ended: the
            // rows below were scanned from that state.
            FLines.ForgetRange(Index);
            if (OldScanned)
                FLines.PutRange(Index + Added, OldRange);
            Rescan(Index);
        }
    }
    return End;
}

void TEditDocument::RawDelete(TPoint B, TPoint E, TEditText *Pieces, TEditRangeRuns *Ranges)
{
    TFlagScope Internal(FInternalEdit); // the document's own change, not one from outside
    if (Pieces)
        Pieces->Clear();
    if (Ranges)
        Ranges->Clear();
    if (LineCount() == 0 || !Before(B, E))
    {
        if (Pieces)
            Pieces->Append(std::string_view());
        return;
    }
    CompleteRangesForEdit();
    const int Index = B.Y - 1;
    if (B.Y == E.Y)
    {
        const std::string_view Line = RowText(B.Y);
        if (Pieces)
            Pieces->Append(Line.substr(B.X - 1, E.X - B.X));
        std::string NewLine;
        NewLine.reserve(Line.size() - (E.X - B.X));
        NewLine.append(Line.substr(0, B.X - 1)).append(Line.substr(E.X - 1));
        FLines.Put(Index, NewLine);
        NotifyEdit(B, E, B, false);
        Rescan(Index);
        return;
    }
    const std::string_view FirstLine = RowText(B.Y);
    const std::string_view LastLine = RowText(E.Y);
    if (Pieces)
    {
        Pieces->Reserve(2, FirstLine.size() - (B.X - 1) + (E.X - 1));
        Pieces->Append(FirstLine.substr(B.X - 1));
        Pieces->Append(LastLine.substr(0, E.X - 1));
    }
    if (Ranges && FHighlighter)
    {
        for (int Row = B.Y; Row <= E.Y; ++Row)
            Ranges->Push(FLines.GetRange(Row - 1), FLines.IsRangeScanned(Row - 1));
    }
    std::string Joined;
    Joined.reserve(B.X - 1 + LastLine.size() - (E.X - 1));
    Joined.append(FirstLine.substr(0, B.X - 1)).append(LastLine.substr(E.X - 1));
    const TLineRange LastRange = FLines.GetRange(E.Y - 1);
    const bool LastScanned = FLines.IsRangeScanned(E.Y - 1);
    const int Removed = E.Y - B.Y;
    {
        TUpdateBracket Bracket(FLines);
        if (Pieces)
        {
            // The whole rows between leave with their texts; the end row's part is kept
            // as bytes already.
            FLines.DetachLines(Index + 1, Removed, Pieces->Rows());
            Pieces->Rows().DropLast();
        }
        else
            FLines.DeleteLines(Index + 1, Removed);
        FLines.Put(Index, Joined);
    }
    // Deleting whole rows (both ends at column 1) removes those rows' bookmarks and
    // moves the end row's up; otherwise the end row joins the begin row and goes.
    if (B.X == 1 && E.X == 1)
        FBookmarks.RowsDeleted(B.Y, Removed);
    else
        FBookmarks.RowsDeleted(B.Y + 1, Removed);
    FKnownLineCount = LineCount();
    NotifyEdit(B, E, B, true);
    // The rows below were scanned from the state after the last deleted row.
    if (LastScanned)
        FLines.PutRange(Index, LastRange);
    else
        FLines.ForgetRange(Index);
    Rescan(Index);
}

void TEditDocument::RawReplaceLine(int Row, std::string_view Text)
{
    CompleteRangesForEdit();
    TFlagScope Internal(FInternalEdit); // the document's own change, not one from outside
    FLines.Put(Row - 1, Text);
    FKnownLineCount = LineCount();
    NotifyEdit(TPoint{1, Row}, TPoint{1, Row}, TPoint{1, Row}, false);
    Rescan(Row - 1);
}

// ---------------------------------------------------------------------------------------
// Recorded edits

TEditChange &TEditDocument::RecordChange()
{
    if (!FGroupOpen)
    {
        FUndoList.Push(FStepTyping, FBlockBefore);
        FGroupOpen = true;
    }
    TEditChange &Change = FUndoList.Top().Changes.emplace_back();
    return Change;
}

namespace
{

// The shape of inserted text: its row count and the lengths that matter for the limits.
struct TPiecesShape
{
    std::size_t Count = 1;
    std::size_t First = 0;
    std::size_t Last = 0;
    std::size_t LongestBetween = 0;

    void Add(std::size_t Index, std::size_t Length)
    {
        Count = Index + 1;
        if (Index == 0)
            First = Length;
        else if (Last > LongestBetween && Index > 1)
            LongestBetween = Last;
        Last = Length;
    }
};

} // namespace

void TEditDocument::CheckEditLimits(TPoint B, TPoint E, const TEditText &Pieces) const
{
    TPiecesShape Shape;
    for (int Index = 0; Index < Pieces.Count(); ++Index)
        Shape.Add(static_cast<std::size_t>(Index), Pieces.Piece(Index).size());
    CheckEditLimits(B, E, Shape.Count, Shape.First, Shape.Last, Shape.LongestBetween);
}

void TEditDocument::CheckEditLimits(TPoint B, TPoint E, std::string_view Text) const
{
    // Split as SplitIntoPieces does, without copying.
    TPiecesShape Shape;
    std::size_t Piece = 0;
    std::size_t Start = 0;
    for (std::size_t Index = 0; Index < Text.size(); ++Index)
    {
        if (Text[Index] != '\r' && Text[Index] != '\n')
            continue;
        Shape.Add(Piece++, Index - Start);
        if (Text[Index] == '\r' && Index + 1 < Text.size() && Text[Index + 1] == '\n')
            ++Index;
        Start = Index + 1;
    }
    Shape.Add(Piece, Text.size() - Start);
    CheckEditLimits(B, E, Shape.Count, Shape.First, Shape.Last, Shape.LongestBetween);
}

void TEditDocument::CheckEditLimits(TPoint B, TPoint E, std::size_t Count, std::size_t First, std::size_t Last,
                                    std::size_t LongestBetween) const
{
    B = Clamp(B);
    E = Clamp(E);
    const auto Head = static_cast<std::size_t>(B.X - 1);
    const std::size_t Tail = RowText(E.Y).size() - static_cast<std::size_t>(E.X - 1);
    const std::size_t Rows = static_cast<std::size_t>(RowCount()) - static_cast<std::size_t>(E.Y - B.Y) + Count - 1;
    if (Rows > TextLimits::MaxLineCount)
        throw EditedTooManyLinesError();
    if (Count == 1)
    {
        CheckEditedLineLength(Head + First + Tail, B.Y);
        return;
    }
    CheckEditedLineLength(Head + First, B.Y);
    CheckEditedLineLength(LongestBetween, static_cast<long long>(B.Y) + 1);
    CheckEditedLineLength(Last + Tail, static_cast<long long>(B.Y + Count - 1));
}

TPoint TEditDocument::InsertText(TPoint At, std::string_view Text)
{
    return InsertPieces(At, SplitIntoPieces(Text));
}

TPoint TEditDocument::InsertPieces(TPoint At, TEditText Pieces)
{
    At = Clamp(At);
    CheckEditLimits(At, At, Pieces);
    // Text inserted right where the step's last insertion ended extends that insertion.
    if (FGroupOpen && Pieces.Count() == 1 && !FUndoList.Top().Changes.empty())
    {
        TEditChange &Last = FUndoList.Top().Changes.back();
        if (Last.Kind == TEditChangeKind::ckInsert && Last.Text.Count() == 1 && Last.End == At)
        {
            // Recorded first: a failing rescan inside RawInsert leaves the step complete.
            Last.Text.AppendToLast(Pieces.Piece(0));
            Last.End = TPoint{At.X + static_cast<int>(Pieces.Piece(0).size()), At.Y};
            RawInsert(At, Pieces, nullptr, nullptr);
            return Last.End;
        }
    }
    TEditChange &Change = RecordChange();
    Change.Kind = TEditChangeKind::ckInsert;
    Change.Begin = At;
    Change.AddedFirstRow = LineCount() == 0;
    Change.End = Pieces.Count() <= 1
                     ? TPoint{At.X + static_cast<int>(Pieces.Empty() ? 0 : Pieces.Piece(0).size()), At.Y}
                     : TPoint{static_cast<int>(Pieces.Last().size()) + 1, At.Y + Pieces.Count() - 1};
    Change.Text = std::move(Pieces);
    RawInsert(At, Change.Text, nullptr, nullptr);
    UpdateModified();
    return Change.End;
}

void TEditDocument::DeleteText(TPoint B, TPoint E)
{
    B = Clamp(B);
    E = Clamp(E);
    if (Before(E, B))
        std::swap(B, E);
    if (B == E)
        return;
    CheckEditLimits(B, E, std::string_view());
    TEditChange &Change = RecordChange();
    Change.Kind = TEditChangeKind::ckDelete;
    Change.Begin = B;
    Change.End = E;
    Change.RangeGeneration = FRangeGeneration;
    RawDelete(B, E, &Change.Text, &Change.Ranges);
    UpdateModified();
}

void TEditDocument::ReplaceLine(TLineNumber Row, std::string_view Text)
{
    CheckEditedLineLength(Text.size(), Row);
    TEditChange &Change = RecordChange();
    Change.Kind = TEditChangeKind::ckReplaceLine;
    Change.Begin = Change.End = TPoint{1, Row};
    Change.Text.Append(RowText(Row));
    Change.Text.Append(Text);
    RawReplaceLine(Row, Text);
    UpdateModified();
}

// ---------------------------------------------------------------------------------------
// Undo steps

void TEditDocument::BeginStep(bool Typing, const TEditSelectionState &State)
{
    if (FUndoBlockDepth++ > 0)
    {
        if (FRecaptureBlockBefore && !FGroupOpen)
        {
            FBlockBefore = State;
            FRecaptureBlockBefore = false;
        }
        return;
    }
    FRecaptureBlockBefore = false;
    FBlockBefore = State;
    FStepTyping = Typing;
    // Typing right after typing extends the same step, unless that step is the state the
    // text was saved in (the modified state must see the difference).
    if (Typing && FContinueTyping && FUndoList.CanUndo() && !FUndoList.CanRedo() && FUndoList.Top().Typing &&
        FUndoList.Top().Id != FSavedStateId)
        FGroupOpen = true;
}

void TEditDocument::EndStep(const TEditSelectionState &State) noexcept
{
    if (FUndoBlockDepth == 0)
        return;
    if (--FUndoBlockDepth > 0)
        return;
    if (FGroupOpen)
    {
        FUndoList.Top().After = State;
        FGroupOpen = false;
    }
    UpdateModified();
}

// A change whose rescan fails is in place all the same (the rescan comes last); the
// changes after it are applied too, so that the step is never left half done.
void TEditDocument::ApplyBackward(TEditUndoGroup &Group, std::exception_ptr &Failure)
{
    for (auto Change = Group.Changes.rbegin(); Change != Group.Changes.rend(); ++Change)
    {
        try
        {
            switch (Change->Kind)
            {
            case TEditChangeKind::ckInsert:
                RawDelete(Change->Begin, Change->End, nullptr, nullptr);
                if (Change->AddedFirstRow && LineCount() == 1 && RowLength(1) == 0)
                {
                    TFlagScope Internal(FInternalEdit); // the document's own change, not one from outside
                    FLines.Delete(0);
                    FKnownLineCount = LineCount();
                    FBookmarks.RowsDeleted(1, 1);
                    NotifyEdit(TPoint{1, 1}, TPoint{1, 1}, TPoint{1, 1}, true);
                }
                break;
            case TEditChangeKind::ckDelete: {
                const bool Trusted = Change->RangeGeneration == FRangeGeneration;
                RawInsert(Change->Begin, Change->Text, Trusted ? &Change->Ranges : nullptr, nullptr);
                break;
            }
            case TEditChangeKind::ckReplaceLine:
                RawReplaceLine(Change->Begin.Y, Change->Text.Piece(0));
                break;
            }
        }
        catch (...)
        {
            if (!Failure)
                Failure = std::current_exception();
        }
    }
}

void TEditDocument::ApplyForward(TEditUndoGroup &Group, std::exception_ptr &Failure)
{
    for (TEditChange &Change : Group.Changes)
    {
        try
        {
            switch (Change.Kind)
            {
            case TEditChangeKind::ckInsert:
                RawInsert(Change.Begin, Change.Text, nullptr, &Change.AddedFirstRow);
                break;
            case TEditChangeKind::ckDelete:
                // The undo gave the rows back to the document; they are taken out again.
                Change.RangeGeneration = FRangeGeneration;
                RawDelete(Change.Begin, Change.End, &Change.Text, &Change.Ranges);
                break;
            case TEditChangeKind::ckReplaceLine:
                RawReplaceLine(Change.Begin.Y, Change.Text.Piece(1));
                break;
            }
        }
        catch (...)
        {
            if (!Failure)
                Failure = std::current_exception();
        }
    }
}

void TEditDocument::UpdateModified() noexcept
{
    FModified = FUndoList.CurrentStateId() != FSavedStateId;
}

void TEditDocument::ResetHistory()
{
    FUndoList.Clear();
    FGroupOpen = false;
    FSavedStateId = FModified ? -1 : FUndoList.CurrentStateId();
}

const TEditUndoGroup &TEditDocument::Undo(const TEditSelectionState &State, std::exception_ptr &Failure)
{
    if (FGroupOpen)
    {
        // Undo inside an open block takes what the block did so far; later changes of the
        // block form a step of their own.
        FUndoList.Top().After = State;
        FGroupOpen = false;
    }
    TEditUndoGroup &Group = FUndoList.MoveToRedo();
    ApplyBackward(Group, Failure);
    UpdateModified();
    // Inside an open block, the block's next step starts where its first change is made.
    FRecaptureBlockBefore = FUndoBlockDepth > 0;
    return Group;
}

const TEditUndoGroup &TEditDocument::Redo(std::exception_ptr &Failure)
{
    FGroupOpen = false;
    TEditUndoGroup &Group = FUndoList.MoveToUndo();
    ApplyForward(Group, Failure);
    UpdateModified();
    FRecaptureBlockBefore = FUndoBlockDepth > 0;
    return Group;
}

void TEditDocument::ClearUndo()
{
    ResetHistory();
}

void TEditDocument::SetModified(bool Value)
{
    FSavedStateId = Value ? -1 : FUndoList.CurrentStateId();
    FModified = Value;
}
