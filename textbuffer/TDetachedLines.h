#pragma once
// Lines taken out of a line list together with their texts, to be put back later
// without copying a byte: an undo entry keeps the rows a deletion removed this way, so
// deleting and restoring a million rows moves a million small records, with no
// allocation per row. Texts the list had read from a file stay in its file block, which
// is kept alive for as long as any detached line points into it.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class TDetachedLines
{
  public:
    TDetachedLines() = default;
    ~TDetachedLines();
    TDetachedLines(TDetachedLines &&Other) noexcept;
    TDetachedLines &operator=(TDetachedLines &&Other) noexcept;
    TDetachedLines(const TDetachedLines &) = delete;
    TDetachedLines &operator=(const TDetachedLines &) = delete;

    int Count() const { return static_cast<int>(FLines.size()); }
    bool Empty() const { return FLines.empty(); }
    std::string_view Text(int Index) const
    {
        const TLine &Line = FLines[static_cast<std::size_t>(Index)];
        return {Line.FText, Line.FLength};
    }

    // Frees the last line's text and drops it.
    void DropLast();
    // Frees every text; the file block is released when no one else keeps it.
    void Clear();

  private:
    friend class TLineStore;

    struct TLine
    {
        const char *FText; // NUL-terminated, like the list's own lines
        std::uint32_t FLength;
        bool FOwned; // a heap block of its own, freed with the line
    };

    std::vector<TLine> FLines;
    std::shared_ptr<char> FFileBlock; // the file block the unowned texts may lie in
};
