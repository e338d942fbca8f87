// The checker's own file reading against the line list's: the same lines, hence the
// same line numbers, for every corpus file and for each kind of line break, and a
// reused buffer that never shows bytes of an earlier file.

#include "platform/Streams.h"
#include "check/TFileReader.h"
#include "textbuffer/TLineList.h"
#include "check/TLineSplitter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;
namespace fs = std::filesystem;

std::vector<std::string> LineListLines(const std::string &Text)
{
    TMemoryStream Stream;
    Stream.Write(Text.data(), Text.size());
    TLineList Lines;
    Lines.LoadFromStream(Stream);
    std::vector<std::string> Result;
    for (int Index = 0; Index < Lines.GetCount(); ++Index)
        Result.emplace_back(Lines.Get(Index));
    return Result;
}

std::vector<std::string> SplitLines(std::string_view Text)
{
    std::vector<std::string> Result;
    TLineSplitter Splitter(Text);
    for (std::string_view Line; Splitter.Next(Line);)
        Result.emplace_back(Line);
    return Result;
}

using namespace std::string_literals;

TEST(LineSplitter, SplitsAsTheLineListReads)
{
    // Each case by itself, then all of them back to back (a break of one case may join
    // with the start of the next, as in a real file).
    const std::vector<std::string> Cases{
        ""s,
        "a"s,
        "a\n"s,
        "a\r\n"s,
        "a\r"s,
        "\n"s,
        "\r\n\r\n"s,
        "a\rb\nc\r\nd"s,
        "a\n\rb"s,   // LF CR: two breaks
        "a\r\r\nb"s, // CR, then CR LF
        "a\n\nb\n"s, // an empty line inside
        "a\0b"s,     // NUL breaks a line
        "a\r\n\0b"s, // a NUL right after a break belongs to it
        "a\n\0\0b"s, // but only one
        "\0"s,
        "a\r\0\nb"s,                                  // CR NUL, then LF
        "x = 1\r\n"s + std::string(40, ' ') + "End"s, // a long line without a final break
        "\xff\x80\t\x01\r\n\x7f"s,                    // other bytes are text
    };
    std::string All;
    for (const std::string &Text : Cases)
    {
        EXPECT_EQ(SplitLines(Text), LineListLines(Text)) << testing::PrintToString(Text);
        All += Text;
    }
    EXPECT_EQ(SplitLines(All), LineListLines(All));
    EXPECT_EQ(SplitLines("a\r\n\0b"s), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST(FileReader, ReusesItsBufferWithoutShowingEarlierBytes)
{
    TTempDir Dir;
    std::string Large;
    for (int Line = 0; Large.size() < (std::size_t{3} << 20); ++Line)
        Large += "Field" + std::to_string(Line) + " = " + std::to_string(Line * 7) + "\r\n";
    WriteFileBytes(Dir / "large.ini", Large);
    WriteFileBytes(Dir / "small.ini", "End");
    WriteFileBytes(Dir / "empty.ini", "");
    fs::create_directory(Dir / "folder.ini");

    TFileReader Reader;
    for (int Round = 0; Round < 2; ++Round)
    {
        ASSERT_EQ(Reader.Read((Dir / "small.ini").string()), TFileReader::TResult::frRead);
        EXPECT_EQ(Reader.Text(), "End");
        ASSERT_EQ(Reader.Read((Dir / "large.ini").string()), TFileReader::TResult::frRead);
        EXPECT_TRUE(Reader.Text() == Large) << Reader.Text().size();
        ASSERT_EQ(Reader.Read((Dir / "empty.ini").string()), TFileReader::TResult::frRead);
        EXPECT_EQ(Reader.Text(), "");
    }
    EXPECT_EQ(Reader.Read((Dir / "missing.ini").string()), TFileReader::TResult::frCannotOpen);
    EXPECT_EQ(Reader.Text(), "");
    EXPECT_EQ(Reader.Read((Dir / "folder.ini").string()), TFileReader::TResult::frCannotOpen);
}

TEST(FileReader, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    TTempDir Dir;
    const std::string Fifo = (Dir / "fifo.ini").string();
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    WriteFileBytes(Dir / "a.ini", "End");
    TFileReader Reader;
    ::alarm(20); // a read that waits for a writer ends the run instead of hanging it
    for (const std::string &Path : {Fifo, std::string("/dev/zero"), std::string("/dev/urandom")})
    {
        ASSERT_EQ(Reader.Read((Dir / "a.ini").string()), TFileReader::TResult::frRead);
        EXPECT_EQ(Reader.Read(Path), TFileReader::TResult::frNotRegular) << Path;
        EXPECT_EQ(Reader.Text(), "") << Path;
    }
    ::alarm(0);
}

TEST(FileReader, CorpusFilesGiveTheLineListsLines)
{
    TESVOR_REQUIRE_CORPUS();
    const std::vector<fs::path> Files = TestSupport::CorpusFiles();
    ASSERT_GT(Files.size(), 600u);
    TFileReader Reader;
    std::size_t Compared = 0;
    for (const fs::path &File : Files)
    {
        TLineList Lines;
        Lines.LoadFromFile(File.string());
        ASSERT_EQ(Reader.Read(File.string()), TFileReader::TResult::frRead) << File;
        TLineSplitter Splitter(Reader.Text());
        int Index = 0;
        for (std::string_view Line; Splitter.Next(Line); ++Index)
            if (Index >= Lines.GetCount() || Line != Lines.Get(Index))
            {
                ADD_FAILURE() << File << ": line " << Index + 1 << " differs";
                break;
            }
        EXPECT_EQ(Index, Lines.GetCount()) << File;
        Compared += static_cast<std::size_t>(Index);
    }
    EXPECT_GT(Compared, 1000000u) << "the corpus files hold over a million lines";
}

} // namespace
