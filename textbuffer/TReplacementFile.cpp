#include "textbuffer/TReplacementFile.h"

#include "textbuffer/PathParts.h"

#include "platform/Exceptions.h"
#include "textbuffer/ExtendedAttributes.h"
#include "textbuffer/TemporaryNames.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TReplacementFile::UseUnnamedFiles = true;
std::function<void()> TReplacementFile::AfterInPlaceStep;

namespace
{

using PathParts::DirectoryOf;

// The descriptor a path names without being a file of its own: /dev/stdout, /dev/fd/N,
// /proc/self/fd/N and the like; -1 for any other path.
int DescriptorNamedBy(const std::string &Path)
{
    if (Path == "/dev/stdin")
        return 0;
    if (Path == "/dev/stdout")
        return 1;
    if (Path == "/dev/stderr")
        return 2;
    const std::string Own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string &Folder :
         {std::string("/dev/fd/"), std::string("/proc/self/fd/"), std::string("/proc/thread-self/fd/"), Own})
    {
        if (Path.size() <= Folder.size() || Path.compare(0, Folder.size(), Folder) != 0 ||
            Path.size() - Folder.size() > 9)
            continue;
        int Descriptor = 0;
        for (std::size_t I = Folder.size(); I < Path.size(); ++I)
        {
            if (Path[I] < '0' || Path[I] > '9')
                return -1;
            Descriptor = Descriptor * 10 + (Path[I] - '0');
        }
        return Descriptor;
    }
    return -1;
}

