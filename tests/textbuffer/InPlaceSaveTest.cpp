// Saving in place (a target with other hard links, of another owner, or in a folder the
// user cannot write): a copy of the old text is made and flushed before the target is
// overwritten, so that a kill at any moment leaves the target or the copy whole; a
// failed save puts the old text back; a complete one leaves no copy.

#include "textbuffer/TLineList.h"
#include "textbuffer/TReplacementFile.h"
#include "textbuffer/TTextFileWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using TestSupport::EntriesOf;

// The new text: 64-byte lines over several blocks of a whole-file save, so that a kill
// between two writes leaves a target that is neither text.
void FillNewText(TLineList &List)
{
    List.SetFileFormat(TTextFileFormat::tffUnix);
    const int Lines = static_cast<int>(3 * TTextFileWriter::WholeFileBufferSize / 64 + 1000);
    for (int I = 0; I < Lines; ++I)
        List.Add(std::string(63, static_cast<char>('a' + I % 26)));
}

std::string NewText()
{
    TLineList List;
    FillNewText(List);
    return List.GetText("\n");
}

// The old text, longer than the new one, so that a target not yet cut to length is
// torn too.
std::string OldText()
{
    std::string Text;
    for (int I = 0; Text.size() < 4 * TTextFileWriter::WholeFileBufferSize; ++I)
        Text += "old line " + std::to_string(I) + "\r\n";
    return Text;
}

