#include "export/TGrowableMapping.h"

#include "platform/Exceptions.h"

#include <sys/mman.h>

namespace
{

// Mappings from this size on ask for 2 MiB pages: fresh memory's first touch costs
// 200-400 MB/s here with 4 KiB pages and several GB/s with 2 MiB pages.
constexpr std::size_t HugePageThreshold = std::size_t{2} << 20;

} // namespace

TGrowableMapping::~TGrowableMapping()
{
    Release();
}

void TGrowableMapping::Grow(std::size_t Length)
{
    void *Mapping = nullptr;
    if (FBase == nullptr)
        Mapping = ::mmap(nullptr, Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    else
        Mapping = ::mremap(FBase, FLength, Length, MREMAP_MAYMOVE);
    if (Mapping == MAP_FAILED)
        throw EStreamError("Out of memory while expanding memory stream");
    FBase = static_cast<char *>(Mapping);
    FLength = Length;
    if (FLength >= HugePageThreshold)
        ::madvise(FBase, FLength, MADV_HUGEPAGE); // a hint: failure only costs speed
}

void TGrowableMapping::Release() noexcept
{
    if (FBase != nullptr)
        ::munmap(FBase, FLength);
    FBase = nullptr;
    FLength = 0;
}
