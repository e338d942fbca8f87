// tesvor-cli tokens: output format, keyword choice and errors.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using TestSupport::RunCli;
using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;

TEST(CliTokens, PrintsEveryTokenWithLineOffsetLengthAndKind)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "a.ini", "Object Foo\r\n\r\n  Side = \"A b\" ; c\r\nEnd");
    const auto Result = RunCli({"tokens", (Dir / "a.ini").string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Err, "");
    EXPECT_EQ(Result.Out, "1\t0\t6\ttkKey\n"
                          "1\t6\t1\ttkSpace\n"
                          "1\t7\t3\ttkIdentifier\n"
                          "3\t0\t2\ttkSpace\n"
                          "3\t2\t4\ttkIdentifier\n"
                          "3\t6\t1\ttkSpace\n"
                          "3\t7\t1\ttkUnknown\n"
                          "3\t8\t1\ttkSpace\n"
                          "3\t9\t5\ttkString\n"
                          "3\t14\t1\ttkSpace\n"
                          "3\t15\t3\ttkComment\n"
                          "4\t0\t3\ttkKey\n");
}

// "End" turns into an identifier, so the file's list replaces the built-in one instead of adding
// to it. The lower-case "weapon" still matches "Weapon", so case does not count.
TEST(CliTokens, KeywordFileReplacesTheBuiltInKeywords)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "a.ini", "End Weapon\n");
    WriteFileBytes(Dir / "kw.dat", "weapon\r\n");
    const auto Result = RunCli({"tokens", (Dir / "a.ini").string(), "--keywords", (Dir / "kw.dat").string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out, "1\t0\t3\ttkIdentifier\n1\t3\t1\ttkSpace\n1\t4\t6\ttkKey\n");
}

// Runs Program with Args and returns its standard output (standard error discarded).
std::string RunAndRead(const std::filesystem::path &Program, std::vector<std::string> Args,
                       const std::filesystem::path &OutPath)
{
    // The child never returns into the test: execv replaces it, or, if that fails, _exit ends it
    // with 127 without flushing output buffers copied from the parent. The check on the exit
    // status then fails.
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        // Truncating matters because callers reuse one output path; rows of an earlier, longer run
        // would otherwise remain at the end.
        const int OutFd = ::open(OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int NullFd = ::open("/dev/null", O_RDWR);
        ::dup2(OutFd, 1);
        ::dup2(NullFd, 2);
        ::dup2(NullFd, 0);
        // execv takes pointers to non-const characters, hence this copy and Args passed by value.
        // Both must outlive the call.
        std::string Path = Program.string();
        std::vector<char *> Argv{Path.data()};
        for (std::string &Arg : Args)
            Argv.push_back(Arg.data());
        Argv.push_back(nullptr);
        ::execv(Path.c_str(), Argv.data());
        ::_exit(127);
    }
    // The output file is complete only once the child has ended, so the wait comes before the
    // read.
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    // The exit code means something only after a normal exit; a child killed by a signal fails
    // here too.
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    return TestSupport::ReadFileBytes(OutPath);
}

// The keyword file is looked for beside the executable itself, as an editor window
// looks beside the editor: a copy of the tool in a folder with Highlight.dat uses it.
TEST(CliTokens, KeywordFileBesideTheExecutable)
{
    TTempDir Dir;
    const auto Program = Dir / "tesvor-cli";
    std::filesystem::copy_file(TESVOR_CLI_PATH, Program);
    WriteFileBytes(Dir / "a.ini", "End Weapon\n");
    // The reverse of what a list holding only "weapon" gives, so each run shows which list was
    // used.
    const std::string Builtin = "1\t0\t3\ttkKey\n1\t3\t1\ttkSpace\n1\t4\t6\ttkIdentifier\n";
    EXPECT_EQ(RunAndRead(Program, {"tokens", (Dir / "a.ini").string()}, Dir / "out"), Builtin);

    WriteFileBytes(Dir / "Highlight.dat", "WEAPON\r\n");
    EXPECT_EQ(RunAndRead(Program, {"tokens", (Dir / "a.ini").string()}, Dir / "out"),
              "1\t0\t3\ttkIdentifier\n1\t3\t1\ttkSpace\n1\t4\t6\ttkKey\n");

    // --keywords wins over the file beside the executable.
    WriteFileBytes(Dir / "kw.dat", "end\n");
    // With "end" as the sole keyword the rows equal Builtin, while Highlight.dat would make
    // "Weapon" the key.
    EXPECT_EQ(
        RunAndRead(Program, {"tokens", (Dir / "a.ini").string(), "--keywords", (Dir / "kw.dat").string()}, Dir / "out"),
        Builtin);

    // The file has to go first, since a folder cannot be created under a name already taken.
    std::filesystem::remove(Dir / "Highlight.dat");
    std::filesystem::create_directory(Dir / "Highlight.dat");
    EXPECT_EQ(RunAndRead(Program, {"tokens", (Dir / "a.ini").string()}, Dir / "out"), Builtin)
        << "a folder named Highlight.dat is no keyword file";
}

TEST(CliTokens, CorpusFileCoversEveryLineByteForByte)
{
    TESVOR_REQUIRE_CORPUS();
    const auto Files = TestSupport::CorpusFiles();
    ASSERT_FALSE(Files.empty());
    const auto &File = Files[Files.size() / 2];
    const auto Result = RunCli({"tokens", File.string()});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
    // Sum of lengths per line, offsets gapless.
    std::istringstream Out(Result.Out);
    // Next is the offset at which the following token of the same line must start: after offset 6
    // and length 1 it is 7.
    int Line = 0, Offset = 0, Length = 0, LastLine = 0, Next = 0;
    std::string Kind;
    long long Bytes = 0;
    while (Out >> Line >> Offset >> Length >> Kind)
    {
        if (Line != LastLine)
            Next = 0;
        ASSERT_EQ(Offset, Next) << "line " << Line;
        // An empty token would pass the offset check, so it is ruled out separately.
        ASSERT_GT(Length, 0);
        ASSERT_EQ(Kind.rfind("tk", 0), 0u);
        Next = Offset + Length;
        LastLine = Line;
        Bytes += Length;
    }
    // The loop also stops at a field that does not parse; only reaching the end shows that all
    // rows were read.
    EXPECT_TRUE(Out.eof());
    EXPECT_GT(Bytes, 0);
}

// Exit code 1 stands for a file that cannot be opened, 2 for a wrong command line.
TEST(CliTokens, Errors)
{
    TTempDir Dir;
    const std::string Missing = (Dir / "missing.ini").string();
    auto Result = RunCli({"tokens", Missing});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, "");
    EXPECT_EQ(Result.Err, "Cannot open file " + Missing + ": No such file or directory\n");

    WriteFileBytes(Dir / "a.ini", "x\n");
    const std::string MissingKeywords = (Dir / "kw.dat").string();
    Result = RunCli({"tokens", (Dir / "a.ini").string(), "--keywords", MissingKeywords});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Err, "Cannot open file " + MissingKeywords + ": No such file or directory\n");

    Result = RunCli({"tokens"});
    EXPECT_EQ(Result.ExitCode, 2);
    Result = RunCli({"tokens", (Dir / "a.ini").string(), "--keywords"});
    EXPECT_EQ(Result.ExitCode, 2);
}

} // namespace
