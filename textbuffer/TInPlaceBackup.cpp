/*
 * Copies a file aside and can write that copy back over an open file. Make tries a name beside the
 * file, then the temporary folder, and CopyInto takes over the name and descriptor only once the
 * copy is flushed. Restore reads through that kept descriptor, and Remove closes it and deletes
 * the copy. Destroying the object only closes the descriptor, so a copy not removed stays on disk.
 */
#include "textbuffer/TInPlaceBackup.h"

#include "textbuffer/PathParts.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

using PathParts::BaseNameOf;
using PathParts::DirectoryOf;
using PathParts::LongestFileName;

std::string TemporaryFolder()
{
    const char *Folder = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, since it would depend on the current folder.
    return Folder != nullptr && Folder[0] == '/' ? Folder : "/tmp";
}

// Copies every byte from Source (from its start) to Target (at its start); false with
// errno set on failure.
bool CopyBytes(int Source, int Target)
{
    loff_t In = 0;
    loff_t Out = 0;
    for (;;)
    {
        // The call advances In and Out itself and leaves both descriptors' own positions alone.
        const ssize_t Copied = ::copy_file_range(Source, &In, Target, &Out, std::size_t{1} << 30, 0);
        if (Copied == 0)
            return true;
        if (Copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        break; // not between these files: copy through a buffer
    }
    std::vector<char> Buffer(std::size_t{1} << 20);
    for (;;)
    {
        // In and Out still say how far the kernel's copy came, so this loop goes on from there.
        const ssize_t Got = ::pread(Source, Buffer.data(), Buffer.size(), In);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            return false;
        if (Got == 0)
            return true;
        In += Got;
        for (ssize_t Done = 0; Done < Got;)
        {
            // A write may be short: if 600,000 of 1,048,576 bytes are taken, the next round writes
            // the other 448,576.
            const ssize_t Put = ::pwrite(Target, Buffer.data() + Done, static_cast<std::size_t>(Got - Done), Out);
            if (Put < 0 && errno == EINTR)
                continue;
            if (Put <= 0)
            {
                // A write of 0 bytes sets no errno, so one is supplied for the caller.
                if (Put == 0)
                    errno = ENOSPC;
                return false;
            }
            Done += Put;
            Out += Put;
        }
    }
}

bool Flush(int Handle)
{
    // EINVAL means that this kind of file can't be synced, which is not held against the copy.
    return ::fsync(Handle) == 0 || errno == EINVAL;
}

} // namespace

TInPlaceBackup::~TInPlaceBackup()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

bool TInPlaceBackup::Make(const std::string &Path)
{
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO.
    const int Source = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Source < 0)
        return false;
    const std::string Base = BaseNameOf(Path);
    int Error = 0;
    // Beside the file first; its name must be new, so that no earlier copy is lost.
    if (Base.size() < LongestFileName)
    {
        // The length test leaves room for the tilde: a name of 254 bytes becomes 255.
        const std::string Beside = DirectoryOf(Path) + "/" + Base + "~";
        const int Copy = ::open(Beside.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Copy >= 0 && CopyInto(Source, Beside, Copy))
        {
            const int Folder = ::open(DirectoryOf(Path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (Folder >= 0)
            {
                ::fsync(Folder); // makes the copy's name durable too; best effort
                ::close(Folder);
            }
            ::close(Source);
            return true;
        }
        Error = errno;
    }
    // The suffix takes 8 bytes, so the name is cut to 247 to stay within 255.
    std::string Template = TemporaryFolder() + "/" + Base.substr(0, LongestFileName - 8) + ".XXXXXX~";
    // The 1 is the length of the tilde after the Xs. The chosen name is written into Template,
    // which CopyInto then keeps.
    const int Copy = ::mkostemps(Template.data(), 1, O_CLOEXEC);
    const bool Done = Copy >= 0 && CopyInto(Source, Template, Copy);
    if (!Done)
        Error = errno;
    ::close(Source);
    errno = Error;
    return Done;
}

bool TInPlaceBackup::CopyInto(int Source, const std::string &Name, int Target)
{
    Step(); // the copy exists, still empty
    if (CopyBytes(Source, Target))
    {
        Step();
        if (Flush(Target))
        {
            Step();
            FName = Name;
            FHandle = Target;
            return true;
        }
    }
    // close and unlink may change errno, so the cause of the failure is saved around them.
    const int Error = errno;
    ::close(Target);
    ::unlink(Name.c_str());
    errno = Error;
    return false;
}

bool TInPlaceBackup::Restore(int Handle)
{
    if (FHandle < 0)
        return false;
    struct stat Info
    {
    };
    // The cut comes after the copy and removes what a longer file has left: 100 bytes restored
    // over 250 leave 100.
    if (::fstat(FHandle, &Info) != 0 || !CopyBytes(FHandle, Handle) || ::ftruncate(Handle, Info.st_size) != 0 ||
        !Flush(Handle))
        return false;
    return true;
}

void TInPlaceBackup::Remove()
{
    if (FHandle >= 0)
        ::close(FHandle);
    // With the handle and name reset, a second call or the destructor can't close a descriptor
    // number that has since been reused.
    FHandle = -1;
    if (!FName.empty())
        ::unlink(FName.c_str());
    FName.clear();
    Step();
}
