// Long lines painted through their caches (the highlighter's restart points, the kept
// tab expansion) against the same lines scanned from their start at every paint: the
// pixels must be the same at every horizontal offset, also inside a tab or a token,
// after edits of the line and after a change of the highlighter's settings.

#include "WidgetTestSupport.h"

#include "editorsettings/EditorWindowHighlighting.h"
#include "editcontrol/TLineColumnIndex.h"
#include "widget/TLinePainter.h"
#include "widget/TLineScanIndex.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

using WidgetTest::InkCount;
using WidgetTest::THarness;

const QColor White(255, 255, 255);
constexpr std::size_t Interval = TLineScanIndex::Interval;

// About Bytes bytes of short tokens of every kind, with a few tokens longer than a
// stretch of the scan index among them.
std::string MixedLine(std::size_t Bytes, bool WithTabs, std::uint32_t Seed)
{
    static const std::vector<std::string> Pieces = {
        "Object",    "END",         "Upgrade_X", "Armor", " = ", "100",    "1.5e3",   "$FF",
        "#12",       "\"str ing\"", " ",         "   ",   "(",   ")",      "{ pas }", "(* ansi *)",
        " /* c */ ", "\xe9t\xe9",   "\x01",      "x.y",   ",",   "Tank_1", "(.",      "'q'"};
    std::mt19937 Random(Seed);
    std::string Line;
    while (Line.size() < Bytes)
    {
        const unsigned Pick = Random() % 200;
        if (Pick == 0)
            Line += std::string(Interval + 900, 'Q'); // an identifier across stretches
        else if (Pick == 1)
            Line += "\"" + std::string(2 * Interval, 's') + "\"";
        else if (Pick == 2)
            Line += "{" + std::string(Interval + 33, 'c') + "}"; // a comment carried in the range
        else if (Pick == 3)
        {
            // Many tokens, or one string when the delimiter is the single quote.
            Line += "'";
            for (int Word = 0; Word < 900; ++Word)
                Line += "ab 12 ";
            Line += "'";
        }
        else if (WithTabs && Pick < 30)
            Line += '\t';
        else
            Line += Pieces[Random() % Pieces.size()];
    }
    return Line;
}

TLinePaintArea AreaAt(int FirstColumn)
{
    TLinePaintArea Area;
    Area.FirstColumn = FirstColumn;
    Area.ColumnCount = 90;
    Area.Left = 3;
    Area.Top = 2;
    Area.DefaultForeground = Qt::black;
    Area.DefaultBackground = White;
    return Area;
}

QImage PaintAt(TLinePainter &Painter, const TEditFonts &Fonts, std::string_view Text, int FirstColumn,
               TCustomHighlighter &Highlighter, const TCustomHighlighter::TRange *StartRange, TColumnSpan Selection)
{
    const TLinePaintArea Area = AreaAt(FirstColumn);
    QImage Image(Area.Left + Area.ColumnCount * Fonts.GetCellWidth() + 8, Fonts.GetLineHeight() + 4,
                 QImage::Format_RGB32);
    Image.fill(QColor(200, 0, 0));
    QPainter Target(&Image);
    Painter.PaintLine(Target, Area, Text, 3, 1, &Highlighter, StartRange, Selection, Qt::white, QColor(0, 0, 128));
    return Image;
}

TEST(LongLinePaint, TheIndexedScanPaintsWhatTheScanFromTheStartPaints)
{
    WidgetTest::EnsureApplication();
    TEditFonts Fonts;
    TGeneralHighlighter Highlighter;
    ApplyEditorWindowSettings(Highlighter);
    // Comments that close on the line, so that the range changes within it.
    Highlighter.SetComments({csAnsiStyle, csPasStyle, csCStyle});
    const std::string Line = MixedLine(3 * TLinePainter::LongLineBytes, false, 7) + " (* open to the end";
    ASSERT_GE(Line.size(), TLinePainter::LongLineBytes);

    // Offsets at the line's start, beside stretch boundaries, inside the long tokens,
    // at and past the end; visited out of order.
    std::vector<int> Columns = {
        1, 2, 60, static_cast<int>(Interval) - 5, static_cast<int>(Interval) + 1, static_cast<int>(5 * Interval) + 37};
    for (const char *Long : {"QQQQQQQQ", "ssssssss", "cccccccc", "'ab 12 "})
        if (const std::size_t At = Line.find(Long); At != std::string::npos)
            Columns.push_back(static_cast<int>(At) + 1 + 2000);
    // A stretch start inside a quoted run, so a restart point lies inside it.
    for (std::size_t At = Line.find("'ab 12 "), Count = 0; At != std::string::npos && Count < 3;
         At = Line.find("'ab 12 ", At + 6000), ++Count)
        Columns.push_back(static_cast<int>(At + Interval) + 101);
    for (const std::size_t At : {Line.size() - 40, Line.size() - 1, Line.size() + 3})
        Columns.push_back(static_cast<int>(At) + 1);
    std::shuffle(Columns.begin(), Columns.end(), std::mt19937(3));

    const TCustomHighlighter::TRange InPasComment = [&] {
        Highlighter.ResetRange();
        Highlighter.SetLine("{ open", 0);
        Highlighter.NextToEol();
        return Highlighter.GetRange();
    }();
    for (const TCustomHighlighter::TRange *StartRange :
         {static_cast<const TCustomHighlighter::TRange *>(nullptr), &InPasComment})
    {
        TLinePainter Indexed(Fonts);
        TLinePainter Plain(Fonts);
        Plain.SetScanIndexesEnabled(false);
        for (std::size_t I = 0; I < Columns.size(); ++I)
        {
            const int Column = Columns[I];
            const TColumnSpan Selection = I % 3 == 0 ? TColumnSpan{Column + 5, Column + 20} : TColumnSpan{};
            const QImage Expected = PaintAt(Plain, Fonts, Line, Column, Highlighter, StartRange, Selection);
            if (static_cast<std::size_t>(Column) < Line.size() - 100)
            {
                ASSERT_GT(InkCount(Expected, QRect(QPoint(0, 0), Expected.size()), White), 0);
            }
            ASSERT_EQ(PaintAt(Indexed, Fonts, Line, Column, Highlighter, StartRange, Selection), Expected)
                << "column " << Column << (StartRange ? ", in a comment from the line above" : "");
        }
        // Settings that move token boundaries and ranges: one announced, one changed
        // without a notification.
        Highlighter.SetComments({csAnsiStyle});
        for (const int Column : Columns)
            ASSERT_EQ(PaintAt(Indexed, Fonts, Line, Column, Highlighter, StartRange, {}),
                      PaintAt(Plain, Fonts, Line, Column, Highlighter, StartRange, {}))
                << "column " << Column << " after the comment forms changed";
        Highlighter.SetStringDelim(sdSingleQuote);
        for (const int Column : Columns)
            ASSERT_EQ(PaintAt(Indexed, Fonts, Line, Column, Highlighter, StartRange, {}),
                      PaintAt(Plain, Fonts, Line, Column, Highlighter, StartRange, {}))
                << "column " << Column << " after the string delimiter changed";
        Highlighter.SetStringDelim(sdDoubleQuote);
        Highlighter.SetComments({csAnsiStyle, csPasStyle, csCStyle});
    }
}

