/*
 * Hands out raw memory from two sources, malloc for small blocks and mmap for big ones. No block
 * records its kind: each function works it out again from the byte count, so callers must pass the
 * size the block was last given. A wrong size could send a mapped block to free or unmap the wrong
 * range.
 */
#include "textbuffer/LargeBlock.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace LargeBlock
{

namespace
{

constexpr std::size_t MappedThreshold = std::size_t{1} << 20;
constexpr std::size_t PageSize = 4096;

bool IsMapped(std::size_t Bytes)
{
    return Bytes >= MappedThreshold;
}

std::size_t PageRounded(std::size_t Bytes)
{
    // Works because PageSize is a power of two: 4096 stays 4096, and 4097 becomes 8192.
    return (Bytes + PageSize - 1) & ~(PageSize - 1);
}

void *Map(std::size_t Bytes)
{
    void *Block = ::mmap(nullptr, PageRounded(Bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Block == MAP_FAILED)
        throw EOutOfMemory();
#ifdef MADV_HUGEPAGE
    ::madvise(Block, PageRounded(Bytes), MADV_HUGEPAGE); // advice only: failure changes nothing
#endif
    return Block;
}

} // namespace

void *Allocate(std::size_t Bytes)
{
    if (IsMapped(Bytes))
        return Map(Bytes);
    // malloc(0) may return null, which would look like exhausted memory.
    void *Block = std::malloc(Bytes == 0 ? 1 : Bytes);
    if (Block == nullptr)
        throw EOutOfMemory();
    return Block;
}

void *Resize(void *Block, std::size_t OldBytes, std::size_t NewBytes)
{
    if (Block == nullptr || OldBytes == 0)
    {
        Release(Block, OldBytes);
        return Allocate(NewBytes);
    }
    if (IsMapped(OldBytes) && IsMapped(NewBytes))
    {
        // On failure the old mapping stays as it was, so the caller still owns Block after the
        // exception.
        void *Moved = ::mremap(Block, PageRounded(OldBytes), PageRounded(NewBytes), MREMAP_MAYMOVE);
        if (Moved == MAP_FAILED)
            throw EOutOfMemory();
#ifdef MADV_HUGEPAGE
        ::madvise(Moved, PageRounded(NewBytes), MADV_HUGEPAGE);
#endif
        return Moved;
    }
    if (!IsMapped(OldBytes) && !IsMapped(NewBytes))
    {
        // A failed realloc likewise leaves the old block valid.
        void *Grown = std::realloc(Block, NewBytes == 0 ? 1 : NewBytes);
        if (Grown == nullptr)
            throw EOutOfMemory();
        return Grown;
    }
    // Crossing the threshold: copy once into the other kind of block.
    void *Other = Allocate(NewBytes);
    // Allocate comes before this, so when it throws Block is untouched. The smaller size bounds
    // the copy both when growing and when shrinking.
    std::memcpy(Other, Block, OldBytes < NewBytes ? OldBytes : NewBytes);
    Release(Block, OldBytes);
    return Other;
}

void *ResizeZeroed(void *Block, std::size_t OldBytes, std::size_t NewBytes)
{
    if (Block == nullptr)
        OldBytes = 0;
    char *const Resized = static_cast<char *>(Resize(Block, OldBytes, NewBytes));
    if (NewBytes <= OldBytes)
        return Resized;
    // A mapped block's new pages are zero; only the rest of its old last page is not.
    const std::size_t ZeroUpTo =
        IsMapped(NewBytes) && IsMapped(OldBytes) ? std::min(NewBytes, PageRounded(OldBytes)) : NewBytes;
    if (IsMapped(NewBytes) && !IsMapped(OldBytes))
        return Resized; // a fresh mapping holding a copy of the old bytes
    // Growing a mapped block from 1,050,000 to 3,000,000 bytes clears only the 2,672 bytes up to
    // the page end at 1,052,672.
    std::memset(Resized + OldBytes, 0, ZeroUpTo - OldBytes);
    return Resized;
}

void AdviseHugePages(void *Begin, std::size_t Bytes)
{
#ifdef MADV_HUGEPAGE
    if (Begin == nullptr || !IsMapped(Bytes))
        return;
    constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;
    // The start is rounded up and the end down, so neighbouring memory is not marked: a buffer
    // from 3 MiB to 9 MiB gives 4 to 8. A small one may contain no whole huge page.
    const auto First = (reinterpret_cast<std::uintptr_t>(Begin) + HugePage - 1) & ~(HugePage - 1);
    const auto Last = (reinterpret_cast<std::uintptr_t>(Begin) + Bytes) & ~(HugePage - 1);
    if (First < Last)
        ::madvise(reinterpret_cast<void *>(First), Last - First, MADV_HUGEPAGE);
#else
    (void)Begin;
    (void)Bytes;
#endif
}

void DiscardTail(void *Block, std::size_t Used, std::size_t Bytes)
{
    if (Block == nullptr || !IsMapped(Bytes) || Used >= Bytes)
        return;
    // Rounding up keeps the page with the last used byte: with 5,000 bytes used, the discard
    // starts at 8,192.
    const std::size_t From = PageRounded(Used);
    const std::size_t To = PageRounded(Bytes);
    if (From < To)
        ::madvise(static_cast<char *>(Block) + From, To - From, MADV_DONTNEED); // advice: failure keeps the pages
}

void Release(void *Block, std::size_t Bytes)
{
    if (Block == nullptr)
        return;
    if (IsMapped(Bytes))
        ::munmap(Block, PageRounded(Bytes));
    else
        std::free(Block);
}

} // namespace LargeBlock
