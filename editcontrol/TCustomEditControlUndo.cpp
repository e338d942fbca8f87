// The primitive edits of the editor control's model and its undo history.
//
// Every change of the text is one of: insert pieces at a point, delete between two
// points, replace one row. Each keeps the bookmarks, the repaint requests and the
// highlighter ranges right:
//
// Range invariant: after every primitive, each stored range is the highlighter's state
// after that row of the current text. A primitive leaves in the edited row the range
// that the row below it was scanned from, marks rows it creates as not scanned (-1, which
// no scan produces), and rescans from the edited row until a row's new range equals its
// stored one. An edit inside one row so rescans that row alone unless its end state
// changed. An undo that restores deleted rows puts their saved ranges back with them (the
// text is the same, so are its ranges) and rescans only from the row below them.

#include "TCustomEditControl.h"

#include "TCustomHighlighter.h"
#include "TEditControlImpl.h"
#include "TFlagScope.h"
#include "TextLimits.h"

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

TPoint TCustomEditControl::TImpl::RawInsert(TPoint At, const TEditText &Pieces, const TEditRangeRuns *Ranges,
                                            bool *AddedFirstRow)
{
    TFlagScope Internal(InternalEdit); // the model's own change, not one from outside
    if (AddedFirstRow)
        *AddedFirstRow = false;
    if (LineCount() == 0)
    {
        Lines.Add(std::string_view());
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
        Lines.Put(Index, NewLine);
        InvalidateRows(At.Y, At.Y);
        KnownLineCount = LineCount();
        Rescan(Index);
        return TPoint{At.X + static_cast<int>(Piece.size()), At.Y};
    }
    {
        const int Added = Pieces.Count() - 1;
        std::string First;
        First.reserve(At.X - 1 + Pieces.Piece(0).size());
        First.append(Line.substr(0, At.X - 1)).append(Pieces.Piece(0));
        std::string Last;
        Last.reserve(Pieces.Last().size() + Line.size() - (At.X - 1));
        Last.append(Pieces.Last()).append(Line.substr(At.X - 1));
        const TLineRange OldRange = Lines.GetRange(Index);
        const bool OldScanned = Lines.IsRangeScanned(Index);
        {
            // One bracket around the whole insertion: the rows between arrive through
            // one block insertion and a Put each, with no copy of their text here.
            TUpdateBracket Bracket(Lines);
            Lines.Put(Index, First);
            Lines.InsertLines(Index + 1, Added);
            for (int Row = 1; Row < Added; ++Row)
                Lines.Put(Index + Row, Pieces.Piece(Row));
            Lines.Put(Index + Added, Last);
        }
        // A line break inserted at a row's start moves that row's bookmark down with it.
        if (At.X == 1 && Pieces.Last().empty())
            Bookmarks.RowsInserted(At.Y, Added);
        else
            Bookmarks.RowsInserted(At.Y + 1, Added);
        InvalidateAll();
        KnownLineCount = LineCount();
        if (Highlighter)
        {
            if (Ranges && Ranges->Count() == Added + 1)
            {
                Ranges->ForEach([&](int Row, TLineRange Range, bool Scanned) {
                    if (Scanned)
                        Lines.PutRange(Index + Row, Range);
                    else
                        Lines.ForgetRange(Index + Row);
                });
                Rescan(Index + Added + 1);
            }
            else
            {
                // The rows from the block insertion are not scanned; the first row is
                // marked so too. The last new row ends where the split row ended: the
                // rows below were scanned from that state.
                Lines.ForgetRange(Index);
                if (OldScanned)
                    Lines.PutRange(Index + Added, OldRange);
                Rescan(Index);
            }
        }
        return TPoint{static_cast<int>(Pieces.Last().size()) + 1, At.Y + Added};
    }
}

