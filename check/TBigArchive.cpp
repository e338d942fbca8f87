/*
 * Opens a BIGF archive, reads its directory into a member list and hands out member bytes on
 * request. Open reads the 16 header bytes, lets ReadHeader bound the directory, and only then
 * reads and parses that far. ParseDirectory checks the header again because it can also be called
 * on bytes alone. File reads go through ReadBytes, which holds them to the size taken at opening
 * and uses pread, so readers share the handle but no file position. A failed Open leaves no handle
 * and no members.
 */
#include "check/TBigArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t HeaderBytes = 16;
constexpr std::size_t EntryFixedBytes = 8; // offset and size

// The header mixes byte orders: the archive size is read with this function, the other numbers
// with BigEndian32. Bytes 10 01 00 00 (hex) give 272 here.
std::uint32_t LittleEndian32(const char *Bytes)
{
    const auto *Byte = reinterpret_cast<const unsigned char *>(Bytes);
    return std::uint32_t{Byte[0]} | std::uint32_t{Byte[1]} << 8 | std::uint32_t{Byte[2]} << 16 |
           std::uint32_t{Byte[3]} << 24;
}

// The first byte is the highest: 00 00 01 10 (hex) gives 272.
std::uint32_t BigEndian32(const char *Bytes)
{
    const auto *Byte = reinterpret_cast<const unsigned char *>(Bytes);
    return std::uint32_t{Byte[0]} << 24 | std::uint32_t{Byte[1]} << 16 | std::uint32_t{Byte[2]} << 8 |
           std::uint32_t{Byte[3]};
}

struct THeader
{
    std::uint32_t ArchiveSize = 0;
    std::uint32_t Count = 0;
    std::uint32_t FirstOffset = 0;
};

// The header's numbers, checked against the file's size: the directory that follows
// then lies inside the file and is at most MaxDirectoryBytes long.
bool ReadHeader(std::string_view Head, std::uint64_t FileSize, THeader &Header, std::string &Error)
{
    // Both sizes matter: Head may hold fewer bytes than the file, and the reads below go up to its
    // byte 15.
    if (FileSize < HeaderBytes || Head.size() < HeaderBytes)
    {
        Error = "too short for a BIGF archive (" + std::to_string(FileSize) + " bytes)";
        return false;
    }
    if (Head.substr(0, 4) != "BIGF")
    {
        Error = "not a BIGF archive (it does not start with BIGF)";
        return false;
    }
    Header.ArchiveSize = LittleEndian32(Head.data() + 4);
    Header.Count = BigEndian32(Head.data() + 8);
    Header.FirstOffset = BigEndian32(Head.data() + 12);
    // Only a file shorter than its header says is refused; extra bytes at the end are accepted.
    if (Header.ArchiveSize > FileSize)
    {
        Error = "truncated: its header gives " + std::to_string(Header.ArchiveSize) + " bytes, the file has " +
                std::to_string(FileSize);
        return false;
    }
    if (Header.Count > TBigArchive::MaxMembers)
    {
        Error = "too many files: " + std::to_string(Header.Count) + " (at most " +
                std::to_string(TBigArchive::MaxMembers) + ")";
        return false;
    }
    if (Header.FirstOffset < HeaderBytes || Header.FirstOffset > FileSize)
    {
        Error = "the offset of the first file (" + std::to_string(Header.FirstOffset) + ") lies outside the archive";
        return false;
    }
    // The subtraction cannot wrap, because the check above made FirstOffset at least HeaderBytes.
    if (Header.FirstOffset - HeaderBytes > TBigArchive::MaxDirectoryBytes)
    {
        Error = "its directory is too large (" + std::to_string(Header.FirstOffset - HeaderBytes) + " bytes)";
        return false;
    }
    // Each entry takes at least its two numbers and a path of one byte and its NUL.
    if (std::uint64_t{Header.Count} * (EntryFixedBytes + 2) > Header.FirstOffset - HeaderBytes)
    {
        // At 10 bytes per entry or more, a directory of 100 bytes may announce 10 files but not
        // 11.
        Error = "its directory of " + std::to_string(Header.FirstOffset - HeaderBytes) + " bytes cannot hold " +
                std::to_string(Header.Count) + " files";
        return false;
    }
    return true;
}

