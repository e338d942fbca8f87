// The one-pass export of a file (TTextLineReader feeding TCustomExporter::ExportToFile,
// what tesvor-cli export runs): the same lines as a line list reads, and the same bytes
// as exporting the loaded line list in memory and saving the buffer, whatever the
// sizes of the input and output chunks.

#include "ExportFixture.h"
#include "platform/Exceptions.h"
#include "FakeHighlighter.h"
#include "textbuffer/TLineList.h"
#include "textbuffer/TTextLineReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using TestSupport::ReadFileBytes;
using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;

namespace
{

// Texts that probe the splitting rule: every break form, NULs, breaks at the ends.
const std::vector<std::string> SplitCases = {
    "",
    "a",
    "a\n",
    "a\r\nb",
    "a\rb\r",
    "\n\r",
    "\r\n\r\n",
    std::string("a\r\n\0b", 5),
    std::string("a\0\0b", 4),
    std::string("\r\0", 2),
    std::string("x\n\0\0", 4),
    "x\r\r\ny\n\n",
    "Object Tank ; main unit\r\n  Speed = 25",
    std::string(700, 'q') + "\r\n" + std::string(300, 'r'),
};

std::vector<std::string> LinesOfLineList(const std::string &FileName)
{
    TLineList List;
    List.LoadFromFile(FileName);
    std::vector<std::string> Lines;
    for (int Index = 0; Index < List.GetCount(); ++Index)
        Lines.emplace_back(List.Get(Index));
    return Lines;
}

// The reader's lines; checks the NUL after each and that only the last is the last.
std::vector<std::string> LinesOfReaderFrom(TTextLineReader &Reader)
{
    std::vector<std::string> Lines;
    std::string_view Line;
    bool SawLast = false;
    while (Reader.Next(Line))
    {
        EXPECT_FALSE(SawLast) << "a line after the last one";
        EXPECT_EQ(Line.data()[Line.size()], '\0');
        SawLast = Reader.IsLastLine();
        Lines.emplace_back(Line);
    }
    EXPECT_EQ(SawLast, !Lines.empty());
    EXPECT_FALSE(Reader.Next(Line)); // stays at the end
    return Lines;
}

std::vector<std::string> LinesOfReader(const std::string &FileName, std::size_t ChunkSize)
{
    TTextLineReader Reader(FileName, ChunkSize);
    return LinesOfReaderFrom(Reader);
}

TEST(TextLineReaderTest, SplitsAsTheLineListDoesAtEveryChunkSize)
{
    TTempDir Dir;
    const std::string File = (Dir / "in.ini").string();
    for (const std::string &Text : SplitCases)
    {
        WriteFileBytes(File, Text);
        const auto Expected = LinesOfLineList(File);
        for (const std::size_t Chunk : {1, 2, 3, 4, 5, 7, 64, 1 << 18})
            EXPECT_EQ(LinesOfReader(File, Chunk), Expected)
                << "chunk " << Chunk << ", text " << testing::PrintToString(Text);
    }
}

TEST(TextLineReaderTest, RewindStartsAgainAndAMissingFileCannotBeOpened)
{
    TTempDir Dir;
    const std::string File = (Dir / "in.ini").string();
    WriteFileBytes(File, "one\r\ntwo\r\nthree");
    TTextLineReader Reader(File, 4);
    std::string_view Line;
    ASSERT_TRUE(Reader.Next(Line));
    ASSERT_TRUE(Reader.Next(Line));
    EXPECT_EQ(Line, "two");
    Reader.Rewind();
    ASSERT_TRUE(Reader.Next(Line));
    EXPECT_EQ(Line, "one");

    try
    {
        TTextLineReader Missing((Dir / "missing.ini").string());
        ADD_FAILURE() << "opened a missing file";
    }
    catch (const EFOpenError &Error)
    {
        EXPECT_NE(std::string(Error.what()).find("Cannot open file"), std::string::npos) << Error.what();
    }
}

TEST(TextLineReaderTest, CorpusFilesSplitAsTheLineListDoes)
{
    TESVOR_REQUIRE_CORPUS();
    for (const auto &Path : TestSupport::CorpusFiles())
        ASSERT_EQ(LinesOfReader(Path.string(), 4096), LinesOfLineList(Path.string())) << Path;
}

// The in-memory export of the loaded file, as the editor window's commands make it;
// "<abort>" when the exporter aborts.
std::string ExportInMemory(THTMLExporter &Exporter, const std::string &FileName, TPoint Start, TPoint Stop)
{
    TLineList Lines;
    Lines.LoadFromFile(FileName);
    try
    {
        Exporter.ExportRange(&Lines, Start, Stop);
    }
    catch (const EAbort &)
    {
        return "<abort>";
    }
    return std::string(Exporter.GetBufferView());
}

// The streamed export's file; "<abort>" when it aborts (and then no file may exist).
std::string ExportStreamed(THTMLExporter &Exporter, const std::string &FileName, TPoint Start, TPoint Stop,
                           const std::string &Out, std::size_t InChunk, std::size_t OutChunk)
{
    std::filesystem::remove(Out);
    TTextLineReader Reader(FileName, InChunk);
    try
    {
        Exporter.ExportToFile(Reader, Start, Stop, Out, OutChunk);
    }
    catch (const EAbort &)
    {
        EXPECT_FALSE(std::filesystem::exists(Out)) << "an aborted export wrote a file";
        return "<abort>";
    }
    EXPECT_EQ(Exporter.GetBufferSize(), 0u);
    return ReadFileBytes(Out);
}

const TPoint Whole[2] = {Point(1, 1), Point(INT_MAX, INT_MAX)};

struct TRangeCase
{
    const char *Name;
    std::string Text;
    TPoint Start, Stop;
};

// Whole documents, ranges (as --from and --to give them) and ranges with nothing in them.
std::vector<TRangeCase> RangeCases()
{
    const std::string Doc = "Object Tank ; main unit\r\n  Speed = 25 \"&<>\"\r\nEnd\r\n; tail \xE9\xA0\xFF";
    return {
        {"empty file", "", Whole[0], Whole[1]},
        {"only a line break", "\r\n", Whole[0], Whole[1]},
        {"no final line break", "Object A\r\nEnd", Whole[0], Whole[1]},
        {"final line break", "Object A\nEnd\n", Whole[0], Whole[1]},
        {"whole document", Doc, Whole[0], Whole[1]},
        {"inside one line", Doc, Point(8, 1), Point(12, 1)},
        {"empty selection", Doc, Point(3, 2), Point(3, 2)},
        {"reversed in one line", Doc, Point(5, 1), Point(2, 1)},
        {"from the middle of a comment", Doc, Point(15, 1), Point(5, 3)},
        {"down to column 1 of a later line", Doc, Point(1, 2), Point(1, 4)},
        {"start past the end of its line", Doc, Point(99, 1), Point(3, 2)},
        {"stop beyond the last line", Doc, Point(1, 3), Point(4, 99)},
        {"stop beyond, start on the last line", Doc, Point(3, 4), Point(2, 99)},
        {"stop beyond, start on the last line, non-empty", Doc, Point(3, 4), Point(9, 99)},
        {"start beyond the last line", Doc, Point(1, 5), Point(1, 6)},
        {"start line 0", Doc, Point(1, 0), Point(1, 2)},
        {"start after stop", Doc, Point(1, 3), Point(1, 2)},
        {"columns out of range", Doc, Point(-5, 2), Point(INT_MAX, 3)},
        {"stop column 0", Doc, Point(1, 1), Point(0, 2)},
    };
}

TEST(StreamedExportTest, EqualsTheInMemoryExportForRangesAndEdgeCases)
{
    TTempDir Dir;
    const std::string In = (Dir / "in.ini").string();
    const std::string Out = (Dir / "out.html").string();
    using TCase = TRangeCase;
    const std::vector<TCase> Cases = RangeCases();
    for (const TCase &Case : Cases)
    {
        WriteFileBytes(In, Case.Text);
        TEditorExport Memory;
        const std::string Expected = ExportInMemory(Memory.Exporter, In, Case.Start, Case.Stop);
        for (const std::size_t Chunk : {1, 3, 16, 1 << 18})
        {
            TEditorExport Streamed;
            EXPECT_EQ(ExportStreamed(Streamed.Exporter, In, Case.Start, Case.Stop, Out, Chunk, Chunk), Expected)
                << Case.Name << ", chunk " << Chunk;
        }
    }
}

TEST(StreamedExportTest, ReferencesAndMarkupAcrossOutputChunkBoundaries)
{
    // Every kind of token, replaced bytes and markup, at every offset of a small chunk.
    TTempDir Dir;
    const std::string In = (Dir / "in.ini").string();
    const std::string Out = (Dir / "out.html").string();
    std::string Text;
    for (int Line = 0; Line < 12; ++Line)
        Text += std::string(static_cast<std::size_t>(Line), ' ') + "Object \"&<>\xA9\xF7\" 12 ; \xE9&\r\nx<y END\r\n";
    WriteFileBytes(In, Text);
    TEditorExport Memory;
    const std::string Expected = ExportInMemory(Memory.Exporter, In, Whole[0], Whole[1]);
    for (std::size_t Chunk = 1; Chunk <= 40; ++Chunk)
    {
        TEditorExport Streamed;
        ASSERT_EQ(ExportStreamed(Streamed.Exporter, In, Whole[0], Whole[1], Out, 5, Chunk), Expected)
            << "chunk " << Chunk;
    }
}

TEST(StreamedExportTest, EveryLayoutOfTheWriter)
{
    TTempDir Dir;
    const std::string In = (Dir / "in.ini").string();
    const std::string Out = (Dir / "out.html").string();
    WriteFileBytes(In, "Object Tank ; main unit\r\n  Speed = 25\r\n");
    for (const bool AsText : {false, true})
        for (const bool Fragment : {false, true})
        {
            TEditorExport Memory, Streamed;
            for (THTMLExporter *Exporter : {&Memory.Exporter, &Streamed.Exporter})
            {
                Exporter->SetExportAsText(AsText);
                Exporter->SetCreateHTMLFragment(Fragment);
            }
            EXPECT_EQ(ExportStreamed(Streamed.Exporter, In, Whole[0], Whole[1], Out, 7, 8),
                      ExportInMemory(Memory.Exporter, In, Whole[0], Whole[1]))
                << "as text " << AsText << ", fragment " << Fragment;
        }
}

// A writer whose header grows with the body: the room kept for it at the file's start
// does not fit, so the export is made again in memory and written over the stream.
class TGrowingHeaderExporter : public THTMLExporter
{
  protected:
    std::string GetHeader() override
    {
        return "Body " + std::to_string(GetBodySize()) + "\r\n" + THTMLExporter::GetHeader();
    }
};

TEST(StreamedExportTest, AHeaderThatOutgrowsItsRoomIsStillRight)
{
    TTempDir Dir;
    const std::string In = (Dir / "in.ini").string();
    const std::string Out = (Dir / "out.html").string();
    WriteFileBytes(In, "Object Tank ; main unit\r\n  Speed = 25 &\r\nEnd");
    TGeneralHighlighter Highlighter;
    ApplyEditorWindowSettings(Highlighter);
    TGrowingHeaderExporter Memory, Streamed;
    ApplyEditorWindowExportSettings(Memory, &Highlighter);
    ApplyEditorWindowExportSettings(Streamed, &Highlighter);
    const std::string Expected = ExportInMemory(Memory, In, Whole[0], Whole[1]);
    ASSERT_EQ(Expected.rfind("Body ", 0), 0u);
    EXPECT_EQ(ExportStreamed(Streamed, In, Whole[0], Whole[1], Out, 5, 16), Expected);
}

TEST(StreamedExportTest, AFailedWriteLeavesTheExporterUsable)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fail the writes";
    TTempDir Dir;
    const std::string In = (Dir / "in.ini").string();
    const std::string Out = (Dir / "out.html").string();
    WriteFileBytes(In, "Object Tank ; main unit\r\n  Speed = 25\r\n");
    TEditorExport Memory, Streamed;
    {
        TTextLineReader Reader(In);
        EXPECT_THROW(Streamed.Exporter.ExportToFile(Reader, Whole[0], Whole[1], "/dev/full", 8), EWriteError);
    }
    EXPECT_EQ(ExportStreamed(Streamed.Exporter, In, Whole[0], Whole[1], Out, 64, 64),
              ExportInMemory(Memory.Exporter, In, Whole[0], Whole[1]));
    // The in-memory export after a streamed one is whole as well.
    EXPECT_EQ(ExportInMemory(Streamed.Exporter, In, Whole[0], Whole[1]), ReadFileBytes(Out));
}

