/*
 * Makes the hidden names that saves use beside their target, and recognises them again to clear
 * away those of dead processes. For and IsTemporaryOf must agree on the format: a change to the
 * suffix in one needs the same change in the other, or RemoveLeftovers no longer finds its files.
 */
#include "textbuffer/TemporaryNames.h"

#include "textbuffer/PathParts.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using PathParts::BaseNameOf;
using PathParts::DirectoryOf;
using PathParts::LongestFileName;

// Reads a run of at least one digit of the base (10 or 16) at Position, then the dot
// that ends it; false when there is none.
bool SkipNumber(const std::string &Text, std::size_t &Position, bool Hex, long *Value)
{
    const std::size_t Start = Position;
    long Number = 0;
    while (Position < Text.size() && Position - Start < 18)
    {
        const char C = Text[Position];
        int Digit = -1;
        if (C >= '0' && C <= '9')
            Digit = C - '0';
        else if (Hex && C >= 'a' && C <= 'f')
            Digit = C - 'a' + 10;
        if (Digit < 0)
            break;
        Number = Number * (Hex ? 16 : 10) + Digit;
        ++Position;
    }
    // The run must end at a dot inside the text, so a nineteenth digit is refused here as well as
    // a name that simply stops.
    if (Position == Start || Position >= Text.size() || Text[Position] != '.')
        return false;
    ++Position;
    if (Value != nullptr)
        *Value = Number;
    return true;
}

} // namespace

namespace TemporaryNames
{

std::string For(const std::string &Target, unsigned Attempt)
{
    static unsigned Counter = 0;
    char Suffix[64];
    std::snprintf(Suffix, sizeof Suffix, ".%ld.%lx.%u.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned long>(std::time(nullptr)), ++Counter + Attempt);
    const std::string Base = BaseNameOf(Target);
    std::string Name = DirectoryOf(Target);
    Name.reserve(Name.size() + Base.size() + sizeof Suffix + 8);
    Name += "/.";
    // The leading dot, the name and the suffix must fit one folder entry together; a target name
    // that is too long is replaced as a whole, not cut.
    if (1 + Base.size() + std::char_traits<char>::length(Suffix) > LongestFileName)
        Name += "tesvor";
    else
        Name += Base;
    Name += Suffix;
    return Name;
}

bool IsTemporaryOf(const std::string &Entry, const std::string &TargetName, long &Pid)
{
    const std::size_t Prefix = 1 + TargetName.size();
    // For TargetName "a.txt" Prefix is 6, so ".a.txt.123.5f.1.tmp" must have a dot at index 6, and
    // the numbers are read from index 7. The size test comes first and keeps that index inside
    // Entry.
    if (Entry.size() <= Prefix + 1 || Entry[0] != '.' || Entry.compare(1, TargetName.size(), TargetName) != 0 ||
        Entry[Prefix] != '.')
        return false;
    std::size_t Position = Prefix + 1;
    long Found = 0;
    if (!SkipNumber(Entry, Position, false, &Found) || !SkipNumber(Entry, Position, true, nullptr) ||
        !SkipNumber(Entry, Position, false, nullptr) || Entry.compare(Position, std::string::npos, "tmp") != 0)
        return false;
    // Set only on a full match; a refused entry leaves the caller's Pid as it was.
    Pid = Found;
    return true;
}

void RemoveLeftovers(const std::string &Target)
{
    const std::string Name = BaseNameOf(Target);
    DIR *Folder = ::opendir(DirectoryOf(Target).c_str());
    if (Folder == nullptr)
        return;
    const int FolderHandle = ::dirfd(Folder);
    while (const struct dirent *Entry = ::readdir(Folder))
    {
        long Pid = 0;
        // A Pid of 0 or below would make kill address a process group instead of one process. This
        // process's own files are passed over because another save may be using them.
        if (!IsTemporaryOf(Entry->d_name, Name, Pid) || Pid <= 0 || Pid > INT_MAX || Pid == ::getpid())
            continue;
        // A process that still runs (or that this user may not signal) may be saving.
        if (::kill(static_cast<pid_t>(Pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat Info
        {
        };
        // The entry itself is examined, not what a symbolic link points at, so a link with a
        // matching name is left alone.
        if (::fstatat(FolderHandle, Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(Info.st_mode) ||
            Info.st_uid != ::geteuid())
            continue;
        ::unlinkat(FolderHandle, Entry->d_name, 0);
    }
    ::closedir(Folder);
}

} // namespace TemporaryNames
