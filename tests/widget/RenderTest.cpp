// The widget rendered into an image, checked at the pixels of known tokens: colours and
// styles from the highlighter, the gutter, the right margin line, control bytes, the
// selection in its three modes, the caret and very long lines.

#include "WidgetTestSupport.h"

#include "widget/TGutterPainter.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

using WidgetTest::InkCentreX;
using WidgetTest::InkCount;
using WidgetTest::THarness;

const QColor White(255, 255, 255);
// Italic faces lean letters such as I; a vertical bar stays upright even there.
const QColor Navy(0, 0, 128);

// The colours of the ink in a cell. Faint anti-aliased edge pixels say little about a
// colour, so only strong pixels (some channel below 200) are classified.
struct TInk
{
    int Pixels = 0;       // strong pixels
    int Bluish = 0;       // blue clearly above red and green (a navy glyph, anti-aliased)
    int Grey = 0;         // red = green = blue (a black glyph, anti-aliased)
    bool HasNavy = false; // a pixel that is navy blended at least half over white
};

TInk InkOf(const QImage &Image, const QRect &Rect, QColor Background)
{
    TInk Ink;
    for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y)
        for (int X = Rect.left(); X <= Rect.right(); ++X)
        {
            const QColor C = Image.pixelColor(X, Y);
            if (C == Background || std::min({C.red(), C.green(), C.blue()}) >= 200)
                continue;
            ++Ink.Pixels;
            // Anti-aliasing may leave the channels a step apart.
            const bool RedIsGreen = std::abs(C.red() - C.green()) <= 2;
            if (C.blue() > C.red() + 20 && RedIsGreen)
                ++Ink.Bluish;
            if (RedIsGreen && std::abs(C.green() - C.blue()) <= 2)
                ++Ink.Grey;
            if (RedIsGreen && C.blue() - C.red() >= (Navy.blue() - Navy.red()) / 2)
                Ink.HasNavy = true;
        }
    return Ink;
}

// How far the ink of a glyph leans to the right from its bottom to its top (pixels).
double Slant(const QImage &Image, const QRect &Cell)
{
    const int Third = Cell.height() / 3;
    const double Top = InkCentreX(Image, Cell, White, Cell.top(), Cell.top() + Third);
    const double Bottom = InkCentreX(Image, Cell, White, Cell.bottom() - Third, Cell.bottom());
    return Top - Bottom;
}

TEST(RenderTokens, CommentIsNavyItalicIdentifierIsBlackUpright)
{
    THarness Harness;
    Harness.SetLines({"; III", "a = III"});
    const QImage Image = Harness.Grab();
    const QRect CommentBar = Harness.Edit().CellRect(1, 4);
    const QRect IdentifierBar = Harness.Edit().CellRect(2, 6);

    const TInk Comment = InkOf(Image, CommentBar, White);
    ASSERT_GT(Comment.Pixels, 4);
    EXPECT_TRUE(Comment.HasNavy);
    EXPECT_EQ(Comment.Bluish, Comment.Pixels);
    EXPECT_GT(Slant(Image, CommentBar), 1.0);

    const TInk Identifier = InkOf(Image, IdentifierBar, White);
    ASSERT_GT(Identifier.Pixels, 4);
    EXPECT_EQ(Identifier.Grey, Identifier.Pixels);
    EXPECT_NEAR(Slant(Image, IdentifierBar), 0.0, 0.5);
}

TEST(RenderTokens, KeywordIsBoldAndIdentifierIsNot)
{
    THarness Harness;
    // "END" is a keyword; "ENDS" is an identifier with the same first three letters.
    Harness.SetLines({"END", "ENDS"});
    const QImage Image = Harness.Grab();
    for (int Column = 1; Column <= 3; ++Column)
    {
        const int Keyword = InkCount(Image, Harness.Edit().CellRect(1, Column), White);
        const int Identifier = InkCount(Image, Harness.Edit().CellRect(2, Column), White);
        EXPECT_GT(Keyword, Identifier * 115 / 100) << "column " << Column;
    }
}

TEST(RenderTokens, DisabledHighlighterDrawsInTheControlsColours)
{
    THarness Harness;
    Harness.SetLines({"; III"});
    Harness.Highlighter().SetEnabled(false);
    const QImage Image = Harness.Grab();
    const QRect Bar = Harness.Edit().CellRect(1, 4);
    const TInk Ink = InkOf(Image, Bar, White);
    ASSERT_GT(Ink.Pixels, 4);
    EXPECT_EQ(Ink.Grey, Ink.Pixels);
    EXPECT_NEAR(Slant(Image, Bar), 0.0, 0.5);
}