// Every fourth corpus file (each one costs a flush to disk), every other of them with
// odd read chunk sizes, so that chunk ends fall everywhere; each must equal the
// in-memory export.
TEST(StreamedExportTest, CorpusFilesEqualTheInMemoryExport)
{
    TESVOR_REQUIRE_CORPUS();
    TTempDir Dir;
    const std::string Out = (Dir / "out.html").string();
    TEditorExport Memory, Streamed;
    const auto Files = TestSupport::CorpusFiles();
    for (std::size_t Index = 0; Index < Files.size(); Index += 4)
    {
        const auto &Path = Files[Index];
        const std::size_t Chunk = Index % 8 == 0 ? 997 : TTextLineReader::DefaultChunkSize;
        ASSERT_EQ(ExportStreamed(Streamed.Exporter, Path.string(), Whole[0], Whole[1], Out, Chunk, Chunk),
                  ExportInMemory(Memory.Exporter, Path.string(), Whole[0], Whole[1]))
            << Path;
    }
}

TEST(StreamedExportTest, LongLinesSpecialBytesAndTokensWithoutAttribute)
{
    // Lines longer than a read chunk (the read buffer grows), replaced bytes at both
    // ends of output chunks, and tokens whose highlighter gives no attribute.
    TTempDir Dir;
    const std::string In = (Dir / "in.ini").string();
    const std::string Out = (Dir / "out.html").string();
    std::string Text;
    for (int Line = 0; Line < 40; ++Line)
        Text += std::string(static_cast<std::size_t>(Line * 7), Line % 2 == 0 ? 'w' : ' ') + "<&\xA9 x \"q\"\r\n";
    Text += std::string(3000, 'L') + "&" + std::string(2000, ' ');
    WriteFileBytes(In, Text);
    for (const bool Fake : {false, true})
    {
        TEditorExport Memory, Streamed;
        TFakeHighlighter Highlighter;
        if (Fake)
        {
            const int Navy = Highlighter.AddFakeAttribute(clNavy, clNone, {fsBold});
            Highlighter.SetPicker([Navy](std::string_view Token) { return Token.find('w') == 0 ? Navy : -1; });
            Memory.Exporter.SetHighlighter(&Highlighter);
            Streamed.Exporter.SetHighlighter(&Highlighter);
        }
        const std::string Expected = ExportInMemory(Memory.Exporter, In, Whole[0], Whole[1]);
        for (const std::size_t Chunk : {1, 3, 64})
            EXPECT_EQ(ExportStreamed(Streamed.Exporter, In, Whole[0], Whole[1], Out, 100, Chunk), Expected)
                << "fake highlighter " << Fake << ", output chunk " << Chunk;
    }
}

