// The model's view geometry, repaint requests, paint lock and status reports as the
// widget carries them out.

#include "WidgetTestSupport.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using WidgetTest::THarness;

std::vector<std::string> NumberedLines(int Count)
{
    std::vector<std::string> Lines;
    for (int I = 1; I <= Count; ++I)
        Lines.push_back("line " + std::to_string(I));
    return Lines;
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject
{
  public:
    int Count = 0;
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        // False lets the event go on to the viewport, so counting a paint does not suppress it.
        return false;
    }
};

TEST(ViewGeometry, FollowsTheViewportAndTheFont)
{
    THarness Harness(QSize(500, 300));
    Harness.SetLines(NumberedLines(10));
    TEditControl &Edit = Harness.Edit();
    const int LineHeight = Edit.GetFonts().GetLineHeight();
    const int CellWidth = Edit.GetFonts().GetCellWidth();
    // The integer division counts whole rows only: a viewport 300 pixels high with 16-pixel lines
    // has 18, and the strip of 12 pixels left below is not counted.
    EXPECT_EQ(Edit.GetLinesInWindow(), Edit.viewport()->height() / LineHeight);
    EXPECT_EQ(Edit.GetCharsInWindow(), (Edit.viewport()->width() - Edit.GetTextLeft()) / CellWidth);

    Edit.resize(700, 450);
    QApplication::processEvents();
    EXPECT_EQ(Edit.GetLinesInWindow(), Edit.viewport()->height() / LineHeight);
    EXPECT_EQ(Edit.GetCharsInWindow(), (Edit.viewport()->width() - Edit.GetTextLeft()) / CellWidth);

    TFont Bigger = Edit.GetFont();
    Bigger.Height = -26;
    Edit.SetFont(Bigger);
    QApplication::processEvents();
    // LineHeight still holds the value from before the font change, so this proves that the
    // metrics really grew; the next check alone would also pass with the old font. An old height
    // of 16 asks for at least 25.
    EXPECT_GT(Edit.GetFonts().GetLineHeight(), LineHeight * 3 / 2);
    EXPECT_EQ(Edit.GetLinesInWindow(), Edit.viewport()->height() / Edit.GetFonts().GetLineHeight());
}

TEST(ViewScrolling, EnsureCursorPosVisibleScrollsAndTheScrollBarsFollow)
{
    THarness Harness(QSize(500, 300));
    Harness.SetLines(NumberedLines(1000));
    TEditControl &Edit = Harness.Edit();

    Edit.SetCaretXY({1, 500});
    // The two bounds together place row 500 inside the window. With 18 whole rows a top line from
    // 483 to 500 passes, since 483 + 18 - 1 = 500.
    EXPECT_LE(Edit.GetTopLine(), 500);
    EXPECT_GE(Edit.GetTopLine() + Edit.GetLinesInWindow() - 1, 500);
    // The scroll bar counts from 0 and the top line from 1, hence the difference of one here and
    // in the horizontal checks.
    EXPECT_EQ(Edit.verticalScrollBar()->value(), Edit.GetTopLine() - 1);

    Edit.PlaceCaretDirect({1, 900});
    Edit.EnsureCursorPosVisibleEx(true);
    const int Middle = 900 - Edit.GetLinesInWindow() / 2;
    // With 18 rows Middle is 900 - 9 = 891. The tolerance of one row leaves open how half a window
    // is rounded.
    EXPECT_NEAR(Edit.GetTopLine(), Middle, 1);
    EXPECT_EQ(Edit.verticalScrollBar()->value(), Edit.GetTopLine() - 1);

    // Moving the scroll bar moves the view, not the caret.
    Edit.verticalScrollBar()->setValue(99);
    EXPECT_EQ(Edit.GetTopLine(), 100);
    EXPECT_EQ(Edit.GetCaretY(), 900);
    EXPECT_EQ(Edit.verticalScrollBar()->maximum(), 1000 - Edit.GetLinesInWindow());
}

TEST(ViewScrolling, HorizontalScrollBarCoversTheLongestLine)
{
    THarness Harness(QSize(400, 200));
    Harness.SetLines({"short", std::string(1000, 'x')});
    TEditControl &Edit = Harness.Edit();
    // The range has one column more than the 1000 characters, for the caret after the last of
    // them. With 40 columns in the window the maximum is 961.
    EXPECT_EQ(Edit.horizontalScrollBar()->maximum(), 1001 - Edit.GetCharsInWindow());
    Edit.horizontalScrollBar()->setValue(200);
    EXPECT_EQ(Edit.GetLeftChar(), 201);
    Edit.SetCaretXY({1001, 2});
    EXPECT_EQ(Edit.horizontalScrollBar()->value(), Edit.GetLeftChar() - 1);
    // There is no minus one as in the row check: a caret at column 1001 stands on the right edge
    // of column 1000, so that column is enough.
    EXPECT_GE(Edit.GetLeftChar() + Edit.GetCharsInWindow(), 1001);
}

