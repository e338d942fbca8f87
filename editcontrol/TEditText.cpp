/*
 * Serves byte pieces and detached rows as one numbered sequence: the rows come right after byte
 * piece 0, and a byte piece starts where the one before it ends.
 */
#include "editcontrol/TEditText.h"

#include "textbuffer/LargeBlock.h"

TEditText::TEditText(std::initializer_list<std::string_view> Pieces)
{
    for (std::string_view Piece : Pieces)
        Append(Piece);
}

std::string_view TEditText::Piece(int Index) const
{
    // With byte pieces a and b and three detached rows, indexes 1 to 3 give the rows, and index 4
    // becomes 1, which is b.
    if (Index > 0 && !FRows.Empty())
    {
        if (Index <= FRows.Count())
            return FRows.Text(Index - 1);
        Index -= FRows.Count();
    }
    const std::size_t Begin = Index == 0 ? 0 : FEnds[Index - 1];
    return std::string_view(FBytes).substr(Begin, FEnds[Index] - Begin);
}

void TEditText::Reserve(std::size_t Pieces, std::size_t Bytes)
{
    FEnds.reserve(Pieces);
    LargeBlock::AdviseHugePages(FEnds.data(), FEnds.capacity() * sizeof(std::size_t));
    FBytes.reserve(Bytes);
    LargeBlock::AdviseHugePages(FBytes.data(), FBytes.capacity());
}

void TEditText::Append(std::string_view Piece)
{
    FBytes.append(Piece);
    FEnds.push_back(FBytes.size());
}

void TEditText::AppendToLast(std::string_view Bytes)
{
    FBytes.append(Bytes);
    FEnds.back() = FBytes.size();
}

void TEditText::Clear()
{
    FBytes.clear();
    FEnds.clear();
    FRows.Clear();
}
