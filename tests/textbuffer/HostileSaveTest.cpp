// Saving under hostile conditions: other names and owners of the target, folders the
// user cannot write, link loops, names near the length limit, kills during the save,
// FIFOs and descriptors as targets, a disk without room. Cases that need an ordinary
// user run in a child process that drops to the user nobody when the tests run as root.

#include "textbuffer/TLineList.h"
#include "textbuffer/TReplacementFile.h"
#include "textbuffer/TTextFileWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using TestSupport::EntriesOf;

struct stat StatOf(const fs::path &Path)
{
    struct stat Info
    {
    };
    if (::stat(Path.c_str(), &Info) != 0)
        ADD_FAILURE() << "cannot stat " << Path;
    return Info;
}

// A list whose saved form (64 bytes a line) takes several blocks of a whole-file save.
void FillSeveralBlocks(TLineList &List)
{
    List.SetFileFormat(TTextFileFormat::tffUnix);
    const int Lines = static_cast<int>(3 * TTextFileWriter::WholeFileBufferSize / 64 + 1000);
    for (int I = 0; I < Lines; ++I)
        List.Add(std::string(63, static_cast<char>('a' + I % 26)));
}

std::string SavedFormOfSeveralBlocks()
{
    TLineList List;
    FillSeveralBlocks(List);
    return List.GetText("\n");
}

// What a save in a child process ended with, as its exit status.
enum TSaveOutcome
{
    soSaved = 0,
    soCannotCreate = 1,
    soWriteError = 2,
    soOtherError = 3,
    soNoChild = 100
};

int SaveOutcome(const std::function<void()> &Save)
{
    try
    {
        Save();
        return soSaved;
    }
    catch (const EFCreateError &)
    {
        return soCannotCreate;
    }
    catch (const EWriteError &)
    {
        return soWriteError;
    }
    catch (...)
    {
        return soOtherError;
    }
}

