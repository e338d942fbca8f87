// Saving replaces the target only when the new content is complete.

#include "textbuffer/TLineList.h"
#include "textbuffer/TReplacementFile.h"
#include "textbuffer/TTextFileWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using TestSupport::EntriesOf;

// At 64 bytes a line this comes to about three whole-file buffers plus 64000 bytes, so a save
// needs a fourth, partial block and a limit inside the second block is sure to be reached.
constexpr std::size_t SeveralBlocksLines = 3 * TTextFileWriter::WholeFileBufferSize / 64 + 1000;

// A list whose saved form (64 bytes a line) takes several blocks of a whole-file save.
void FillSeveralBlocks(TLineList &List)
{
    List.SetFileFormat(TTextFileFormat::tffUnix);
    for (std::size_t I = 0; I < SeveralBlocksLines; ++I)
        List.Add(std::string(63, static_cast<char>('a' + I % 26)));
}

// Makes the writer's block writes fail after Limit bytes, for the scope of the object.
class TFailingDisk
{
  public:
    // The hook is a static member of the writer, so it acts on saves made anywhere while the
    // object lives. The lambda keeps a pointer to this object, which must therefore outlive those
    // saves.
    explicit TFailingDisk(std::size_t Limit)
    {
        TTextFileWriter::BlockWrite = [this, Limit](TStream &Stream, const char *Data, std::size_t Count) {
            // The comparison comes first because the sizes are unsigned: Limit - FWritten would
            // wrap to a huge room if the limit were already passed. With a limit of one buffer
            // plus 20000, a full first block leaves room for 20000 bytes, and the second block
            // comes back short.
            const std::size_t Room = Limit > FWritten ? Limit - FWritten : 0;
            const std::size_t Taken = Stream.Write(Data, Count < Room ? Count : Room);
            FWritten += Taken;
            return Taken;
        };
    }
    // Puts back the plain write, not whatever hook was set before, so two of these objects must
    // not be nested: the end of the inner one would switch off the outer one.
    ~TFailingDisk() { TTextFileWriter::BlockWrite = TTextFileWriter::WriteThrough; }
    // A copy's destructor would reset the hook while the first object still relies on it, and the
    // lambda would go on counting in the first object.
    TFailingDisk(const TFailingDisk &) = delete;
    TFailingDisk &operator=(const TFailingDisk &) = delete;

  private:
    // Counts across blocks and across saves; it is not reset, so each failure case makes a new
    // object.
    std::size_t FWritten = 0;
};

// Error has to be named by the caller, as no argument lets it be deduced. An exception of another
// type passes through and fails the test, and an action that throws nothing gives "no error",
// which then shows up in the failed comparison.
template <typename Error> std::string MessageOf(const std::function<void()> &Action)
{
    try
    {
        Action();
    }
    catch (const Error &Caught)
    {
        return Caught.Message();
    }
    return "no error";
}

TEST(SafeSave, FailuresKeepTheOldFileAndLeaveNoTemporaryFile)
{
    TestSupport::TTempDir Dir;
    const fs::path Target = Dir / "target.ini";
    const std::string Old = "old content\r\n";
    TLineList List;
    FillSeveralBlocks(List);

    // A short write part-way: the second block is cut.
    TestSupport::WriteFileBytes(Target, Old);
    {
        // The inner scope matters: the hook is reset at its end, before the next case installs its
        // own.
        TFailingDisk Disk(TTextFileWriter::WholeFileBufferSize + 20000);
        EXPECT_EQ(MessageOf<EWriteError>([&] { List.SaveToFile(Target.string()); }), "Stream write error");
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(Target), Old);
    EXPECT_EQ(EntriesOf(Dir.Path()), (std::vector<std::string>{"target.ini"}));

    // A disk that takes nothing at all.
    {
        // With a limit of 0 the first block already comes back short, so the save fails before a
        // single byte of content is stored.
        TFailingDisk Disk(0);
        EXPECT_EQ(MessageOf<EWriteError>([&] { List.SaveToFile(Target.string()); }), "Stream write error");
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(Target), Old);
    EXPECT_EQ(EntriesOf(Dir.Path()), (std::vector<std::string>{"target.ini"}));

    // Afterwards saving works again.
    List.SaveToFile(Target.string());
    // The same list is saved after two failures, so the full size also shows that the failed saves
    // took no lines out of it.
    EXPECT_EQ(TestSupport::ReadFileBytes(Target).size(), SeveralBlocksLines * 64);
}

