/*
 * Keeps bookmark positions in a fixed array where row 0 means unset, so the scans test for a
 * positive row before they compare or shift one, and Set and Clear ignore numbers outside the
 * array.
 */
#include "editcontrol/TEditBookmarks.h"

void TEditBookmarks::Set(int BookMark, TPoint Position)
{
    if (ValidNumber(BookMark))
        FMarks[BookMark] = Position;
}

void TEditBookmarks::Clear(int BookMark)
{
    if (ValidNumber(BookMark))
        FMarks[BookMark] = TPoint{};
}

void TEditBookmarks::ClearAll()
{
    FMarks.fill(TPoint{});
}

bool TEditBookmarks::AnySet() const
{
    for (const TPoint &Mark : FMarks)
        if (Mark.Y > 0)
            return true;
    return false;
}

int TEditBookmarks::OnRow(int Row) const
{
    for (int Index = 0; Index < Count; ++Index)
        if (FMarks[Index].Y > 0 && FMarks[Index].Y == Row)
            return Index;
    return -1;
}

void TEditBookmarks::RowsInserted(int FirstMovedRow, int Count)
{
    if (Count <= 0)
        return;
    for (TPoint &Mark : FMarks)
        if (Mark.Y > 0 && Mark.Y >= FirstMovedRow)
            Mark.Y += Count;
}

void TEditBookmarks::RowsDeleted(int FirstRow, int Count)
{
    if (Count <= 0)
        return;
    for (TPoint &Mark : FMarks)
    {
        // With FirstRow 3 and Count 2, a bookmark on row 2 stays, one on row 4 is removed and one
        // on row 5 moves to row 3.
        if (Mark.Y <= 0 || Mark.Y < FirstRow)
            continue;
        if (Mark.Y < FirstRow + Count)
            Mark = TPoint{};
        else
            Mark.Y -= Count;
    }
}
