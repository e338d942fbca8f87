// Reading under hostile conditions: sizes that lie, inputs that are no regular files,
// and lines or line counts beyond the editor's limits.

#include "LoweredLimits.h"
#include "platform/Streams.h"
#include "textbuffer/TLineList.h"
#include "textbuffer/TTextLineReader.h"
#include "textbuffer/TextLimits.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Copies each line into a string of its own, so that a whole list can be compared at once and a
// mismatch prints both sides.
std::vector<std::string> LinesOf(const TLineList &List)
{
    std::vector<std::string> Lines;
    for (int I = 0; I < List.GetCount(); ++I)
        Lines.emplace_back(List.Get(I));
    return Lines;
}

// A memory stream that reports a wrong size, as /proc files (0) or a file that grows
// or shrinks while it is read do.
class TLyingStream : public TMemoryStream
{
  public:
    TLyingStream(const std::string &Bytes, std::int64_t ReportedSize) : FReportedSize(ReportedSize)
    {
        Write(Bytes.data(), Bytes.size());
        SetPosition(0);
    }
    // Only this answer is falsified; the bytes written in the constructor stay in the base class
    // as they are.
    std::int64_t GetSize() override { return FReportedSize; }

  private:
    std::int64_t FReportedSize;
};

TEST(HostileRead, TheSizeReportedIsOnlyAHint)
{
    std::string Bytes;
    for (int I = 0; I < 30000; ++I)
        Bytes += "line " + std::to_string(I) + "\n"; // about 250 KB, more than one probe
    std::vector<std::string> Expected;
    for (int I = 0; I < 30000; ++I)
        Expected.push_back("line " + std::to_string(I));
    // The sizes run from nothing through far too small and one byte short to exact and three times
    // too large. A loader that believed a small one would lose the end of the text; one that
    // believed the large one would count on bytes that never come.
    for (const std::int64_t Reported :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{65536}, static_cast<std::int64_t>(Bytes.size()) - 1,
          static_cast<std::int64_t>(Bytes.size()), static_cast<std::int64_t>(Bytes.size()) * 3})
    {
        SCOPED_TRACE("reported size " + std::to_string(Reported));
        TLyingStream Stream(Bytes, Reported);
        TLineList List;
        List.LoadFromStream(Stream);
        EXPECT_EQ(LinesOf(List), Expected);
        EXPECT_EQ(List.GetFileFormat(), TTextFileFormat::tffUnix);
    }
}

TEST(HostileRead, FilesWhoseSizeReadsAsZeroAreReadToTheEnd)
{
    const fs::path Path = "/proc/self/status";
    struct stat Info
    {
    };
    // Without a file whose size reads as 0 there is nothing to prove, so the test is skipped.
    if (::stat(Path.c_str(), &Info) != 0 || Info.st_size != 0)
        GTEST_SKIP() << Path << " is not there or does not report the size 0";
    TLineList List;
    List.LoadFromFile(Path.string());
    // This is an ASSERT because Get(0) below needs a line; a load that trusted the size 0 would
    // leave the list empty.
    ASSERT_GT(List.GetCount(), 5);
    EXPECT_EQ(std::string(List.Get(0)).rfind("Name:", 0), 0u) << List.Get(0);
}