// A document of Lines lines of a few tokens each.
std::string ManyLines(int Lines)
{
    std::string Text;
    for (int Line = 0; Line < Lines; ++Line)
        Text += "  Speed = " + std::to_string(Line) + " ; \"fast\"\r\n";
    return Text;
}

TEST(StreamedExportTest, ReadAndHighlighterErrorsReachTheCaller)
{
    TTempDir Dir;
    const std::string In = (Dir / "in.ini").string();
    const std::string Out = (Dir / "out.html").string();
    const std::string Text = ManyLines(400);
    {
        // The file is cut after the reader took its size: a read past the first chunks
        // comes up short.
        {
            WriteFileBytes(In, Text);
            TTextLineReader Reader(In, 64);
            std::filesystem::resize_file(In, Text.size() / 2);
            TEditorExport Streamed;
            EXPECT_THROW(Streamed.Exporter.ExportToFile(Reader, Whole[0], Whole[1], Out), EReadError);
            EXPECT_FALSE(std::filesystem::exists(Out));
        }
        // A highlighter that fails on a token far into the document.
        {
            WriteFileBytes(In, Text + "boom\r\n" + Text);
            TFakeHighlighter Highlighter;
            Highlighter.SetPicker([](std::string_view Token) -> int {
                if (Token == "boom")
                    throw std::runtime_error("highlighter failed");
                return -1;
            });
            TEditorExport Streamed;
            Streamed.Exporter.SetHighlighter(&Highlighter);
            TTextLineReader Reader(In, 64);
            try
            {
                Streamed.Exporter.ExportToFile(Reader, Whole[0], Whole[1], Out);
                ADD_FAILURE() << "no error";
            }
            catch (const std::runtime_error &Error)
            {
                EXPECT_STREQ(Error.what(), "highlighter failed");
            }
            EXPECT_FALSE(std::filesystem::exists(Out));
        }
    }
}

} // namespace
