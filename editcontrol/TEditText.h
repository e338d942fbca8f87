#pragma once
// Text kept by an undo entry, as pieces: the part on the first row, the whole rows
// between, the part on the last row (one piece for text inside one row). Pieces given
// as bytes share one buffer, so recording an insertion of a million rows costs two
// allocations, not a million. The whole rows a deletion removed are kept as the lines
// themselves (TDetachedLines), taken out of the document with their texts, so neither
// recording nor undoing the deletion of a million rows copies their bytes.

#include "textbuffer/TDetachedLines.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TEditText
{
  public:
    TEditText() = default;
    TEditText(std::initializer_list<std::string_view> Pieces);

    int Count() const { return static_cast<int>(FEnds.size()) + FRows.Count(); }
    bool Empty() const { return FEnds.empty() && FRows.Empty(); }
    std::string_view Piece(int Index) const;
    std::string_view Last() const { return Piece(Count() - 1); }

    void Reserve(std::size_t Pieces, std::size_t Bytes);
    void Append(std::string_view Piece);
    // Extends the last piece (which must exist and not be a detached row).
    void AppendToLast(std::string_view Bytes);
    // The detached rows: they stand between the first byte piece and the others.
    TDetachedLines &Rows() { return FRows; }
    bool HasRows() const { return !FRows.Empty(); }
    void Clear();

  private:
    std::string FBytes;
    std::vector<std::size_t> FEnds; // end offset of each byte piece in FBytes
    TDetachedLines FRows;
};
