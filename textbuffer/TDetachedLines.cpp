/*
 * Moves and frees detached lines, calling free only for texts that are heap blocks of their own;
 * the others go with the shared file block.
 */
#include "textbuffer/TDetachedLines.h"

#include <cstdlib>
#include <utility>

TDetachedLines::~TDetachedLines()
{
    Clear();
}

TDetachedLines::TDetachedLines(TDetachedLines &&Other) noexcept
    : FLines(std::move(Other.FLines)), FFileBlock(std::move(Other.FFileBlock))
{
    // Leaves the source with no lines, so its destructor can't free the moved texts again.
    Other.FLines.clear();
}

TDetachedLines &TDetachedLines::operator=(TDetachedLines &&Other) noexcept
{
    if (this != &Other)
    {
        Clear();
        FLines = std::move(Other.FLines);
        FFileBlock = std::move(Other.FFileBlock);
        Other.FLines.clear();
    }
    return *this;
}

void TDetachedLines::DropLast()
{
    // The list must not be empty here.
    if (FLines.back().FOwned)
        std::free(const_cast<char *>(FLines.back().FText));
    FLines.pop_back();
}

void TDetachedLines::Clear()
{
    for (const TLine &Line : FLines)
        if (Line.FOwned)
            std::free(const_cast<char *>(Line.FText));
    FLines.clear();
    FLines.shrink_to_fit();
    FFileBlock.reset();
}
