#pragma once
// The exporter's output: a growable byte buffer with a size and a current position,
// and spare room kept in front of the data, so that text put in front of everything
// written so far (a header made after the body) usually costs no move of the body.
//
// Layout of the mapping: [front room FFront bytes][data: FLimit bytes of room]. Data()
// points at the first data byte. Invariants: FPosition <= FLimit, FSize <= FLimit.
// Only the bytes [0, max written offset) hold written data; a size raised by SetSize
// reserves room whose content is unspecified until written (nobody reads it: the
// exporter cuts the size back to the position before the buffer is used).
//
// Streaming: between StartStreaming and FinishStreaming the buffer holds at most one
// chunk; whenever a write does not fit, the bytes held go to the sink stream and the
// buffer starts again at offset 0 (a write bigger than a chunk goes straight through).
// Writes are then strictly sequential: position and size stay equal.
//
// Storage is a TGrowableMapping, so growing never copies the data, and big buffers get
// huge pages.

#include "export/TGrowableMapping.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class TStream;

class TExportBuffer
{
  public:
    // Room kept in front of the data by Restart; a header of up to this size is put in
    // front without moving the body.
    static constexpr std::size_t FrontRoom = 4096;

    TExportBuffer() = default;
    ~TExportBuffer();
    TExportBuffer(const TExportBuffer &) = delete;
    TExportBuffer &operator=(const TExportBuffer &) = delete;

    std::size_t GetSize() const { return FSize; }
    std::size_t GetPosition() const { return FPosition; }
    // Changes the size (the room is grown to match); the position is kept unless it
    // lies past the new end.
    void SetSize(std::size_t NewSize);
    // Positions past the size are clamped to it.
    void SetPosition(std::size_t NewPosition) { FPosition = NewPosition < FSize ? NewPosition : FSize; }

    // Position and size 0 and the front room back to FrontRoom, then the size set to
    // Size; keeps the mapping, whose pages are then already touched.
    void Restart(std::size_t Size);
    // Empties the buffer and gives its memory back.
    void Release();

    // Writes at the position and moves it on; the size grows to the position if needed.
    void Write(const char *Bytes, std::size_t Count)
    {
        if (Count == 0)
            return;
        if (Count > FLimit - FPosition)
        {
            WriteOverflow(Bytes, Count);
            return;
        }
        CopyBytes(FData + FPosition, Bytes, Count);
        FPosition += Count;
        if (FPosition > FSize)
            FSize = FPosition;
    }
    void Write(std::string_view Bytes) { Write(Bytes.data(), Bytes.size()); }

    // Puts Bytes in front of the first Position bytes: they move up by Bytes.size(),
    // the bytes land at offset 0 and the position moves on by their count. Uses the
    // front room when it is big enough, otherwise moves the data.
    void InsertFront(std::string_view Bytes);

    // Room for data up to offset Needed (the size does not change).
    void Reserve(std::size_t Needed);

    // Empties the buffer and sends every later write to Sink, through a buffer of
    // ChunkSize bytes (at least 1).
    void StartStreaming(TStream &Sink, std::size_t ChunkSize);
    // Hands the bytes held to the sink and leaves streaming; the buffer is then empty.
    void FinishStreaming();
    // Leaves streaming without writing anything more (after a failure); empties the
    // buffer.
    void AbandonStreaming() noexcept;
    // Bytes written since the last Restart or StartStreaming: those handed to the sink
    // plus those held (without a sink, the size).
    std::size_t GetWrittenTotal() const { return FStreamed + FSize; }

    const char *Data() const { return FData; }
    // The bytes [0, size).
    std::string_view View() const { return {FData, FSize}; }

  private:
    // memcpy without the call for the short pieces an export is made of (tokens
    // average a few bytes): overlapping word copies that stay inside both ranges.
    static void CopyBytes(char *To, const char *From, std::size_t Count)
    {
        if (Count >= 8 && Count <= 16)
        {
            std::uint64_t Head, Tail;
            std::memcpy(&Head, From, 8);
            std::memcpy(&Tail, From + Count - 8, 8);
            std::memcpy(To, &Head, 8);
            std::memcpy(To + Count - 8, &Tail, 8);
        }
        else if (Count >= 4 && Count < 8)
        {
            std::uint32_t Head, Tail;
            std::memcpy(&Head, From, 4);
            std::memcpy(&Tail, From + Count - 4, 4);
            std::memcpy(To, &Head, 4);
            std::memcpy(To + Count - 4, &Tail, 4);
        }
        else if (Count < 4)
        {
            To[0] = From[0];
            To[Count / 2] = From[Count / 2];
            To[Count - 1] = From[Count - 1];
        }
        else
            std::memcpy(To, From, Count);
    }

    void Remap(std::size_t MappedLength);
    // Write's path when the bytes do not fit: grows the buffer, or hands the bytes held
    // to the sink.
    [[gnu::noinline]] void WriteOverflow(const char *Bytes, std::size_t Count);
    void HandToSink();

    // The front room in use: FData's offset in the mapping (0 when nothing is mapped).
    std::size_t FrontUsed() const { return static_cast<std::size_t>(FData - FMapping.Begin()); }

    TGrowableMapping FMapping;
    char *FData = nullptr;  // the mapping's start + front room
    std::size_t FLimit = 0; // bytes of room from FData to the end of the mapping
    std::size_t FSize = 0;
    std::size_t FPosition = 0;
    TStream *FSink = nullptr;  // set while streaming
    std::size_t FStreamed = 0; // bytes handed to the sink
};
