#include "TExportBuffer.h"

#include "Exceptions.h"
#include "Streams.h"

#include <sys/mman.h>

namespace
{

constexpr std::size_t PageSize = 4096;
// Mappings from this size on ask for 2 MiB pages.
constexpr std::size_t HugePageThreshold = std::size_t{2} << 20;

std::size_t RoundUpToPage(std::size_t Bytes)
{
    return (Bytes + PageSize - 1) & ~(PageSize - 1);
}

[[noreturn]] void RaiseCannotGrow()
{
    throw EStreamError("Out of memory while expanding memory stream");
}

} // namespace

TExportBuffer::~TExportBuffer()
{
    Release();
}

void TExportBuffer::Release()
{
    if (FBase != nullptr)
        ::munmap(FBase, FMapped);
    FBase = FData = nullptr;
    FMapped = FLimit = FSize = FPosition = FStreamed = 0;
    FSink = nullptr;
}

void TExportBuffer::Remap(std::size_t MappedLength)
{
    void *Mapping = nullptr;
    if (FBase == nullptr)
        Mapping =
            ::mmap(nullptr, MappedLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    else
        Mapping = ::mremap(FBase, FMapped, MappedLength, MREMAP_MAYMOVE);
    if (Mapping == MAP_FAILED)
        RaiseCannotGrow();
    const std::size_t Front = FBase == nullptr ? FrontRoom : static_cast<std::size_t>(FData - FBase);
    FBase = static_cast<char *>(Mapping);
    FMapped = MappedLength;
    FData = FBase + Front;
    FLimit = FMapped - Front;
    if (FMapped >= HugePageThreshold)
        ::madvise(FBase, FMapped, MADV_HUGEPAGE); // a hint: failure only costs speed
}

void TExportBuffer::Reserve(std::size_t Needed)
{
    if (FBase != nullptr && Needed <= FLimit)
        return;
    const std::size_t Front = FBase == nullptr ? FrontRoom : static_cast<std::size_t>(FData - FBase);
    if (Needed > (static_cast<std::size_t>(-1) >> 2))
        RaiseCannotGrow();
    // Grow by half at least, so that a buffer written to in small pieces is remapped
    // a logarithmic number of times.
    std::size_t Length = RoundUpToPage(Front + Needed);
    const std::size_t Geometric = FMapped + FMapped / 2;
    if (FBase != nullptr && Length < Geometric)
        Length = RoundUpToPage(Geometric);
    Remap(Length);
}

void TExportBuffer::SetSize(std::size_t NewSize)
{
    Reserve(NewSize);
    FSize = NewSize;
    if (FPosition > FSize)
        FPosition = FSize;
}

void TExportBuffer::WriteOverflow(const char *Bytes, std::size_t Count)
{
    if (FSink == nullptr)
        Reserve(FPosition + Count);
    else
    {
        HandToSink();
        if (Count > FLimit)
        {
            FSink->WriteBuffer(Bytes, Count);
            FStreamed += Count;
            return;
        }
    }
    CopyBytes(FData + FPosition, Bytes, Count);
    FPosition += Count;
    if (FPosition > FSize)
        FSize = FPosition;
}

void TExportBuffer::HandToSink()
{
    if (FPosition > 0)
        FSink->WriteBuffer(FData, FPosition);
    FStreamed += FPosition;
    FSize = FPosition = 0;
}

void TExportBuffer::StartStreaming(TStream &Sink, std::size_t ChunkSize)
{
    if (ChunkSize == 0)
        ChunkSize = 1;
    Restart(ChunkSize);
    FSize = 0;
    FLimit = ChunkSize; // the mapping may be bigger (whole pages); a chunk is what is held
    FSink = &Sink;
}

void TExportBuffer::FinishStreaming()
{
    if (FSink != nullptr)
        HandToSink();
    AbandonStreaming();
}

void TExportBuffer::AbandonStreaming() noexcept
{
    FSink = nullptr;
    FSize = FPosition = FStreamed = 0;
    if (FBase != nullptr)
        FLimit = FMapped - static_cast<std::size_t>(FData - FBase); // the whole mapping again
}

void TExportBuffer::Restart(std::size_t Size)
{
    FSize = FPosition = 0;
    FStreamed = 0;
    if (FBase != nullptr)
    {
        // Front room back to its usual amount, when the mapping allows it.
        const std::size_t Front = FMapped > FrontRoom ? FrontRoom : 0;
        FData = FBase + Front;
        FLimit = FMapped - Front;
    }
    SetSize(Size);
}

void TExportBuffer::InsertFront(std::string_view Bytes)
{
    const std::size_t Count = Bytes.size();
    if (Count == 0)
        return;
    const std::size_t Front = static_cast<std::size_t>(FData - FBase);
    if (FBase != nullptr && Count <= Front)
    {
        // The data stays where it is; its start moves down into the front room.
        FData -= Count;
        FLimit += Count;
    }
    else
    {
        Reserve(FPosition + Count);
        std::memmove(FData + Count, FData, FPosition);
    }
    std::memcpy(FData, Bytes.data(), Count);
    FPosition += Count;
    if (FSize < FPosition)
        FSize = FPosition;
}
