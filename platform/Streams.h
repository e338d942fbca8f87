#pragma once
// Byte streams: the abstract stream, a file stream on a POSIX descriptor and a
// growable memory stream.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TSeekOrigin
{
    soBeginning,
    soCurrent,
    soEnd
};

class TStream
{
  public:
    virtual ~TStream() = default;

    // Read up to Count bytes; returns how many were read.
    virtual std::size_t Read(void *Buffer, std::size_t Count) = 0;
    // Write up to Count bytes; returns how many were written.
    virtual std::size_t Write(const void *Buffer, std::size_t Count) = 0;
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

    virtual std::int64_t GetSize();
    virtual void SetSize(std::int64_t NewSize) = 0;
    std::int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::int64_t Position) { Seek(Position, TSeekOrigin::soBeginning); }

    // Whole transfers: a short read raises EReadError, a short write EWriteError.
    void ReadBuffer(void *Buffer, std::size_t Count);
    void WriteBuffer(const void *Buffer, std::size_t Count);
};

// A stream on an open file. Open modes follow the platform's: fmOpenRead opens an
// existing file for reading without denying others anything; fmCreate creates or
// empties the file for writing.
class TFileStream : public TStream
{
  public:
    enum TMode
    {
        fmOpenRead,
        fmOpenReadWrite,
        fmCreate
    };

    // Raises EFOpenError ("Cannot open file %s") or, for fmCreate, EFCreateError. The
    // open modes take regular files only, and never wait: a FIFO, socket or device
    // fails at once.
    TFileStream(const std::string &FileName, TMode Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream &) = delete;
    TFileStream &operator=(const TFileStream &) = delete;

    // Stops early only at the end of the file; a failure of the system raises EReadError.
    std::size_t Read(void *Buffer, std::size_t Count) override;
    std::size_t Write(const void *Buffer, std::size_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t GetSize() override;
    void SetSize(std::int64_t NewSize) override;

    int Handle() const { return FHandle; }
    const std::string &FileName() const { return FFileName; }

  private:
    std::string FFileName;
    int FHandle = -1;
};

// A growable block of memory with a size and a current position.
class TMemoryStream : public TStream
{
  public:
    TMemoryStream() = default;
    ~TMemoryStream() override;
    TMemoryStream(const TMemoryStream &) = delete;
    TMemoryStream &operator=(const TMemoryStream &) = delete;

    std::size_t Read(void *Buffer, std::size_t Count) override;
    std::size_t Write(const void *Buffer, std::size_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t GetSize() override { return static_cast<std::int64_t>(FSize); }
    // Changes the size; the position is kept unless it lies past the new end.
    void SetSize(std::int64_t NewSize) override;

    // Makes room for at least Capacity bytes without changing the size.
    void Reserve(std::size_t Capacity);
    std::size_t Capacity() const { return FCapacity; }

    char *Memory() { return FMemory; }
    const char *Memory() const { return FMemory; }
    std::string_view View() const { return {FMemory, FSize}; }
    void Clear();

  private:
    void Grow(std::size_t Needed);
    char *FMemory = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
    std::size_t FPosition = 0;
};