// Inputs that are no regular files fail at once, and the list keeps its lines.
TEST(HostileRead, OnlyRegularFilesAreOpened)
{
    TestSupport::TTempDir Dir;
    const fs::path Fifo = Dir / "fifo";
    // No process ever writes to this FIFO, so an ordinary blocking open for reading would wait
    // until the alarm.
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    const fs::path Socket = Dir / "socket";
    const int SocketHandle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(SocketHandle, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // sun_path is an array of fixed size and strcpy also writes a terminating NUL, so the path has
    // to be strictly shorter than the array. A long temporary folder path stops the test here.
    ASSERT_LT(Socket.string().size(), sizeof Address.sun_path);
    std::strcpy(Address.sun_path, Socket.c_str());
    // Binding is what creates the socket's entry in the folder; the test needs only that entry, so
    // nothing listens on it.
    ASSERT_EQ(::bind(SocketHandle, reinterpret_cast<sockaddr *>(&Address), sizeof Address), 0);
    fs::create_directory(Dir / "folder");

    // Each input goes wrong in its own way if opened: a FIFO may block, /dev/zero never ends,
    // /dev/null would pass for an empty file, and a folder can be opened on Linux but not read as
    // one.
    const std::vector<fs::path> Inputs = {Fifo, Socket, "/dev/zero", "/dev/null", Dir / "folder"};
    ::alarm(20); // a read that waits ends the test run instead of hanging it
    for (const fs::path &Input : Inputs)
    {
        SCOPED_TRACE(Input.string());
        TLineList List;
        // A line and a format set beforehand show afterwards whether the refused load touched
        // either of them.
        List.SetFileFormat(TTextFileFormat::tffMac);
        List.Add("kept");
        try
        {
            List.LoadFromFile(Input.string());
            ADD_FAILURE() << "opened";
        }
        catch (const EFOpenError &Error)
        {
            // The exception's own message stops after the path; the reason "not a regular file"
            // that the tool prints is not part of it. An exception of another type is not caught
            // here and fails the test.
            EXPECT_EQ(Error.Message(), "Cannot open file " + Input.string());
        }
        EXPECT_EQ(LinesOf(List), std::vector<std::string>{"kept"});
        EXPECT_EQ(List.GetFileFormat(), TTextFileFormat::tffMac);
    }
    ::alarm(0);
    ::close(SocketHandle);
}

// ---------------------------------------------------------------------------------------
// The limits (lowered in the sanitizer build, see LoweredLimits.h).

struct TLineLimitCase
{
    const char *Name;
    std::string Bytes;
    // Other values are the number, counted from 1, that the error message must give for the
    // refused line.
    int Line; // 0: loads
};

// Texts with a line at the limit and with one past it.
std::vector<TLineLimitCase> LineLimitCases()
{
    const std::string Longest(TextLimits::MaxLineBytes, 'x');
    const std::string Longer = Longest + "x";
    return {
        {"longest line, then CR LF", "a\r\n" + Longest + "\r\nb", 0},
        {"longest line at the end", "a\n" + Longest, 0},
        {"longer line at the start", Longer + "\nb", 1},
        {"longer line after LF CR (two breaks)", "a\n\r" + Longer, 3},
        {"longer line after NUL breaks", std::string("a\0\0", 3) + Longer + "\r\n", 3},
        {"longer line ended by NUL", "a\r\n" + Longer + std::string("\0b", 2), 2},
    };
}

TEST(LineLimit, ALongerLineIsRefusedWithTheListUnchanged)
{
    // This has to come before the strings are built, because with the real limits they alone would
    // take huge amounts of memory.
    REQUIRE_LOWERED(TextLimits::MaxLineBytes);
    const std::string Longest(TextLimits::MaxLineBytes, 'x');
    const std::string Longer = Longest + "x";
    const std::string Message = " is longer than " + std::to_string(TextLimits::MaxLineBytes) + " bytes";
    const std::vector<TLineLimitCase> Cases = LineLimitCases();
    TestSupport::TTempDir Dir;
    const fs::path Path = Dir / "long.ini";
    for (const TLineLimitCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TestSupport::WriteFileBytes(Path, Case.Bytes);
        TLineList List;
        List.SetFileFormat(TTextFileFormat::tffUnix);
        List.Add("kept");
        if (Case.Line == 0)
        {
            List.LoadFromFile(Path.string());
            // Both loading cases begin with the short line "a", so the longest line is at index 1.
            // Had the load added to the list instead of replacing "kept", index 1 would hold "a"
            // and the size would be 1.
            EXPECT_EQ(List.Get(1).size(), Longest.size());
            continue;
        }
        try
        {
            List.LoadFromFile(Path.string());
            ADD_FAILURE() << "loaded";
        }
        catch (const ETextLimit &Error)
        {
            EXPECT_EQ(Error.Message(), "Line " + std::to_string(Case.Line) + " of " + Path.string() + Message);
        }
        EXPECT_EQ(LinesOf(List), std::vector<std::string>{"kept"});
        EXPECT_EQ(List.GetFileFormat(), TTextFileFormat::tffUnix);

        // From a stream the message has no path.
        TMemoryStream Stream;
        // The same list is used again, so it must come through a second refusal, this time from a
        // stream, still holding only its old line.
        Stream.Write(Case.Bytes.data(), Case.Bytes.size());
        try
        {
            List.LoadFromStream(Stream);
            ADD_FAILURE() << "loaded";
        }
        catch (const ETextLimit &Error)
        {
            EXPECT_EQ(Error.Message(), "Line " + std::to_string(Case.Line) + Message);
        }
        EXPECT_EQ(LinesOf(List), std::vector<std::string>{"kept"});
    }

    // The tool reports the same and exits 1.
    TestSupport::WriteFileBytes(Path, "a\n" + Longer);
    // The limit is also checked through the built tool: the exception's text becomes the only line
    // on standard error.
    const auto Result = TestSupport::RunCli({"lines", Path.string()});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, "");
    EXPECT_EQ(Result.Err, "Line 2 of " + Path.string() + Message + "\n");
}

