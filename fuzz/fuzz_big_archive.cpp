// Fuzzes the BIGF archive reader with the input as an archive, read both from memory and
// through a file: an archive is refused with a message or read with every member inside
// its bytes, a non-empty path without NUL of at most MaxPathBytes, and a member's bytes
// read from the file equal to that slice of the input.

#include "check/TBigArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

// One in-memory file, rewritten for each input.
int MemoryFile()
{
    static const int Handle = ::memfd_create("fuzz.big", 0);
    Check(Handle >= 0);
    return Handle;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    const std::string_view Bytes(reinterpret_cast<const char *>(Data), Size);
    std::vector<TBigMember> Members;
    std::string Error;
    const bool Parsed = TBigArchive::ParseDirectory(Bytes, Bytes.size(), Members, Error);
    Check(Parsed == Error.empty());
    Check(Parsed || Members.empty());
    Check(Members.size() <= TBigArchive::MaxMembers);
    for (const TBigMember &Member : Members)
    {
        Check(Member.Offset <= Size && Member.Size <= Size - Member.Offset);
        Check(!Member.Path.empty() && Member.Path.size() <= TBigArchive::MaxPathBytes);
        Check(Member.Path.find('\0') == std::string::npos);
    }

    const int Handle = MemoryFile();
    Check(::ftruncate(Handle, 0) == 0);
    Check(::pwrite(Handle, Data, Size, 0) == static_cast<ssize_t>(Size));
    TBigArchive Archive;
    std::string DiskError;
    const bool Opened = Archive.Open("/proc/self/fd/" + std::to_string(Handle), DiskError);
    Check(Opened == Parsed && DiskError == Error);
    if (!Opened)
        return 0;
    Check(Archive.Members().size() == Members.size());
    std::string Member, Problem;
    for (std::size_t Index = 0; Index < Members.size(); ++Index)
    {
        Check(Archive.Members()[Index].Path == Members[Index].Path);
        Check(Archive.ReadMember(Index, Member, Problem));
        Check(Member == Bytes.substr(Members[Index].Offset, Members[Index].Size));
    }
    return 0;
}