TEST(RenderTokens, AttributeBackgroundAndWhitespaceBackground)
{
    THarness Harness;
    Harness.SetLines({"x ; note"});
    // The whitespace attribute's background becomes the background of the whole line.
    Harness.Highlighter().GetSpaceAttri()->SetBackground(RGBColor(255, 255, 0));
    Harness.Highlighter().GetCommentAttri()->SetBackground(RGBColor(0, 255, 0));
    const QImage Image = Harness.Grab();
    EXPECT_EQ(Image.pixelColor(Harness.Edit().CellRect(1, 2).topLeft()), QColor(255, 255, 0));
    EXPECT_EQ(Image.pixelColor(Harness.Edit().CellRect(1, 20).topLeft()), QColor(255, 255, 0));
    EXPECT_EQ(Image.pixelColor(Harness.Edit().CellRect(1, 5).topLeft()), QColor(0, 255, 0));
}

TEST(RenderColours, SystemColoursFollowTheApplicationPalette)
{
    THarness Harness;
    Harness.SetLines({"abc"});
    Harness.Edit().SetSelection({1, 1}, {2, 1});
    const QPalette Original = QApplication::palette();
    QPalette Dark = Original;
    Dark.setColor(QPalette::Base, QColor(10, 20, 30));
    Dark.setColor(QPalette::Highlight, QColor(200, 100, 0));
    QApplication::setPalette(Dark);
    QApplication::processEvents();
    const QImage Image = Harness.Grab();
    QApplication::setPalette(Original);
    QApplication::processEvents();

    EXPECT_EQ(ColorToRGB(clWindow), RGBColor(255, 255, 255));
    // The control's colour is clWindow and the selection's clHighlight: both resolved
    // through the palette in force when painting.
    EXPECT_EQ(Image.pixelColor(Harness.Edit().CellRect(1, 10).topLeft()), QColor(10, 20, 30));
    EXPECT_EQ(Image.pixelColor(Harness.Edit().CellRect(1, 1).topLeft() + QPoint(1, 0)), QColor(200, 100, 0));
}

TEST(RenderGutter, GutterColourNumbersAndBookmarkMarks)
{
    THarness Harness;
    Harness.SetLines({"one", "two", "three"});
    Harness.Edit().SetBookMark(7, 1, 2);
    const QImage Image = Harness.Grab();
    const QColor Gutter(64, 128, 128);
    const int Width = Harness.Edit().GetGutterWidth();
    ASSERT_GT(Width, 10);
    EXPECT_EQ(Image.pixelColor(0, 0), Gutter);
    EXPECT_EQ(Image.pixelColor(Width - 1, Image.height() - 1), Gutter);
    EXPECT_EQ(Image.pixelColor(Width + 1, Image.height() - 1), White);

    const QRect Row1(0, Harness.Edit().CellRect(1, 1).top(), Width, Harness.Edit().GetFonts().GetLineHeight());
    const QRect Row2 = Row1.translated(0, Row1.height());
    const QRect Row4 = Row1.translated(0, 3 * Row1.height());
    // Line numbers on the rows that exist, none below the text.
    EXPECT_GT(InkCount(Image, Row1, Gutter), 0);
    EXPECT_EQ(InkCount(Image, Row4, Gutter), 0);

    auto MarkPixels = [&](const QRect &Row) {
        int Count = 0;
        for (int Y = Row.top(); Y <= Row.bottom(); ++Y)
            for (int X = Row.left(); X <= Row.right(); ++X)
                Count += Image.pixelColor(X, Y) == TGutterPainter::MarkColor();
        return Count;
    };
    EXPECT_EQ(MarkPixels(Row1), 0);
    EXPECT_GT(MarkPixels(Row2), 20);
}

TEST(RenderMargin, RightMarginLineAfterColumn140MovesWithTheView)
{
    THarness Harness(QSize(1400, 200));
    Harness.SetLines({"short"});
    const QColor Silver(0xC0, 0xC0, 0xC0);
    const int Y = Harness.Edit().CellRect(3, 1).center().y();
    QImage Image = Harness.Grab();
    const int X = Harness.Edit().CellRect(1, 141).left();
    EXPECT_EQ(Image.pixelColor(X, Y), Silver);
    EXPECT_EQ(Image.pixelColor(X - 1, Y), White);
    EXPECT_EQ(Image.pixelColor(X + 1, Y), White);
    EXPECT_EQ(Image.pixelColor(Harness.Edit().CellRect(1, 140).left(), Y), White);

    Harness.Edit().SetLeftChar(11);
    Image = Harness.Grab();
    const int Scrolled = Harness.Edit().CellRect(1, 141).left();
    EXPECT_EQ(Scrolled, X - 10 * Harness.Edit().GetFonts().GetCellWidth());
    EXPECT_EQ(Image.pixelColor(Scrolled, Y), Silver);
    EXPECT_EQ(Image.pixelColor(X, Y), White);
}

