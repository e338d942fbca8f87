// Mouse sequences on the widget: clicks, drags (with auto-scroll), Shift+click,
// double-click, Alt+drag, gutter clicks, the wheel and the popup menu.

#include "WidgetTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{

using WidgetTest::THarness;

// Simulated mouse input is sent to the widget's viewport, and the resulting caret, selection,
// scroll position or text is read back. Each test builds its own harness and loads lines before
// the first event, since pixel positions come from the widget's own cell geometry. Rows and
// columns count from 1 and points are written column first. Several tests share these four lines,
// 16, 22, 3 and 5 characters long, so changing one shifts the expected points and strings below.
const std::vector<std::string> Document = {"Object TankAlpha", "  Armor=Tank_Armor 100", "End", "short"};

// Row and Column may name a cell outside the text. Caret is the clamped result: column 30 on the
// five-character row 4 gives column 6, just after the last character, and row 9 gives row 4 with
// column 2 kept.
struct TClickCase
{
    const char *Name;
    int Row;
    int Column; // display column clicked (cell centre's left half rounds down to it)
    TPoint Caret;
};

TEST(MouseClick, PlacesTheCaretAtTheNearestCharacterBoundary)
{
    THarness Harness;
    Harness.SetLines(Document);
    const TClickCase Cases[] = {
        {"inside a line", 2, 5, {5, 2}},
        {"past the end of a line", 4, 30, {6, 4}},
        {"below the last line", 9, 2, {2, 4}},
    };
    // The cases share one harness, so each click after the first starts from the caret the
    // previous one left.
    for (const TClickCase &Case : Cases)
    {
        // The left half of a cell rounds to the boundary before it.
        const QPoint Pixel = Harness.Edit().CellRect(Case.Row, Case.Column).topLeft() + QPoint(1, 2);
        QTest::mouseClick(Harness.Edit().viewport(), Qt::LeftButton, Qt::NoModifier, Pixel);
        EXPECT_EQ(Harness.Edit().GetCaretXY(), Case.Caret) << Case.Name;
        EXPECT_FALSE(Harness.Edit().GetSelAvail()) << Case.Name;
    }
    // The right half of a cell rounds to the boundary after it.
    const QRect Cell = Harness.Edit().CellRect(1, 3);
    // The right edge of a QRect is its last pixel inside, so one pixel further left is still in
    // the right half of column 3, and the caret lands at column 4.
    QTest::mouseClick(Harness.Edit().viewport(), Qt::LeftButton, Qt::NoModifier, Cell.topRight() + QPoint(-1, 2));
    EXPECT_EQ(Harness.Edit().GetCaretXY(), (TPoint{4, 1}));
}

TEST(MouseDrag, SelectsAndShiftClickExtends)
{
    THarness Harness;
    Harness.SetLines(Document);
    QWidget *View = Harness.Edit().viewport();
    // Column 8 of row 1 is the T of TankAlpha. Dragging to the boundary before column 4 of row 2
    // takes the rest of row 1, its line break and the three characters before that boundary.
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, Harness.Edit().CellRect(1, 8).topLeft() + QPoint(1, 2));
    QTest::mouseMove(View, Harness.Edit().CellRect(2, 4).topLeft() + QPoint(1, 2));
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, Harness.Edit().CellRect(2, 4).topLeft() + QPoint(1, 2));
    EXPECT_EQ(Harness.Edit().GetBlockBegin(), (TPoint{8, 1}));
    EXPECT_EQ(Harness.Edit().GetBlockEnd(), (TPoint{4, 2}));
    EXPECT_EQ(Harness.Edit().GetCaretXY(), (TPoint{4, 2}));
    EXPECT_EQ(Harness.Edit().GetSelText(), "TankAlpha\r\n  A");

    // This step depends on the drag above: the anchor stays at column 8 of row 1 while the other
    // end moves from row 2 to row 3.
    QTest::mouseClick(View, Qt::LeftButton, Qt::ShiftModifier, Harness.Edit().CellRect(3, 2).topLeft() + QPoint(1, 2));
    EXPECT_EQ(Harness.Edit().GetBlockBegin(), (TPoint{8, 1}));
    EXPECT_EQ(Harness.Edit().GetBlockEnd(), (TPoint{2, 3}));

    // A plain click drops the selection.
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, Harness.Edit().CellRect(1, 2).topLeft() + QPoint(1, 2));
    EXPECT_FALSE(Harness.Edit().GetSelAvail());
}

