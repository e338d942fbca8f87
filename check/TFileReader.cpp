#include "check/TFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t HugePage = std::size_t{2} << 20;

// Closes the descriptor when the read is over, however it ends.
struct TDescriptor
{
    int Handle;
    ~TDescriptor()
    {
        if (Handle >= 0)
            ::close(Handle);
    }
};

} // namespace

void TFileReader::Reserve(std::size_t Bytes)
{
    if (Bytes <= FCapacity)
        return;
    // At least doubled, in whole huge pages marked for the kernel's transparent huge
    // pages: first touch of a fresh block costs a fault per page, one per 2 MiB instead
    // of one per 4 KiB, and blocks are replaced rarely.
    Bytes = std::max({Bytes, FCapacity * 2, HugePage});
    Bytes = (Bytes + HugePage - 1) / HugePage * HugePage;
    // Not value-initialised: the bytes are written by read before they are looked at.
    TBuffer Grown(static_cast<char *>(std::aligned_alloc(HugePage, Bytes)));
    if (Grown == nullptr)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(Grown.get(), Bytes, MADV_HUGEPAGE); // advice only: failure changes nothing
#endif
    std::char_traits<char>::copy(Grown.get(), FBuffer.get(), FSize);
    FBuffer = std::move(Grown);
    FCapacity = Bytes;
}

TFileReader::TResult TFileReader::Read(const std::string &Path)
{
    FSize = 0;
    // Without blocking: a FIFO put in place of a listed file would wait for a writer.
    const TDescriptor File{::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat Info
    {
    };
    if (File.Handle < 0 || ::fstat(File.Handle, &Info) != 0 || S_ISDIR(Info.st_mode))
        return TResult::frCannotOpen;
    if (!S_ISREG(Info.st_mode))
        return TResult::frNotRegular;
    ::fcntl(File.Handle, F_SETFL, ::fcntl(File.Handle, F_GETFL) & ~O_NONBLOCK);
    // One byte beyond the listed size: a file still of that size fits without growing
    // the buffer, and one that has grown is still read to its end.
    Reserve(static_cast<std::size_t>(Info.st_size > 0 ? Info.st_size : 0) + 1);
    for (;;)
    {
        if (FSize == FCapacity)
            Reserve(FCapacity * 2);
        const ssize_t Got = ::read(File.Handle, FBuffer.get() + FSize, FCapacity - FSize);
        if (Got == 0)
            return TResult::frRead;
        if (Got < 0)
        {
            if (errno == EINTR)
                continue;
            FSize = 0;
            return TResult::frCannotRead;
        }
        FSize += static_cast<std::size_t>(Got);
    }
}