TEST(RenderText, ControlBytesAndTabsKeepEveryLaterColumnInPlace)
{
    THarness Harness;
    Harness.SetLines({"a\x01"
                      "b\x1f"
                      "c",
                      "axbxc", "a\tb", "aaaaaaaab"});
    const QImage Image = Harness.Grab();
    // Control bytes: a visible mark in their own cell.
    EXPECT_GT(InkCount(Image, Harness.Edit().CellRect(1, 2), White), 0);
    EXPECT_GT(InkCount(Image, Harness.Edit().CellRect(1, 4), White), 0);
    // The letters after them are where they are in a line without control bytes.
    for (int Column : {3, 5})
        EXPECT_EQ(Image.copy(Harness.Edit().CellRect(1, Column)), Image.copy(Harness.Edit().CellRect(2, Column)))
            << "column " << Column;
    // A tab expands to the next multiple of 8.
    EXPECT_EQ(Image.copy(Harness.Edit().CellRect(3, 9)), Image.copy(Harness.Edit().CellRect(4, 9)));
    EXPECT_EQ(InkCount(Image, Harness.Edit().CellRect(3, 5), White), 0);
}

TEST(RenderSelection, SelectedCellsInTheThreeModes)
{
    THarness Harness;
    Harness.SetLines({"abcdef", "ghijkl", "mnopqr"});
    const QColor Highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    auto Selected = [&](const QImage &Image, int Row, int Column) {
        return Image.pixelColor(Harness.Edit().CellRect(Row, Column).topLeft()) == Highlight;
    };

    struct TModeCase
    {
        TSelectionMode Mode;
        // Rows 1..3, columns 1..8: selected or not.
        const char *Expected[3];
    };
    const TModeCase Cases[] = {
        // From (3,1) to (3,3): the stream, the line breaks of rows 1 and 2 included.
        {smNormal, {"..xxxxx.", "xxxxxxx.", "xx......"}},
        {smLine, {"xxxxxxx.", "xxxxxxx.", "xxxxxxx."}},
        {smColumn, {"..x.....", "..x.....", "........"}},
    };
    for (const TModeCase &Case : Cases)
    {
        Harness.Edit().SetSelectionMode(Case.Mode);
        Harness.Edit().SetSelection({3, 1}, {3, 3});
        if (Case.Mode == smColumn)
            Harness.Edit().SetSelection({3, 1}, {4, 2});
        const QImage Image = Harness.Grab();
        for (int Row = 1; Row <= 3; ++Row)
        {
            std::string Seen;
            for (int Column = 1; Column <= 8; ++Column)
                Seen += Selected(Image, Row, Column) ? 'x' : '.';
            EXPECT_EQ(Seen, Case.Expected[Row - 1]) << "mode " << static_cast<int>(Case.Mode) << " row " << Row;
        }
    }
}

TEST(RenderCaret, BarInInsertModeBlockInOverwriteModeOnlyWithFocus)
{
    THarness Harness;
    Harness.SetLines({"    "});
    Harness.Edit().SetCaretXY({3, 1});
    const QRect Cell = Harness.Edit().CellRect(1, 3);
    const QRect Around = Cell.adjusted(-2, 0, 2, 0);
    EXPECT_EQ(InkCount(Harness.Grab(), Around, White), 0) << "no caret without focus";

    Harness.Focus();
    ASSERT_TRUE(Harness.Edit().IsCaretOn());
    const int Bar = InkCount(Harness.Grab(), Around, White);
    EXPECT_EQ(Bar, 2 * Cell.height());

    QTest::keyClick(&Harness.Edit(), Qt::Key_Insert);
    ASSERT_FALSE(Harness.Edit().GetInsertMode());
    const int Block = InkCount(Harness.Grab(), Around, White);
    EXPECT_EQ(Block, Cell.width() * Cell.height());
}