// Runs Action in a child process, as the user nobody when this process is root (else
// as it is), and returns its exit status.
int InChildProcess(const std::function<int()> &Action, bool AsOrdinaryUser)
{
    const struct passwd *Nobody = ::getpwnam("nobody");
    const pid_t Child = ::fork();
    if (Child < 0)
        return soNoChild;
    if (Child == 0)
    {
        if (AsOrdinaryUser && ::geteuid() == 0)
        {
            if (Nobody == nullptr || ::setgroups(0, nullptr) != 0 ||
                ::setresgid(Nobody->pw_gid, Nobody->pw_gid, Nobody->pw_gid) != 0 ||
                ::setresuid(Nobody->pw_uid, Nobody->pw_uid, Nobody->pw_uid) != 0)
                ::_exit(soNoChild);
        }
        ::_exit(Action());
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : soNoChild;
}

// ---------------------------------------------------------------------------------------
// The target stays the same file: its other names, owner and group see the new text.

struct TSameFileCase
{
    const char *Name;
    bool OrdinaryUser; // saved by an ordinary user (nobody, when the tests run as root)
    bool NeedsRoot;    // the setting up needs root (another owner)
    // Makes the target in Dir and returns it; Others are further names of the file.
    std::function<fs::path(const TestSupport::TTempDir &Dir, std::vector<fs::path> &Others)> Make;
};

TEST(HostileSave, TheTargetStaysTheSameFile)
{
    const std::vector<TSameFileCase> Cases = {
        {"target with two more hard links", false, false,
         [](const TestSupport::TTempDir &Dir, std::vector<fs::path> &Others) {
             TestSupport::WriteFileBytes(Dir / "target.ini", "old\n");
             fs::create_directory(Dir / "sub");
             fs::create_hard_link(Dir / "target.ini", Dir / "second.ini");
             fs::create_hard_link(Dir / "target.ini", Dir / "sub" / "third.ini");
             Others = {Dir / "second.ini", Dir / "sub" / "third.ini"};
             return Dir / "target.ini";
         }},
        {"writable file in a folder the user cannot write", true, false,
         [](const TestSupport::TTempDir &Dir, std::vector<fs::path> &) {
             fs::create_directory(Dir / "locked");
             TestSupport::WriteFileBytes(Dir / "locked" / "target.ini", "old\n");
             ::chmod((Dir / "locked" / "target.ini").c_str(), 0666);
             ::chmod((Dir / "locked").c_str(), 0555);
             return Dir / "locked" / "target.ini";
         }},
        {"file of another owner, 0666 in a 0777 folder", true, true,
         [](const TestSupport::TTempDir &Dir, std::vector<fs::path> &) {
             fs::create_directory(Dir / "open");
             ::chmod((Dir / "open").c_str(), 0777);
             TestSupport::WriteFileBytes(Dir / "open" / "target.ini", "old\n");
             ::chmod((Dir / "open" / "target.ini").c_str(), 0666);
             return Dir / "open" / "target.ini";
         }},
        {"file of another owner saved by one who may give it away (root)", false, true,
         [](const TestSupport::TTempDir &Dir, std::vector<fs::path> &) {
             TestSupport::WriteFileBytes(Dir / "target.ini", "old\n");
             const struct passwd *Nobody = ::getpwnam("nobody");
             if (Nobody == nullptr || ::chown((Dir / "target.ini").c_str(), Nobody->pw_uid, Nobody->pw_gid) != 0)
                 ADD_FAILURE() << "cannot give the file to nobody";
             ::chmod((Dir / "target.ini").c_str(), 0640);
             return Dir / "target.ini";
         }},
    };
    const std::string Expected = SavedFormOfSeveralBlocks();
    for (const TSameFileCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        if (Case.NeedsRoot && ::geteuid() != 0)
        {
            std::printf("[ SKIPPED  ] %s: needs root to set up\n", Case.Name);
            continue;
        }
        TestSupport::TTempDir Dir;
        ::chmod(Dir.Path().c_str(), 0755); // the ordinary user must reach the files
        std::vector<fs::path> Others;
        const fs::path Target = Case.Make(Dir, Others);
        const struct stat Before = StatOf(Target);
        const std::vector<std::string> EntriesBefore = EntriesOf(Target.parent_path());

        const int Outcome = InChildProcess(
            [&] {
                TLineList List;
                FillSeveralBlocks(List);
                return SaveOutcome([&] { List.SaveToFile(Target.string()); });
            },
            Case.OrdinaryUser);

        ASSERT_EQ(Outcome, soSaved);
        EXPECT_EQ(TestSupport::ReadFileBytes(Target), Expected);
        for (const fs::path &Other : Others)
            EXPECT_EQ(TestSupport::ReadFileBytes(Other), Expected) << Other;
        const struct stat After = StatOf(Target);
        EXPECT_EQ(After.st_uid, Before.st_uid);
        EXPECT_EQ(After.st_gid, Before.st_gid);
        EXPECT_EQ(After.st_mode, Before.st_mode);
        EXPECT_EQ(After.st_nlink, Before.st_nlink);
        EXPECT_EQ(EntriesOf(Target.parent_path()), EntriesBefore) << "nothing left behind";
    }
}

// A disk that cannot hold the new text fails the save with the old text whole: writing
// in place claims the room first, before the old text is touched; a replacement fails
// its writes and leaves nothing behind. (The file size limit stands in for a full disk;
// a hard link makes the save go in place.)
TEST(HostileSave, WithoutRoomTheOldTextStaysWhole)
{
    for (const bool InPlace : {true, false})
    {
        SCOPED_TRACE(InPlace ? "in place" : "replaced");
        TestSupport::TTempDir Dir;
        const fs::path Target = Dir / "target.ini";
        const std::string Old(3000, 'o');
        TestSupport::WriteFileBytes(Target, Old);
        if (InPlace)
            fs::create_hard_link(Target, Dir / "other.ini");
        const std::vector<std::string> EntriesBefore = EntriesOf(Dir.Path());

        const int Outcome = InChildProcess(
            [&] {
                std::signal(SIGXFSZ, SIG_IGN);
                const struct rlimit Limit
                {
                    16384, 16384
                };
                if (::setrlimit(RLIMIT_FSIZE, &Limit) != 0)
                    return static_cast<int>(soNoChild);
                TLineList List;
                FillSeveralBlocks(List);
                return SaveOutcome([&] { List.SaveToFile(Target.string()); });
            },
            false);

        EXPECT_EQ(Outcome, soWriteError);
        EXPECT_EQ(TestSupport::ReadFileBytes(Target), Old);
        if (InPlace)
        {
            EXPECT_EQ(TestSupport::ReadFileBytes(Dir / "other.ini"), Old);
        }
        EXPECT_EQ(EntriesOf(Dir.Path()), EntriesBefore);
    }
}

// ---------------------------------------------------------------------------------------
// Targets that must fail at once, with nothing changed.

TEST(HostileSave, SymbolicLinkLoopsCannotBeCreated)
{
    struct TCase
    {
        const char *Name;
        std::vector<std::pair<const char *, const char *>> Links; // name, points at
    };
    const std::vector<TCase> Cases = {
        {"a link to itself", {{"a", "a"}}},
        {"two links to each other", {{"a", "b"}, {"b", "a"}}},
        {"a cycle of three", {{"a", "b"}, {"b", "c"}, {"c", "a"}}},
    };
    TLineList List;
    List.Add("new");
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TestSupport::TTempDir Dir;
        for (const auto &[Name, Target] : Case.Links)
            fs::create_symlink(Target, Dir / Name);
        const std::vector<std::string> Before = EntriesOf(Dir.Path());
        const std::string Path = (Dir / "a").string();
        try
        {
            List.SaveToFile(Path);
            ADD_FAILURE() << "saved through a link loop";
        }
        catch (const EFCreateError &Error)
        {
            EXPECT_EQ(Error.Message(), "Cannot create file " + Path); // the reason: see CliHostileTest
        }
        EXPECT_EQ(EntriesOf(Dir.Path()), Before);
        for (const auto &[Name, Target] : Case.Links)
            EXPECT_TRUE(fs::is_symlink(Dir / Name)) << Name;
    }
}

