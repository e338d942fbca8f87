#pragma once
// A block of anonymous memory (a private, read-write mapping with no swap reserved)
// that grows without copying: growing remaps it (mremap), which may move it but keeps
// its bytes. Life cycle: nothing is mapped until the first Grow; each Grow makes the
// mapping the asked length (whole pages), asking for transparent huge pages from 2 MiB
// on; Release or the destructor unmaps it. Addresses into the mapping are invalid after
// a Grow. Single-threaded: one owner uses it, with no locking.

#include <cstddef>

class TGrowableMapping
{
  public:
    TGrowableMapping() = default;
    ~TGrowableMapping();
    TGrowableMapping(const TGrowableMapping &) = delete;
    TGrowableMapping &operator=(const TGrowableMapping &) = delete;

    // Null while nothing is mapped.
    char *Begin() const { return FBase; }
    std::size_t GetLength() const { return FLength; }

    // Maps Length bytes (a multiple of the page size), or remaps the mapping to that
    // length keeping its bytes; throws EStreamError when the memory is not there (the
    // mapping is then unchanged).
    void Grow(std::size_t Length);
    // Unmaps the memory.
    void Release() noexcept;

  private:
    char *FBase = nullptr;
    std::size_t FLength = 0;
};