// Follows symbolic links of the last path component, at most 40 as the kernel does; a
// dangling link resolves to where it points, so the file is created there. Loop is set
// when links remain after that. A descriptor's name stops the walk (Descriptor).
std::string ResolveLinks(const std::string &Path, bool &Loop, int &Descriptor)
{
    std::string Current = Path;
    for (int Hop = 0; Hop <= 40; ++Hop)
    {
        Descriptor = DescriptorNamedBy(Current);
        if (Descriptor >= 0)
            return Current;
        struct stat Info
        {
        };
        if (::lstat(Current.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
            return Current;
        char Target[PATH_MAX];
        const ssize_t Length = ::readlink(Current.c_str(), Target, sizeof Target - 1);
        if (Length <= 0)
            return Current;
        const std::string Link(Target, static_cast<std::size_t>(Length));
        Current = Link[0] == '/' ? Link : DirectoryOf(Current) + "/" + Link;
    }
    Loop = true;
    return Current;
}

// --- Removal of a named temporary file on SIGTERM and SIGINT --------------------------
// One save runs at a time (the editor is single-threaded); the handler removes that
// save's file, restores the earlier handling and raises the signal again.

char PendingName[PATH_MAX];
volatile std::sig_atomic_t PendingArmed = 0;
struct sigaction EarlierTerm
{
};
struct sigaction EarlierInt
{
};
bool HandlersInstalled = false;

void RemovePendingAndRaise(int Signal)
{
    if (PendingArmed)
        ::unlink(PendingName);
    PendingArmed = 0;
    ::sigaction(Signal, Signal == SIGTERM ? &EarlierTerm : &EarlierInt, nullptr);
    ::raise(Signal);
}

void ArmRemoval(const std::string &Name)
{
    if (Name.size() >= sizeof PendingName)
        return;
    std::memcpy(PendingName, Name.c_str(), Name.size() + 1);
    PendingArmed = 1;
    if (HandlersInstalled)
        return;
    struct sigaction Action
    {
    };
    Action.sa_handler = RemovePendingAndRaise;
    sigemptyset(&Action.sa_mask);
    ::sigaction(SIGTERM, &Action, &EarlierTerm);
    ::sigaction(SIGINT, &Action, &EarlierInt);
    // A process that ignores a signal is not ended by it: nothing to clean up then.
    if (EarlierTerm.sa_handler == SIG_IGN)
        ::sigaction(SIGTERM, &EarlierTerm, nullptr);
    if (EarlierInt.sa_handler == SIG_IGN)
        ::sigaction(SIGINT, &EarlierInt, nullptr);
    HandlersInstalled = true;
}

void DisarmRemoval()
{
    PendingArmed = 0;
    if (!HandlersInstalled)
        return;
    ::sigaction(SIGTERM, &EarlierTerm, nullptr);
    ::sigaction(SIGINT, &EarlierInt, nullptr);
    HandlersInstalled = false;
}

void ClearNonBlocking(int Handle)
{
    ::fcntl(Handle, F_SETFL, ::fcntl(Handle, F_GETFL) & ~O_NONBLOCK);
}

} // namespace

TReplacementFile::TReplacementFile(const std::string &FileName) : FFileName(FileName)
{
    if (FileName.empty())
        FailCreate(ENOENT);
    bool Loop = false;
    int Descriptor = -1;
    FResolvedName = ResolveLinks(FileName, Loop, Descriptor);
    if (Descriptor >= 0)
    {
        OpenDescriptor(Descriptor);
        return;
    }
    if (Loop)
        FailCreate(ELOOP);
    struct stat Target
    {
    };
    if (::stat(FResolvedName.c_str(), &Target) != 0)
    {
        if (errno != ENOENT)
            FailCreate(errno);
        TemporaryNames::RemoveLeftovers(FResolvedName);
        if (!OpenTemporary(nullptr))
            FailCreate(errno);
        return;
    }
    if (S_ISDIR(Target.st_mode))
        FailCreate(EISDIR);
    // Saving never succeeds where writing into the file in place would be refused.
    if (::faccessat(AT_FDCWD, FResolvedName.c_str(), W_OK, AT_EACCESS) != 0)
        FailCreate(errno);
    if (!S_ISREG(Target.st_mode))
    {
        OpenSpecial();
        return;
    }
    TemporaryNames::RemoveLeftovers(FResolvedName);
    if (Target.st_nlink > 1 || !OpenTemporary(&Target))
        OpenInPlace();
}

TReplacementFile::~TReplacementFile()
{
    if (!FCommitted)
        Discard();
}

// Makes the file that replaces the target (with the target's owner, group and mode
// when there is one). False, with errno set, when it cannot be made or cannot get the
// target's owner or group.
bool TReplacementFile::OpenTemporary(const struct stat *Target)
{
    FWay = TWay::twReplace;
    const std::string Directory = DirectoryOf(FResolvedName);
    if (UseUnnamedFiles)
    {
        FHandle = ::open(Directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        FUnnamed = FHandle >= 0;
        // Other failures than missing support would fail the named way just the same.
        if (FHandle < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
    }
    for (unsigned Attempt = 0; Attempt < 100 && FHandle < 0; ++Attempt)
    {
        const std::string Name = TemporaryNames::For(FResolvedName, Attempt);
        FHandle = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (FHandle >= 0)
        {
            FTemporaryName = Name;
            ArmRemoval(Name);
        }
        else if (errno != EEXIST)
            return false;
    }
    if (FHandle < 0)
        return false;
    if (Target == nullptr)
        return true;
    struct stat Made
    {
    };
    if (::fstat(FHandle, &Made) != 0 || ((Made.st_uid != Target->st_uid || Made.st_gid != Target->st_gid) &&
                                         ::fchown(FHandle, Target->st_uid, Target->st_gid) != 0))
    {
        const int Error = errno;
        Discard();
        errno = Error;
        return false;
    }
    // After the owner: changing it may clear set-id bits, which the mode restores. The
    // attributes come last, as an ACL and the mode's group bits are set together.
    ::fchmod(FHandle, Target->st_mode & 07777);
    if (!ExtendedAttributes::CopyAll(FResolvedName, FHandle))
    {
        const int Error = errno;
        Discard();
        errno = Error;
        return false;
    }
    return true;
}

void TReplacementFile::OpenInPlace()
{
    FWay = TWay::twInPlace;
    FHandle = ::open(FResolvedName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FHandle < 0)
        FailCreate(errno);
    ClearNonBlocking(FHandle);
    if (!FBackup.Make(FResolvedName))
    {
        const int Error = errno;
        ::close(FHandle);
        FHandle = -1;
        FailCreate(Error);
    }
}

void TReplacementFile::InPlaceStep()
{
    if (AfterInPlaceStep)
        AfterInPlaceStep();
}

void TReplacementFile::OpenSpecial()
{
    // Without blocking: a FIFO without a reader fails at once (ENXIO) instead of waiting.
    FWay = TWay::twDirect;
    FHandle = ::open(FResolvedName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FHandle < 0)
        FailCreate(errno);
    ClearNonBlocking(FHandle);
}

void TReplacementFile::OpenDescriptor(int Descriptor)
{
    FWay = TWay::twDirect;
    FHandle = ::fcntl(Descriptor, F_DUPFD_CLOEXEC, 0);
    if (FHandle < 0)
        FailCreate(errno);
    if ((::fcntl(FHandle, F_GETFL) & O_ACCMODE) == O_RDONLY)
    {
        ::close(FHandle);
        FHandle = -1;
        FailCreate(EBADF);
    }
}

void TReplacementFile::FailCreate(int ErrorNumber) const
{
    EFCreateError Error(FFileName);
    Error.SetContext(FFileName, SystemErrorText(ErrorNumber));
    throw Error;
}

void TReplacementFile::FailWrite(int ErrorNumber)
{
    FLastFailure = SystemErrorText(ErrorNumber);
    EWriteError Error;
    Error.SetContext(FFileName, FLastFailure);
    throw Error;
}

void TReplacementFile::Discard()
{
    FFlusher.Stop();
    // The old text goes back; the copy stays where that fails, for the user to take.
    if (FBackup.Made() && (!FTouched || (FHandle >= 0 && FBackup.Restore(FHandle))))
        FBackup.Remove();
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    if (!FTemporaryName.empty())
        ::unlink(FTemporaryName.c_str());
    FTemporaryName.clear();
    DisarmRemoval();
}

std::size_t TReplacementFile::Read(void *, std::size_t)
{
    return 0;
}

std::size_t TReplacementFile::Write(const void *Buffer, std::size_t Count)
{
    std::size_t Done = 0;
    while (FHandle >= 0 && Done < Count)
    {
        const ssize_t Put = ::write(FHandle, static_cast<const char *>(Buffer) + Done, Count - Done);
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put <= 0)
        {
            FLastFailure = SystemErrorText(Put < 0 ? errno : ENOSPC);
            break;
        }
        Done += static_cast<std::size_t>(Put);
    }
    FPosition += Done;
    FWritten = std::max(FWritten, FPosition);
    if (FWay == TWay::twInPlace)
    {
        FTouched = true;
        InPlaceStep();
    }
    StartWriteBack();
    return Done;
}

void TReplacementFile::StartWriteBack()
{
    // Hands each full stretch to the disk while the rest is still being written, so
    // the flush in Commit waits only for the last stretch instead of the whole file.
    if (FWay == TWay::twDirect || FWritten - FWriteBackStart < WriteBackStretch)
        return;
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(FHandle, static_cast<off_t>(FWriteBackStart), static_cast<off_t>(FWritten - FWriteBackStart),
                      SYNC_FILE_RANGE_WRITE);
#endif
    FWriteBackStart = FWritten;
    if (FWritten - FFlushRequestedAt >= BackgroundFlushFrom)
    {
        FFlushRequestedAt = FWritten;
        FFlusher.Request(FHandle);
    }
}

std::int64_t TReplacementFile::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t Position = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
    if (Position >= 0)
        FPosition = static_cast<std::size_t>(Position);
    return static_cast<std::int64_t>(Position);
}

void TReplacementFile::SetSize(std::int64_t NewSize)
{
    FTouched = FTouched || FWay == TWay::twInPlace;
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        FailWrite(errno);
    FWritten = static_cast<std::size_t>(NewSize);
    FWriteBackStart = std::min(FWriteBackStart, FWritten);
}

void TReplacementFile::Reserve(std::int64_t Bytes)
{
    if (FWay == TWay::twDirect || Bytes <= 0)
        return;
    // Claims the blocks (and the size) without writing them; file systems that cannot
    // (EOPNOTSUPP) are written without the claim.
    FTouched = FTouched || FWay == TWay::twInPlace;
    const int Result = ::fallocate(FHandle, 0, 0, static_cast<off_t>(Bytes));
    if (Result != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        FailWrite(errno);
}

void TReplacementFile::Commit()
{
    if (FCommitted)
        return;
    if (const int Error = FFlusher.Stop(); Error != 0)
        FailWrite(Error); // the destructor removes what was made
    if (FWay == TWay::twReplace)
        CommitReplace();
    else if (FWay == TWay::twInPlace)
        CommitInPlace();
    else
    {
        const int Handle = FHandle;
        FHandle = -1;
        FCommitted = true;
        if (::close(Handle) != 0)
            FailWrite(errno);
    }
}

void TReplacementFile::CommitInPlace()
{
    // A shorter text than before, or a reservation past the end, is cut off. Until the
    // text is on disk a failure writes the old one back (the destructor does).
    if (::ftruncate(FHandle, static_cast<off_t>(FWritten)) != 0)
        FailWrite(errno);
    InPlaceStep();
    if (::fsync(FHandle) != 0 && errno != EINVAL)
        FailWrite(errno);
    InPlaceStep();
    const int Handle = FHandle;
    FHandle = -1;
    FCommitted = true;
    const int Error = ::close(Handle) != 0 ? errno : 0;
    FBackup.Remove();
    if (Error != 0)
        FailWrite(Error);
}

void TReplacementFile::CommitReplace()
{
    // The data must be on disk before the file gets the target's name, or a crash right
    // after could leave an empty file under it. A reservation past the end is cut off
    // first. File systems that cannot flush (EINVAL) have nothing to wait for.
    if (::ftruncate(FHandle, static_cast<off_t>(FWritten)) != 0 || (::fsync(FHandle) != 0 && errno != EINVAL))
        FailWrite(errno); // the destructor removes what was made
    if (FUnnamed)
    {
        // The unnamed file gets a temporary name only now that it is complete.
        const std::string Self = "/proc/self/fd/" + std::to_string(FHandle);
        for (unsigned Attempt = 0; Attempt < 100 && FTemporaryName.empty(); ++Attempt)
        {
            const std::string Name = TemporaryNames::For(FResolvedName, Attempt);
            if (::linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(FHandle, "", AT_FDCWD, Name.c_str(), AT_EMPTY_PATH) == 0)
            {
                FTemporaryName = Name;
                ArmRemoval(Name);
            }
            else if (errno != EEXIST)
                FailCreate(errno);
        }
        if (FTemporaryName.empty())
            FailCreate(EEXIST);
    }
    const int Handle = FHandle;
    FHandle = -1;
    if (::close(Handle) != 0)
        FailWrite(errno);
    if (::rename(FTemporaryName.c_str(), FResolvedName.c_str()) != 0)
        FailCreate(errno);
    FTemporaryName.clear();
    DisarmRemoval();
    FCommitted = true;
    const int Directory = ::open(DirectoryOf(FResolvedName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Directory >= 0)
    {
        ::fsync(Directory); // makes the rename itself durable; best effort
        ::close(Directory);
    }
}