// Messages count files from 1, while Index starts at 0.
std::string MemberName(std::size_t Index)
{
    return "file " + std::to_string(Index + 1);
}

} // namespace

TBigArchive::~TBigArchive()
{
    Close();
}

// The source's handle becomes -1, so its destructor does not close the descriptor that now belongs
// to this object, and its ReadBytes refuses.
TBigArchive::TBigArchive(TBigArchive &&Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)), FFileSize(Other.FFileSize), FPath(std::move(Other.FPath)),
      FMembers(std::move(Other.FMembers))
{
}

TBigArchive &TBigArchive::operator=(TBigArchive &&Other) noexcept
{
    if (this != &Other)
    {
        // The descriptor held so far has to be closed before FHandle is overwritten, or it would
        // leak. The test for self-assignment keeps this from closing the very handle to be kept.
        Close();
        FHandle = std::exchange(Other.FHandle, -1);
        FFileSize = Other.FFileSize;
        FPath = std::move(Other.FPath);
        FMembers = std::move(Other.FMembers);
    }
    return *this;
}

// Can be called repeatedly, since -1 marks that nothing is open. FPath is kept, so Path() still
// names the archive after a failed Open.
void TBigArchive::Close()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    FFileSize = 0;
    FMembers.clear();
}

bool TBigArchive::ParseDirectory(std::string_view Head, std::uint64_t FileSize, std::vector<TBigMember> &Members,
                                 std::string &Error)
{
    Members.clear();
    THeader Header;
    if (!ReadHeader(Head, FileSize, Header, Error))
        return false;
    // ReadHeader compared FirstOffset with the file's size only; Head may hold less than that.
    if (Head.size() < Header.FirstOffset)
    {
        Error = "its directory is cut short";
        return false;
    }
    // Ending the view at the first file's offset keeps entries from running on into the bytes
    // after the directory.
    const std::string_view Directory = Head.substr(0, Header.FirstOffset);
    // Reserves for at most 65536 entries, so a large count alone causes no large allocation;
    // beyond that the vector grows as entries are really read.
    Members.reserve(std::min<std::uint32_t>(Header.Count, 1u << 16));
    std::size_t Position = HeaderBytes;
    for (std::size_t Index = 0; Index < Header.Count; ++Index)
    {
        // Position starts at 16 and moves only over bytes known to be there, so it never passes
        // Directory.size() and the difference cannot wrap.
        if (Directory.size() - Position < EntryFixedBytes)
        {
            Error = "its directory ends inside the entry of " + MemberName(Index);
            Members.clear();
            return false;
        }
        TBigMember Member;
        Member.Offset = BigEndian32(Directory.data() + Position);
        Member.Size = BigEndian32(Directory.data() + Position + 4);
        Position += EntryFixedBytes;
        // One byte more than the longest path: 1024 bytes and their NUL still fit, while a longer
        // path shows no NUL here and is refused without searching the rest of the directory.
        const std::string_view Rest =
            Directory.substr(Position, std::min(Directory.size() - Position, MaxPathBytes + 1));
        const std::size_t End = Rest.find('\0');
        if (End == std::string_view::npos)
        {
            Error = "the path of " + MemberName(Index) +
                    (Rest.size() > MaxPathBytes ? " is longer than " + std::to_string(MaxPathBytes) + " bytes"
                                                : std::string(" has no ending NUL inside the directory"));
            Members.clear();
            return false;
        }
        if (End == 0)
        {
            Error = MemberName(Index) + " has an empty path";
            Members.clear();
            return false;
        }
        Member.Path.assign(Rest.data(), End);
        Position += End + 1;
        // In an archive of 1000 bytes, offset 900 allows a size up to 100. An empty member at
        // offset 1000 passes too.
        if (Member.Offset > FileSize || Member.Size > FileSize - Member.Offset)
        {
            Error = MemberName(Index) + " (" + Member.Path + ") lies beyond the end of the archive: offset " +
                    std::to_string(Member.Offset) + ", size " + std::to_string(Member.Size) + ", archive " +
                    std::to_string(FileSize) + " bytes";
            Members.clear();
            return false;
        }
        Members.push_back(std::move(Member));
    }
    return true;
}