void TCustomEditControl::TImpl::RawDelete(TPoint B, TPoint E, TEditText *Pieces, TEditRangeRuns *Ranges)
{
    TFlagScope Internal(InternalEdit); // the model's own change, not one from outside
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
    const int Index = B.Y - 1;
    if (B.Y == E.Y)
    {
        const std::string_view Line = RowText(B.Y);
        if (Pieces)
            Pieces->Append(Line.substr(B.X - 1, E.X - B.X));
        std::string NewLine;
        NewLine.reserve(Line.size() - (E.X - B.X));
        NewLine.append(Line.substr(0, B.X - 1)).append(Line.substr(E.X - 1));
        Lines.Put(Index, NewLine);
        InvalidateRows(B.Y, B.Y);
        Rescan(Index);
        return;
    }
    const std::string_view FirstLine = RowText(B.Y);
    const std::string_view LastLine = RowText(E.Y);
    if (Pieces)
    {
        std::size_t Bytes = FirstLine.size() - (B.X - 1) + (E.X - 1);
        for (int Row = B.Y + 1; Row < E.Y; ++Row)
            Bytes += RowText(Row).size();
        Pieces->Reserve(E.Y - B.Y + 1, Bytes);
        Pieces->Append(FirstLine.substr(B.X - 1));
        for (int Row = B.Y + 1; Row < E.Y; ++Row)
            Pieces->Append(RowText(Row));
        Pieces->Append(LastLine.substr(0, E.X - 1));
    }
    if (Ranges && Highlighter)
    {
        for (int Row = B.Y; Row <= E.Y; ++Row)
            Ranges->Push(Lines.GetRange(Row - 1), Lines.IsRangeScanned(Row - 1));
    }
    std::string Joined;
    Joined.reserve(B.X - 1 + LastLine.size() - (E.X - 1));
    Joined.append(FirstLine.substr(0, B.X - 1)).append(LastLine.substr(E.X - 1));
    const TLineRange LastRange = Lines.GetRange(E.Y - 1);
    const bool LastScanned = Lines.IsRangeScanned(E.Y - 1);
    const int Removed = E.Y - B.Y;
    {
        TUpdateBracket Bracket(Lines);
        Lines.DeleteLines(Index + 1, Removed);
        Lines.Put(Index, Joined);
    }
    // Deleting whole rows (both ends at column 1) removes those rows' bookmarks and
    // moves the end row's up; otherwise the end row joins the begin row and goes.
    if (B.X == 1 && E.X == 1)
        Bookmarks.RowsDeleted(B.Y, Removed);
    else
        Bookmarks.RowsDeleted(B.Y + 1, Removed);
    InvalidateAll();
    KnownLineCount = LineCount();
    // The rows below were scanned from the state after the last deleted row.
    if (LastScanned)
        Lines.PutRange(Index, LastRange);
    else
        Lines.ForgetRange(Index);
    Rescan(Index);
}

void TCustomEditControl::TImpl::RawReplaceLine(int Row, std::string_view Text)
{
    TFlagScope Internal(InternalEdit); // the model's own change, not one from outside
    Lines.Put(Row - 1, Text);
    InvalidateRows(Row, Row);
    KnownLineCount = LineCount();
    Rescan(Row - 1);
}

// ---------------------------------------------------------------------------------------
// Recorded edits

