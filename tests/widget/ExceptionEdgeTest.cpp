// The widget as an exception edge: a failure inside a key press or the auto-scroll
// timer is shown by the error report, nothing unwinds into Qt, and the document, its
// undo history and the widget stay usable.

#include "WidgetTestSupport.h"

#include "Exceptions.h"
#include "FailingHighlighter.h"
#include "TErrorReport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using WidgetTest::THarness;
using TLines = std::vector<std::string>;

class TCollectingSink : public TErrorSink
{
  public:
    TCollectingSink() { TErrorReport::SetSink(this); }
    ~TCollectingSink() override { TErrorReport::SetSink(nullptr); }
    void ShowError(const std::string &Text) override { Messages.push_back(Text); }
    std::vector<std::string> Messages;
};

struct TKeyCase
{
    const char *Name;
    TLines Before;
    TPoint Caret;
    Qt::Key Key; // Key_unknown: the key of Typed
    char Typed;
    TLines After;  // the edit is made; only the highlighting failed
    int MarkedRow; // where bookmark 1 (set on row 2 before) is afterwards
};

TEST(ExceptionEdge, AKeyPressThatFailsIsReportedAndLeavesTheHistoryWhole)
{
    const TKeyCase Cases[] = {
        {"typed byte [alpha|] + #", {"alpha", "beta"}, {6, 1}, Qt::Key_unknown, '#', {"alpha#", "beta"}, 2},
        {"Return [al|#pha]", {"al#pha", "beta"}, {3, 1}, Qt::Key_Return, 0, {"al", "#pha", "beta"}, 3},
        {"Delete joins [alpha|] [#beta]",
         {"alpha", "#beta", "gamma"},
         {6, 1},
         Qt::Key_Delete,
         0,
         {"alpha#beta", "gamma"},
         -1},
    };
    for (const TKeyCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TCollectingSink Sink;
        THarness Harness;
        TFailingHighlighter Failing;
        TEditControl &Edit = Harness.Edit();
        Edit.SetHighlighter(&Failing);
        Harness.SetLines(Case.Before);
        Edit.SetBookMark(1, 1, 2);
        Edit.SetCaretXY(Case.Caret);
        Harness.Focus();

        Failing.Armed = true;
        if (Case.Key == Qt::Key_unknown)
            QTest::keyClick(&Edit, Case.Typed);
        else
            QTest::keyClick(&Edit, Case.Key);
        EXPECT_EQ(Sink.Messages, TLines{ErrorReportText(TFailingHighlighter::Message)});
        EXPECT_EQ(Harness.GetLines(), Case.After);
        EXPECT_EQ(Edit.GetPaintLock(), 0);
        EXPECT_TRUE(Edit.GetModified());
        int X = 0;
        int Y = 0;
        EXPECT_EQ(Edit.GetBookMark(1, X, Y) ? Y : -1, Case.MarkedRow);

        // The failed edit is one whole undo step: undo restores the text exactly.
        Failing.Armed = false;
        ASSERT_TRUE(Edit.CanUndo());
        Edit.Undo();
        EXPECT_EQ(Harness.GetLines(), Case.Before);
        EXPECT_EQ(Edit.GetCaretXY(), Case.Caret);
        EXPECT_FALSE(Edit.CanUndo());
        EXPECT_FALSE(Edit.GetModified());
        Edit.Redo();
        EXPECT_EQ(Harness.GetLines(), Case.After);

        // The widget goes on taking keys.
        QTest::keyClick(&Edit, Qt::Key_Home);
        QTest::keyClicks(&Edit, "z");
        EXPECT_EQ(Harness.GetLines().front().front(), 'z');
        EXPECT_EQ(Sink.Messages.size(), 1u);
    }
}

// Fails in the Nth step of auto-scrolling, after the step has scrolled and extended.
class TFailingAutoScroll : public TEditControl
{
  public:
    int Steps = 0;
    int FailAt = 3;

  protected:
    void AutoScrollStep() override
    {
        TEditControl::AutoScrollStep();
        if (++Steps == FailAt)
            throw std::runtime_error("Auto-scroll failed");
    }
};

TEST(ExceptionEdge, AnAutoScrollStepThatFailsIsReportedOnceAndEndsTheDrag)
{
    WidgetTest::EnsureApplication();
    TCollectingSink Sink;
    TFailingAutoScroll Edit;
    Edit.SetCaretBlinkInterval(0);
    Edit.resize(500, 200);
    Edit.show();
    for (int I = 1; I <= 300; ++I)
        Edit.Lines().Add("row " + std::to_string(I));
    QApplication::processEvents();

    QWidget *View = Edit.viewport();
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, Edit.CellRect(2, 1).topLeft() + QPoint(1, 2));
    QTest::mouseMove(View, QPoint(60, View->height() + 20));
    EXPECT_TRUE(QTest::qWaitFor([&Sink] { return !Sink.Messages.empty(); }, 5000));

    EXPECT_EQ(Sink.Messages, TLines{ErrorReportText("Auto-scroll failed")});
    EXPECT_EQ(Edit.Steps, Edit.FailAt); // the timer stopped with the failure
    EXPECT_EQ(Edit.GetPaintLock(), 0);
    EXPECT_GT(Edit.GetTopLine(), 1);
    EXPECT_EQ(Edit.GetBlockBegin(), (TPoint{1, 2}));
    EXPECT_EQ(Edit.GetCaretXY(), Edit.GetBlockEnd());
    EXPECT_EQ(Edit.Lines().GetCount(), 300);
    EXPECT_FALSE(Edit.CanUndo());

    // The drag has ended: moving the pointer selects nothing more, a click works.
    const TPoint End = Edit.GetBlockEnd();
    QTest::mouseMove(View, Edit.CellRect(Edit.GetTopLine() + 1, 3).topLeft() + QPoint(1, 2));
    EXPECT_EQ(Edit.GetBlockEnd(), End);
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, QPoint(60, View->height() + 20));
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier,
                      Edit.CellRect(Edit.GetTopLine(), 2).topLeft() + QPoint(1, 2));
    EXPECT_FALSE(Edit.GetSelAvail());
    EXPECT_EQ(Sink.Messages.size(), 1u);
}

} // namespace
