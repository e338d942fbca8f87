// tesvor-cli replace: a replace-all over a whole file, written with the file's line breaks.

#include "PlainSearch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using TestSupport::RunCli;

// Runs the command-line tool's replace command and checks the printed count, the bytes of the
// output file and the exit code. The table cases put small contents through it and also compare
// the input file afterwards; the corpus test builds the expected bytes itself from the positions
// of PlainSearch::FindAll. For that it first runs a replacement that finds nothing, whose output
// serves as the text to search.
struct TCliReplaceCase
{
    const char *Name;
    std::string Content;
    std::vector<std::string> Args; // after IN OUT
    // What the command prints, line feed included.
    std::string Count;
    std::string Expected;
};

TEST(CliReplace, ReplacesEveryMatchAndKeepsTheLineBreaks)
{
    // Inserted text is not searched again: "a a\naa\n" with "a" by "aa" has 4 matches and becomes
    // "aa aa\naaaa\n". An empty search text is no error here: it counts 0 and the content is
    // written unchanged.
    const std::vector<TCliReplaceCase> Cases = {
        {"CR LF, case ignored",
         "Object Tank\r\n  Weapon = TankGun tank\r\nEnd\r\n",
         {"tank", "Panzer"},
         "3\n",
         "Object Panzer\r\n  Weapon = PanzerGun Panzer\r\nEnd\r\n"},
        {"LF, match case and whole words",
         "Object Tank\n  Weapon = TankGun tank\nEnd\n",
         {"--match-case", "tank", "Panzer", "--whole-word"},
         "1\n",
         "Object Tank\n  Weapon = TankGun Panzer\nEnd\n"},
        {"replacement containing the search text", "a a\naa\n", {"a", "aa"}, "4\n", "aa aa\naaaa\n"},
        {"empty replacement", "ab-ab\nab\n", {"ab", ""}, "3\n", "-\n\n"},
        {"nothing found", "abc\r\n", {"x", "y"}, "0\n", "abc\r\n"},
        {"empty search text", "abc\n", {"", "y"}, "0\n", "abc\n"},
    };
    TestSupport::TTempDir Dir;
    for (const TCliReplaceCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const auto In = Dir / "in.ini";
        const auto Out = Dir / "out.ini";
        TestSupport::WriteFileBytes(In, Case.Content);
        std::vector<std::string> Args = {"replace", In.string(), Out.string()};
        Args.insert(Args.end(), Case.Args.begin(), Case.Args.end());
        const TestSupport::TCliResult Result = RunCli(Args);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_EQ(Result.Out, Case.Count);
        EXPECT_EQ(TestSupport::ReadFileBytes(Out), Case.Expected);
        EXPECT_EQ(TestSupport::ReadFileBytes(In), Case.Content); // the input stays
    }
    // The replacement argument is missing, which gives status 2; to delete matches it has to be
    // passed as an empty argument, as in the table.
    EXPECT_EQ(RunCli({"replace", (Dir / "in.ini").string(), (Dir / "out.ini").string(), "a"}).ExitCode, 2);
    const TestSupport::TCliResult Missing =
        RunCli({"replace", (Dir / "none.ini").string(), (Dir / "out.ini").string(), "a", "b"});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_NE(Missing.Err.find("Cannot open file"), std::string::npos) << Missing.Err;
}

// A file written back unchanged (nothing found) is the reference: replacing in it a
// pattern without line-break bytes gives the same as replacing in its bytes as a whole.
TEST(CliReplace, CorpusFilesEqualAPlainReplaceOverTheWholeFile)
{
    TESVOR_REQUIRE_CORPUS();
    const auto Files = TestSupport::CorpusFiles();
    TestSupport::TTempDir Dir;
    int Total = 0;
    for (std::size_t I = 0; I < Files.size(); I += 20)
    {
        const auto Unchanged = Dir / "unchanged.ini";
        const auto Replaced = Dir / "replaced.ini";
        // The count 0 proves that the byte 1 does not occur in the file, so the output can differ
        // from the input only by what reading and writing do to it.
        ASSERT_EQ(RunCli({"replace", Files[I].string(), Unchanged.string(), "\x01", "x"}).Out, "0\n");
        const std::string Bytes = TestSupport::ReadFileBytes(Unchanged);
        for (const bool WholeWord : {false, true})
        {
            std::vector<std::string> Args = {"replace", Files[I].string(), Replaced.string(), "weapon", "Arm_"};
            if (WholeWord)
                Args.push_back("--whole-word");
            const TestSupport::TCliResult Result = RunCli(Args);
            ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
            std::string Expected;
            std::size_t Copied = 0;
            const std::vector<int> Matches = PlainSearch::FindAll(Bytes, "weapon", false, WholeWord);
            for (int Position : Matches)
            {
                // Positions are one-based, and Copied is the zero-based index of the first byte
                // not yet taken over. A match at 3 copies bytes 0 and 1, adds "Arm_" and sets
                // Copied to 2 + 6 = 8, 6 being the length of "weapon".
                Expected += Bytes.substr(Copied, static_cast<std::size_t>(Position - 1) - Copied) + "Arm_";
                Copied = static_cast<std::size_t>(Position - 1) + 6;
            }
            Expected += Bytes.substr(Copied);
            EXPECT_EQ(Result.Out, std::to_string(Matches.size()) + "\n") << Files[I];
            // Compared inside EXPECT_TRUE so that a failure does not print two whole files.
            EXPECT_TRUE(TestSupport::ReadFileBytes(Replaced) == Expected) << Files[I];
            Total += static_cast<int>(Matches.size());
        }
    }
    EXPECT_GT(Total, 0);
}

} // namespace
