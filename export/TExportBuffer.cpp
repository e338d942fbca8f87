/*
 * Keeps output in one growable mapping and, while a sink is set, uses the same memory as a fixed
 * chunk that is passed on as it fills. Reserve picks a new length and Remap rebuilds the data
 * pointer and the room from the new base. Both modes share FLimit: normally the mapping's room,
 * while streaming the chunk size, so leaving streaming has to restore it.
 */
#include "export/TExportBuffer.h"

#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace
{

constexpr std::size_t PageSize = 4096;

// Works because PageSize is a power of two: 4097 gives 8192, while 4096 stays 4096 and 0 stays 0.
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
    FMapping.Release();
    FData = nullptr;
    FLimit = FSize = FPosition = FStreamed = 0;
    FSink = nullptr;
}

void TExportBuffer::Remap(std::size_t MappedLength)
{
    // Taken before Grow, since a remap may change the base and leave FData pointing into the old
    // one.
    const std::size_t Front = FMapping.Begin() == nullptr ? FrontRoom : FrontUsed();
    FMapping.Grow(MappedLength);
    FData = FMapping.Begin() + Front;
    FLimit = FMapping.GetLength() - Front;
}

void TExportBuffer::Reserve(std::size_t Needed)
{
    const bool Mapped = FMapping.Begin() != nullptr;
    if (Mapped && Needed <= FLimit)
        return;
    const std::size_t Front = Mapped ? FrontUsed() : FrontRoom;
    if (Needed > (static_cast<std::size_t>(-1) >> 2))
        RaiseCannotGrow();
    // Grow by half at least, so that a buffer written to in small pieces is remapped
    // a logarithmic number of times.
    std::size_t Length = RoundUpToPage(Front + Needed);
    // With 8192 bytes mapped and 4096 of them in front, a need of 5000 gives 12288 by rounding up
    // 9096, and the same by half growth.
    const std::size_t Geometric = FMapping.GetLength() + FMapping.GetLength() / 2;
    if (Mapped && Length < Geometric)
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
        // Empties the chunk first, so bytes reach the sink in order. With a chunk of 10 and 7
        // held, a write of 5 sends the 7 and keeps the 5; a write of 12 sends the 7, then the 12
        // directly.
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
    // Counted after the sink took the bytes, so a throwing sink leaves the counters as they were.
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
    if (FMapping.Begin() != nullptr)
        FLimit = FMapping.GetLength() - FrontUsed(); // the whole mapping again
}

void TExportBuffer::Restart(std::size_t Size)
{
    FSize = FPosition = 0;
    FStreamed = 0;
    if (FMapping.Begin() != nullptr)
    {
        // Front room back to its usual amount, when the mapping allows it.
        const std::size_t Front = FMapping.GetLength() > FrontRoom ? FrontRoom : 0;
        FData = FMapping.Begin() + Front;
        FLimit = FMapping.GetLength() - Front;
    }
    SetSize(Size);
}

void TExportBuffer::InsertFront(std::string_view Bytes)
{
    const std::size_t Count = Bytes.size();
    if (Count == 0)
        return;
    const std::size_t Front = FrontUsed();
    if (FMapping.Begin() != nullptr && Count <= Front)
    {
        // The data stays where it is; its start moves down into the front room.
        FData -= Count;
        FLimit += Count;
    }
    else
    {
        // May move the mapping, so FData is read again afterwards; memmove copes with the two
        // ranges overlapping.
        Reserve(FPosition + Count);
        std::memmove(FData + Count, FData, FPosition);
    }
    std::memcpy(FData, Bytes.data(), Count);
    FPosition += Count;
    if (FSize < FPosition)
        FSize = FPosition;
}
