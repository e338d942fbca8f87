// The buffered writer under the line list's SaveToFile.

#include "TTextFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Counts the blocks the writer hands to the stream, for the scope of the object.
class TBlockCounter
{
  public:
    TBlockCounter()
    {
        TTextFileWriter::BlockWrite = [this](TStream &Stream, const char *Data, std::size_t Count) {
            Sizes.push_back(Count);
            return Stream.Write(Data, Count);
        };
    }
    ~TBlockCounter() { TTextFileWriter::BlockWrite = TTextFileWriter::WriteThrough; }
    TBlockCounter(const TBlockCounter &) = delete;
    TBlockCounter &operator=(const TBlockCounter &) = delete;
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
    EXPECT_EQ(Writer.GetBufferSize(), 20001u);
    Writer.WriteLine("tail");
    Writer.Flush();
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
            TTextFileWriter Writer(Stream, Case.Format);
            Writer.WriteLine("a");
            Writer.WriteLine("");
            Writer.Write("b");
            Writer.Write("c");
        }
        EXPECT_EQ(std::string(Stream.View()), Case.Expected);
    }
}

TEST(TextFileWriter, AShortWriteRaisesStreamWriteError)
{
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
    EXPECT_EQ(Writer.GetBufferedBytes(), 0u);
}

} // namespace