// The line reader of the one-pass export refuses such a line as the list does, as soon
// as it has read past the limit (in chunks far smaller than the line), and so does the
// export command, with no output file.
TEST(LineLimit, TheLineReaderAndTheExportRefuseALongerLine)
{
    REQUIRE_LOWERED(TextLimits::MaxLineBytes);
    const std::string Message = " is longer than " + std::to_string(TextLimits::MaxLineBytes) + " bytes";
    TestSupport::TTempDir Dir;
    const fs::path Path = Dir / "long.ini";
    const fs::path Out = Dir / "out.html";
    for (const TLineLimitCase &Case : LineLimitCases())
    {
        SCOPED_TRACE(Case.Name);
        TestSupport::WriteFileBytes(Path, Case.Bytes);
        // Stays empty when the whole file is read, so one comparison below covers both the
        // accepted and the refused cases.
        std::string Refusal;
        std::size_t Longest = 0;
        try
        {
            // With the limit lowered to 16,777,216 bytes, a line at the limit spans at least 4,096
            // chunks of 4,096 bytes, so the reader has to join it across many chunk borders.
            TTextLineReader Reader(Path.string(), 4096);
            for (std::string_view Line; Reader.Next(Line);)
                Longest = std::max(Longest, Line.size());
        }
        catch (const ETextLimit &Error)
        {
            Refusal = Error.Message();
        }
        const std::string Expected =
            Case.Line == 0 ? "" : "Line " + std::to_string(Case.Line) + " of " + Path.string() + Message;
        EXPECT_EQ(Refusal, Expected);
        if (Case.Line == 0)
        {
            // The longest line must arrive in one piece; if it were split at a chunk border, the
            // largest size seen would be smaller.
            EXPECT_EQ(Longest, TextLimits::MaxLineBytes);
        }

        const auto Result = TestSupport::RunCli({"export", Path.string(), Out.string()});
        EXPECT_EQ(Result.ExitCode, Case.Line == 0 ? 0 : 1);
        EXPECT_EQ(Result.Err, Case.Line == 0 ? "" : Expected + "\n");
        // A refused export must leave no output file, not even a partial one.
        EXPECT_EQ(fs::exists(Out), Case.Line == 0);
        // An output left from an accepted case would make the existence check of the next refused
        // case fail.
        fs::remove(Out);
    }
}

TEST(LineLimit, MoreLinesThanTheLimitAreRefused)
{
    REQUIRE_LOWERED(TextLimits::MaxLineCount);
    TestSupport::TTempDir Dir;
    const fs::path Path = Dir / "many.ini";
    TestSupport::WriteFileBytes(Path, std::string(TextLimits::MaxLineCount, '\n'));
    TLineList List;
    List.LoadFromFile(Path.string());
    EXPECT_EQ(static_cast<std::size_t>(List.GetCount()), TextLimits::MaxLineCount);

    TestSupport::WriteFileBytes(Path, std::string(TextLimits::MaxLineCount, '\n') + "x");
    // The list still holds the lines of the first load, so it is emptied and given one marker line
    // to be looked for after the refusal.
    List.Clear();
    List.Add("kept");
    try
    {
        List.LoadFromFile(Path.string());
        ADD_FAILURE() << "loaded";
    }
    catch (const ETextLimit &Error)
    {
        // Here the path opens the message and no line number is given, unlike the message for a
        // line that is too long.
        EXPECT_EQ(Error.Message(),
                  Path.string() + " has more than " + std::to_string(TextLimits::MaxLineCount) + " lines");
    }
    EXPECT_EQ(LinesOf(List), std::vector<std::string>{"kept"});
}

} // namespace