TEST(HostileSave, AFifoWithoutReaderFailsAtOnce)
{
    TestSupport::TTempDir Dir;
    const fs::path Fifo = Dir / "fifo";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    TLineList List;
    List.Add("text");
    ::alarm(20); // a save that waits for a reader ends the test run instead of hanging it
    EXPECT_THROW(List.SaveToFile(Fifo.string()), EFCreateError);
    ::alarm(0);
    EXPECT_TRUE(fs::is_fifo(Fifo));
}

// ---------------------------------------------------------------------------------------
// Names near the length limit: the temporary name is never longer than the target's.

TEST(HostileSave, TargetNamesUpToTheLongestAreSaved)
{
    const bool UnnamedBefore = TReplacementFile::UseUnnamedFiles;
    for (const bool Unnamed : {true, false})
        for (const std::size_t Length : {234u, 235u, 240u, 255u})
        {
            SCOPED_TRACE(std::string(Unnamed ? "unnamed" : "named") + " temporary file, name of " +
                         std::to_string(Length) + " bytes");
            TReplacementFile::UseUnnamedFiles = Unnamed;
            TestSupport::TTempDir Dir;
            const std::string Name(Length, 'n');
            TestSupport::WriteFileBytes(Dir / Name, "old\n");
            TLineList List;
            List.Add("new");
            EXPECT_NO_THROW(List.SaveToFile((Dir / Name).string()));
            EXPECT_EQ(TestSupport::ReadFileBytes(Dir / Name), "new\r\n");
            EXPECT_EQ(EntriesOf(Dir.Path()), std::vector<std::string>{Name});
        }
    TReplacementFile::UseUnnamedFiles = UnnamedBefore;
}