// Whether the file holds Expected; a failure names the sizes (a diff of megabytes of
// text would take minutes to print).
::testing::AssertionResult Holds(const fs::path &File, const std::string &Expected)
{
    const std::string Bytes = TestSupport::ReadFileBytes(File);
    if (Bytes == Expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << File << " holds " << Bytes.size() << " other bytes than the expected "
                                         << Expected.size();
}

bool DropToNobody()
{
    const struct passwd *Nobody = ::getpwnam("nobody");
    return Nobody != nullptr && ::setgroups(0, nullptr) == 0 &&
           ::setresgid(Nobody->pw_gid, Nobody->pw_gid, Nobody->pw_gid) == 0 &&
           ::setresuid(Nobody->pw_uid, Nobody->pw_uid, Nobody->pw_uid) == 0;
}

// A target saved in place, with where its copy is expected.
struct TInPlaceCase
{
    const char *Name;
    bool OrdinaryUser; // saved as the user nobody when the tests run as root
    bool NeedsRoot;    // to set up, or to save as another user
    bool CopyBeside;   // the copy is NAME~ beside the target, else in the temporary folder
    // Makes the target holding Old in Dir and returns it.
    std::function<fs::path(const fs::path &Dir, const std::string &Old)> Make;
};

std::vector<TInPlaceCase> InPlaceCases()
{
    return {
        {"hard links", false, false, true,
         [](const fs::path &Dir, const std::string &Old) {
             TestSupport::WriteFileBytes(Dir / "target.ini", Old);
             fs::create_hard_link(Dir / "target.ini", Dir / "other.ini");
             return Dir / "target.ini";
         }},
        {"hard links, NAME~ already taken by the user's own file", false, false, false,
         [](const fs::path &Dir, const std::string &Old) {
             TestSupport::WriteFileBytes(Dir / "target.ini", Old);
             TestSupport::WriteFileBytes(Dir / "target.ini~", "the user's own copy\n");
             fs::create_hard_link(Dir / "target.ini", Dir / "other.ini");
             return Dir / "target.ini";
         }},
        {"another owner's file, 0666 in a 0777 folder", true, true, true,
         [](const fs::path &Dir, const std::string &Old) {
             TestSupport::WriteFileBytes(Dir / "target.ini", Old);
             ::chmod((Dir / "target.ini").c_str(), 0666);
             return Dir / "target.ini";
         }},
        {"a writable file in a folder the user cannot write", true, true, false,
         [](const fs::path &Dir, const std::string &Old) {
             fs::create_directory(Dir / "locked");
             TestSupport::WriteFileBytes(Dir / "locked" / "target.ini", Old);
             ::chmod((Dir / "locked" / "target.ini").c_str(), 0666);
             ::chmod((Dir / "locked").c_str(), 0555);
             return Dir / "locked" / "target.ini";
         }},
    };
}

// Saves the new text over Target in a child process that ends itself with SIGKILL
// right after in-place step KillAt (0: never). Returns the wait status.
int SaveInChild(const TInPlaceCase &Case, const fs::path &Target, const fs::path &TemporaryFolder, int KillAt)
{
    const pid_t Child = ::fork();
    if (Child < 0)
        return -1;
    if (Child == 0)
    {
        if (Case.OrdinaryUser && ::geteuid() == 0 && !DropToNobody())
            ::_exit(100);
        ::setenv("TMPDIR", TemporaryFolder.c_str(), 1);
        int Steps = 0;
        TReplacementFile::AfterInPlaceStep = [&Steps, KillAt] {
            if (++Steps == KillAt)
                ::raise(SIGKILL);
        };
        TLineList List;
        FillNewText(List);
        try
        {
            List.SaveToFile(Target.string());
        }
        catch (...)
        {
            ::_exit(2);
        }
        ::_exit(TReplacementFile::AfterInPlaceStep && Steps > 0 ? 0 : 3);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    return Status;
}

struct TCaseFolders
{
    TestSupport::TTempDir Dir;
    fs::path Temporary;
    fs::path Target;
};

void SetUpCase(const TInPlaceCase &Case, TCaseFolders &Folders, const std::string &Old)
{
    ::chmod(Folders.Dir.Path().c_str(), 0777); // the ordinary user must reach the files
    Folders.Temporary = Folders.Dir / "tmp";
    fs::create_directory(Folders.Temporary);
    ::chmod(Folders.Temporary.c_str(), 01777);
    Folders.Target = Case.Make(Folders.Dir.Path(), Old);
}

// The copies of the old text a save left: NAME~ beside the target (unless the user's
// own file holds that name) and NAME.XXXXXX~ in the temporary folder.
std::vector<fs::path> CopiesLeft(const TCaseFolders &Folders, bool UsersOwnBeside)
{
    std::vector<fs::path> Copies;
    const fs::path Beside = Folders.Target.string() + "~";
    if (!UsersOwnBeside && fs::exists(Beside))
        Copies.push_back(Beside);
    for (const std::string &Name : EntriesOf(Folders.Temporary))
        Copies.push_back(Folders.Temporary / Name);
    return Copies;
}

bool Skipped(const TInPlaceCase &Case)
{
    if (!Case.NeedsRoot || ::geteuid() == 0)
        return false;
    std::printf("[ SKIPPED  ] %s: needs root to set up\n", Case.Name);
    return true;
}

TEST(InPlaceSave, AKillAtAnyStepLeavesTheTargetOrItsCopyWhole)
{
    const std::string Old = OldText();
    const std::string New = NewText();
    for (const TInPlaceCase &Case : InPlaceCases())
    {
        SCOPED_TRACE(Case.Name);
        if (Skipped(Case))
            continue;
        const bool UsersOwnBeside = std::string(Case.Name).find("already taken") != std::string::npos;
        int KillAt = 1;
        for (;; ++KillAt)
        {
            SCOPED_TRACE("killed after step " + std::to_string(KillAt));
            ASSERT_LT(KillAt, 100) << "the save never ended";
            TCaseFolders Folders;
            SetUpCase(Case, Folders, Old);
            const std::vector<std::string> EntriesBefore = EntriesOf(Folders.Target.parent_path());
            const int Status = SaveInChild(Case, Folders.Target, Folders.Temporary, KillAt);
            const std::string Target = TestSupport::ReadFileBytes(Folders.Target);
            const std::vector<fs::path> Copies = CopiesLeft(Folders, UsersOwnBeside);
            if (UsersOwnBeside)
            {
                EXPECT_EQ(TestSupport::ReadFileBytes(Folders.Target.string() + "~"), "the user's own copy\n");
            }
            if (WIFEXITED(Status))
            {
                // No kill: the save went through and took its copy away.
                ASSERT_EQ(WEXITSTATUS(Status), 0);
                EXPECT_TRUE(Holds(Folders.Target, New));
                EXPECT_TRUE(Copies.empty());
                EXPECT_EQ(EntriesOf(Folders.Target.parent_path()), EntriesBefore);
                break;
            }
            ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL) << "status " << Status;
            ASSERT_LE(Copies.size(), 1U);
            const bool TargetWhole = Target == Old || Target == New;
            const bool CopyWhole = Copies.size() == 1 && TestSupport::ReadFileBytes(Copies[0]) == Old;
            EXPECT_TRUE(TargetWhole || CopyWhole)
                << "target of " << Target.size() << " bytes, " << Copies.size() << " copies";
            if (!Copies.empty())
            {
                EXPECT_EQ(Copies[0].parent_path() == Folders.Target.parent_path(), Case.CopyBeside) << Copies[0];
                EXPECT_EQ(fs::status(Copies[0]).permissions() & fs::perms::all,
                          fs::perms::owner_read | fs::perms::owner_write);
            }
        }
        // The copy made, filled and flushed, three or more writes, the truncation, the
        // flush and the removal.
        EXPECT_GE(KillAt, 10);
    }
}

// Makes the writer's block writes fail after Limit bytes, for the scope of the object.
class TFailingDisk
{
  public:
    explicit TFailingDisk(std::size_t Limit)
    {
        TTextFileWriter::BlockWrite = [this, Limit](TStream &Stream, const char *Data, std::size_t Count) {
            const std::size_t Room = Limit > FWritten ? Limit - FWritten : 0;
            const std::size_t Taken = Stream.Write(Data, Count < Room ? Count : Room);
            FWritten += Taken;
            return Taken;
        };
    }
    ~TFailingDisk() { TTextFileWriter::BlockWrite = TTextFileWriter::WriteThrough; }
    TFailingDisk(const TFailingDisk &) = delete;
    TFailingDisk &operator=(const TFailingDisk &) = delete;

  private:
    std::size_t FWritten = 0;
};

TEST(InPlaceSave, AFailedWritePutsTheOldTextBackAndLeavesNoCopy)
{
    const std::string Old = OldText();
    const std::size_t Block = TTextFileWriter::WholeFileBufferSize;
    for (const std::size_t Limit : {std::size_t{0}, Block / 2, Block, 2 * Block + 100})
    {
        SCOPED_TRACE("failing after " + std::to_string(Limit) + " bytes");
        TestSupport::TTempDir Dir;
        const fs::path Target = Dir / "target.ini";
        TestSupport::WriteFileBytes(Target, Old);
        fs::create_hard_link(Target, Dir / "other.ini");
        const std::vector<std::string> EntriesBefore = EntriesOf(Dir.Path());
        TLineList List;
        FillNewText(List);
        {
            TFailingDisk Disk(Limit);
            EXPECT_THROW(List.SaveToFile(Target.string()), EWriteError);
        }
        EXPECT_TRUE(Holds(Target, Old));
        EXPECT_TRUE(Holds(Dir / "other.ini", Old));
        EXPECT_EQ(EntriesOf(Dir.Path()), EntriesBefore);
    }
}

TEST(InPlaceSave, WithoutRoomForTheCopyNothingIsChanged)
{
    // A temporary folder that is a file cannot take the copy, nor can a folder whose
    // NAME~ is taken.
    TestSupport::TTempDir Dir;
    const fs::path Target = Dir / "target.ini";
    TestSupport::WriteFileBytes(Target, "old\n");
    TestSupport::WriteFileBytes(Dir / "target.ini~", "the user's own copy\n");
    TestSupport::WriteFileBytes(Dir / "not-a-folder", "");
    fs::create_hard_link(Target, Dir / "other.ini");
    const std::vector<std::string> EntriesBefore = EntriesOf(Dir.Path());
    const char *Earlier = std::getenv("TMPDIR");
    const std::string Kept = Earlier != nullptr ? Earlier : "";
    ::setenv("TMPDIR", (Dir / "not-a-folder").c_str(), 1);
    TLineList List;
    List.Add("new");
    EXPECT_THROW(List.SaveToFile(Target.string()), EFCreateError);
    if (Earlier != nullptr)
        ::setenv("TMPDIR", Kept.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(TestSupport::ReadFileBytes(Target), "old\n");
    EXPECT_EQ(TestSupport::ReadFileBytes(Dir / "target.ini~"), "the user's own copy\n");
    EXPECT_EQ(EntriesOf(Dir.Path()), EntriesBefore);
}

} // namespace
