// tesvor-cli index on small files whose entries are known.

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using TestSupport::RunCli;

TEST(IndexCommand, PrintsEveryEntryWithItsLineIndex)
{
    TestSupport::TTempDir Dir;
    // CR LF, a lone LF and a lone CR all end lines; a tab and high bytes stay in labels.
    TestSupport::WriteFileBytes(Dir / "a.ini", "; list\r\nObject Tank\xe9 ; c\r\n  Speed = 2\nEnd\r"
                                               "  object\tX\r\nObjectCreationList OCL_A\r\n");
    const TestSupport::TCliResult Result = RunCli({"index", (Dir / "a.ini").string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out, "1\tTank\xe9\n4\tobject\tX\n5\tOCL_A\n");
}

TEST(IndexCommand, MissingFileAndWrongUsageFail)
{
    TestSupport::TTempDir Dir;
    const std::string Missing = (Dir / "none.ini").string();
    const TestSupport::TCliResult NoFile = RunCli({"index", Missing});
    EXPECT_EQ(NoFile.ExitCode, 1);
    EXPECT_EQ(NoFile.Err, "Cannot open file " + Missing + ": No such file or directory\n");
    EXPECT_EQ(NoFile.Out, "");
    EXPECT_EQ(RunCli({"index"}).ExitCode, 2);
}

} // namespace