TEST(SafeSave, TargetsThatCannotBeCreatedAreReportedWithThePathGiven)
{
    TestSupport::TTempDir Dir;
    TestSupport::WriteFileBytes(Dir / "plain-file", "x");
    fs::create_directory(Dir / "folder");
    TestSupport::WriteFileBytes(Dir / "folder" / "inside", "kept");
    struct TCase
    {
        const char *Name;
        fs::path Target;
    };
    const std::vector<TCase> Cases = {
        {"target is a directory", Dir / "folder"},
        {"parent is a regular file", Dir / "plain-file" / "target.ini"},
        {"parent does not exist", Dir / "missing" / "target.ini"},
        {"empty path", ""},
    };
    TLineList List;
    List.Add("new");
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The message must repeat the path exactly as passed in, not a resolved or temporary name.
        // For the empty path it ends right after "file ".
        EXPECT_EQ(MessageOf<EFCreateError>([&] { List.SaveToFile(Case.Target.string()); }),
                  "Cannot create file " + Case.Target.string());
    }
    // The listing also proves that the save did not create the folder "missing" on the way to its
    // target.
    EXPECT_EQ(EntriesOf(Dir.Path()), (std::vector<std::string>{"folder", "plain-file"}));
    EXPECT_EQ(EntriesOf(Dir / "folder"), (std::vector<std::string>{"inside"}));
    EXPECT_EQ(TestSupport::ReadFileBytes(Dir / "plain-file"), "x");
}

