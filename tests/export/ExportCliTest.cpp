// tesvor-cli export: the editor's export from a shell.

#include "ExportFixture.h"
#include "textbuffer/TLineList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using TestSupport::ReadFileBytes;
using TestSupport::RunCli;
using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;

namespace
{

// The offsets count bytes from the start of the file and can be added up by hand. The five
// description lines take 13 + 22 + 20 + 26 + 24 = 105 bytes, where the page begins. The fragment
// starts at 154 and runs for 135 bytes to 289, and the file ends at 323. A change to the markup
// here moves the numbers after it.
const std::string TankFile = "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000323\r\n"
                             "StartFragment:0000000154\r\nEndFragment:0000000289\r\n"
                             "<html>\r\n<head></head>\r\n<body><!--StartFragment--><pre><code>"
                             "<b>Object </b>Tank <font color=\"#000080\"><i>; main unit\r\n"
                             "  </i></font>Speed = <font color=\"#000080\">25\r\n"
                             "</font></code></pre><!--EndFragment--></body>\r\n</html>";

// Out is only a path at first. Nothing creates that file before the command runs, so a test can
// tell from its existence whether anything was written.
class ExportCliTest : public ::testing::Test
{
  protected:
    TTempDir Dir;
    // Dir has to be declared before In and Out, because members are initialised in declaration
    // order and both paths are built from it.
    std::string In = (Dir / "in.ini").string();
    std::string Out = (Dir / "out.html").string();
    void SetUp() override { WriteFileBytes(In, "Object Tank ; main unit\r\n  Speed = 25\r\n"); }
};

TEST_F(ExportCliTest, WholeDocumentAsTheEditorWritesIt)
{
    const auto Result = RunCli({"export", In, Out});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(ReadFileBytes(Out), TankFile);
    // An LF file exports the same: line breaks are the exporter's own.
    WriteFileBytes(In, "Object Tank ; main unit\n  Speed = 25");
    // This input also lacks a break after its last line, and the export still ends that line with
    // CR LF.
    EXPECT_EQ(RunCli({"export", In, Out}).ExitCode, 0);
    EXPECT_EQ(ReadFileBytes(Out), TankFile);
}

TEST_F(ExportCliTest, RangeExportsThePartOfTheText)
{
    // Positions are column, then line, counted from 1, and the stop column is not included. In
    // "Object Tank" the T is column 8 and the k column 11, so 8 to 12 gives "Tank".
    const auto Result = RunCli({"export", In, Out, "--from", "8,1", "--to", "12,1"});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    const std::string Html = ReadFileBytes(Out);
    EXPECT_NE(Html.find("<pre><code>Tank\r\n</code></pre>"), std::string::npos) << Html;
}

TEST_F(ExportCliTest, NothingToExportWritesNoFileAndSucceeds)
{
    const auto Empty = RunCli({"export", In, Out, "--from", "3,1", "--to", "3,1"});
    EXPECT_EQ(Empty.ExitCode, 0) << Empty.Err;
    EXPECT_EQ(Empty.Err, "");
    EXPECT_FALSE(std::filesystem::exists(Out));

    // An output file that already exists must survive a run with nothing to write, so the command
    // may not create or truncate it up front.
    WriteFileBytes(Out, "kept");
    WriteFileBytes(In, "");
    EXPECT_EQ(RunCli({"export", In, Out}).ExitCode, 0);
    EXPECT_EQ(ReadFileBytes(Out), "kept");
}

TEST_F(ExportCliTest, KeywordFile)
{
    const std::string Keywords = (Dir / "kw.dat").string();
    WriteFileBytes(Keywords, "tank\r\nspeed\r\n");
    // With this file Object loses its bold, while Tank and Speed gain it although the file spells
    // them in lower case.
    const auto Result = RunCli({"export", In, Out, "--keywords", Keywords});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_NE(ReadFileBytes(Out).find("Object <b>Tank </b><font color=\"#000080\"><i>; main unit\r\n"
                                      "  </i></font><b>Speed </b>= "),
              std::string::npos);

    const auto Missing = RunCli({"export", In, Out, "--keywords", (Dir / "none.dat").string()});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_NE(Missing.Err.find("Cannot open file"), std::string::npos) << Missing.Err;
}

TEST_F(ExportCliTest, Failures)
{
    struct TCase
    {
        const char *Name;
        std::vector<std::string> Args;
        int ExitCode;
        const char *Message;
    };
    const std::string Missing = (Dir / "missing.ini").string();
    // Exit code 2 stands for a wrong command line, 1 for a file that cannot be opened or created.
    const TCase Cases[] = {
        {"no output", {"export", In}, 2, "wrong number of arguments"},
        {"--from alone", {"export", In, Out, "--from", "1,1"}, 2, "--from and --to go together"},
        {"not a position", {"export", In, Out, "--from", "1", "--to", "2,1"}, 2, "--from needs COL,LINE"},
        {"not a number", {"export", In, Out, "--from", "1,1", "--to", "x,1"}, 2, "--to needs COL,LINE"},
        {"unknown option", {"export", In, Out, "--fragment"}, 2, "unknown option --fragment"},
        {"no threads option", {"export", In, Out, "--threads", "2"}, 2, "unknown option --threads"},
        {"missing input", {"export", Missing, Out}, 1, "Cannot open file"},
        {"output folder missing", {"export", In, (Dir / "no" / "out.html").string()}, 1, "Cannot create file"},
    };
    for (const TCase &Case : Cases)
    {
        const auto Result = RunCli(Case.Args);
        EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Case.Name;
        EXPECT_NE(Result.Err.find(Case.Message), std::string::npos) << Case.Name << ": " << Result.Err;
    }
    // Out is not removed between the cases, so a write by any one of them shows up here.
    EXPECT_FALSE(std::filesystem::exists(Out));
}

TEST_F(ExportCliTest, HandMadeReferenceMatchesTheCli)
{
    const auto Data = TestSupport::TestDataDir() / "export" / "data";
    const auto Result = RunCli({"export", (Data / "reserved.ini").string(), Out});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(ReadFileBytes(Out), ReadFileBytes(Data / "reserved.html"));
}

// The command streams its output; it must be what the editor window's export of the
// loaded document writes, whole and for a range.
TEST_F(ExportCliTest, CorpusFilesAsTheEditorExportsThem)
{
    TESVOR_REQUIRE_CORPUS();
    const auto Files = TestSupport::CorpusFiles();
    ASSERT_FALSE(Files.empty());
    // A few files spread over the corpus, CR LF and LF ones: a process each.
    for (std::size_t Index = 0; Index < Files.size(); Index += Files.size() / 6 + 1)
    {
        const std::string Input = Files[Index].string();
        TLineList Lines;
        Lines.LoadFromFile(Input);
        TEditorExport Whole, Part;
        Whole.Exporter.ExportAll(&Lines);
        const auto Result = RunCli({"export", Input, Out});
        // This has to stop the test: after a failed run Out could still hold an earlier export,
        // and the comparison below would be against the wrong text.
        ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
        EXPECT_EQ(ReadFileBytes(Out), Whole.Buffer()) << Input;

        Part.Exporter.ExportRange(&Lines, Point(4, 2), Point(7, 9));
        const auto Ranged = RunCli({"export", Input, Out, "--from", "4,2", "--to", "7,9"});
        ASSERT_EQ(Ranged.ExitCode, 0) << Ranged.Err;
        EXPECT_EQ(ReadFileBytes(Out), Part.Buffer()) << Input;
    }
}

} // namespace