TEST(MouseDrag, AltDragSelectsAColumnBlock)
{
    THarness Harness;
    Harness.SetLines({"abcdef", "ghijkl", "mnopqr"});
    QWidget *View = Harness.Edit().viewport();
    // The block runs from the boundary before column 2 to the one before column 4, so two
    // characters are taken from each of the three rows. QTest::mouseMove has no modifier argument,
    // so Alt is passed with the press and the release.
    QTest::mousePress(View, Qt::LeftButton, Qt::AltModifier, Harness.Edit().CellRect(1, 2).topLeft() + QPoint(1, 2));
    QTest::mouseMove(View, Harness.Edit().CellRect(3, 4).topLeft() + QPoint(1, 2));
    QTest::mouseRelease(View, Qt::LeftButton, Qt::AltModifier, Harness.Edit().CellRect(3, 4).topLeft() + QPoint(1, 2));
    EXPECT_EQ(Harness.Edit().GetSelectionMode(), smColumn);
    EXPECT_EQ(Harness.Edit().GetSelText(), "bc\r\nhi\r\nno");
}

TEST(MouseDrag, DraggingBelowTheViewScrollsAndExtends)
{
    // A view 200 pixels high over 300 rows leaves plenty of text below to scroll into.
    THarness Harness(QSize(500, 200));
    std::vector<std::string> Lines;
    for (int I = 1; I <= 300; ++I)
        Lines.push_back("row " + std::to_string(I));
    Harness.SetLines(Lines);
    QWidget *View = Harness.Edit().viewport();
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, Harness.Edit().CellRect(2, 1).topLeft() + QPoint(1, 2));
    // A single move puts the pointer 20 pixels beyond the viewport's height, and no further move
    // follows, so continued scrolling has to come from the timer.
    QTest::mouseMove(View, QPoint(60, View->height() + 20));
    // The auto-scroll timer scrolls until the selection reaches past the first view.
    const TEditControl &Edit = Harness.Edit();
    // qWaitFor runs the event loop, which lets the timer fire while the button is still down. It
    // returns as soon as the condition holds, or false after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&Edit] { return Edit.GetBlockEnd().Y > Edit.GetLinesInWindow() + 1; }, 5000));
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, QPoint(60, View->height() + 20));

    EXPECT_GT(Harness.Edit().GetTopLine(), 1);
    // The anchor is a text position, not a pixel, so it stays on row 2 even after that row may
    // have scrolled away.
    EXPECT_EQ(Harness.Edit().GetBlockBegin(), (TPoint{1, 2}));
    // The selection follows the pointer past the rows that were visible at the press.
    EXPECT_GT(Harness.Edit().GetBlockEnd().Y, Harness.Edit().GetLinesInWindow());
    EXPECT_EQ(Harness.Edit().GetCaretXY(), Harness.Edit().GetBlockEnd());
}

struct TDoubleClickCase
{
    const char *Name;
    std::string Line;
    int Column; // display column double-clicked
    std::string Word;
};

// In the Armor line, column 5 falls on the m of Armor and column 12 on the k of Tank_Armor, so the
// selection must grow both ways from the clicked character and stop at the spaces and the equals
// sign.
TEST(MouseDoubleClick, SelectsTheWordOfIdentifierCharacters)
{
    THarness Harness;
    // The window's identifier characters: digits, letters, ^ _ ` ~ and 127..255.
    const TDoubleClickCase Cases[] = {
        {"word between symbols", "  Armor=Tank_Armor 100", 5, "Armor"},
        {"underscore joins", "  Armor=Tank_Armor 100", 12, "Tank_Armor"},
        {"accented letters are word bytes", "x = caf\xE9s;", 7, "caf\xE9s"},
    };
    for (const TDoubleClickCase &Case : Cases)
    {
        // Loading a one-line document per case keeps the target on row 1.
        Harness.SetLines({Case.Line});
        QTest::mouseDClick(Harness.Edit().viewport(), Qt::LeftButton, Qt::NoModifier,
                           Harness.CellCentre(1, Case.Column));
        EXPECT_EQ(Harness.Edit().GetSelText(), Case.Word) << Case.Name;
    }
}

