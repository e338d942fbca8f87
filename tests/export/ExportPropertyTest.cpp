// Properties of every export, checked on every corpus file and on random documents,
// ranges, attributes and settings: the description block's offsets are exact, the
// markup is properly nested, the text comes back exactly once the markup is removed
// and the references decoded, and every character is shown in the colours and styles
// that its token's attribute asks for (blank tokens keep the colour and style in force).

#include "platform/Exceptions.h"
#include "ExportFixture.h"
#include "FakeHighlighter.h"
#include "HtmlChecks.h"
#include "textbuffer/TLineList.h"
#include "TestSupport.h"
#include "highlight/THighlighterAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace
{

using HtmlChecks::NoColor;
using HtmlChecks::TRendered;
using HtmlChecks::TShown;

// The lines a range covers, cut as the export cuts them; nothing when the export must
// abort.
std::optional<std::vector<std::string>> CutRange(const std::vector<std::string> &Lines, TPoint Start, TPoint Stop)
{
    const int Count = static_cast<int>(Lines.size());
    // The start line must exist, while a stop line past the end is allowed and clamped below. The
    // order of the two is judged on the stop line as given, before clamping.
    if (Count == 0 || Start.Y < 1 || Start.Y > Count || Start.Y > Stop.Y)
        return std::nullopt;
    const auto Length = [&](int Y) { return static_cast<long long>(Lines[static_cast<std::size_t>(Y - 1)].size()); };
    const int StopY = std::clamp(Stop.Y, 1, Count);
    const long long StopX = std::clamp<long long>(Stop.X, 1, Length(StopY) + 1);
    const long long StartX = std::clamp<long long>(Start.X, 1, Length(Start.Y) + 1);
    // Only a range within one line can be empty. A range over several lines always has something
    // to export, if only line breaks.
    if (Start.Y == StopY && StartX >= StopX)
        return std::nullopt;
    std::vector<std::string> Cut(Lines.begin() + (Start.Y - 1), Lines.begin() + StopY);
    // The end is cut before the start, because for a single line both are the same string and
    // StopX counts from its original beginning. For "Object Tank" from 8 to 12, resize keeps 11
    // characters and erase drops 7, leaving "Tank". Erasing first would shift the stop column.
    Cut.back().resize(static_cast<std::size_t>(StopX - 1));
    Cut.front().erase(0, static_cast<std::size_t>(StartX - 1));
    return Cut;
}

// What the export must show, from the tokens a second scan of the cut lines gives.
TRendered ExpectedRendering(TCustomHighlighter &Highlighter, const TCustomExporter &Exporter,
                            const std::vector<std::string> &Cut)
{
    TRendered Expected;
    bool First = true;
    TColor Background = 0, Foreground = 0;
    TFontStyles Style;
    TShown Now;
    Highlighter.ResetRange();
    for (std::size_t Index = 0; Index < Cut.size(); ++Index)
    {
        Highlighter.SetLine(Cut[Index], static_cast<int>(Index) + 1);
        for (; !Highlighter.GetEol(); Highlighter.Next())
        {
            const THighlighterAttributes *Attribute = Highlighter.GetTokenAttribute();
            const std::string_view Token = Highlighter.GetTokenView();
            // A token without an attribute, or with clNone in it, falls back to the exporter's own
            // colour.
            const TColor TokenBackground = Attribute == nullptr || Attribute->GetBackground() == clNone
                                               ? Exporter.GetColor()
                                               : Attribute->GetBackground();
            const TColor TokenForeground = Attribute == nullptr || Attribute->GetForeground() == clNone
                                               ? Exporter.GetFont().Color
                                               : Attribute->GetForeground();
            const bool IsSpace = std::all_of(Token.begin(), Token.end(), [](char Byte) { return Byte == ' '; });
            // The background follows each token, blanks included, because it is visible behind a
            // blank. Foreground and style change only at tokens with something to draw, or at the
            // very first token, which has nothing to inherit. Only the space byte counts as blank
            // here; a tab does not.
            Background = TokenBackground;
            if (First || !IsSpace)
            {
                Foreground = TokenForeground;
                Style = Attribute == nullptr ? TFontStyles() : Attribute->GetStyle();
            }
            First = false;
            Now.Background =
                Exporter.GetUseBackground() && Background != Exporter.GetColor() ? ColorToRGB(Background) : NoColor;
            // Colours are compared as stored, before ColorToRGB. A system colour and a fixed
            // colour that look the same on screen therefore still count as different and are
            // expected in the markup.
            Now.Foreground = Foreground != Exporter.GetFont().Color ? ColorToRGB(Foreground) : NoColor;
            Now.Styles = Style;
            Expected.Text += Token;
            Expected.Shown.insert(Expected.Shown.end(), Token.size(), Now);
        }
        Expected.Text += "\r\n";
        // The line break is shown like the last token before it. Now lives outside the loop, so an
        // empty line repeats the state of the line above.
        Expected.Shown.insert(Expected.Shown.end(), 2, Now);
    }
    return Expected;
}

// Checks one finished clipboard-layout export against the cut lines.
void CheckExport(std::string_view Html, TCustomHighlighter &Scanner, const TCustomExporter &Exporter,
                 const std::vector<std::string> &Cut, const std::string &What)
{
    // The order matters: Fragment relies on the offsets, and Render does not check that closing
    // tags match. The ASSERT macros only leave this function, so callers have to look at
    // HasFatalFailure themselves.
    ASSERT_EQ(HtmlChecks::CheckOffsets(Html), "") << What;
    const std::string_view Fragment = HtmlChecks::Fragment(Html);
    // Skips the description block, which is 105 bytes long.
    ASSERT_EQ(HtmlChecks::CheckNesting(Html.substr(105)), "") << What;
    const TRendered Rendered = HtmlChecks::Render(Fragment);
    const TRendered Expected = ExpectedRendering(Scanner, Exporter, Cut);
    // Equal texts also make the loop below stay in bounds, since both sides record one Shown entry
    // per byte of text.
    ASSERT_EQ(Rendered.Text, Expected.Text) << What;
    for (std::size_t Index = 0; Index < Expected.Shown.size(); ++Index)
        ASSERT_EQ(Rendered.Shown[Index], Expected.Shown[Index])
            << What << ": character " << Index << " shown as " << HtmlChecks::Describe(Rendered.Shown[Index])
            << ", expected " << HtmlChecks::Describe(Expected.Shown[Index]);
}

std::vector<std::string> LinesOf(const TStrings &List)
{
    std::vector<std::string> Lines;
    for (int Index = 0; Index < List.GetCount(); ++Index)
        Lines.emplace_back(List.Get(Index));
    return Lines;
}

TEST(ExportPropertyTest, EveryCorpusFile)
{
    TESVOR_REQUIRE_CORPUS();
    TEditorExport Export;
    // A second highlighter with the same settings does the expected scan, so the check does not
    // depend on the state the exporter leaves in its own.
    TGeneralHighlighter Scanner;
    ApplyEditorWindowSettings(Scanner);
    int Files = 0;
    for (const auto &Path : TestSupport::CorpusFiles())
    {
        TLineList Lines;
        Lines.LoadFromFile(Path.string());
        // A document without lines makes the export abort, so there is no output to check.
        if (Lines.GetCount() == 0)
            continue;
        Export.Exporter.ExportAll(&Lines);
        CheckExport(Export.Exporter.GetBufferView(), Scanner, Export.Exporter, LinesOf(Lines), Path.string());
        if (HasFatalFailure())
            return;
        ++Files;
    }
    // Guards against a run that passes because the corpus was incomplete or nearly all files were
    // empty.
    EXPECT_GT(Files, 600);
}

// Random text: mostly what the game's files hold, with every byte but the line ends.
std::string RandomLine(std::mt19937 &Random)
{
    static const std::string Pieces[] = {
        "Object", "End", "upgrade", " ",  "  ", "\t", "=",    "25",   "$1F",  "#12",  "\"",   "&", "<",      ">",  ";",
        "//",     "/",   "(",       "*)", "{",  "x",  "\xA0", "\xF7", "\xE9", "\x80", "\x99", "'", "Tank_1", ".75"};
    std::string Line;
    // Zero parts give an empty line, which is a case of its own for the colours carried over line
    // breaks.
    const int Parts = std::uniform_int_distribution<int>(0, 12)(Random);
    for (int Part = 0; Part < Parts; ++Part)
    {
        if (std::uniform_int_distribution<int>(0, 5)(Random) == 0)
        {
            char Byte = 0;
            // Byte starts at 0 so that the loop draws at least once. CR and LF are drawn again
            // because a line cannot contain its own end, and NUL is kept out because the
            // highlighters stop at it.
            while (Byte == 0 || Byte == '\r' || Byte == '\n')
                Byte = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(Random));
            Line += Byte;
        }
        else
            Line += Pieces[std::uniform_int_distribution<std::size_t>(0, std::size(Pieces) - 1)(Random)];
    }
    return Line;
}

