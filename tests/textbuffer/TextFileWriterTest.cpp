// The buffered writer under the line list's SaveToFile.

#include "textbuffer/TTextFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Counts the blocks the writer hands to the stream, for the scope of the object.
class TBlockCounter
{
  public:
    // The blocks still reach the stream and its own count is returned, so the writer behaves as
    // usual while it is watched. The lambda points at this object, which must outlive the writes.
    TBlockCounter()
    {
        TTextFileWriter::BlockWrite = [this](TStream &Stream, const char *Data, std::size_t Count) {
            Sizes.push_back(Count);
            return Stream.Write(Data, Count);
        };
    }
    // The hook is shared by every writer; left in place, it would push sizes into a vector that no
    // longer exists.
    ~TBlockCounter() { TTextFileWriter::BlockWrite = TTextFileWriter::WriteThrough; }
    TBlockCounter(const TBlockCounter &) = delete;
    TBlockCounter &operator=(const TBlockCounter &) = delete;
    // The sizes asked for, in the order of the writes, noted before the stream takes them.
    std::vector<std::size_t> Sizes;
};

TEST(TextFileWriter, FillsWholeBuffersBeforeWriting)
{
    TBlockCounter Blocks;
    TMemoryStream Stream;
    {
        TTextFileWriter Writer(Stream, TTextFileFormat::tffDos);
        EXPECT_EQ(Writer.GetBufferSize(), 16384u);
        for (int I = 0; I < 100; ++I)
            Writer.WriteLine(std::string(1000, 'x')); // 1002 bytes: 16 fit in a buffer
        // Sixteen lines make 16032 bytes and a seventeenth would need 17034, over the 16384
        // available. A line is not split, so each block leaves 352 bytes unused. After 100 lines
        // six blocks are out and four lines, 4008 bytes, still wait.
        EXPECT_EQ(Stream.GetSize(), 6 * 16 * 1002);
        Writer.Flush();
    }
    EXPECT_EQ(Blocks.Sizes, (std::vector<std::size_t>{16032, 16032, 16032, 16032, 16032, 16032, 4008}));
    EXPECT_EQ(Stream.GetSize(), 100 * 1002);
}

TEST(TextFileWriter, GrowsTheBufferToExactlyALongLine)
{
    TBlockCounter Blocks;
    TMemoryStream Stream;
    TTextFileWriter Writer(Stream, TTextFileFormat::tffMac);
    Writer.Write("head");
    Writer.WriteLine(std::string(20000, 'y'));
    // The long line needs 20000 bytes and a one-byte break, and the buffer grows to just that, not
    // to a rounded size.
    EXPECT_EQ(Writer.GetBufferSize(), 20001u);
    Writer.WriteLine("tail");
    Writer.Flush();
    // "head" goes out alone because the long line does not fit behind it. The long line then fills
    // the grown buffer, so "tail" and its break form the last block.
    EXPECT_EQ(Blocks.Sizes, (std::vector<std::size_t>{4, 20001, 5}));
    EXPECT_EQ(std::string(Stream.View()), "head" + std::string(20000, 'y') + "\rtail\r");
}

TEST(TextFileWriter, WritesEachConventionsBreakAndFlushesOnRelease)
{
    struct TCase
    {
        TTextFileFormat Format;
        const char *Expected;
    };
    for (const TCase &Case : {TCase{TTextFileFormat::tffDos, "a\r\n\r\nbc"}, TCase{TTextFileFormat::tffUnix, "a\n\nbc"},
                              TCase{TTextFileFormat::tffMac, "a\r\rbc"}})
    {
        TMemoryStream Stream;
        {
            // No Flush is called: the writer's destructor must send the buffered text, and the
            // stream is declared outside the scope so that it outlives the writer and can be read.
            TTextFileWriter Writer(Stream, Case.Format);
            Writer.WriteLine("a");
            Writer.WriteLine("");
            Writer.Write("b");
            Writer.Write("c");
        }
        EXPECT_EQ(std::string(Stream.View()), Case.Expected);
    }
}

