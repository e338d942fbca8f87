// tesvor-cli tokens: output format, keyword choice and errors.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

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

TEST(CliTokens, KeywordFileReplacesTheBuiltInKeywords)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "a.ini", "End Weapon\n");
    WriteFileBytes(Dir / "kw.dat", "weapon\r\n");
    const auto Result = RunCli({"tokens", (Dir / "a.ini").string(), "--keywords", (Dir / "kw.dat").string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out, "1\t0\t3\ttkIdentifier\n1\t3\t1\ttkSpace\n1\t4\t6\ttkKey\n");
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
    int Line = 0, Offset = 0, Length = 0, LastLine = 0, Next = 0;
    std::string Kind;
    long long Bytes = 0;
    while (Out >> Line >> Offset >> Length >> Kind)
    {
        if (Line != LastLine)
            Next = 0;
        ASSERT_EQ(Offset, Next) << "line " << Line;
        ASSERT_GT(Length, 0);
        ASSERT_EQ(Kind.rfind("tk", 0), 0u);
        Next = Offset + Length;
        LastLine = Line;
        Bytes += Length;
    }
    EXPECT_TRUE(Out.eof());
    EXPECT_GT(Bytes, 0);
}

TEST(CliTokens, Errors)
{
    TTempDir Dir;
    const std::string Missing = (Dir / "missing.ini").string();
    auto Result = RunCli({"tokens", Missing});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, "");
    EXPECT_EQ(Result.Err, "Cannot open file " + Missing + "\n");

    WriteFileBytes(Dir / "a.ini", "x\n");
    const std::string MissingKeywords = (Dir / "kw.dat").string();
    Result = RunCli({"tokens", (Dir / "a.ini").string(), "--keywords", MissingKeywords});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Err, "Cannot open file " + MissingKeywords + "\n");

    Result = RunCli({"tokens"});
    EXPECT_EQ(Result.ExitCode, 2);
    Result = RunCli({"tokens", (Dir / "a.ini").string(), "--keywords"});
    EXPECT_EQ(Result.ExitCode, 2);
}

} // namespace
