// tesvor-cli find: matches of every line of a file, as LINE<TAB>COLUMN.

#include "PlainSearch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using TestSupport::RunCli;

// Runs the command-line tool's find command and compares its exit code, output and error text.
// Fixed cases write a small file and expect exact rows, the failure test checks statuses 1 and 2,
// and the corpus test counts the rows against PlainSearch::FindAll over the file's bytes. The
// table cases reuse one file name in a temporary directory, so the content has to be written
// before the command runs.
struct TCliFindCase
{
    const char *Name;
    std::string Content;
    std::vector<std::string> Args; // after FILE
    std::string Expected;
};

// The search goes on behind a match, so "tanktank" gives columns 1 and 5. A word inside a longer
// one counts unless --whole-word is given: in "  Weapon = TankGun tank" the pattern "tank" matches
// at 12 and 20, as a whole word only at 20.
TEST(CliFind, PrintsLineAndColumnOfEveryMatch)
{
    const std::vector<TCliFindCase> Cases = {
        {"case ignored", "Object Tank\r\n  Weapon = TankGun tank\r\nEnd\r\n", {"tank"}, "1\t8\n2\t12\n2\t20\n"},
        {"match case and whole words",
         "Object Tank\r\n  Weapon = TankGun tank\r\nEnd\r\n",
         {"tank", "--whole-word", "--match-case"},
         "2\t20\n"},
        {"options before the file", "tank\ntanktank\n", {"--match-case", "tank"}, "1\t1\n2\t1\n2\t5\n"},
        {"LF file, several per line", "aa aa\n\naaaa\n", {"aa"}, "1\t1\n1\t4\n3\t1\n3\t3\n"},
        {"last line without a break", "x\nEnd", {"end", "--whole-word"}, "2\t1\n"},
        {"nothing found", "Object Tank\n", {"Weapon"}, ""},
        {"empty file", "", {"x"}, ""},
    };
    TestSupport::TTempDir Dir;
    for (const TCliFindCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const auto File = Dir / "in.ini";
        TestSupport::WriteFileBytes(File, Case.Content);
        std::vector<std::string> Args = {"find", File.string()};
        Args.insert(Args.end(), Case.Args.begin(), Case.Args.end());
        const TestSupport::TCliResult Result = RunCli(Args);
        // A search without matches also exits with 0; it just prints nothing.
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_EQ(Result.Out, Case.Expected);
    }
}

TEST(CliFind, FailuresGiveAStatusAndAMessage)
{
    TestSupport::TTempDir Dir;
    const auto File = Dir / "in.ini";
    TestSupport::WriteFileBytes(File, "abc\n");
    const TestSupport::TCliResult Empty = RunCli({"find", File.string(), ""});
    EXPECT_EQ(Empty.ExitCode, 1);
    EXPECT_NE(Empty.Err.find("Pattern is empty"), std::string::npos) << Empty.Err;
    const TestSupport::TCliResult Missing = RunCli({"find", (Dir / "none.ini").string(), "a"});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_NE(Missing.Err.find("Cannot open file"), std::string::npos) << Missing.Err;
    // Leaving the pattern argument out gives status 2, where an empty pattern or a file that does
    // not exist gives 1.
    EXPECT_EQ(RunCli({"find", File.string()}).ExitCode, 2);
}

// A pattern without line-break bytes never spans lines, and the line ends are word
// delimiters: so the matches of all lines are the matches of the whole file's bytes.
TEST(CliFind, CorpusFilesHaveTheMatchesOfAPlainSearchOverTheWholeFile)
{
    TESVOR_REQUIRE_CORPUS();
    const auto Files = TestSupport::CorpusFiles();
    int Total = 0;
    for (std::size_t I = 0; I < Files.size(); I += 16)
    {
        const std::string Bytes = TestSupport::ReadFileBytes(Files[I]);
        for (const bool WholeWord : {false, true})
        {
            std::vector<std::string> Args = {"find", Files[I].string(), "weapon"};
            if (WholeWord)
                Args.push_back("--whole-word");
            const TestSupport::TCliResult Result = RunCli(Args);
            ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
            int Rows = 0;
            // A match is one row ended by a line feed, so the line feeds count the matches; their
            // positions are not compared.
            for (char C : Result.Out)
                Rows += C == '\n';
            const int Expected = static_cast<int>(PlainSearch::FindAll(Bytes, "weapon", false, WholeWord).size());
            EXPECT_EQ(Rows, Expected) << Files[I] << (WholeWord ? " whole words" : "");
            Total += Rows;
        }
    }
    // Guards against a pass in which no file held a match and the comparisons were 0 to 0.
    EXPECT_GT(Total, 0);
}

} // namespace
