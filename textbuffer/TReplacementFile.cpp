#include "TReplacementFile.h"

#include "Exceptions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DirectoryOf(const std::string &Path)
{
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    if (Slash == 0)
        return "/";
    return Path.substr(0, Slash);
}

std::string BaseNameOf(const std::string &Path)
{
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Follows symbolic links of the last path component (at most 40, as the kernel does);
// a dangling link resolves to where it points, so the file is created there.
std::string ResolveLinks(const std::string &Path)
{
    std::string Current = Path;
    for (int Hop = 0; Hop < 40; ++Hop)
    {
        struct stat Info{};
        if (::lstat(Current.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
            return Current;
        char Target[PATH_MAX];
        const ssize_t Length = ::readlink(Current.c_str(), Target, sizeof Target - 1);
        if (Length <= 0)
            return Current;
        const std::string Link(Target, static_cast<std::size_t>(Length));
        Current = Link[0] == '/' ? Link : DirectoryOf(Current) + "/" + Link;
    }
    return Current;
}

// A name no other save uses at the same moment: pid, time and a counter; O_EXCL
// makes sure of it.
std::string TemporaryNameFor(const std::string &Resolved, unsigned Attempt)
{
    static unsigned Counter = 0;
    char Suffix[64];
    std::snprintf(Suffix, sizeof Suffix, ".%ld.%lx.%u.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned long>(std::time(nullptr)), ++Counter + Attempt);
    return DirectoryOf(Resolved) + "/." + BaseNameOf(Resolved) + Suffix;
}

} // namespace

TReplacementFile::TReplacementFile(const std::string &FileName)
    : FFileName(FileName), FResolvedName(ResolveLinks(FileName))
{
    if (FileName.empty())
        throw EFCreateError(FFileName);
    struct stat Target{};
    const bool Exists = ::stat(FResolvedName.c_str(), &Target) == 0;
    if (Exists && S_ISDIR(Target.st_mode))
        throw EFCreateError(FFileName);
    // Saving never succeeds where writing into the file in place would be refused.
    if (Exists && ::access(FResolvedName.c_str(), W_OK) != 0)
        throw EFCreateError(FFileName);
    if (Exists && !S_ISREG(Target.st_mode))
    {
        FDirect = true;
        FTemporaryName = FResolvedName;
        FHandle = ::open(FResolvedName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (FHandle < 0)
            throw EFCreateError(FFileName);
        return;
    }
    for (unsigned Attempt = 0; Attempt < 100 && FHandle < 0; ++Attempt)
    {
        FTemporaryName = TemporaryNameFor(FResolvedName, Attempt);
        FHandle = ::open(FTemporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FHandle < 0 && errno != EEXIST)
            break;
    }
    if (FHandle < 0)
        throw EFCreateError(FFileName);
    if (Exists)
    {
        // Owner first: changing it may clear set-id bits, which the mode then restores.
        if (::fchown(FHandle, Target.st_uid, Target.st_gid) != 0)
        {
            // Only the owner may be kept by whoever may change it; the bits still are.
        }
        ::fchmod(FHandle, Target.st_mode & 07777);
    }
}

TReplacementFile::~TReplacementFile()
{
    if (!FCommitted)
        Discard();
}

void TReplacementFile::Discard()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    if (!FDirect && !FTemporaryName.empty())
        ::unlink(FTemporaryName.c_str());
}

std::size_t TReplacementFile::Read(void *, std::size_t) { return 0; }

std::size_t TReplacementFile::Write(const void *Buffer, std::size_t Count)
{
    std::size_t Done = 0;
    while (FHandle >= 0 && Done < Count)
    {
        const ssize_t Put = ::write(FHandle, static_cast<const char *>(Buffer) + Done, Count - Done);
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put <= 0)
            break;
        Done += static_cast<std::size_t>(Put);
    }
    FWritten += Done;
    StartWriteBack();
    return Done;
}

void TReplacementFile::StartWriteBack()
{
    // Hands each full stretch to the disk while the rest is still being written, so
    // the flush in Commit waits only for the last stretch instead of the whole file.
    if (FDirect || FWritten - FWriteBackStart < WriteBackStretch)
        return;
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(FHandle, static_cast<off_t>(FWriteBackStart), static_cast<off_t>(FWritten - FWriteBackStart),
                      SYNC_FILE_RANGE_WRITE);
#endif
    FWriteBackStart = FWritten;
}

std::int64_t TReplacementFile::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    return static_cast<std::int64_t>(::lseek(FHandle, static_cast<off_t>(Offset), Whence));
}

void TReplacementFile::SetSize(std::int64_t NewSize)
{
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EWriteError();
}

void TReplacementFile::Commit()
{
    if (FCommitted)
        return;
    if (FDirect)
    {
        const int Handle = FHandle;
        FHandle = -1;
        FCommitted = true;
        if (::close(Handle) != 0)
            throw EWriteError();
        return;
    }
    // The data must be on disk before the rename makes it the file, or a crash right
    // after could leave an empty file under the target's name.
    // File systems that cannot flush (EINVAL) have nothing to wait for.
    if (::fsync(FHandle) != 0 && errno != EINVAL)
        throw EWriteError(); // the destructor removes the temporary file
    const int Handle = FHandle;
    FHandle = -1;
    if (::close(Handle) != 0)
    {
        ::unlink(FTemporaryName.c_str());
        FCommitted = true;
        throw EWriteError();
    }
    if (::rename(FTemporaryName.c_str(), FResolvedName.c_str()) != 0)
    {
        ::unlink(FTemporaryName.c_str());
        FCommitted = true;
        throw EFCreateError(FFileName);
    }
    FCommitted = true;
    const int Directory = ::open(DirectoryOf(FResolvedName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Directory >= 0)
    {
        ::fsync(Directory); // makes the rename itself durable; best effort
        ::close(Directory);
    }
}
