// BIGF archives: members read back byte for byte, and archives spoilt in each number
// and at each length refused with the fault named, never read outside their bytes.

#include "BigArchiveWriter.h"
#include "check/TBigArchive.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using CheckTest::BigArchiveBytes;
using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;
namespace fs = std::filesystem;

// The paths take 19, 25 and 18 bytes, so the entries (8 bytes of numbers, the path, a NUL) take
// 28, 34 and 27. With the 16-byte header the first member starts at 105, and with 39, 0 and 4
// bytes of contents the archive is 148 bytes long. The explicit length 4 keeps the leading NUL in
// the last member's bytes.
const std::vector<std::pair<std::string, std::string>> SampleFiles = {
    {"Data\\INI\\Weapon.ini", "Weapon Gun\r\n  PrimaryDamage = 10\r\nEnd\r\n"},
    {"Data\\INI\\Object\\Empty.ini", ""},
    {"Art\\Textures\\x.tga", std::string("\0\1\2\xff", 4)},
};

// Overwrites four bytes in place, so every later offset stays valid. The caller must leave at
// least four bytes after At: fewer would make the string grow, and an At past the end throws
// std::out_of_range. A value of 8 becomes 00 00 00 08.
void SetBigEndian32(std::string &Bytes, std::size_t At, std::uint32_t Value)
{
    std::string Encoded;
    CheckTest::PutBigEndian32(Encoded, Value);
    Bytes.replace(At, 4, Encoded);
}

// In the archives written here only the total size at byte 4 has this byte order. The tests also
// use it on the count at byte 8 to write a number the wrong way round.
void SetLittleEndian32(std::string &Bytes, std::size_t At, std::uint32_t Value)
{
    std::string Encoded;
    CheckTest::PutLittleEndian32(Encoded, Value);
    Bytes.replace(At, 4, Encoded);
}

TEST(BigArchive, ReadsEveryMemberBackFromDisk)
{
    TTempDir Dir;
    const std::string Path = (Dir / "INIZH.big").string();
    WriteFileBytes(Path, BigArchiveBytes(SampleFiles));

    TBigArchive Archive;
    std::string Error;
    ASSERT_TRUE(Archive.Open(Path, Error)) << Error;
    ASSERT_EQ(Archive.Members().size(), SampleFiles.size());
    // The old text shows that ReadMember replaces what the string holds. The second member is
    // empty, so a read that appended or left the string alone would fail there.
    std::string Bytes = "left over from before";
    for (std::size_t Index = 0; Index < SampleFiles.size(); ++Index)
    {
        EXPECT_EQ(Archive.Members()[Index].Path, SampleFiles[Index].first);
        std::string Problem;
        ASSERT_TRUE(Archive.ReadMember(Index, Bytes, Problem)) << Problem;
        EXPECT_EQ(Bytes, SampleFiles[Index].second) << SampleFiles[Index].first;
    }
    std::string Problem;
    // The index equal to the member count is the first one out of range, and it has to fail
    // instead of reading.
    EXPECT_FALSE(Archive.ReadMember(SampleFiles.size(), Bytes, Problem));

    // Moved, the archive still reads from the same open file.
    TBigArchive Moved = std::move(Archive);
    ASSERT_TRUE(Moved.ReadMember(0, Bytes, Problem)) << Problem;
    EXPECT_EQ(Bytes, SampleFiles[0].second);
}