struct TRandomCase
{
    std::vector<std::string> Lines;
    TPoint Start, Stop;
};

TRandomCase RandomCase(std::mt19937 &Random)
{
    TRandomCase Case;
    const int Count = std::uniform_int_distribution<int>(0, 6)(Random);
    for (int Line = 0; Line < Count; ++Line)
        Case.Lines.push_back(RandomLine(Random));
    const auto Pick = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
    // One case in four exports the whole document, with a stop far beyond any line. With no lines,
    // even this range must abort.
    if (Pick(0, 3) == 0)
    {
        Case.Start = {1, 1};
        Case.Stop = {INT_MAX, INT_MAX};
        return Case;
    }
    Case.Start.Y = Pick(0, Count + 1);
    Case.Stop.Y = Pick(Case.Start.Y - 1, Count + 2);
    Case.Start.X = Pick(-1, 12);
    Case.Stop.X = Pick(-1, 40);
    return Case;
}

std::string Describe(const TRandomCase &Case, int Seed)
{
    std::string Text = "seed " + std::to_string(Seed) + ", range (" + std::to_string(Case.Start.X) + "," +
                       std::to_string(Case.Start.Y) + ")-(" + std::to_string(Case.Stop.X) + "," +
                       std::to_string(Case.Stop.Y) + "), lines:";
    for (const std::string &Line : Case.Lines)
        Text += " [" + Line + "]";
    return Text;
}

