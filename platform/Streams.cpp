/*
 * Moves bytes to and from files and memory behind one interface. ReadBuffer and WriteBuffer are
 * built on the virtual Read and Write and turn a short count into an exception, so the derived
 * streams may report partial transfers. The file stream owns its descriptor from construction to
 * destruction and repeats system calls until the request is met, the file ends or a call fails.
 * The memory stream keeps its bytes in a realloc block, whose capacity may exceed the size and
 * whose position may lie past the end.
 */
#include "platform/Streams.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// Measures by seeking to the end, then goes back to the position saved first, so the caller's next
// read or write is not displaced.
std::int64_t TStream::GetSize()
{
    const std::int64_t Position = Seek(0, TSeekOrigin::soCurrent);
    const std::int64_t Size = Seek(0, TSeekOrigin::soEnd);
    Seek(Position, TSeekOrigin::soBeginning);
    return Size;
}

void TStream::ReadBuffer(void *Buffer, std::size_t Count)
{
    // A count of zero never reaches Read, so Buffer may then be null.
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError();
}

void TStream::WriteBuffer(const void *Buffer, std::size_t Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError();
}

TFileStream::TFileStream(const std::string &FileName, TMode Mode) : FFileName(FileName)
{
    if (Mode == fmCreate)
    {
        // Opened for writing alone, so Read on such a stream raises EReadError.
        FHandle = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0)
        {
            EFCreateError Error(FileName);
            Error.SetContext(FileName, SystemErrorText(errno));
            throw Error;
        }
        return;
    }
    // Without blocking: opening a FIFO would wait for a writer. Only a regular file is a
    // file to read; a FIFO, socket or device could block or never end.
    FHandle = ::open(FileName.c_str(), (Mode == fmOpenRead ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // From here a non-empty Reason marks a failure, whether of the open itself or of the checks on
    // the opened file.
    std::string Reason = FHandle < 0 ? SystemErrorText(errno) : std::string();
    struct stat Info = {};
    if (FHandle >= 0)
    {
        if (::fstat(FHandle, &Info) != 0)
            Reason = SystemErrorText(errno);
        else if (S_ISDIR(Info.st_mode))
            Reason = SystemErrorText(EISDIR);
        else if (!S_ISREG(Info.st_mode))
            Reason = "not a regular file";
        else
            ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
        // The destructor does not run when a constructor throws, so a rejected descriptor has to
        // be closed here. Setting it to -1 leads into the same throw as a failed open.
        if (!Reason.empty())
        {
            ::close(FHandle);
            FHandle = -1;
        }
    }
    if (FHandle < 0)
    {
        EFOpenError Error(FileName);
        Error.SetContext(FileName, Reason);
        throw Error;
    }
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

std::size_t TFileStream::Read(void *Buffer, std::size_t Count)
{
    std::size_t Done = 0;
    while (Done < Count)
    {
        // One call may deliver less than asked, so each round continues behind the bytes already
        // received. A signal that interrupts the call before any byte arrives just repeats it.
        const ssize_t Got = ::read(FHandle, static_cast<char *>(Buffer) + Done, Count - Done);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
        {
            // Not the end of the file: the caller must not take the bytes so far as all.
            EReadError Error;
            Error.SetContext(FFileName, SystemErrorText(errno));
            throw Error;
        }
        if (Got == 0)
            break;
        Done += static_cast<std::size_t>(Got);
    }
    return Done;
}

std::size_t TFileStream::Write(const void *Buffer, std::size_t Count)
{
    std::size_t Done = 0;
    while (Done < Count)
    {
        const ssize_t Put = ::write(FHandle, static_cast<const char *>(Buffer) + Done, Count - Done);
        if (Put < 0 && errno == EINTR)
            continue;
        // A failure ends the loop with a short count instead of an exception; WriteBuffer turns
        // that into EWriteError, while a direct caller of Write must compare the count.
        if (Put <= 0)
            break;
        Done += static_cast<std::size_t>(Put);
    }
    return Done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    return static_cast<std::int64_t>(::lseek(FHandle, static_cast<off_t>(Offset), Whence));
}

std::int64_t TFileStream::GetSize()
{
    struct stat Info = {};
    // Asks the system for the size without moving the file position; seeking is the fallback.
    if (::fstat(FHandle, &Info) != 0)
        return TStream::GetSize();
    return static_cast<std::int64_t>(Info.st_size);
}

void TFileStream::SetSize(std::int64_t NewSize)
{
    // The file position stays where it was, even when the file becomes shorter than that.
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EWriteError();
}

TMemoryStream::~TMemoryStream()
{
    std::free(FMemory);
}

void TMemoryStream::Clear()
{
    std::free(FMemory);
    FMemory = nullptr;
    FSize = FCapacity = FPosition = 0;
}

void TMemoryStream::Reserve(std::size_t Capacity)
{
    if (Capacity <= FCapacity)
        return;
    // A failed realloc leaves the old block valid, so FMemory is replaced only after the check and
    // the stream keeps its contents when the exception passes.
    char *Grown = static_cast<char *>(std::realloc(FMemory, Capacity));
    if (Grown == nullptr)
        throw EOutOfMemory();
    FMemory = Grown;
    FCapacity = Capacity;
}

void TMemoryStream::Grow(std::size_t Needed)
{
    if (Needed <= FCapacity)
        return;
    // Growing by half keeps a run of small writes from reallocating each time: 4096, then 6144,
    // then 9216. A larger need is met exactly.
    std::size_t NewCapacity = FCapacity < 4096 ? 4096 : FCapacity + FCapacity / 2;
    if (NewCapacity < Needed)
        NewCapacity = Needed;
    Reserve(NewCapacity);
}

std::size_t TMemoryStream::Read(void *Buffer, std::size_t Count)
{
    // Seek may have put the position past the end; without this test the unsigned subtraction
    // below would wrap to a huge count.
    if (FPosition >= FSize)
        return 0;
    if (Count > FSize - FPosition)
        Count = FSize - FPosition;
    std::memcpy(Buffer, FMemory + FPosition, Count);
    FPosition += Count;
    return Count;
}

std::size_t TMemoryStream::Write(const void *Buffer, std::size_t Count)
{
    if (Count == 0)
        return 0;
    const std::size_t End = FPosition + Count;
    if (End > FSize)
    {
        Grow(End);
        // Writing past the end fills the gap with zeros: with size 3 and position 5, two bytes
        // written clear bytes 3 and 4 and make the size 7.
        if (FPosition > FSize)
            std::memset(FMemory + FSize, 0, FPosition - FSize);
        FSize = End;
    }
    std::memcpy(FMemory + FPosition, Buffer, Count);
    FPosition = End;
    return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    std::int64_t Base = 0;
    if (Origin == TSeekOrigin::soCurrent)
        Base = static_cast<std::int64_t>(FPosition);
    else if (Origin == TSeekOrigin::soEnd)
        Base = static_cast<std::int64_t>(FSize);
    const std::int64_t Target = Base + Offset;
    // A target before the start becomes 0. One past the end is kept, and memory grows only when
    // something is written there.
    FPosition = Target < 0 ? 0 : static_cast<std::size_t>(Target);
    return static_cast<std::int64_t>(FPosition);
}

void TMemoryStream::SetSize(std::int64_t NewSize)
{
    const std::size_t Size = NewSize < 0 ? 0 : static_cast<std::size_t>(NewSize);
    // Reserves the exact size, without the spare room of Grow. Shrinking keeps the block, so
    // Capacity does not fall.
    Reserve(Size);
    if (Size > FSize)
        std::memset(FMemory + FSize, 0, Size - FSize);
    FSize = Size;
    if (FPosition > FSize)
        FPosition = FSize;
}