TEST(RenderCaret, Blinks)
{
    THarness Harness;
    Harness.SetLines({"text"});
    Harness.Focus();
    Harness.Edit().SetCaretBlinkInterval(20);
    // The caret goes off and comes on again by the timer alone.
    const TEditControl &Edit = Harness.Edit();
    EXPECT_TRUE(QTest::qWaitFor([&Edit] { return !Edit.IsCaretOn(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&Edit] { return Edit.IsCaretOn(); }, 5000));
}

TEST(RenderLongLine, FarRightOfAHugeLineShowsTheRightBytes)
{
    THarness Harness;
    // 10 MB on one line: a marker far to the right, a comment start before it.
    std::string Line(10'000'000, 'a');
    Line[4'000'000] = ';';
    Line.replace(9'000'000, 3, "III");
    Harness.SetLines({Line, "second"});
    Harness.Edit().SetLeftChar(9'000'000 - 4);
    const QImage Image = Harness.Grab();
    // Columns 9,000,001..9,000,003 show the letters, in the comment's navy italics: the
    // scan from the line's start decided the token, only the visible part was drawn.
    const QRect Bar = Harness.Edit().CellRect(1, 9'000'001);
    ASSERT_EQ(Bar.left(), Harness.Edit().GetTextLeft() + 5 * Harness.Edit().GetFonts().GetCellWidth());
    const TInk Ink = InkOf(Image, Bar, White);
    ASSERT_GT(Ink.Pixels, 4);
    EXPECT_TRUE(Ink.HasNavy);
    EXPECT_GT(Slant(Image, Bar), 1.0);
    EXPECT_GE(Harness.Edit().horizontalScrollBar()->maximum(), 9'000'000);

    // Repainting unchanged gives the same pixels; an edit in view shows at once.
    EXPECT_EQ(Harness.Grab().copy(Bar), Image.copy(Bar));
    Harness.Edit().SetCaretXY({9'000'001, 1});
    Harness.Edit().ExecuteCommand(ecChar, 'W');
    ASSERT_EQ(Harness.Edit().GetLeftChar(), 9'000'000 - 4);
    const QImage Edited = Harness.Grab();
    EXPECT_NE(Edited.copy(Bar), Image.copy(Bar));
    // The last I moved one column right (same neighbours, so the same pixels).
    EXPECT_EQ(Edited.copy(Harness.Edit().CellRect(1, 9'000'004)), Image.copy(Harness.Edit().CellRect(1, 9'000'003)));
}

} // namespace

namespace
{

// A file read into the control, as the editor window's Open does: no event loop between.
void ReadLines(TEditControl &Edit, const std::vector<std::string> &Lines)
{
    TUpdateBracket Bracket(Edit.Lines());
    Edit.Lines().Clear();
    for (const std::string &Line : Lines)
        Edit.Lines().Add(Line);
}

TEST(RenderRanges, RowsShownBeforeTheIdleScanHaveTheColoursOfAFullScan)
{
    // A comment opened on the first row and closed on the last: the last rows are navy
    // only when every row above them was scanned.
    std::vector<std::string> Lines(60'000, "III");
    Lines.front() = "/*";
    Lines.back() = "*/ III";
    THarness Deferring;
    THarness Scanning;
    Scanning.Edit().SetDeferredRangeScans(false);
    for (THarness *Harness : {&Deferring, &Scanning})
    {
        Harness->Highlighter().SetComments({csCStyle});
        ReadLines(Harness->Edit(), Lines);
        Harness->Edit().SetTopLine(59'990);
    }
    ASSERT_TRUE(Deferring.Edit().RangeScanPending());
    const QImage Early = Deferring.Edit().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The paint scanned down to the rows shown, and no further.
    EXPECT_TRUE(Deferring.Edit().RangeScanPending());
    EXPECT_GE(Deferring.Edit().ScannedRangeRows(), 59'990);
    const QImage Expected = Scanning.Grab();
    EXPECT_TRUE(InkOf(Expected, Scanning.Edit().CellRect(59'995, 2), White).HasNavy);
    // The scroll bar comes with the event loop: the rows' part of the pictures is compared.
    const QRect Rows(0, 0, 600, Expected.height());
    EXPECT_TRUE(Early.copy(Rows) == Expected.copy(Rows)) << "painted before the idle scan";

    // The idle scan does the rest, and what is shown stays.
    for (int Turn = 0; Turn < 100 && Deferring.Edit().RangeScanPending(); ++Turn)
        QApplication::processEvents();
    EXPECT_FALSE(Deferring.Edit().RangeScanPending());
    EXPECT_TRUE(Deferring.Grab().copy(Rows) == Expected.copy(Rows)) << "painted after the idle scan";
    for (int Index = 0; Index < 60'000; Index += 997)
        ASSERT_EQ(Deferring.Edit().Lines().GetRange(Index), Scanning.Edit().Lines().GetRange(Index)) << Index;
}

} // namespace
