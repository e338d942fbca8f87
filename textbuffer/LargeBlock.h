#pragma once
// Raw memory for the line list's big arrays: the loaded file's bytes and the per-line
// columns. Blocks of 1 MiB and more are mapped straight from the kernel, marked for
// transparent huge pages and grown with mremap, so growing a 100 MB column moves page
// tables instead of copying bytes, and first touch costs one fault per 2 MiB instead
// of one per 4 KiB.
// Smaller blocks come from malloc. Every function raises EOutOfMemory on failure.

#include <cstddef>

namespace LargeBlock
{

void *Allocate(std::size_t Bytes);
// Keeps the first min(OldBytes, NewBytes) bytes; Block may be null when OldBytes is 0.
void *Resize(void *Block, std::size_t OldBytes, std::size_t NewBytes);
// Resize, with the bytes past OldBytes 0; pages the kernel hands out zeroed are not
// touched.
void *ResizeZeroed(void *Block, std::size_t OldBytes, std::size_t NewBytes);
void Release(void *Block, std::size_t Bytes);
// Gives the kernel back the whole pages of a block of Bytes bytes that lie past its
// first Used bytes; they read as zero afterwards. Does nothing to a block from malloc.
void DiscardTail(void *Block, std::size_t Used, std::size_t Bytes);

// Marks the whole 2 MiB pages inside a buffer of at least 1 MiB that was reserved
// elsewhere (a std::string's capacity, say) for transparent huge pages. Advice only:
// call it before the bytes are first written; smaller buffers and failures change
// nothing.
void AdviseHugePages(void *Begin, std::size_t Bytes);

} // namespace LargeBlock