// Runs one random export; the previous buffer must survive an abort.
template <typename TScanner>
void RunRandomCase(THTMLExporter &Exporter, TScanner &Scanner, const TRandomCase &Case, const std::string &What)
{
    // A copy, not the view, because the export below may change the buffer that the view points
    // to.
    const std::string Before(Exporter.GetBufferView());
    TStringList List = MakeLines(Case.Lines);
    const auto Cut = CutRange(Case.Lines, Case.Start, Case.Stop);
    if (!Cut)
    {
        // Abort is the expected outcome exactly when CutRange finds nothing to export.
        EXPECT_THROW(Exporter.ExportRange(&List, Case.Start, Case.Stop), EAbort) << What;
        EXPECT_EQ(std::string(Exporter.GetBufferView()), Before) << What;
        return;
    }
    Exporter.ExportRange(&List, Case.Start, Case.Stop);
    CheckExport(Exporter.GetBufferView(), Scanner, Exporter, *Cut, What);
}

TEST(ExportPropertyTest, RandomDocumentsWithTheEditorHighlighter)
{
    // One exporter serves all seeds, so the buffer that must survive an abort is usually that of
    // an earlier case, and state leaking from one export to the next would show.
    TEditorExport Export;
    TGeneralHighlighter Scanner;
    ApplyEditorWindowSettings(Scanner);
    for (int Seed = 0; Seed < 3000 && !HasFatalFailure(); ++Seed)
    {
        // Each case has its own generator, so a reported seed can be rerun alone. The
        // distributions differ between standard libraries, so the same seed may give another case
        // elsewhere.
        std::mt19937 Random(static_cast<unsigned>(Seed));
        const TRandomCase Case = RandomCase(Random);
        RunRandomCase(Export.Exporter, Scanner, Case, Describe(Case, Seed));
    }
}

TEST(ExportPropertyTest, RandomAttributesAndSettings)
{
    // The lists overlap on purpose: an attribute colour often equals the exporter's own, and then
    // no colour may be written for it.
    const TColor Foregrounds[] = {clNone, clBlack, clNavy, RGBColor(255, 0, 0), clWindowText, clHighlight};
    const TColor Backgrounds[] = {clNone, clWindow, RGBColor(255, 255, 0), clNavy, clWhite};
    const TColor FontColors[] = {clBlack, clNavy, clWindowText};
    const TColor WindowColors[] = {clWindow, clWhite, RGBColor(255, 255, 0)};
    for (int Seed = 0; Seed < 3000 && !HasFatalFailure(); ++Seed)
    {
        std::mt19937 Random(static_cast<unsigned>(Seed));
        const auto Pick = [&](std::size_t Count) {
            return std::uniform_int_distribution<std::size_t>(0, Count - 1)(Random);
        };
        // Two highlighters with the same attributes: one for the export, one for the
        // expectation.
        TFakeHighlighter Highlighter, Scanner;
        const int AttributeCount = 1 + static_cast<int>(Pick(6));
        for (int Index = 0; Index < AttributeCount; ++Index)
        {
            const TColor Foreground = Foregrounds[Pick(std::size(Foregrounds))];
            const TColor Background = Backgrounds[Pick(std::size(Backgrounds))];
            const TFontStyles Style = TFontStyles::FromBits(static_cast<std::uint8_t>(Pick(16)));
            Highlighter.AddFakeAttribute(Foreground, Background, Style);
            Scanner.AddFakeAttribute(Foreground, Background, Style);
        }
        const auto Picker = [AttributeCount](std::string_view Token) {
            // There is one bucket more than there are attributes, and it stands for no attribute.
            // With 3 attributes, remainders 0 to 2 pick one and 3 gives -1. The choice depends on
            // the text alone, so both highlighters agree.
            const int Bucket = static_cast<int>(std::hash<std::string_view>()(Token) % (AttributeCount + 1));
            return Bucket == AttributeCount ? -1 : Bucket;
        };
        Highlighter.SetPicker(Picker);
        Scanner.SetPicker(Picker);

        THTMLExporter Exporter;
        Exporter.SetHighlighter(&Highlighter);
        Exporter.SetUseBackground(Pick(2) == 1);
        Exporter.SetColor(WindowColors[Pick(std::size(WindowColors))]);
        TFont Font;
        Font.Color = FontColors[Pick(std::size(FontColors))];
        Exporter.SetFont(Font);
        // CheckExport expects the clipboard layout, and no editor settings are applied here to
        // select it.
        Exporter.SetCreateHTMLFragment(false);
        const TRandomCase Case = RandomCase(Random);
        RunRandomCase(Exporter, Scanner, Case, Describe(Case, Seed));
    }
}

} // namespace