bool TBigArchive::Open(const std::string &Path, std::string &Error)
{
    Close();
    FPath = Path;
    // Without blocking: a FIFO would wait for a writer. Only a regular file is read.
    FHandle = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FHandle < 0)
    {
        Error = std::strerror(errno);
        return false;
    }
    struct stat Info
    {
    };
    // Asks the open handle and not the path, so the answer holds for the file that will be read
    // even if the path is replaced meanwhile.
    if (::fstat(FHandle, &Info) != 0 || !S_ISREG(Info.st_mode))
    {
        Error = S_ISDIR(Info.st_mode) ? "a folder, not an archive" : "not a regular file";
        Close();
        return false;
    }
    ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
    const auto FileSize = static_cast<std::uint64_t>(Info.st_size);
    FFileSize = FileSize;

    // The header first, then the directory it announces, read only once the header has
    // bounded it.
    std::string Head(static_cast<std::size_t>(std::min<std::uint64_t>(FileSize, HeaderBytes)), '\0');
    std::string Problem;
    THeader Header;
    // A file under 16 bytes gives a shorter Head, which ReadHeader then refuses with its own
    // message.
    bool Good = ReadBytes(0, Head.size(), Head, Problem) && ReadHeader(Head, FileSize, Header, Error);
    // Reads from byte 0 again because ParseDirectory counts positions from the archive's start.
    // ReadBytes resizes Head to FirstOffset, which ReadHeader has limited by now.
    if (Good)
        Good = ReadBytes(0, Header.FirstOffset, Head, Problem) && ParseDirectory(Head, FileSize, FMembers, Error);
    // Problem is filled only by a failed read and Error by a failed check, so the caller finds
    // either in Error.
    if (!Problem.empty())
        Error = Problem;
    if (!Good)
    {
        Close();
        return false;
    }
    return true;
}

bool TBigArchive::ReadMember(std::size_t Index, std::string &Bytes, std::string &Problem) const
{
    if (Index >= FMembers.size())
    {
        Problem = "no such file in the archive";
        return false;
    }
    return ReadBytes(FMembers[Index].Offset, FMembers[Index].Size, Bytes, Problem);
}

bool TBigArchive::ReadBytes(std::uint64_t Offset, std::uint64_t Size, std::string &Bytes, std::string &Problem) const
{
    // Comparing Size with what is left after Offset avoids a sum that could overflow. A closed
    // archive is refused here as well.
    if (FHandle < 0 || Offset > FFileSize || Size > FFileSize - Offset)
    {
        Problem = "outside the archive";
        Bytes.clear();
        return false;
    }
    Bytes.resize(static_cast<std::size_t>(Size));
    std::size_t Done = 0;
    while (Done < Bytes.size())
    {
        const ssize_t Got =
            ::pread(FHandle, Bytes.data() + Done, Bytes.size() - Done, static_cast<off_t>(Offset + Done));
        // A read interrupted by a signal is repeated. pread may also return fewer bytes than asked
        // for, so Done advances by what came and the loop asks for the rest.
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got <= 0)
        {
            Problem = Got < 0 ? std::string("cannot read the archive: ") + std::strerror(errno)
                              : std::string("the archive ends early (it shrank after it was opened)");
            // Cleared so that a caller never sees part of a member.
            Bytes.clear();
            return false;
        }
        Done += static_cast<std::size_t>(Got);
    }
    return true;
}