// Each case spoils one thing in a good archive, so the message can be tied to that one fault.
// Every case goes through ParseDirectory in memory and then through Open on disk.
TEST(BigArchive, RefusesSpoiltArchivesWithTheFaultNamed)
{
    const std::string Good = BigArchiveBytes(SampleFiles);
    const std::size_t FirstEntry = 16;
    // The second entry starts after the header, the first entry's two numbers, its path and the
    // NUL: 16 + 8 + 19 + 1 = 44.
    const std::size_t SecondEntry = FirstEntry + 8 + SampleFiles[0].first.size() + 1;
    struct TCase
    {
        const char *Name;
        std::string Bytes;
        // A part of the expected message, looked up with find, so a case need not repeat numbers
        // that depend on the sample sizes.
        const char *Error;
    };
    std::vector<TCase> Cases;
    // Change works on a fresh copy of the good archive, so no fault carries over into the next
    // case.
    const auto Spoilt = [&](const char *Name, const char *Error, auto Change) {
        std::string Bytes = Good;
        Change(Bytes);
        Cases.push_back(TCase{Name, Bytes, Error});
    };
    Cases.push_back(TCase{"empty file", "", "too short for a BIGF archive (0 bytes)"});
    Cases.push_back(TCase{"header cut short", Good.substr(0, 15), "too short for a BIGF archive (15 bytes)"});
    Spoilt("another format", "not a BIGF archive", [](std::string &B) { B[3] = '4'; });
    // One byte more than the file holds is the smallest size that must count as truncated.
    Spoilt("archive size beyond the file", "truncated: its header gives",
           [&](std::string &B) { SetLittleEndian32(B, 4, static_cast<std::uint32_t>(Good.size() + 1)); });
    // The size 148 is hex 94. Written big-endian and read little-endian it becomes hex 94000000,
    // far more than the file holds.
    Spoilt("size written big-endian", "truncated",
           [&](std::string &B) { SetBigEndian32(B, 4, static_cast<std::uint32_t>(Good.size())); });
    Spoilt("huge count", "too many files: 4294967295", [](std::string &B) { SetBigEndian32(B, 8, 0xFFFFFFFFu); });
    // A count of 1000 needs at least 8000 bytes for the offsets and sizes alone, while the
    // directory has 89.
    Spoilt("count beyond the directory", "cannot hold 1000 files", [](std::string &B) { SetBigEndian32(B, 8, 1000); });
    // The bytes 03 00 00 00 read big-endian give hex 03000000, which is the 50331648 in the
    // message.
    Spoilt("count written little-endian", "too many files: 50331648",
           [](std::string &B) { SetLittleEndian32(B, 8, 3); });
    Spoilt("first offset beyond the file", "lies outside the archive",
           [&](std::string &B) { SetBigEndian32(B, 12, static_cast<std::uint32_t>(Good.size() + 1)); });
    Spoilt("first offset inside the header", "lies outside the archive",
           [](std::string &B) { SetBigEndian32(B, 12, 8); });
    // The directory now ends at byte 48, four bytes into the second entry, so that entry has its
    // offset but no size.
    Spoilt("directory ends in an entry", "ends inside the entry of file 2",
           [&](std::string &B) { SetBigEndian32(B, 12, static_cast<std::uint32_t>(SecondEntry + 4)); });
    // The search starts at the last path, so it finds the NUL at byte 104, the last byte of the
    // directory. Without it the path runs up to the first member's bytes with no end.
    Spoilt("path without its NUL", "path of file 3 has no ending NUL", [&](std::string &B) {
        const std::size_t Nul = B.find('\0', B.find("x.tga"));
        B[Nul] = 'x';
    });
    Spoilt("empty path", "file 1 has an empty path", [&](std::string &B) { B[FirstEntry + 8] = '\0'; });
    // The second member starts at 144, and a size of 148 takes it past the end, though the size
    // alone would fit the archive.
    Spoilt("member beyond the end", "file 2 (Data\\INI\\Object\\Empty.ini) lies beyond the end",
           [&](std::string &B) { SetBigEndian32(B, SecondEntry + 4, static_cast<std::uint32_t>(Good.size())); });
    // In 32 bits FFFFFFF0 plus 20 (hex) wraps round to 16, which looks as if it lay inside the
    // archive. The sum has to be made without wrapping for this member to be refused.
    Spoilt("offset and size that wrap around", "file 1 (Data\\INI\\Weapon.ini) lies beyond the end",
           [&](std::string &B) {
               SetBigEndian32(B, FirstEntry, 0xFFFFFFF0u);
               SetBigEndian32(B, FirstEntry + 4, 0x20u);
           });
    {
        std::string LongPath(TBigArchive::MaxPathBytes + 1, 'p');
        Cases.push_back(TCase{"path too long", BigArchiveBytes({{LongPath, "x"}}), "longer than 1024 bytes"});
    }

    TTempDir Dir;
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::vector<TBigMember> Members;
        std::string Error;
        EXPECT_FALSE(TBigArchive::ParseDirectory(Case.Bytes, Case.Bytes.size(), Members, Error));
        EXPECT_NE(Error.find(Case.Error), std::string::npos) << Error;
        // A refused directory leaves no members behind, not even those read before the fault was
        // met.
        EXPECT_TRUE(Members.empty());

        // From disk the same fault gives the same message.
        const std::string Path = (Dir / "spoilt.big").string();
        WriteFileBytes(Path, Case.Bytes);
        TBigArchive Archive;
        std::string DiskError;
        EXPECT_FALSE(Archive.Open(Path, DiskError));
        EXPECT_EQ(DiskError, Error);
        EXPECT_TRUE(Archive.Members().empty());
    }
}

