// The commands of a view: editing at the caret and on the selection, caret motion,
// paging and scrolling.

#include "editcontrol/TEditView.h"

#include <algorithm>
#include <exception>
#include <string>

// ---------------------------------------------------------------------------------------
// Editing

void TEditView::DeleteSelection()
{
    // With nothing selected this returns before an undo step is opened, so InsertAtSelection and
    // LineBreak can call it unconditionally.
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
        // Whole rows go together with one line break. Normally that is the break after row E.Y:
        // rows 2 to 3 of 5 are deleted from (1, 2) to (1, 4). The last row has no break after it,
        // so for rows 4 to 5 of 5 the break at the end of row 3 goes instead. When the selection
        // covers the whole text, one empty row remains.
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
        // B and E are ordered by row first, so the upper anchor may be the right one. The
        // rectangle's sides need their own minimum and maximum.
        const int Left = std::min(A, Z);
        const int Right = std::max(A, Z);
        // The sides are turned into byte columns for each row anew, because tabs put the same
        // display column at different bytes. The deletions stay inside a row, so the row numbers
        // hold throughout the loop.
        for (int Row = B.Y; Row <= E.Y; ++Row)
            FDocument->DeleteText(TPoint{ToByte(Row, Left), Row}, TPoint{ToByte(Row, Right), Row});
        NewCaret = TPoint{ToByte(B.Y, Left), B.Y};
        break;
    }
    }
    // Row B.Y may be gone when line mode removed the end of the text: deleting rows 4 to 5 of 5
    // leaves NewCaret on row 4 of 3.
    NewCaret = FDocument->Clamp(NewCaret);
    SetSelection(NewCaret, NewCaret);
    SetCaret(NewCaret);
}

void TEditView::InsertAtSelection(std::string_view Text, bool ColumnBlock)
{
    // Only a normal selection is exactly the stream from SelBegin to SelEnd that the check is
    // given; the other modes delete different ranges. An exception from the check leaves before
    // the undo step is opened.
    if (!ColumnBlock && FSelectionMode == TSelectionMode::smNormal && SelAvail())
        FDocument->CheckEditLimits(SelBegin(), SelEnd(), Text); // before the selection goes
    TEditUndoStep Step(*this);
    DeleteSelection();
    // DeleteSelection has left the caret where the selected text began, or untouched if there was
    // none, so FCaret is the insertion point in both cases.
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
            // Two empty pieces make one line break, which adds one row. Once per pass is enough,
            // since Row grows by one and is at most one past the end.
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
    // A selection is replaced in either input mode. In overwrite mode the byte at the caret goes
    // first, but only inside the row: in "abc" a caret at column 3 replaces the c, while at column
    // 4 the character is appended and the line break stays.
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
    // The selection has to go first, because the indent is measured on the row that remains.
    DeleteSelection();
    const std::string_view Line = FDocument->RowText(FCaret.Y);
    std::size_t Indent = 0;
    // Only blanks before the caret are copied. With four leading spaces and the caret at column 3,
    // two are copied and the other two move down with the rest of the row, so the new row is again
    // indented by four.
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
        // At column 1 the range is just the line break before the caret, which joins the two rows.
        // The position is taken before the deletion, because the upper row then grows by the
        // joined text. At (1, 1) neither branch applies and nothing is deleted.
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
    // The text goes from behind the caret, so the caret needs no new position here. At the end of
    // a row the line break is deleted, and at the end of the last row nothing is.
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
        // Only deleting to the left removes text before the caret, so only this branch has to move
        // it.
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
        // The range is deleted directly and not through DeleteSelection, which would follow the
        // selection mode. At stays valid, since the text before it does not change.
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
    // A failure is handed back in Failure and rethrown only at the end, so that the caret and the
    // selection first fit the text as it now stands.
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
    // Redo restores the positions from after the step, where Undo takes those from before it.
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
    // The new text may be shorter than the old row, which can leave the caret or an anchor beyond
    // its end.
    ClampPositions();
}

// ---------------------------------------------------------------------------------------
// Motion and scrolling

void TEditView::Move(TEditMove Motion, bool Extend)
{
    const TPoint C = FCaret;
    // At least one row, so paging still moves when the window has no full row.
    const int Page = std::max(FLinesInWindow, 1);
    switch (Motion)
    {
    case TEditMove::mvLeft:
        // At (1, 1) the target is the caret itself. The call is still made, because a move without
        // Extend also empties the selection.
        MoveCaret(C.X > 1   ? TPoint{C.X - 1, C.Y}
                  : C.Y > 1 ? TPoint{FDocument->RowLength(C.Y - 1) + 1, C.Y - 1}
                            : C,
                  Extend);
        break;
    case TEditMove::mvRight:
        MoveCaret(C.X <= FDocument->RowLength(C.Y) ? TPoint{C.X + 1, C.Y}
                  : C.Y < FDocument->LineCount()   ? TPoint{1, C.Y + 1}
                                                   : C,
                  Extend);
        break;
    case TEditMove::mvUp:
        MoveCaretToRow(C.Y - 1, Extend);
        break;
    case TEditMove::mvDown:
        MoveCaretToRow(C.Y + 1, Extend);
        break;
    case TEditMove::mvWordLeft:
        MoveCaret(FDocument->PrevWordPos(C), Extend);
        break;
    case TEditMove::mvWordRight:
        MoveCaret(FDocument->NextWordPos(C), Extend);
        break;
    case TEditMove::mvLineStart:
        MoveCaret(TPoint{1, C.Y}, Extend);
        break;
    case TEditMove::mvLineEnd:
        MoveCaret(TPoint{FDocument->RowLength(C.Y) + 1, C.Y}, Extend);
        break;
    case TEditMove::mvPageUp:
        SetTopLine(FTopLine - Page);
        MoveCaretToRow(C.Y - Page, Extend);
        break;
    case TEditMove::mvPageDown:
        // The top line stops where the last page is still full: with 100 rows and a page of 25
        // that is row 76. A text shorter than a page gives 1.
        SetTopLine(std::min(FTopLine + Page, std::max(FDocument->RowCount() - Page + 1, 1)));
        MoveCaretToRow(C.Y + Page, Extend);
        break;
    case TEditMove::mvPageTop:
        MoveCaretToRow(FTopLine, Extend);
        break;
    case TEditMove::mvPageBottom:
        MoveCaretToRow(std::min(FTopLine + Page - 1, FDocument->RowCount()), Extend);
        break;
    case TEditMove::mvEditorTop:
        MoveCaret(TPoint{1, 1}, Extend);
        break;
    case TEditMove::mvEditorBottom:
        MoveCaret(FDocument->DocumentEnd(), Extend);
        break;
    }
}

void TEditView::ScrollLines(int Rows)
{
    SetTopLine(FTopLine + Rows);
    const int Last = FTopLine + std::max(FLinesInWindow, 1) - 1;
    if (FCaret.Y < FTopLine || FCaret.Y > Last)
    {
        // The caret goes to the nearest visible row that exists: from row 5 with the top line now
        // at 11 it goes to row 11. std::clamp needs its lower bound not above the upper one, so
        // the top line must lie within the text.
        const int Row = std::clamp(FCaret.Y, FTopLine, std::min(Last, FDocument->RowCount()));
        SetCaret(TPoint{FCaret.X, Row});
    }
}
