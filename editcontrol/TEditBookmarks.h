#pragma once
// The ten bookmarks of one editor control: each unset or at a (column, row). They
// follow their lines: rows inserted above a bookmark move it down, rows deleted above
// it move it up, and deleting its own row removes it.

#include "platform/Types.h"

#include <array>

class TEditBookmarks
{
  public:
    static constexpr int Count = 10;

    static bool ValidNumber(int BookMark) { return BookMark >= 0 && BookMark < Count; }
    bool IsSet(int BookMark) const { return ValidNumber(BookMark) && FMarks[BookMark].Y > 0; }
    // Unset: (0, 0).
    TPoint Get(int BookMark) const { return ValidNumber(BookMark) ? FMarks[BookMark] : TPoint{}; }
    void Set(int BookMark, TPoint Position);
    void Clear(int BookMark);
    void ClearAll();
    bool AnySet() const;
    // The lowest-numbered bookmark on Row, or -1.
    int OnRow(int Row) const;

    // Count rows were inserted so that the rows from FirstMovedRow on moved down.
    void RowsInserted(int FirstMovedRow, int Count);
    // Rows FirstRow..FirstRow+Count-1 were deleted: their bookmarks go, the ones below move up.
    void RowsDeleted(int FirstRow, int Count);

  private:
    std::array<TPoint, Count> FMarks{};
};