TEST(MouseGutter, ClickSelectsTheLineAndDragSelectsLines)
{
    THarness Harness;
    Harness.SetLines(Document);
    QWidget *View = Harness.Edit().viewport();
    // Half the gutter's width keeps the pointer well inside the gutter, whatever width the widget
    // gives it.
    const int GutterX = Harness.Edit().GetGutterWidth() / 2;
    // Gutter rows line up with text rows, so the height is taken from the first text cell of the
    // row.
    const auto RowY = [&](int Row) { return Harness.Edit().CellRect(Row, 1).center().y(); };

    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, QPoint(GutterX, RowY(2)));
    EXPECT_EQ(Harness.Edit().GetSelText(), "  Armor=Tank_Armor 100\r\n");

    // The last line has no line break to take: the selection ends at its end.
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, QPoint(GutterX, RowY(4)));
    EXPECT_EQ(Harness.Edit().GetSelText(), "short");

    // Dragging upwards must still include the whole starting row: row 3 is taken with its line
    // break, because row 4 follows it, and the caret ends at the start of row 1.
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, QPoint(GutterX, RowY(3)));
    QTest::mouseMove(View, QPoint(GutterX, RowY(1)));
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, QPoint(GutterX, RowY(1)));
    EXPECT_EQ(Harness.Edit().GetSelText(), "Object TankAlpha\r\n  Armor=Tank_Armor 100\r\nEnd\r\n");
    EXPECT_EQ(Harness.Edit().GetCaretXY(), (TPoint{1, 1}));
}

TEST(MouseWheel, ScrollsTheViewNotTheCaret)
{
    THarness Harness(QSize(500, 200));
    // With 500 rows the scroll down is not cut short by the end of the text.
    std::vector<std::string> Lines(500, "text");
    Harness.SetLines(Lines);
    const QPoint Where = Harness.CellCentre(2, 2);
    // An angle delta of 120 is one notch of a standard wheel, and a negative value scrolls towards
    // the end of the text. The empty point before it means no pixel delta is given.
    QWheelEvent Down(Where, Harness.Edit().viewport()->mapToGlobal(Where), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Harness.Edit().viewport(), &Down);
    // The expected distance follows the application's setting: with 3 lines per notch, the top
    // line goes from 1 to 4.
    EXPECT_EQ(Harness.Edit().GetTopLine(), 1 + QApplication::wheelScrollLines());
    EXPECT_EQ(Harness.Edit().GetCaretXY(), (TPoint{1, 1}));

    QWheelEvent Up(Where, Harness.Edit().viewport()->mapToGlobal(Where), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Harness.Edit().viewport(), &Up);
    EXPECT_EQ(Harness.Edit().GetTopLine(), 1);
}

TEST(MousePopup, RightClickShowsTheAssignedMenuOnly)
{
    THarness Harness;
    Harness.SetLines(Document);
    // The caret starts away from the cell clicked later, row 1 column 5, so a right click that
    // moved it would show.
    Harness.Edit().SetCaretXY({3, 2});
    QWidget *View = Harness.Edit().viewport();
    const QPoint Where = Harness.CellCentre(1, 5);

    // No menu assigned: nothing happens and nothing moves.
    QContextMenuEvent Unassigned(QContextMenuEvent::Mouse, Where, View->mapToGlobal(Where));
    QApplication::sendEvent(View, &Unassigned);
    EXPECT_EQ(Harness.Edit().GetCaretXY(), (TPoint{3, 2}));

    QMenu Menu;
    Menu.addAction("Entry");
    int Shown = 0;
    QObject::connect(&Menu, &QMenu::aboutToShow, [&Shown] { ++Shown; });
    Harness.Edit().SetPopupMenu(&Menu);
    QContextMenuEvent Assigned(QContextMenuEvent::Mouse, Where, View->mapToGlobal(Where));
    QApplication::sendEvent(View, &Assigned);
    EXPECT_EQ(Shown, 1);
    // sendEvent returns once the event is handled, so this holds only if the widget opens the menu
    // without waiting for it to close.
    EXPECT_TRUE(Menu.isVisible());
    Menu.hide();
    EXPECT_EQ(Harness.Edit().GetCaretXY(), (TPoint{3, 2}));
    EXPECT_EQ(Harness.GetLines(), Document);
}

} // namespace
