// The exporter framework: ranges and their clamping, silent aborts, the token loop's
// calls into the highlighter, the buffer's life, saving, the clipboard and the
// properties.

#include "platform/Clipboard.h"
#include "platform/Exceptions.h"
#include "ExportFixture.h"
#include "FakeHighlighter.h"
#include "HtmlChecks.h"
#include "platform/Streams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sys/stat.h>

using TestSupport::ReadFileBytes;
using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;

namespace
{

// Each case exports through a new exporter, so the expected body can't contain anything from an
// earlier case.
TEST(ExportRangeTest, RangesAndTheirClamping)
{
    struct TCase
    {
        const char *Name;
        std::vector<std::string> Lines;
        // X is the column and Y the line, both counted from 1, and the stop column is exclusive.
        // In the first case {8, 1} to {12, 1} takes columns 8 to 11 of the line, which is "Tank".
        TPoint Start, Stop;
        // Each exported line ends in CR LF, including the last one and a line that was only partly
        // taken.
        const char *Body;
    };
    const TCase Cases[] = {
        {"a part of one line", {"Object Tank ; main unit"}, {8, 1}, {12, 1}, "Tank\r\n"},
        {"the end is cut before the start", {"abcdefghij"}, {3, 1}, {6, 1}, "cde\r\n"},
        {"stop at column 1 of a later line exports it empty", {"Abc", "Def"}, {1, 1}, {1, 2}, "Abc\r\n\r\n"},
        {"start beyond the end of its line exports it empty", {"Abc", "Def"}, {10, 1}, {4, 2}, "\r\nDef\r\n"},
        {"stop line beyond the last is the last, its column measured there",
         {"Abc", "Def"},
         {1, 1},
         {3, 99},
         "Abc\r\nDe\r\n"},
        {"columns before 1 count as 1", {"abc"}, {-5, 1}, {3, 1}, "ab\r\n"},
        {"whole middle lines", {"ab", "cd", "ef"}, {2, 1}, {2, 3}, "b\r\ncd\r\ne\r\n"},
        {"lines without tokens give only the line break", {"", "", ""}, {1, 1}, {INT_MAX, INT_MAX}, "\r\n\r\n\r\n"},
        {"a range starting in a comment is scanned from the cut",
         {"x ; note 12 here"},
         {5, 1},
         {99, 1},
         "note <font color=\"#000080\">12 </font>here\r\n"},
        {"a first line cut inside a keyword", {"Object"}, {2, 1}, {99, 1}, "bject\r\n"},
        {"spaces after a keyword stay inside its markup", {"End  x"}, {1, 1}, {99, 1}, "<b>End  </b>x\r\n"},
        {"a blank token holding a tab closes the keyword's markup", {"End \tx"}, {1, 1}, {99, 1}, "<b>End</b> \tx\r\n"},
    };
    for (const TCase &Case : Cases)
    {
        TEditorExport Export;
        const std::string Html = Export.Range(Case.Lines, Case.Start, Case.Stop);
        EXPECT_EQ(BodyOf(Html), Case.Body) << Case.Name;
        // An empty string from CheckOffsets is the passing result. It gets the whole export, not
        // just the body, because offsets only make sense against the full text.
        EXPECT_EQ(HtmlChecks::CheckOffsets(Html), "") << Case.Name;
    }
}

TEST(ExportRangeTest, ExportAllIsTheRangeOfEverything)
{
    TEditorExport Export;
    const std::vector<std::string> Lines = {"Object A ; x", "  Speed = 25", "End"};
    const std::string All = Export.All(Lines);
    EXPECT_EQ(Export.Range(Lines, {1, 1}, {INT_MAX, INT_MAX}), All);
    EXPECT_EQ(Export.Range(Lines, {1, 1}, {4, 3}), All);
}

// A refused range has to raise EAbort before the buffer is touched, so the previous export stays
// readable.
TEST(ExportRangeTest, UncheckedRangesAbortSilentlyAndKeepTheBuffer)
{
    struct TCase
    {
        const char *Name;
        std::vector<std::string> Lines;
        TPoint Start, Stop;
    };
    const TCase Cases[] = {
        {"no lines", {}, {1, 1}, {INT_MAX, INT_MAX}},
        {"start line beyond the last", {"a", "b"}, {1, 3}, {1, 4}},
        {"start line after the stop line", {"a", "b"}, {1, 2}, {1, 1}},
        {"empty selection", {"abc"}, {2, 1}, {2, 1}},
        {"start after stop on one line", {"abc"}, {3, 1}, {2, 1}},
        {"both columns clamp to the line end", {"abc"}, {10, 1}, {20, 1}},
        {"start line before the first", {"abc"}, {1, 0}, {2, 1}},
    };
    for (const TCase &Case : Cases)
    {
        TEditorExport Export;
        // An earlier successful export gives the buffer known content, otherwise an abort that
        // cleared it would go unnoticed.
        const std::string Before = Export.All({"Object Tank"});
        TStringList Lines = MakeLines(Case.Lines);
        EXPECT_THROW(Export.Exporter.ExportRange(&Lines, Case.Start, Case.Stop), EAbort) << Case.Name;
        EXPECT_EQ(Export.Buffer(), Before) << Case.Name;
    }

    TEditorExport Export;
    const std::string Before = Export.All({"x"});
    // The missing line list is tried while a highlighter is still set, and the missing highlighter
    // afterwards with a valid list, so each abort has just one possible cause.
    EXPECT_THROW(Export.Exporter.ExportAll(nullptr), EAbort);
    Export.Exporter.SetHighlighter(nullptr);
    TStringList Lines = MakeLines({"x"});
    EXPECT_THROW(Export.Exporter.ExportAll(&Lines), EAbort);
}

TEST(ExportRangeTest, DrivesTheHighlighterOncePerLineWithOneBasedNumbers)
{
    TFakeHighlighter Highlighter;
    Highlighter.AddFakeAttribute(clNone, clNone, {});
    THTMLExporter Exporter;
    Exporter.SetHighlighter(&Highlighter);
    TStringList Lines = MakeLines({"a", "b", "c", "d"});
    Exporter.ExportRange(&Lines, {1, 2}, {2, 4});
    EXPECT_EQ(Highlighter.ResetCount(), 1);
    EXPECT_EQ(Highlighter.LineNumbers(), (std::vector<int>{2, 3, 4}));
}

TEST(ExportRangeTest, TokenWithoutAttributeIsWrittenInTheDefaults)
{
    TFakeHighlighter Highlighter;
    const int Bold = Highlighter.AddFakeAttribute(clNone, clNone, {fsBold});
    // The picker returns an attribute index for a token, and -1 stands for no attribute. Only "b"
    // is bold here, yet the blank after it stays inside the bold markup, and "<" is still escaped
    // although it has no attribute.
    Highlighter.SetPicker([Bold](std::string_view Token) { return Token == "b" ? Bold : -1; });
    THTMLExporter Exporter;
    Exporter.SetHighlighter(&Highlighter);
    TStringList Lines = MakeLines({"x<b y"});
    Exporter.ExportAll(&Lines);
    EXPECT_EQ(BodyOf(Exporter.GetBufferView()), "x&lt;<b>b </b>y\r\n");
}

TEST(ExportRangeTest, ForegroundNotSetNeverOpensColourMarkup)
{
    // Two kinds of foreground must produce no colour markup: one that is not set, and one equal to
    // the exporter's own font colour. The colours tried include black, which is the default, and
    // the system colour clWindowText.
    for (const TColor FontColor : {clBlack, clNavy, RGBColor(200, 0, 0), clWindowText})
    {
        TFakeHighlighter Highlighter;
        const int Unset = Highlighter.AddFakeAttribute(clNone, clNone, {});
        const int Same = Highlighter.AddFakeAttribute(FontColor, clNone, {});
        Highlighter.SetPicker([&](std::string_view Token) { return Token == "s" ? Same : Unset; });
        THTMLExporter Exporter;
        TFont Font;
        Font.Color = FontColor;
        Exporter.SetFont(Font);
        Exporter.SetHighlighter(&Highlighter);
        // The tokens alternate between the unset and the equal foreground, so markup wrongly
        // opened at either change would show up in the body.
        TStringList Lines = MakeLines({"a s b"});
        Exporter.ExportAll(&Lines);
        EXPECT_EQ(BodyOf(Exporter.GetBufferView()), "a s b\r\n") << std::hex << FontColor;
    }
}

// A writer for lead-byte tests: the HTML writer on a code page whose lead bytes are
// 0x81 (no reference) and 0xE9 (a reference).
class TLeadByteExporter : public THTMLExporter
{
  public:
    TLeadByteExporter()
    {
        // The set is indexed by byte value, which is why it holds 256 bits.
        std::bitset<256> Lead;
        Lead.set(0x81);
        Lead.set(0xE9);
        SetLeadBytes(Lead);
    }
};

TEST(ReplaceReservedCharsTest, BlanksAndLeadBytes)
{
    struct TCase
    {
        const char *Name;
        std::string Token;
        std::string Replaced;
        bool IsSpace;
    };
    // After 0x81 the quote is copied as the second half of a pair, so it is not escaped. 0xE9 has
    // a reference of its own, so it becomes &eacute; and the quote after it is handled separately
    // as &quot;. A lead byte with nothing after it is copied alone. An empty token counts as
    // blank, while one holding a tab does not, which matches the range case where a tab closes the
    // keyword's markup.
    const TCase Cases[] = {
        {"empty", "", "", true},
        {"blanks", "   ", "   ", true},
        {"a tab is no blank", " \t ", " \t ", false},
        {"non-breaking space is no blank", "\xA0", "\xA0", false},
        {"lead byte carries its trail unlooked", "\x81\"x", "\x81\"x", false},
        {"lead byte with a reference is replaced, trail handled alone", "\xE9\"", "&eacute;&quot;", false},
        {"lead byte at the end is ordinary", "a\x81", "a\x81", false},
        {"trail byte that is a blank", "\x81 ", "\x81 ", false},
    };
    TLeadByteExporter Exporter;
    for (const TCase &Case : Cases)
    {
        // The flag starts as the opposite of the expected value, so the test fails if the call
        // leaves it unwritten.
        bool IsSpace = !Case.IsSpace;
        EXPECT_EQ(Exporter.ReplaceReservedChars(Case.Token, IsSpace), Case.Replaced) << Case.Name;
        EXPECT_EQ(IsSpace, Case.IsSpace) << Case.Name;
    }
}

TEST(ExporterStateTest, PropertiesAndWhatClearsTheBuffer)
{
    TEditorExport Export;
    THTMLExporter &Exporter = Export.Exporter;
    EXPECT_EQ(Exporter.GetTitle(), "Untitled");
    // An empty title falls back to the default instead of being stored.
    Exporter.SetTitle("");
    EXPECT_EQ(Exporter.GetTitle(), "Untitled");
    Exporter.SetTitle("T");
    EXPECT_EQ(Exporter.GetTitle(), "T");

    // The buffer is filled first so that the checks below can tell which setters keep it and which
    // empty it.
    const std::string Exported = Export.All({"Object A"});
    ASSERT_FALSE(Exported.empty());
    // Settings that only affect later exports.
    TFont Font;
    Font.Name = "Arial";
    Font.Color = clNavy;
    Exporter.SetFont(Font);
    Exporter.SetTitle("Other");
    Exporter.SetColor(clNavy);
    Exporter.SetUseBackground(true);
    Exporter.SetExportAsText(false);              // unchanged value
    Exporter.SetHighlighter(&Export.Highlighter); // same highlighter
    EXPECT_EQ(Export.Buffer(), Exported);
    EXPECT_EQ(Exporter.GetFont().Name, "Arial");
    // A null font restores the default font, whose values are checked next.
    Exporter.SetFont(nullptr);
    EXPECT_EQ(Exporter.GetFont(), TFont());
    EXPECT_EQ(Exporter.GetFont().Name, "Courier New");
    EXPECT_EQ(Exporter.GetFont().Size, 10);
    EXPECT_EQ(Exporter.GetFont().Color, clBlack);

    // Changing this value empties the buffer, unlike setting it to what it already was, as done
    // above.
    Exporter.SetExportAsText(true);
    EXPECT_EQ(Exporter.GetBufferSize(), 0u);

    // The buffer is filled again so that the change to a different highlighter has something to
    // clear.
    Export.All({"Object A"});
    TGeneralHighlighter Other;
    Exporter.SetHighlighter(&Other);
    EXPECT_EQ(Exporter.GetBufferSize(), 0u);

    Exporter.SetHighlighter(&Export.Highlighter);
    Export.All({"End"});
    // "End" is a keyword and the last thing exported, so its bold is left as the last style. This
    // holds although ExportAsText is still true from above. Clear must then put style and colours
    // back to their defaults.
    EXPECT_EQ(Exporter.GetLastStyle(), TFontStyles{fsBold});
    Exporter.Clear();
    EXPECT_EQ(Exporter.GetBufferSize(), 0u);
    EXPECT_EQ(Exporter.GetLastStyle(), TFontStyles());
    EXPECT_EQ(Exporter.GetLastBackground(), clWindow);
    EXPECT_EQ(Exporter.GetLastForeground(), clWindowText);
}

TEST(ExporterStateTest, DestroyedHighlighterIsDropped)
{
    THTMLExporter Exporter;
    {
        // The inner scope destroys the highlighter while the exporter still points to it. The
        // exporter must then hold null and abort as it does when no highlighter was ever set.
        TGeneralHighlighter Highlighter;
        Exporter.SetHighlighter(&Highlighter);
        EXPECT_EQ(Exporter.GetHighlighter(), &Highlighter);
    }
    EXPECT_EQ(Exporter.GetHighlighter(), nullptr);
    TStringList Lines = MakeLines({"x"});
    EXPECT_THROW(Exporter.ExportAll(&Lines), EAbort);

    // An exporter that let go of a highlighter, or went first, is no longer told about
    // it (the sanitizer build catches a call into the destroyed exporter).
    auto Highlighter = std::make_unique<TGeneralHighlighter>();
    THTMLExporter Kept;
    Kept.SetHighlighter(Highlighter.get());
    {
        // Short leaves the shared highlighter, comes back to it and is then destroyed first. A
        // registration left over from either visit would make the reset below call into a dead
        // object.
        THTMLExporter Short;
        Short.SetHighlighter(Highlighter.get());
        TGeneralHighlighter Replacement;
        Short.SetHighlighter(&Replacement);
        Short.SetHighlighter(Highlighter.get());
    }
    // Kept is the one exporter still attached here, so it must be notified and drop its pointer.
    Highlighter.reset();
    EXPECT_EQ(Kept.GetHighlighter(), nullptr);
}

TEST(ExporterStateTest, ReusedBufferGivesTheSameBytesAsAFreshExporter)
{
    std::vector<std::string> Big;
    for (int Line = 0; Line < 20000; ++Line)
        Big.push_back("Object Tank" + std::to_string(Line) + " ; \"unit\" & <more> " + std::string(Line % 97, 'x'));
    // Large and small documents alternate, so the reused buffer has to grow, shrink without
    // keeping old bytes, and grow again.
    const std::vector<std::vector<std::string>> Documents = {Big, {"End"}, Big, {"; c", "1"}};
    TEditorExport Reused;
    for (const auto &Document : Documents)
    {
        TEditorExport Fresh;
        EXPECT_EQ(Reused.All(Document), Fresh.All(Document));
    }
}

TEST(SaveTest, SaveToFileWritesTheBufferExactly)
{
    TTempDir Dir;
    TEditorExport Export;
    const auto Path = Dir / "out.html";
    Export.Exporter.SaveToFile(Path.string());
    EXPECT_EQ(ReadFileBytes(Path), "") << "before any export the file is empty";

    // The file exists beforehand with its own content and mode, so saving has to replace the
    // content while keeping the permission bits.
    WriteFileBytes(Path, "old content that is longer than nothing");
    ::chmod(Path.c_str(), 0640);
    const std::string Html = Export.All({"Object Tank ; main unit", "  Speed = 25"});
    Export.Exporter.SaveToFile(Path.string());
    EXPECT_EQ(ReadFileBytes(Path), Html);
    struct stat Info = {};
    ASSERT_EQ(::stat(Path.c_str(), &Info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(Info.st_mode & 0777, 0640u) << "permission bits kept";
    // Saving must not use up the buffer, so a second save gives the same file.
    Export.Exporter.SaveToFile(Path.string());
    EXPECT_EQ(ReadFileBytes(Path), Html) << "saving twice writes the same";
}

TEST(SaveTest, FailuresLeaveTheOldFileAndTheBuffer)
{
    TTempDir Dir;
    TEditorExport Export;
    const std::string Html = Export.All({"Object Tank"});

    // The parent folder does not exist, so creation fails, and the message must name the full
    // path.
    const auto Missing = (Dir / "no-such-folder" / "out.html").string();
    try
    {
        Export.Exporter.SaveToFile(Missing);
        ADD_FAILURE() << "saving into a missing folder succeeded";
    }
    catch (const EStreamError &Error)
    {
        EXPECT_EQ(Error.Message(), "Cannot create file " + Missing);
    }

    // The target is itself a directory, so it can't be created as a file and must survive the
    // attempt. It is also the single entry that the count at the end allows.
    const auto Folder = Dir / "folder";
    std::filesystem::create_directory(Folder);
    EXPECT_THROW(Export.Exporter.SaveToFile(Folder.string()), EFCreateError);
    EXPECT_TRUE(std::filesystem::is_directory(Folder));

    // On Linux this device opens normally but fails every write for lack of space, which reaches
    // the write error instead of the create error. The check skips systems that lack it.
    if (std::filesystem::exists("/dev/full"))
    {
        try
        {
            Export.Exporter.SaveToFile("/dev/full");
            ADD_FAILURE() << "writing to a full device succeeded";
        }
        catch (const EStreamError &Error)
        {
            EXPECT_EQ(Error.Message(), "Stream write error");
        }
    }
    EXPECT_EQ(Export.Buffer(), Html);
    // No temporary files are left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(SaveTest, SaveToStreamWritesAtThePosition)
{
    TEditorExport Export;
    TMemoryStream Stream;
    // With nothing exported yet, the stream must stay empty.
    Export.Exporter.SaveToStream(Stream);
    EXPECT_EQ(Stream.GetSize(), 0);
    // Writing four bytes leaves the position at 4, so the export must follow "head" rather than
    // overwrite it.
    Stream.WriteBuffer("head", 4);
    const std::string Html = Export.All({"x"});
    Export.Exporter.SaveToStream(Stream);
    EXPECT_EQ(std::string(Stream.View()), "head" + Html);
}

// Keeps the arguments of the last SetData call for the test to inspect. The text methods do
// nothing, so a copy that went through SetText would leave the recorded fields empty.
class TRecordingClipboard : public TClipboard
{
  public:
    // When false, SetData still records its arguments but reports refusal, which CopyToClipboard
    // must turn into an exception.
    bool Accept = true;
    std::uint32_t Format = 0;
    std::string Name;
    std::string Data;
    bool HasText() const override { return false; }
    std::string GetText() const override { return {}; }
    void SetText(std::string) override {}
    bool SetData(std::uint32_t NewFormat, std::string_view FormatName, std::string NewData) override
    {
        Format = NewFormat;
        Name = FormatName;
        Data = std::move(NewData);
        return Accept;
    }
};

TEST(ClipboardTest, CopyHandsTheBufferAndATerminatorToTheClipboard)
{
    TRecordingClipboard Clipboard;
    // The clipboard is shared by the whole process, and the recorder is a local object. The
    // previous pointer is therefore kept and put back at the end, before the recorder goes out of
    // scope.
    TClipboard *Previous = SetClipboard(&Clipboard);
    TEditorExport Export;
    const std::string Html = Export.All({"Object Tank"});
    Export.Exporter.CopyToClipboard();
    EXPECT_EQ(Clipboard.Format, RegisterClipboardFormat("HTML Format"));
    EXPECT_EQ(Clipboard.Name, "HTML Format");
    // The terminator is built with an explicit length of one, since a plain "\0" literal would
    // convert to an empty string and add nothing.
    EXPECT_EQ(Clipboard.Data, Html + std::string(1, '\0'));

    // The switch to text empties the buffer, so the document is exported again before the copy.
    Export.Exporter.SetExportAsText(true);
    const std::string Text = Export.All({"Object Tank"});
    Export.Exporter.CopyToClipboard();
    EXPECT_EQ(Clipboard.Format, CF_TEXT);
    EXPECT_EQ(Clipboard.Data, Text + std::string(1, '\0'));

    Clipboard.Accept = false;
    try
    {
        Export.Exporter.CopyToClipboard();
        ADD_FAILURE() << "a refused copy succeeded";
    }
    catch (const EOutOfMemory &Error)
    {
        EXPECT_EQ(Error.Message(), "Out of memory");
    }
    // With no clipboard installed, copying must fail with the same exception as a refused copy.
    SetClipboard(nullptr);
    EXPECT_THROW(Export.Exporter.CopyToClipboard(), EOutOfMemory);
    SetClipboard(Previous);
}

} // namespace