TEditChange &TCustomEditControl::TImpl::RecordChange()
{
    if (!GroupOpen)
    {
        UndoList.Push(StepTyping, UndoBlockDepth > 0 ? BlockBefore : SelectionState());
        GroupOpen = true;
    }
    TEditChange &Change = UndoList.Top().Changes.emplace_back();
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

void TCustomEditControl::TImpl::CheckEditLimits(TPoint B, TPoint E, const TEditText &Pieces) const
{
    TPiecesShape Shape;
    for (int Index = 0; Index < Pieces.Count(); ++Index)
        Shape.Add(static_cast<std::size_t>(Index), Pieces.Piece(Index).size());
    CheckEditLimits(B, E, Shape.Count, Shape.First, Shape.Last, Shape.LongestBetween);
}

void TCustomEditControl::TImpl::CheckEditLimits(TPoint B, TPoint E, std::string_view Text) const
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

void TCustomEditControl::TImpl::CheckEditLimits(TPoint B, TPoint E, std::size_t Count, std::size_t First,
                                                std::size_t Last, std::size_t LongestBetween) const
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

TPoint TCustomEditControl::TImpl::InsertText(TPoint At, std::string_view Text, bool Typing)
{
    return InsertPieces(At, SplitIntoPieces(Text), Typing);
}

TPoint TCustomEditControl::TImpl::InsertPieces(TPoint At, TEditText Pieces, bool Typing)
{
    At = Clamp(At);
    CheckEditLimits(At, At, Pieces);
    TEditUndoStep Step(*this, Typing);
    // Text inserted right where the step's last insertion ended extends that insertion.
    if (GroupOpen && Pieces.Count() == 1 && !UndoList.Top().Changes.empty())
    {
        TEditChange &Last = UndoList.Top().Changes.back();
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

void TCustomEditControl::TImpl::DeleteText(TPoint B, TPoint E)
{
    B = Clamp(B);
    E = Clamp(E);
    if (Before(E, B))
        std::swap(B, E);
    if (B == E)
        return;
    CheckEditLimits(B, E, std::string_view());
    TEditUndoStep Step(*this);
    TEditChange &Change = RecordChange();
    Change.Kind = TEditChangeKind::ckDelete;
    Change.Begin = B;
    Change.End = E;
    Change.RangeGeneration = RangeGeneration;
    RawDelete(B, E, &Change.Text, &Change.Ranges);
    UpdateModified();
}

void TCustomEditControl::TImpl::ReplaceLine(int Row, std::string_view Text)
{
    CheckEditedLineLength(Text.size(), Row);
    TEditUndoStep Step(*this);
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

void TCustomEditControl::TImpl::BeginStep(bool Typing)
{
    if (UndoBlockDepth++ > 0)
    {
        if (RecaptureBlockBefore && !GroupOpen)
        {
            BlockBefore = SelectionState();
            RecaptureBlockBefore = false;
        }
        return;
    }
    RecaptureBlockBefore = false;
    BlockBefore = SelectionState();
    StepTyping = Typing;
    // Typing right after typing extends the same step, unless that step is the state the
    // text was saved in (the modified state must see the difference).
    if (Typing && ContinueTyping && UndoList.CanUndo() && !UndoList.CanRedo() && UndoList.Top().Typing &&
        UndoList.Top().Id != SavedStateId)
        GroupOpen = true;
}

void TCustomEditControl::TImpl::EndStep() noexcept
{
    if (UndoBlockDepth == 0)
        return;
    if (--UndoBlockDepth > 0)
        return;
    if (GroupOpen)
    {
        UndoList.Top().After = SelectionState();
        GroupOpen = false;
    }
    UpdateModified();
}

void TCustomEditControl::TImpl::ApplyBackward(TEditUndoGroup &Group)
{
    for (auto Change = Group.Changes.rbegin(); Change != Group.Changes.rend(); ++Change)
    {
        switch (Change->Kind)
        {
        case TEditChangeKind::ckInsert:
            RawDelete(Change->Begin, Change->End, nullptr, nullptr);
            if (Change->AddedFirstRow && LineCount() == 1 && RowLength(1) == 0)
            {
                TFlagScope Internal(InternalEdit); // the model's own change, not one from outside
                Lines.Delete(0);
                KnownLineCount = LineCount();
                Bookmarks.RowsDeleted(1, 1);
                InvalidateAll();
            }
            break;
        case TEditChangeKind::ckDelete: {
            const bool Trusted = Change->RangeGeneration == RangeGeneration;
            RawInsert(Change->Begin, Change->Text, Trusted ? &Change->Ranges : nullptr, nullptr);
            break;
        }
        case TEditChangeKind::ckReplaceLine:
            RawReplaceLine(Change->Begin.Y, Change->Text.Piece(0));
            break;
        }
    }
    ClampPositions();
    RestoreSelectionState(Group.Before);
}

void TCustomEditControl::TImpl::ApplyForward(TEditUndoGroup &Group)
{
    for (TEditChange &Change : Group.Changes)
    {
        switch (Change.Kind)
        {
        case TEditChangeKind::ckInsert:
            RawInsert(Change.Begin, Change.Text, nullptr, &Change.AddedFirstRow);
            break;
        case TEditChangeKind::ckDelete:
            Change.RangeGeneration = RangeGeneration;
            RawDelete(Change.Begin, Change.End, nullptr, &Change.Ranges);
            break;
        case TEditChangeKind::ckReplaceLine:
            RawReplaceLine(Change.Begin.Y, Change.Text.Piece(1));
            break;
        }
    }
    ClampPositions();
    RestoreSelectionState(Group.After);
}

void TCustomEditControl::TImpl::UpdateModified() noexcept
{
    Modified = UndoList.CurrentStateId() != SavedStateId;
}

void TCustomEditControl::TImpl::ResetHistory()
{
    UndoList.Clear();
    GroupOpen = false;
    SavedStateId = Modified ? -1 : UndoList.CurrentStateId();
}

// ---------------------------------------------------------------------------------------
// Public undo interface

void TCustomEditControl::Undo()
{
    TImpl &I = *FImpl;
    if (I.ReadOnly || !I.UndoList.CanUndo())
        return;
    TEditOperation Operation(I);
    if (I.GroupOpen)
    {
        // Undo inside an open block takes what the block did so far; later changes of the
        // block form a step of their own.
        I.UndoList.Top().After = I.SelectionState();
        I.GroupOpen = false;
    }
    I.ApplyBackward(I.UndoList.MoveToRedo());
    I.UpdateModified();
    // Inside an open block, the block's next step starts where its first change is made.
    I.RecaptureBlockBefore = I.UndoBlockDepth > 0;
}

void TCustomEditControl::Redo()
{
    TImpl &I = *FImpl;
    if (I.ReadOnly || !I.UndoList.CanRedo())
        return;
    TEditOperation Operation(I);
    I.GroupOpen = false;
    I.ApplyForward(I.UndoList.MoveToUndo());
    I.UpdateModified();
    I.RecaptureBlockBefore = I.UndoBlockDepth > 0;
}

bool TCustomEditControl::CanUndo() const
{
    return !FImpl->ReadOnly && FImpl->UndoList.CanUndo();
}

bool TCustomEditControl::CanRedo() const
{
    return !FImpl->ReadOnly && FImpl->UndoList.CanRedo();
}

void TCustomEditControl::ClearUndo()
{
    TEditOperation Operation(*FImpl);
    FImpl->ResetHistory();
}

void TCustomEditControl::BeginUndoBlock()
{
    TEditOperation Operation(*FImpl);
    FImpl->BeginStep(false);
}

void TCustomEditControl::EndUndoBlock() noexcept
{
    TEditOperation Operation(*FImpl);
    FImpl->EndStep();
}

void TCustomEditControl::ReplaceLineText(TLineIndex Index, std::string_view NewText)
{
    TImpl &I = *FImpl;
    if (Index < 0 || Index >= I.LineCount())
        throw ELineList(Index);
    if (I.ReadOnly)
        return;
    TEditOperation Operation(I);
    I.ReplaceLine(Index + 1, NewText);
    I.ClampPositions();
}
