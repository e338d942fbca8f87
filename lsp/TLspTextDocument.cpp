#include "lsp/TLspTextDocument.h"

#include <algorithm>
#include <cstring>

void TLspTextDocument::Assign(std::string Bytes)
{
    FBytes = std::move(Bytes);
    IndexLines();
}

void TLspTextDocument::IndexLines()
{
    FLineStarts.clear();
    FLineStarts.push_back(0);
    AddLineStarts(0, FBytes.size());
}

void TLspTextDocument::AddLineStarts(std::size_t From, std::size_t To)
{
    const char *const Begin = FBytes.data();
    const char *const End = Begin + FBytes.size();
    const char *const Last = Begin + std::min(To, FBytes.size());
    for (const char *Pos = Begin + From; Pos < Last; ++Pos)
    {
        // Most bytes are neither CR nor LF: skip to the next LF, then look back for CRs.
        if (*Pos != '\r' && *Pos != '\n')
        {
            const void *Lf = std::memchr(Pos, '\n', static_cast<std::size_t>(End - Pos));
            const char *Stop = Lf != nullptr ? static_cast<const char *>(Lf) : End;
            const void *Cr = std::memchr(Pos, '\r', static_cast<std::size_t>(Stop - Pos));
            Pos = Cr != nullptr ? static_cast<const char *>(Cr) : Stop;
            if (Pos >= Last)
                break;
        }
        if (*Pos == '\r' && Pos + 1 != End && Pos[1] == '\n')
            ++Pos;
        if (Pos >= Last)
            break; // the LF of a CR LF is past To: the start after it is not this range's
        FLineStarts.push_back(static_cast<std::uint32_t>(Pos + 1 - Begin));
    }
}

std::string_view TLspTextDocument::Line(int Index) const
{
    if (Index < 0 || Index >= LineCount())
        return {};
    const std::size_t Start = FLineStarts[static_cast<std::size_t>(Index)];
    std::size_t End = Index + 1 < LineCount() ? FLineStarts[static_cast<std::size_t>(Index) + 1] : FBytes.size();
    if (End > Start && FBytes[End - 1] == '\n')
        --End;
    if (End > Start && FBytes[End - 1] == '\r')
        --End;
    return std::string_view(FBytes).substr(Start, End - Start);
}

std::size_t TLspTextDocument::LineStart(int Index) const
{
    if (Index < 0)
        return 0;
    if (Index >= LineCount())
        return FBytes.size();
    return FLineStarts[static_cast<std::size_t>(Index)];
}

std::size_t TLspTextDocument::Offset(TLspPosition Position) const
{
    if (Position.Line < 0)
        return 0;
    if (Position.Line >= LineCount())
        return FBytes.size();
    const std::size_t Length = Line(Position.Line).size();
    const std::size_t Column = Position.Column < 0 ? 0 : static_cast<std::size_t>(Position.Column);
    return LineStart(Position.Line) + std::min(Column, Length);
}

TLspPosition TLspTextDocument::Position(std::size_t Offset) const
{
    Offset = std::min(Offset, FBytes.size());
    const auto After = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), Offset);
    const int Index = static_cast<int>(After - FLineStarts.begin()) - 1;
    const std::size_t Column = std::min(Offset - LineStart(Index), Line(Index).size());
    return TLspPosition{Index, static_cast<int>(Column)};
}

TLspByteEdit TLspTextDocument::Replace(TLspPosition From, TLspPosition To, std::string_view Bytes)
{
    std::size_t Start = Offset(From);
    std::size_t End = Offset(To);
    if (End < Start)
        std::swap(Start, End);
    FBytes.replace(Start, End - Start, Bytes);
    // A line start depends on the byte before it and the byte at it: those from the line
    // that holds the byte before Start to just past the new bytes are found again; the
    // later ones move with their bytes.
    const std::size_t NewEnd = Start + Bytes.size();
    const auto Kept = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), Start == 0 ? 0 : Start - 1);
    const auto Later = std::upper_bound(Kept, FLineStarts.end(), End);
    std::vector<std::uint32_t> Tail(Later, FLineStarts.end());
    const std::size_t Rescan = *(Kept - 1);
    FLineStarts.erase(Kept, FLineStarts.end());
    AddLineStarts(Rescan, NewEnd);
    for (std::uint32_t &Line : Tail)
        Line = static_cast<std::uint32_t>(Line - End + NewEnd);
    FLineStarts.insert(FLineStarts.end(), Tail.begin(), Tail.end());
    return TLspByteEdit{Start, End - Start, Bytes.size()};
}
