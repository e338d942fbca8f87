// Reading files into the line list and writing them back.

#include "textbuffer/TLineList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace std::string_literals;
using Lines = std::vector<std::string>;

std::vector<std::string> LinesOf(const TLineList &List)
{
    // Each view is copied into a string of its own, so the result stays valid when the list
    // changes later.
    std::vector<std::string> Result;
    for (int I = 0; I < List.GetCount(); ++I)
        Result.emplace_back(List.Get(I));
    return Result;
}

// Turns the format into a word, so that a failed comparison prints something readable. Whatever is
// neither DOS nor Unix reads as "mac".
const char *Name(TTextFileFormat Format)
{
    return Format == TTextFileFormat::tffDos ? "dos" : Format == TTextFileFormat::tffUnix ? "unix" : "mac";
}

struct TReadWriteCase
{
    const char *Name;
    // A std::string and not a C string, because some rows contain zero bytes. Those rows use the s
    // suffix, which keeps the full length.
    std::string Bytes;
    Lines Expected;
    TTextFileFormat Format;
    std::string Written; // what saving the list produces
};

// Each row: the bytes of a file, the lines and convention read from it, and the bytes
// written back.
const std::vector<TReadWriteCase> &ReadWriteCases()
{
    using F = TTextFileFormat;
    // A zero byte ends a line like a break, but one directly after CR or LF is swallowed: "a\0\0b"
    // gives three lines, "a\r\n\0b" only two. A break at the very end opens no further line. LF
    // followed by CR counts as two breaks, unlike CR LF. Files with both characters, or with
    // neither, are taken as DOS and written with CR LF throughout.
    static const std::vector<TReadWriteCase> Cases = {
        {"empty file", "", {}, F::tffDos, ""},
        {"a", "a", {"a"}, F::tffDos, "a\r\n"},
        {"a CRLF b CRLF", "a\r\nb\r\n", {"a", "b"}, F::tffDos, "a\r\nb\r\n"},
        {"a LF b", "a\nb", {"a", "b"}, F::tffUnix, "a\nb\n"},
        {"a CR b CR", "a\rb\r", {"a", "b"}, F::tffMac, "a\rb\r"},
        {"CRLF alone", "\r\n", {""}, F::tffDos, "\r\n"},
        {"LF alone", "\n", {""}, F::tffUnix, "\n"},
        {"a CRLF CRLF b", "a\r\n\r\nb", {"a", "", "b"}, F::tffDos, "a\r\n\r\nb\r\n"},
        {"a LF CR b: two breaks", "a\n\rb", {"a", "", "b"}, F::tffDos, "a\r\n\r\nb\r\n"},
        {"a CR CR b", "a\r\rb", {"a", "", "b"}, F::tffMac, "a\r\rb\r"},
        {"a NUL b", "a\0b"s, {"a", "b"}, F::tffDos, "a\r\nb\r\n"},
        {"a CRLF NUL b", "a\r\n\0b"s, {"a", "b"}, F::tffDos, "a\r\nb\r\n"},
        {"a NUL NUL b", "a\0\0b"s, {"a", "", "b"}, F::tffDos, "a\r\n\r\nb\r\n"},
        {"a CRLF b LF: mixed", "a\r\nb\n", {"a", "b"}, F::tffDos, "a\r\nb\r\n"},
        {"LF then NUL swallowed", "a\n\0b\n"s, {"a", "b"}, F::tffUnix, "a\nb\n"},
        {"CR NUL CR", "\r\0\r"s, {"", ""}, F::tffMac, "\r\r"},
        {"NUL alone", "\0"s, {""}, F::tffDos, "\r\n"},
        {"byte-order mark stays", "\xEF\xBB\xBFx\n", {"\xEF\xBB\xBFx"}, F::tffUnix, "\xEF\xBB\xBFx\n"},
        {"high bytes and tabs kept", "\x80\t\xFF\r\n", {"\x80\t\xFF"}, F::tffDos, "\x80\t\xFF\r\n"},
        {"line longer than the writer's buffer",
         std::string(40000, 'x') + "\ny\n",
         {std::string(40000, 'x'), "y"},
         F::tffUnix,
         std::string(40000, 'x') + "\ny\n"},
        {"breaks at every SIMD block edge",
         std::string(15, 'a') + "\n" + std::string(16, 'b') + "\n" + std::string(17, 'c') + "\n" + std::string(31, 'd'),
         {std::string(15, 'a'), std::string(16, 'b'), std::string(17, 'c'), std::string(31, 'd')},
         F::tffUnix,
         std::string(15, 'a') + "\n" + std::string(16, 'b') + "\n" + std::string(17, 'c') + "\n" +
             std::string(31, 'd') + "\n"},
    };
    // The table is static, so the reference stays valid and the rows are built only once.
    return Cases;
}