// ---------------------------------------------------------------------------------------
// A save killed part-way leaves the old file whole and nothing else.

TEST(HostileSave, KilledSavesLeaveNothingBehind)
{
    struct TCase
    {
        int Signal;
        bool Unnamed;
    };
    // A named temporary file cannot be removed on SIGKILL; the unnamed one never needs it.
    const std::vector<TCase> Cases = {
        {SIGKILL, true}, {SIGTERM, true}, {SIGINT, true}, {SIGTERM, false}, {SIGINT, false}};
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(std::string(strsignal(Case.Signal)) + (Case.Unnamed ? ", unnamed" : ", named"));
        TestSupport::TTempDir Dir;
        const fs::path Target = Dir / "target.ini";
        TestSupport::WriteFileBytes(Target, "old\n");

        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0)
        {
            TReplacementFile::UseUnnamedFiles = Case.Unnamed;
            int Blocks = 0;
            TTextFileWriter::BlockWrite = [&](TStream &Stream, const char *Data, std::size_t Count) {
                const std::size_t Written = Stream.Write(Data, Count);
                if (++Blocks == 2)
                    ::raise(Case.Signal);
                return Written;
            };
            TLineList List;
            FillSeveralBlocks(List);
            try
            {
                List.SaveToFile(Target.string());
            }
            catch (...)
            {
            }
            ::_exit(0);
        }
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Case.Signal) << "status " << Status;
        EXPECT_EQ(TestSupport::ReadFileBytes(Target), "old\n");
        EXPECT_EQ(EntriesOf(Dir.Path()), std::vector<std::string>{"target.ini"});
    }
}

// ---------------------------------------------------------------------------------------
// A descriptor as target is written through as the shell opened it.

TEST(HostileSave, DescriptorsAreWrittenThrough)
{
    TLineList List;
    List.SetFileFormat(TTextFileFormat::tffUnix);
    List.Add("new");
    for (const char *Folder : {"/dev/fd/", "/proc/self/fd/"})
    {
        SCOPED_TRACE(Folder);
        TestSupport::TTempDir Dir;
        const fs::path File = Dir / "log.txt";
        TestSupport::WriteFileBytes(File, "earlier\n");
        const ino_t Inode = StatOf(File).st_ino;
        const int Appending = ::open(File.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(Appending, 0);
        List.SaveToFile(Folder + std::to_string(Appending));
        ::close(Appending);
        EXPECT_EQ(TestSupport::ReadFileBytes(File), "earlier\nnew\n") << "appended as the descriptor was opened";
        EXPECT_EQ(StatOf(File).st_ino, Inode);
        EXPECT_EQ(EntriesOf(Dir.Path()), std::vector<std::string>{"log.txt"});

        int Pipe[2];
        ASSERT_EQ(::pipe(Pipe), 0);
        List.SaveToFile(Folder + std::to_string(Pipe[1]));
        ::close(Pipe[1]);
        char Buffer[16] = {};
        EXPECT_EQ(::read(Pipe[0], Buffer, sizeof Buffer), 4);
        EXPECT_EQ(std::string(Buffer), "new\n");
        ::close(Pipe[0]);
    }

    // /dev/stdout of a process whose output a shell sent to a file with ">>".
    TestSupport::TTempDir Dir;
    const fs::path File = Dir / "out.txt";
    TestSupport::WriteFileBytes(File, "earlier\n");
    const int Outcome = InChildProcess(
        [&] {
            const int Appending = ::open(File.c_str(), O_WRONLY | O_APPEND);
            if (Appending < 0 || ::dup2(Appending, 1) != 1)
                return static_cast<int>(soNoChild);
            return SaveOutcome([&] { List.SaveToFile("/dev/stdout"); });
        },
        false);
    EXPECT_EQ(Outcome, soSaved);
    EXPECT_EQ(TestSupport::ReadFileBytes(File), "earlier\nnew\n");
}

} // namespace