// Every prefix of an archive, with its size field made to agree, is either refused or
// read with all members inside the prefix.
TEST(BigArchive, EveryCutIsRefusedOrStaysInside)
{
    const std::string Good = BigArchiveBytes(SampleFiles);
    int Accepted = 0;
    // The cuts start at 16 because anything shorter has no whole header. The size field is
    // rewritten for each cut, otherwise every one would be refused as truncated and the later
    // checks would not be reached.
    for (std::size_t Cut = 16; Cut <= Good.size(); ++Cut)
    {
        std::string Bytes = Good.substr(0, Cut);
        SetLittleEndian32(Bytes, 4, static_cast<std::uint32_t>(Cut));
        std::vector<TBigMember> Members;
        std::string Error;
        if (!TBigArchive::ParseDirectory(Bytes, Bytes.size(), Members, Error))
        {
            EXPECT_FALSE(Error.empty()) << Cut;
            continue;
        }
        ++Accepted;
        for (const TBigMember &Member : Members)
            EXPECT_LE(Member.Offset + Member.Size, Cut) << Member.Path;
    }
    // Only the whole archive holds all of its files' bytes.
    EXPECT_EQ(Accepted, 1);
}

TEST(BigArchive, OpensOnlyRegularFilesAndNoticesAShrunkArchive)
{
    TTempDir Dir;
    // Opening a FIFO for reading normally waits until a writer comes, and here none does. The
    // refusal has to come without that wait.
    const std::string Fifo = (Dir / "fifo.big").string();
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    fs::create_directory(Dir / "folder.big");
    ::alarm(20); // an open that waits ends the test run instead of hanging it
    TBigArchive Archive;
    std::string Error;
    EXPECT_FALSE(Archive.Open(Fifo, Error));
    EXPECT_EQ(Error, "not a regular file");
    EXPECT_FALSE(Archive.Open((Dir / "folder.big").string(), Error));
    EXPECT_EQ(Error, "a folder, not an archive");
    EXPECT_FALSE(Archive.Open((Dir / "missing.big").string(), Error));
    EXPECT_EQ(Error, "No such file or directory");
    ::alarm(0);

    const std::string Path = (Dir / "shrinks.big").string();
    WriteFileBytes(Path, BigArchiveBytes(SampleFiles));
    ASSERT_TRUE(Archive.Open(Path, Error)) << Error;
    // The file goes from 148 to 146 bytes after Open has read the directory. The first member, at
    // 105 to 143, is still whole, while the third, at 144 to 147, has lost its last two bytes.
    fs::resize_file(Path, fs::file_size(Path) - 2);
    std::string Bytes, Problem;
    EXPECT_TRUE(Archive.ReadMember(0, Bytes, Problem));
    EXPECT_FALSE(Archive.ReadMember(2, Bytes, Problem));
    EXPECT_EQ(Problem, "the archive ends early (it shrank after it was opened)");
    // Bytes held the first member before this call. A failed read must clear it, so that neither
    // old contents nor half a member pass for the result.
    EXPECT_TRUE(Bytes.empty());
}

} // namespace