// Runs each row through both ways of reading and both ways of writing. The expected values are
// shared, so stream and file cannot drift apart unnoticed.
TEST(LineListFile, ReadsSplitsAndWritesBackEveryBreakConvention)
{
    TestSupport::TTempDir Dir;
    for (const TReadWriteCase &Case : ReadWriteCases())
    {
        SCOPED_TRACE(Case.Name);
        // From a stream.
        TLineList FromStream;
        TMemoryStream Input;
        Input.WriteBuffer(Case.Bytes.data(), Case.Bytes.size());
        // Puts the position at the end, where a reader that started from the current position
        // would find nothing and return an empty list.
        Input.SetPosition(Input.GetSize()); // reading starts at the beginning anyway
        FromStream.LoadFromStream(Input);
        EXPECT_EQ(LinesOf(FromStream), Case.Expected);
        EXPECT_STREQ(Name(FromStream.GetFileFormat()), Name(Case.Format));

        // From a file, the same.
        const auto Path = Dir / "in.ini";
        // The same two paths serve all rows, so each row has to replace the whole file left by the
        // one before.
        TestSupport::WriteFileBytes(Path, Case.Bytes);
        TLineList FromFile;
        FromFile.LoadFromFile(Path.string());
        EXPECT_EQ(LinesOf(FromFile), Case.Expected);
        EXPECT_STREQ(Name(FromFile.GetFileFormat()), Name(Case.Format));
        for (int I = 0; I < FromFile.GetCount(); ++I)
            EXPECT_EQ(FromFile.Get(I).data()[FromFile.Get(I).size()], '\0') << "line " << I << " not NUL-ended";

        // Written back to a stream and to a file: the same bytes.
        TMemoryStream Output;
        FromFile.SaveToStream(Output);
        // Compares the bytes, not the lines: a wrong break or a missing final one would be
        // invisible after reading the file back.
        EXPECT_EQ(std::string(Output.View()), Case.Written);
        const auto OutPath = Dir / "out.ini";
        FromFile.SaveToFile(OutPath.string());
        EXPECT_EQ(TestSupport::ReadFileBytes(OutPath), Case.Written);
        EXPECT_EQ(LinesOf(FromFile), Case.Expected) << "writing changed the list";
    }
}

// Loads a Unix text over an existing line, then an empty stream over that. The second load must
// clear the lines and put the format back to DOS, not keep Unix from the load before.
TEST(LineListFile, ReadingReplacesTheLinesAndTheFormat)
{
    TLineList List;
    List.Add("old");
    TMemoryStream Unix;
    Unix.WriteBuffer("x\ny\n", 4);
    List.LoadFromStream(Unix);
    EXPECT_EQ(LinesOf(List), (Lines{"x", "y"}));
    EXPECT_EQ(List.GetFileFormat(), TTextFileFormat::tffUnix);
    TMemoryStream Empty;
    List.LoadFromStream(Empty);
    EXPECT_EQ(List.GetCount(), 0);
    EXPECT_EQ(List.GetFileFormat(), TTextFileFormat::tffDos);
}