TEST(LongLinePaint, ALongLineWithTabsPaintsAsWithoutCachesThroughEditsAndScrolling)
{
    THarness Cached;
    THarness Plain;
    Plain.Edit().SetLongLineCaches(false);
    const std::string Line = MixedLine(2 * TLinePainter::LongLineBytes, true, 11);
    for (THarness *Harness : {&Cached, &Plain})
        Harness->SetLines({"Object Foo", Line, "\tEND", MixedLine(TLinePainter::LongLineBytes + 10, true, 12)});

    // Display columns at a stretch boundary, inside tabs (one and three columns past a
    // tab's start), inside a long token and near the end of the line.
    std::vector<int> Columns = {1, static_cast<int>(Interval) + 3};
    const std::string_view Text = Cached.Edit().Lines().Get(1);
    for (const std::size_t Byte : {Text.find('\t', 3 * Interval), Text.find('\t', 20 * Interval)})
        for (const int Inside : {1, 3})
            Columns.push_back(Cached.Edit().BufferToDisplayColumn(2, static_cast<int>(Byte) + 1) + Inside);
    Columns.push_back(Cached.Edit().BufferToDisplayColumn(2, static_cast<int>(Text.find("QQQQ")) + 1) + 1500);
    Columns.push_back(Cached.Edit().BufferToDisplayColumn(2, static_cast<int>(Text.size()) + 1) - 30);

    auto Compare = [&](const std::string &Step) {
        for (const int Column : Columns)
        {
            Cached.Edit().SetLeftChar(Column);
            Plain.Edit().SetLeftChar(Column);
            ASSERT_EQ(Cached.Edit().GetLeftChar(), Plain.Edit().GetLeftChar());
            ASSERT_EQ(Cached.Grab(), Plain.Grab()) << Step << ", left column " << Column;
        }
    };
    auto Both = [&](const auto &Change) {
        Change(Cached);
        Change(Plain);
    };
    Compare("loaded");
    Both([](THarness &H) {
        H.Edit().SetCaretXY({1, 2});
        H.Edit().ExecuteCommand(ecChar, '\t');
    });
    Compare("a tab typed at the line's start");
    Both([](THarness &H) {
        H.Edit().SetCaretXY({static_cast<int>(Interval) * 3 + 2, 2});
        H.Edit().ExecuteCommand(ecChar, 'x');
        H.Edit().ExecuteCommand(ecDeleteChar);
    });
    Compare("typed and deleted in the middle");
    Both([](THarness &H) { H.Edit().SetBlockBegin({static_cast<int>(Interval), 2}); });
    Both([](THarness &H) { H.Edit().SetBlockEnd({static_cast<int>(Interval) * 30, 4}); });
    Compare("selected across the long lines");
    Both([](THarness &H) {
        H.Edit().SetBlockBegin({1, 1});
        H.Edit().SetBlockEnd({1, 1});
        H.Edit().Lines().Put(1, "\tshort\tline \"str\"");
    });
    Compare("shrunk to a short line");
    Both([&Line](THarness &H) { H.Edit().Lines().Put(1, "x\t" + Line); });
    Compare("grown long again");
    Both([](THarness &H) { H.Highlighter().SetStringDelim(sdSingleQuote); });
    Compare("string delimiter changed");
    Both([](THarness &H) { H.Edit().SetTabWidth(3); });
    Compare("tab width changed");
}

} // namespace