// The bulk writer: the bytes of WriteLine line by line, in blocks of at most the buffer
// size, except that a line too long for the buffer goes out as a block of its own and
// its break starts the next block.
TEST(TextFileWriter, WriteLinesKeepsTheBytesAndTheBufferSize)
{
    const std::vector<std::string> Lines = {"abc", "", "defg", "0123456789AB", "x", "", "12345"};
    struct TCase
    {
        TTextFileFormat Format;
        std::vector<std::size_t> Blocks;
    };
    // Worked for DOS with 8 bytes: "abc" and the empty line take 5 + 2 = 7, "defg" takes 6, the
    // 12-byte line goes alone, its break with "x" and the empty line takes 2 + 3 + 2 = 7, and
    // "12345" takes 7.
    for (const TCase &Case :
         {TCase{TTextFileFormat::tffDos, {7, 6, 12, 7, 7}}, TCase{TTextFileFormat::tffUnix, {5, 5, 12, 4, 6}},
          TCase{TTextFileFormat::tffMac, {5, 5, 12, 4, 6}}})
    {
        SCOPED_TRACE(static_cast<int>(Case.Format));
        // The reference bytes are written before the counter exists, so their blocks are not
        // counted.
        TMemoryStream Expected;
        {
            TTextFileWriter Writer(Expected, Case.Format);
            for (const std::string &Line : Lines)
                Writer.WriteLine(Line);
        }
        TBlockCounter Blocks;
        TMemoryStream Stream;
        TTextFileWriter Writer(Stream, Case.Format);
        Writer.SetBufferSize(8);
        Writer.WriteLines(static_cast<int>(Lines.size()), [&Lines](int I) { return std::string_view(Lines[I]); });
        Writer.Flush();
        EXPECT_EQ(std::string(Stream.View()), std::string(Expected.View()));
        EXPECT_EQ(Blocks.Sizes, Case.Blocks);
        // Unlike WriteLine, which grows the buffer for a long line, WriteLines leaves its size
        // alone.
        EXPECT_EQ(Writer.GetBufferSize(), 8u);
    }
}

TEST(TextFileWriter, WriteLinesRaisesStreamWriteErrorOnALongLinesShortWrite)
{
    // A block over 8 bytes is reported half taken but nothing of it is stored, so the 20-byte line
    // returns 10 and leaves no trace in the stream.
    TTextFileWriter::BlockWrite = [](TStream &Stream, const char *Data, std::size_t Count) {
        return Count > 8 ? Count / 2 : Stream.Write(Data, Count);
    };
    TMemoryStream Stream;
    TTextFileWriter Writer(Stream, TTextFileFormat::tffUnix);
    Writer.SetBufferSize(8);
    const std::string Long(20, 'z');
    EXPECT_THROW(Writer.WriteLines(3, [&Long](int I) { return I == 1 ? std::string_view(Long) : "ab"; }), EWriteError);
    // Reset before the writer is released at the end of the test, so that neither its release nor
    // a later test meets the failing hook.
    TTextFileWriter::BlockWrite = TTextFileWriter::WriteThrough;
    // The first line was sent ahead of the long one and stays; the third is not reached.
    EXPECT_EQ(std::string(Stream.View()), "ab\n");
}

TEST(TextFileWriter, AShortWriteRaisesStreamWriteError)
{
    // Each block is reported one byte short: the 5 buffered bytes of "abc" and its break come back
    // as 4.
    TTextFileWriter::BlockWrite = [](TStream &, const char *, std::size_t Count) { return Count - 1; };
    TMemoryStream Stream;
    TTextFileWriter Writer(Stream, TTextFileFormat::tffDos);
    Writer.WriteLine("abc");
    try
    {
        Writer.Flush();
        ADD_FAILURE() << "no error";
    }
    catch (const EWriteError &Error)
    {
        EXPECT_EQ(Error.Message(), "Stream write error");
    }
    TTextFileWriter::BlockWrite = TTextFileWriter::WriteThrough;
    // The failed flush must still empty the buffer, or the writer's release would send the same
    // bytes again.
    EXPECT_EQ(Writer.GetBufferedBytes(), 0u);
}

} // namespace