// The file has to be opened before the list is cleared. Otherwise a wrong path would cost the
// caller the lines already held.
TEST(LineListFile, OpenFailuresLeaveTheListAndFormatUnchanged)
{
    TestSupport::TTempDir Dir;
    const auto Unreadable = Dir / "unreadable.ini";
    TestSupport::WriteFileBytes(Unreadable, "secret\n");
    std::filesystem::permissions(Unreadable, std::filesystem::perms::none);
    // Root can read a file whatever its permission bits say, so the unreadable case would load
    // without error; the loop leaves it out for root.
    const bool Root = ::geteuid() == 0;

    struct TCase
    {
        const char *Name;
        std::string Path;
    };
    // On POSIX systems opening a directory just for reading succeeds, so an open that returns no
    // error is not proof of a readable file.
    const std::vector<TCase> Cases = {
        {"missing file", (Dir / "missing.ini").string()},
        {"directory", Dir.Path().string()},
        {"unreadable file", Unreadable.string()},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        if (Root && std::string(Case.Name) == "unreadable file")
        {
            std::printf("skipped '%s': permission bits do not stop root\n", Case.Name);
            continue;
        }
        TLineList List;
        TMemoryStream Mac;
        // Mac is chosen because it is not the format of a new list. A load that reset the format
        // before failing would show up as DOS.
        Mac.WriteBuffer("a\rb\r", 4);
        List.LoadFromStream(Mac);
        try
        {
            List.LoadFromFile(Case.Path);
            ADD_FAILURE() << "no error";
        }
        catch (const EFOpenError &Error)
        {
            // The message must carry the path exactly as it was passed in.
            EXPECT_EQ(Error.Message(), "Cannot open file " + Case.Path);
        }
        EXPECT_EQ(LinesOf(List), (Lines{"a", "b"}));
        EXPECT_EQ(List.GetFileFormat(), TTextFileFormat::tffMac);
    }
}

// Every game file is read and written back byte for byte, except that breaks take the
// file's own convention and a missing final break is added.
std::string NormalisedBreaks(const std::string &Bytes, std::string_view Break)
{
    // Works out the expected bytes without using the list, so that the round trip is not checked
    // against itself. With CR LF as the break, "a\nb" becomes "a\r\nb\r\n".
    std::string Result;
    // The 2 extra bytes leave room for a final break that has to be added. Turning single breaks
    // into CR LF may still make the string grow.
    Result.reserve(Bytes.size() + 2);
    for (std::size_t I = 0; I < Bytes.size(); ++I)
    {
        // Steps over the CR of a CR LF pair, so that the LF alone produces the break. Without this
        // the pair would count as two.
        if (Bytes[I] == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n')
            ++I;
        if (Bytes[I] == '\r' || Bytes[I] == '\n')
            Result += Break;
        else
            Result += Bytes[I];
    }
    // An empty file stays empty; otherwise a text that does not end in a break gets one.
    if (!Bytes.empty() && Bytes.back() != '\n' && Bytes.back() != '\r')
        Result += Break;
    return Result;
}

TEST(LineListFile, EveryCorpusFileSurvivesARoundTrip)
{
    TESVOR_REQUIRE_CORPUS();
    // Written through SaveToStream, which the table above shows to give SaveToFile's
    // bytes; SaveToFile's flush to disk would make this loop take seconds.
    int Checked = 0;
    for (const auto &Path : TestSupport::CorpusFiles())
    {
        const std::string Bytes = TestSupport::ReadFileBytes(Path);
        // The list treats a zero byte as the end of a line, which NormalisedBreaks does not
        // imitate, so such a file would fail for the wrong reason.
        ASSERT_EQ(Bytes.find('\0'), std::string::npos) << Path << ": a zero byte needs its own expectation";
        const bool HasCrLf = Bytes.find("\r\n") != std::string::npos;
        const bool HasLf = Bytes.find('\n') != std::string::npos;
        const bool HasCr = Bytes.find('\r') != std::string::npos;
        // Only LF means Unix and only CR means Mac. Both together, or no break at all, mean DOS; a
        // file with CR LF holds both characters and so falls there too.
        const TTextFileFormat Expected = HasLf && !HasCr   ? TTextFileFormat::tffUnix
                                         : HasCr && !HasLf ? TTextFileFormat::tffMac
                                                           : TTextFileFormat::tffDos;
        TLineList List;
        List.LoadFromFile(Path.string());
        EXPECT_EQ(List.GetFileFormat(), Expected) << Path;
        TMemoryStream Saved;
        List.SaveToStream(Saved);
        const std::string Break = HasCrLf || Expected == TTextFileFormat::tffDos ? "\r\n"
                                  : Expected == TTextFileFormat::tffUnix         ? "\n"
                                                                                 : "\r";
        EXPECT_EQ(std::string(Saved.View()), NormalisedBreaks(Bytes, Break)) << Path;
        ++Checked;
    }
    // Without a lower limit the test would pass on an empty or half-copied corpus, because the
    // loop would simply have little to check.
    EXPECT_GT(Checked, 600) << "corpus incomplete";
}

} // namespace
