#pragma once
// Text kept by an undo entry, as pieces: the part on the first row, the whole rows
// between, the part on the last row (one piece for text inside one row). All pieces
// share one byte buffer, so recording the deletion of a million rows costs two
// allocations, not a million.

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

    int Count() const { return static_cast<int>(FEnds.size()); }
    bool Empty() const { return FEnds.empty(); }
    std::string_view Piece(int Index) const;
    std::string_view Last() const { return Piece(Count() - 1); }
    std::size_t Bytes() const { return FBytes.size(); }

    void Reserve(std::size_t Pieces, std::size_t Bytes);
    void Append(std::string_view Piece);
    // Extends the last piece (which must exist).
    void AppendToLast(std::string_view Bytes);
    void Clear();

  private:
    std::string FBytes;
    std::vector<std::size_t> FEnds; // end offset of each piece in FBytes
};
