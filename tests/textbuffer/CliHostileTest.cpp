// tesvor-cli under hostile conditions: standard output that takes nothing, inputs that
// would block, and messages that tell the system's reason and the path.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Runs the tool with standard output going to OutPath, or closed when OutPath is
// empty; returns the exit status and standard error.
TestSupport::TCliResult RunWithOutput(const std::vector<std::string> &Args, const std::string &OutPath)
{
    // Only standard error is collected; Out stays empty in the result because standard output goes
    // where the test directs it.
    TestSupport::TTempDir Dir;
    const fs::path ErrPath = Dir / "err";
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        const int ErrFd = ::open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(ErrFd, 2);
        // Closing descriptor 1 leaves the tool with no standard output at all, which differs from
        // a device that is open but refuses data.
        if (OutPath.empty())
            ::close(1);
        else
            ::dup2(::open(OutPath.c_str(), O_WRONLY), 1);
        std::string Program = TESVOR_CLI_PATH;
        std::vector<std::string> Copy = Args;
        std::vector<char *> Argv{Program.data()};
        for (std::string &Arg : Copy)
            Argv.push_back(Arg.data());
        Argv.push_back(nullptr);
        ::execv(Program.c_str(), Argv.data());
        ::_exit(127);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    TestSupport::TCliResult Result;
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    Result.Err = TestSupport::ReadFileBytes(ErrPath);
    return Result;
}

TEST(CliHostile, OutputThatIsNotTakenFailsTheCommand)
{
    TestSupport::TTempDir Dir;
    std::string Text;
    // The text comes to 528,890 bytes: 22 fixed characters in each of 20,000 lines, plus 88,890
    // digits.
    for (int I = 0; I < 20000; ++I)
        Text += "Object Tank" + std::to_string(I) + " ; comment\n"; // output larger than any buffer
    const std::string In = (Dir / "in.ini").string();
    TestSupport::WriteFileBytes(In, Text);
    // Short outputs such as --version stand beside the large ones, so a failure has to be reported
    // even when the whole text would fit into a buffer.
    const std::vector<std::vector<std::string>> Commands = {
        {"lines", In},
        {"tokens", In},
        {"find", In, "Tank"},
        {"index", In},
        {"replace", In, (Dir / "out.ini").string(), "Tank", "Tonk"},
        {"check", In}, // an error per line: a block begins inside the one above
        {"defs", In},
        {"--help"},
        {"--version"},
        {"check", "--help"},
    };
    struct TOutput
    {
        const char *Name;
        std::string Path;
        const char *Reason;
    };
    // Writing to /dev/full always fails with ENOSPC, and writing to a closed descriptor with
    // EBADF; the reasons are the system's texts for these two errors.
    const std::vector<TOutput> Outputs = {{"full disk", "/dev/full", "No space left on device"},
                                          {"closed", "", "Bad file descriptor"}};
    for (const TOutput &Output : Outputs)
        for (const std::vector<std::string> &Args : Commands)
        {
            SCOPED_TRACE(Args[0] + " to " + Output.Name + " output");
            const auto Result = RunWithOutput(Args, Output.Path);
            EXPECT_EQ(Result.ExitCode, 1);
            // The whole of standard error is compared, so a message printed twice, or one more
            // message beside it, fails the test too.
            EXPECT_EQ(Result.Err, std::string("Stream write error: standard output: ") + Output.Reason + "\n");
        }
}

TEST(CliHostile, MessagesAddThePathAndTheSystemsReason)
{
    TestSupport::TTempDir Dir;
    TestSupport::WriteFileBytes(Dir / "in.ini", "a\n");
    const std::string In = (Dir / "in.ini").string();
    const std::string Fifo = (Dir / "fifo").string();
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    // The tool has to refuse it without waiting.
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    // The link's target is its own name, relative to the same folder, so resolving it never ends
    // and the system gives up with ELOOP.
    fs::create_symlink("loop", Dir / "loop");
    const std::string Loop = (Dir / "loop").string();
    struct TCase
    {
        std::vector<std::string> Args;
        std::string Err;
    };
    // Failures are provoked at each end: a target that takes no data, a target that cannot be
    // created, and inputs that are not regular files, including the one given through --keywords.
    const std::vector<TCase> Cases = {
        {{"resave", In, "/dev/full"}, "Stream write error: /dev/full: No space left on device\n"},
        {{"export", In, "/dev/full"}, "Stream write error: /dev/full: No space left on device\n"},
        {{"resave", In, Loop}, "Cannot create file " + Loop + ": Too many levels of symbolic links\n"},
        {{"lines", Fifo}, "Cannot open file " + Fifo + ": not a regular file\n"},
        {{"tokens", In, "--keywords", Fifo}, "Cannot open file " + Fifo + ": not a regular file\n"},
        {{"lines", "/dev/zero"}, "Cannot open file /dev/zero: not a regular file\n"},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Args[0] + " " + Case.Args[1] + " " + Case.Args.back());
        ::alarm(20); // a command that waits ends the test run instead of hanging it
        // A forked child does not inherit the pending alarm, so the signal ends the test process,
        // not the tool.
        const auto Result = TestSupport::RunCli(Case.Args);
        ::alarm(0);
        EXPECT_EQ(Result.ExitCode, 1);
        EXPECT_EQ(Result.Err, Case.Err);
    }
}

TEST(CliHostile, ResaveReadsFilesWhoseSizeReadsAsZero)
{
    struct stat Info
    {
    };
    // The test means something only where the file exists and its size reads as 0; elsewhere it is
    // skipped rather than passed.
    if (::stat("/proc/self/status", &Info) != 0 || Info.st_size != 0)
        GTEST_SKIP() << "/proc/self/status is not there or does not report the size 0";
    TestSupport::TTempDir Dir;
    // In the child, /proc/self is the tool's own process, so the content cannot be known
    // beforehand and only its start is checked.
    const auto Result = TestSupport::RunCli({"resave", "/proc/self/status", (Dir / "out").string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    // Searching backwards from position 0 can match only at the very start, so 0 means "begins
    // with Name:" and anything else is a mismatch.
    EXPECT_EQ(TestSupport::ReadFileBytes(Dir / "out").rfind("Name:", 0), 0u);
}

} // namespace
