#include "TFileReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t MinimumCapacity = std::size_t{256} << 10;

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
    // At least doubled, and never below a size most INI files fit: a fresh block costs a
    // page fault per page on first touch, so blocks are replaced rarely.
    Bytes = std::max({Bytes, FCapacity * 2, MinimumCapacity});
    // Not value-initialised: the bytes are written by read before they are looked at.
    std::unique_ptr<char[]> Grown(new char[Bytes]);
    std::char_traits<char>::copy(Grown.get(), FBuffer.get(), FSize);
    FBuffer = std::move(Grown);
    FCapacity = Bytes;
}

TFileReader::TResult TFileReader::Read(const std::string &Path)
{
    FSize = 0;
    const TDescriptor File{::open(Path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat Info
    {
    };
    if (File.Handle < 0 || ::fstat(File.Handle, &Info) != 0 || S_ISDIR(Info.st_mode))
        return TResult::frCannotOpen;
    // One byte beyond the listed size, so that reaching the end takes one read call more
    // only when the file has grown.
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
