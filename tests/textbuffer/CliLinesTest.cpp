// tesvor-cli lines and resave, through the built tool.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(CliLines, ReportsConventionAndLineCount)
{
    TestSupport::TTempDir Dir;
    struct TCase
    {
        const char *Bytes;
        const char *Out;
    };
    // A last line without a break counts, so "a\r\nb\r\nc" has 3 lines, but a final break starts
    // no further line, so "a\nb\n" has 2. In "a\r\r" the second CR ends an empty line, which also
    // makes 2. An empty file has no lines and is reported as dos.
    for (const TCase &Case :
         {TCase{"a\r\nb\r\nc", "format: dos\nlines: 3\n"}, TCase{"a\nb\n", "format: unix\nlines: 2\n"},
          TCase{"a\r\r", "format: mac\nlines: 2\n"}, TCase{"", "format: dos\nlines: 0\n"}})
    {
        SCOPED_TRACE(Case.Out);
        TestSupport::WriteFileBytes(Dir / "f.ini", Case.Bytes);
        const auto Result = TestSupport::RunCli({"lines", (Dir / "f.ini").string()});
        EXPECT_EQ(Result.ExitCode, 0);
        EXPECT_EQ(Result.Out, Case.Out);
        EXPECT_EQ(Result.Err, "");
    }
}

TEST(CliLines, ResaveWritesTheFileWithItsOwnBreaks)
{
    TestSupport::TTempDir Dir;
    // The input mixes breaks on purpose: LF after a, CR LF after b and none after c. The output
    // has CR LF after all three.
    TestSupport::WriteFileBytes(Dir / "in.ini", "a\nb\r\nc");
    // The old content is 16 bytes and the new one 9, so a target that was overwritten without
    // being cut short would show a leftover tail.
    TestSupport::WriteFileBytes(Dir / "out.ini", "previous content");
    const auto Result = TestSupport::RunCli({"resave", (Dir / "in.ini").string(), (Dir / "out.ini").string()});
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Err, "");
    EXPECT_EQ(TestSupport::ReadFileBytes(Dir / "out.ini"), "a\r\nb\r\nc\r\n");
}

TEST(CliLines, ErrorsAndUsage)
{
    TestSupport::TTempDir Dir;
    TestSupport::WriteFileBytes(Dir / "in.ini", "a\n");
    const std::string Missing = (Dir / "missing.ini").string();
    // This path goes through a regular file as if it were a folder, which the system refuses with
    // ENOTDIR.
    const std::string BadTarget = (Dir / "in.ini" / "out.ini").string();
    struct TCase
    {
        std::vector<std::string> Args;
        int ExitCode;
        std::string Err; // exact, or a prefix when it ends with "..."
    };
    // The exit codes fall into three groups: 1 when a file cannot be opened or created, 2 for a
    // wrong number of arguments, and 0 for help.
    const std::vector<TCase> Cases = {
        {{"lines", Missing}, 1, "Cannot open file " + Missing + ": No such file or directory\n"},
        {{"lines", Dir.Path().string()}, 1, "Cannot open file " + Dir.Path().string() + ": Is a directory\n"},
        {{"resave", Missing, (Dir / "out.ini").string()},
         1,
         "Cannot open file " + Missing + ": No such file or directory\n"},
        {{"resave", (Dir / "in.ini").string(), BadTarget},
         1,
         "Cannot create file " + BadTarget + ": Not a directory\n"},
        {{"lines"}, 2, "tesvor-cli lines: ..."},
        {{"lines", "a", "b"}, 2, "tesvor-cli lines: ..."},
        {{"resave", "a"}, 2, "tesvor-cli resave: ..."},
        {{"lines", "--help"}, 0, ""},
        {{"resave", "--help"}, 0, ""},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Args[0] + " with " + std::to_string(Case.Args.size() - 1) + " arguments");
        const auto Result = TestSupport::RunCli(Case.Args);
        EXPECT_EQ(Result.ExitCode, Case.ExitCode);
        if (Case.Err.size() > 3 && Case.Err.ends_with("..."))
        {
            // Dropping the three dots leaves the prefix: "tesvor-cli lines: ..." compares the
            // first 18 characters, so the rest of the wording is free to change.
            const std::string Prefix = Case.Err.substr(0, Case.Err.size() - 3);
            EXPECT_EQ(Result.Err.substr(0, Prefix.size()), Prefix);
        }
        else
        {
            EXPECT_EQ(Result.Err, Case.Err);
        }
        // The usage text goes to standard error after a mistake but to standard output when asked
        // for; in the failing cases standard output has to stay empty.
        if (Case.ExitCode == 2)
        {
            EXPECT_NE(Result.Err.find("usage: tesvor-cli " + Case.Args[0]), std::string::npos);
        }
        if (Case.ExitCode == 0)
        {
            EXPECT_NE(Result.Out.find("usage: tesvor-cli " + Case.Args[0]), std::string::npos);
        }
        else
        {
            EXPECT_EQ(Result.Out, "");
        }
    }
    // One case names this target with a missing input, so a resave that created its output before
    // opening its input would be caught here.
    EXPECT_FALSE(std::filesystem::exists(Dir / "out.ini"));
}

} // namespace