TEST(ViewScrolling, HorizontalRangeOfALargeDocumentCatchesUpAndWidensWithEdits)
{
    THarness Harness(QSize(400, 200));
    // Past the size scanned whole on every change: the longest line is found from the
    // event loop after the lines are set, not on the way to the first frame.
    std::vector<std::string> Lines(80'000, "short line");
    // Index 70,000 is row 70,001, far below the first window, so painting the visible rows alone
    // would not meet this line.
    Lines[70'000] = std::string(3000, 'x');
    Harness.SetLines(Lines);
    TEditControl &Edit = Harness.Edit();
    QApplication::processEvents();
    EXPECT_EQ(Edit.horizontalScrollBar()->maximum(), 3001 - Edit.GetCharsInWindow());

    // Typing on a visible line makes it the longest: the range widens at once.
    Edit.SetCaretXY({1, 2});
    for (int I = 0; I < 3000; ++I)
        Edit.ExecuteCommand(ecChar, 'y');
    // The 10 characters of "short line" plus 3000 typed ones plus the caret's column make 3011. No
    // events are processed after the typing, so the commands themselves must have widened the
    // range.
    EXPECT_EQ(Edit.horizontalScrollBar()->maximum(), 3011 - Edit.GetCharsInWindow());
    EXPECT_EQ(Edit.horizontalScrollBar()->value(), Edit.GetLeftChar() - 1);

    // Another document of short lines: the range shrinks back.
    Harness.SetLines(std::vector<std::string>(100, "short"));
    QApplication::processEvents();
    EXPECT_EQ(Edit.horizontalScrollBar()->maximum(), 0);
}

TEST(ViewPaintLock, NoRepaintWhileLockedOneAfterRelease)
{
    THarness Harness;
    Harness.SetLines(NumberedLines(20));
    TEditControl &Edit = Harness.Edit();
    TPaintCounter Counter;
    Edit.viewport()->installEventFilter(&Counter);
    QApplication::processEvents();
    // Paints still pending from the setup have just been delivered; starting from 0 here leaves
    // only those that happen under the lock.
    Counter.Count = 0;

    Edit.IncPaintLock();
    Edit.SetCaretXY({1, 3});
    Edit.ExecuteCommand(ecChar, 'x');
    Edit.ExecuteCommand(ecLineBreak);
    QApplication::processEvents();
    EXPECT_EQ(Counter.Count, 0);

    Edit.DecPaintLock();
    QApplication::processEvents();
    // One release may lead to more than one paint event, so only the lower bound is checked.
    EXPECT_GE(Counter.Count, 1);
    // Get counts from 0, so index 2 is row 3. The line break after the typed x leaves it alone
    // there, which shows that the edits took effect while painting was held back.
    EXPECT_EQ(Edit.Lines().Get(2), "x");
    Edit.viewport()->removeEventFilter(&Counter);
}

TEST(ViewPaintRequests, AnEditRepaintsOnlyItsRows)
{
    THarness Harness;
    Harness.SetLines(NumberedLines(20));
    TEditControl &Edit = Harness.Edit();
    // The setup's paints must be over before the spy is installed, or its region would already
    // cover all the rows.
    QApplication::processEvents();

    class TRegionSpy : public QObject
    {
      public:
        // The union of all paint events, so a row counts as painted whichever event covered it.
        QRegion Painted;
        bool eventFilter(QObject *, QEvent *Event) override
        {
            if (Event->type() == QEvent::Paint)
                Painted += static_cast<QPaintEvent *>(Event)->region();
            return false;
        }
    } Spy;
    Edit.viewport()->installEventFilter(&Spy);
    Edit.PlaceCaretDirect({3, 5});
    Edit.ExecuteCommand(ecChar, 'y');
    QApplication::processEvents();
    Edit.viewport()->removeEventFilter(&Spy);

    // CellRect takes the row first, while the caret position above is column first: {3, 5} is
    // column 3 of row 5.
    const QRect Row5 = Edit.CellRect(5, 1);
    EXPECT_TRUE(Spy.Painted.contains(QPoint(Edit.GetTextLeft() + 1, Row5.center().y())));
    // Row 12 lies well away from the edited row, so a repaint of the whole viewport fails here.
    EXPECT_FALSE(Spy.Painted.contains(QPoint(Edit.GetTextLeft() + 1, Edit.CellRect(12, 1).center().y())));
}

TEST(ViewStatus, ReportsReachTheInstalledHandler)
{
    THarness Harness;
    Harness.SetLines({"abc"});
    Harness.Focus();
    std::vector<TStatusChanges> Reports;
    Harness.Edit().OnStatusChange = [&Reports](TObject *, TStatusChanges Changes) { Reports.push_back(Changes); };

    QTest::keyClick(&Harness.Edit(), Qt::Key_Insert);
    // This must stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_TRUE(Reports.back().Contains(scInsertMode));

    QTest::keyClick(&Harness.Edit(), Qt::Key_Right);
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_TRUE(Reports.back().Contains(scCaretX));

    QTest::keyClick(&Harness.Edit(), Qt::Key_Z);
    // Typing a character may send several reports; only the last is looked at, and it must carry
    // the modified flag.
    ASSERT_GE(Reports.size(), 3u);
    EXPECT_TRUE(Reports.back().Contains(scModified));
    EXPECT_TRUE(Harness.Edit().GetModified());
}

} // namespace