TEST(SafeSave, PermissionsThatForbidWritingAreHonoured)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permission bits do not stop root (the cases that do not rely on them "
                        "run in TargetsThatCannotBeCreatedAreReportedWithThePathGiven)";
    TestSupport::TTempDir Dir;
    TLineList List;
    List.Add("new");

    const fs::path ReadOnlyDir = Dir / "read-only";
    fs::create_directory(ReadOnlyDir);
    TestSupport::WriteFileBytes(ReadOnlyDir / "target.ini", "old\n");
    // Read and execute without write: the files inside can still be reached and opened, but no
    // entry can be added, renamed or removed, which rules out a temporary file beside the target.
    fs::permissions(ReadOnlyDir, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string InReadOnlyDir = (ReadOnlyDir / "target.ini").string();
    // A writable file in a folder the user cannot write is saved in place.
    EXPECT_NO_THROW(List.SaveToFile(InReadOnlyDir));
    // No format was set on this list, and its lines end in CR LF here.
    EXPECT_EQ(TestSupport::ReadFileBytes(InReadOnlyDir), "new\r\n");
    // A new file there cannot be made.
    const std::string NewInReadOnlyDir = (ReadOnlyDir / "new.ini").string();
    EXPECT_EQ(MessageOf<EFCreateError>([&] { List.SaveToFile(NewInReadOnlyDir); }),
              "Cannot create file " + NewInReadOnlyDir);
    // Entries can be removed from a folder only with write permission on it, so the bits are
    // restored before the temporary folder is cleared.
    fs::permissions(ReadOnlyDir, fs::perms::owner_all);

    const fs::path ReadOnlyFile = Dir / "read-only.ini";
    TestSupport::WriteFileBytes(ReadOnlyFile, "old\n");
    fs::permissions(ReadOnlyFile, fs::perms::owner_read);
    // The folder is writable here, so the system would allow a rename over the read-only file. The
    // refusal has to come from the file's own permissions, which a rename does not consult.
    EXPECT_EQ(MessageOf<EFCreateError>([&] { List.SaveToFile(ReadOnlyFile.string()); }),
              "Cannot create file " + ReadOnlyFile.string());
    EXPECT_EQ(TestSupport::ReadFileBytes(ReadOnlyFile), "old\n");
}

TEST(SafeSave, SymbolicLinksAreWrittenThrough)
{
    TestSupport::TTempDir Dir;
    fs::create_directory(Dir / "elsewhere");
    const fs::path Real = Dir / "elsewhere" / "real.ini";
    TestSupport::WriteFileBytes(Real, "old\n");
    // A relative link is resolved from the folder that holds it, not from the working directory,
    // so the save must join "elsewhere/real.ini" to Dir.
    fs::create_symlink(fs::path("elsewhere") / "real.ini", Dir / "relative-link.ini");
    fs::create_symlink(Dir / "relative-link.ini", Dir / "link-to-link.ini"); // absolute, two hops
    // Its target does not exist yet; saving through it has to create new.ini in the other folder
    // and not a file in place of the link.
    fs::create_symlink(fs::path("elsewhere") / "new.ini", Dir / "dangling.ini");

    TLineList List;
    List.SetFileFormat(TTextFileFormat::tffUnix);
    List.Add("first");
    List.SaveToFile((Dir / "relative-link.ini").string());
    EXPECT_EQ(TestSupport::ReadFileBytes(Real), "first\n");
    // New text for the second save, so that a save which did nothing could not pass on what the
    // first one left.
    List.Put(0, "second");
    List.SaveToFile((Dir / "link-to-link.ini").string());
    EXPECT_EQ(TestSupport::ReadFileBytes(Real), "second\n");
    List.SaveToFile((Dir / "dangling.ini").string());
    EXPECT_EQ(TestSupport::ReadFileBytes(Dir / "elsewhere" / "new.ini"), "second\n");

    // is_symlink looks at the link itself without following it. A rename onto the link's own path
    // would have left a regular file here.
    EXPECT_TRUE(fs::is_symlink(Dir / "relative-link.ini"));
    EXPECT_TRUE(fs::is_symlink(Dir / "link-to-link.ini"));
    EXPECT_TRUE(fs::is_symlink(Dir / "dangling.ini"));
    // Both folders are listed, since a leftover temporary file could lie beside the link or beside
    // the real file.
    EXPECT_EQ(EntriesOf(Dir / "elsewhere"), (std::vector<std::string>{"new.ini", "real.ini"}));
    EXPECT_EQ(EntriesOf(Dir.Path()),
              (std::vector<std::string>{"dangling.ini", "elsewhere", "link-to-link.ini", "relative-link.ini"}));
}

TEST(SafeSave, PermissionBitsOfTheTargetAreKept)
{
    TestSupport::TTempDir Dir;
    TLineList List;
    List.Add("text");
    // The modes are 0640, 0704 and 0200. The last forbids reading, so the save has to work without
    // reading the old file.
    for (const fs::perms Mode : {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                                 fs::perms::owner_all | fs::perms::others_read, fs::perms::owner_write})
    {
        const fs::path Target = Dir / "kept.ini";
        TestSupport::WriteFileBytes(Target, "old");
        fs::permissions(Target, Mode);
        List.SaveToFile(Target.string());
        EXPECT_EQ(fs::status(Target).permissions(), Mode);
        // Mode 0200 would stop the read below, and the next round writes the same path again, so
        // access is opened once the mode has been checked.
        fs::permissions(Target, fs::perms::owner_all);
        EXPECT_EQ(TestSupport::ReadFileBytes(Target), "text\r\n");
    }

    // A new file gets the usual mode for new files.
    const mode_t Mask = ::umask(022);
    ::umask(Mask);
    const fs::path Fresh = Dir / "fresh.ini";
    List.SaveToFile(Fresh.string());
    struct stat Info = {};
    ASSERT_EQ(::stat(Fresh.c_str(), &Info), 0);
    // The mask 0777 strips the file type bits from st_mode. With a umask of 022 the expected mode
    // is 0644.
    EXPECT_EQ(Info.st_mode & 0777, 0666u & ~Mask);
}

TEST(SafeSave, ATargetThatIsNotARegularFileIsWrittenInPlace)
{
    TLineList List;
    List.Add("discarded");
    List.SaveToFile("/dev/null");
    // A rename over the path would have put a regular file where the device was, which a process
    // running as root could really bring about.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A writer that goes back to fill in a header (as the streamed export does) leaves a
// file as long as its furthest byte, whichever way the target is replaced.
TEST(SafeSave, WritingBackOverEarlierBytesKeepsTheLengthOfTheFurthestWrite)
{
    TestSupport::TTempDir Dir;
    for (const bool HardLinked : {false, true})
    {
        SCOPED_TRACE(HardLinked ? "in place (hard link)" : "replaced");
        const fs::path Target = Dir / (HardLinked ? "linked.html" : "plain.html");
        // The old 100 bytes are longer than the new 19, so a file written in place must also lose
        // its old tail.
        TestSupport::WriteFileBytes(Target, std::string(100, 'o'));
        if (HardLinked)
            fs::create_hard_link(Target, Dir / "other-name.html");

        TReplacementFile File(Target.string());
        File.Write("HEADER....body text", 19);
        // After the second write the position is 6 while the furthest byte written is 19. A commit
        // that cut the file at the position would keep only "header".
        ASSERT_EQ(File.Seek(0, TSeekOrigin::soBeginning), 0);
        File.Write("header", 6);
        File.Commit();
        EXPECT_EQ(TestSupport::ReadFileBytes(Target), "header....body text");
        if (HardLinked)
        {
            // Both names show the new text only if they still share one file; a rename would have
            // left the old 100 bytes under the other name.
            EXPECT_EQ(TestSupport::ReadFileBytes(Dir / "other-name.html"), "header....body text");
        }
    }
}

TEST(SafeSave, BigFilesFlushedWhileWrittenAreWholeAndAbandonedOnesLeaveNothing)
{
    // Past the size from which a second thread flushes the file while it is written:
    // committed, the file holds every byte; abandoned half-way, no file is left, and
    // the old text is kept.
    TestSupport::TTempDir Dir;
    const std::string Block(std::size_t{1} << 20, 'b');
    const std::size_t Blocks = 40;
    for (const bool HardLinked : {false, true})
        for (const bool Commit : {true, false})
        {
            SCOPED_TRACE(std::string(HardLinked ? "in place" : "replaced") + (Commit ? ", committed" : ", abandoned"));
            const fs::path Target = Dir / (HardLinked ? "linked.bin" : "plain.bin");
            TestSupport::WriteFileBytes(Target, "old");
            // The link from the committed pass is still there in the abandoned one, and creating
            // it twice would throw.
            if (HardLinked && !fs::exists(Dir / "other-name.bin"))
                fs::create_hard_link(Target, Dir / "other-name.bin");
            {
                // The scope ends before the checks, so an uncommitted file is already destroyed,
                // and its clean-up done, when the folder is read.
                TReplacementFile File(Target.string());
                for (std::size_t Index = 0; Index < Blocks; ++Index)
                {
                    std::string Piece = Block;
                    // Marks each block by its first byte, from 'A' for block 0 through 'Z' and
                    // round again to 'N' for block 39, so a lost or misplaced block is noticed.
                    Piece[0] = static_cast<char>('A' + Index % 26);
                    File.WriteBuffer(Piece.data(), Piece.size());
                    // Leaves after the piece with index 20, that is with 21 of the 40 MiB written.
                    if (!Commit && Index == Blocks / 2)
                        break;
                }
                if (Commit)
                    File.Commit();
            }
            const std::string Text = TestSupport::ReadFileBytes(Target);
            if (!Commit)
            {
                if (!HardLinked)
                {
                    EXPECT_EQ(Text, "old");
                }
                // The folder gathers files from the earlier passes, so leftovers are told by their
                // leading dot and not by a fixed list.
                for (const std::string &Name : EntriesOf(Dir.Path()))
                    EXPECT_NE(Name[0], '.') << "a temporary file was left: " << Name;
                continue;
            }
            // Has to stop the test on a mismatch, because the loop below indexes Text up to the
            // start of the last block.
            ASSERT_EQ(Text.size(), Blocks * Block.size());
            for (std::size_t Index = 0; Index < Blocks; ++Index)
                ASSERT_EQ(Text[Index * Block.size()], static_cast<char>('A' + Index % 26)) << Index;
        }
}

} // namespace
