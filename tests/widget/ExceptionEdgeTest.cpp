// The widget as an exception edge: a failure inside a key press or the auto-scroll
// timer is shown by the error report, nothing unwinds into Qt, and the document, its
// undo history and the widget stay usable.

#include "WidgetTestSupport.h"

#include "platform/Exceptions.h"
#include "FailingHighlighter.h"
#include "widget/TErrorReport.h"

#include <QApplication>
#include <QKeyEvent>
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

// Records, for each report, whether the clean-up of the failed work had run by then.
class TOrderSink : public TCollectingSink
{
  public:
    const bool *CleanedUp = nullptr;
    std::vector<bool> CleanedUpWhenShown;
    void ShowError(const std::string &Text) override
    {
        CleanedUpWhenShown.push_back(*CleanedUp);
        TCollectingSink::ShowError(Text);
    }
};

TEST(ExceptionEdge, TheEdgeCleansUpFirstAndReportsNowOrOnceTheOperationHasReturned)
{
    using TShown = TErrorReport::TShown;
    enum class TFailure
    {
        None,
        Error,
        Abort,
        ErrorTwice
    };
    struct TCase
    {
        const char *Name;
        TShown When;
        TFailure Failure;
        TLines ShownAtReturn;
        TLines ShownAfterLoop; // all reports, once the event loop has run
        bool CleanedUp;
    };
    const std::string Report = ErrorReportText("Edge failed");
    const TCase Cases[] = {
        {"no failure, now", TShown::Now, TFailure::None, {}, {}, false},
        {"no failure, after", TShown::AfterOperation, TFailure::None, {}, {}, false},
        {"failure, now", TShown::Now, TFailure::Error, {Report}, {Report}, true},
        {"failure, after", TShown::AfterOperation, TFailure::Error, {}, {Report}, true},
        {"abort, now", TShown::Now, TFailure::Abort, {}, {}, true},
        {"abort, after", TShown::AfterOperation, TFailure::Abort, {}, {}, true},
        {"same failure twice, now", TShown::Now, TFailure::ErrorTwice, {Report, Report}, {Report, Report}, true},
        {"same failure twice, after", TShown::AfterOperation, TFailure::ErrorTwice, {}, {Report}, true},
    };
    WidgetTest::EnsureApplication();
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TOrderSink Sink;
        bool CleanedUp = false;
        Sink.CleanedUp = &CleanedUp;
        const auto Work = [&Case] {
            if (Case.Failure == TFailure::Abort)
                throw EAbort();
            if (Case.Failure != TFailure::None)
                throw std::runtime_error("Edge failed");
        };
        const int Runs = Case.Failure == TFailure::ErrorTwice ? 2 : 1;
        for (int Run = 0; Run < Runs; ++Run)
            TErrorReport::RunAtEdge(
                Work, [&CleanedUp] { CleanedUp = true; }, Case.When);
        EXPECT_EQ(Sink.Messages, Case.ShownAtReturn);
        QApplication::processEvents();
        EXPECT_EQ(Sink.Messages, Case.ShownAfterLoop);
        EXPECT_EQ(CleanedUp, Case.CleanedUp);
        EXPECT_EQ(Sink.CleanedUpWhenShown, std::vector<bool>(Case.ShownAfterLoop.size(), true));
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

// Counts the viewport events under way, so a report can tell whether it is shown from
// inside one (a paint); its highlighter fails only while the viewport paints.
class TPaintWatchedControl : public TEditControl
{
  public:
    int ViewportEventDepth = 0;
    bool Painting = false;

  protected:
    bool viewportEvent(QEvent *Event) override
    {
        ++ViewportEventDepth;
        const bool Handled = TEditControl::viewportEvent(Event);
        --ViewportEventDepth;
        return Handled;
    }
    void paintEvent(QPaintEvent *Event) override
    {
        Painting = true;
        try
        {
            TEditControl::paintEvent(Event);
        }
        catch (...)
        {
            Painting = false;
            throw;
        }
        Painting = false;
    }
};

class TPaintFailingHighlighter : public TFailingHighlighter
{
  public:
    const bool *Painting = nullptr;
    void SetLine(std::string_view Text, int Index) override
    {
        const bool Was = Armed;
        Armed = Was && *Painting;
        try
        {
            TFailingHighlighter::SetLine(Text, Index);
        }
        catch (...)
        {
            Armed = false; // one failure, one report
            throw;
        }
        Armed = Was;
    }
};

// A report shown as a modal box is: the event loop runs while it is up. What the control
// held when it showed, and whether it showed from inside a viewport event.
class TModalSnapshotSink : public TCollectingSink
{
  public:
    explicit TModalSnapshotSink(TPaintWatchedControl &Edit) : FEdit(Edit) {}
    struct TSnapshot
    {
        int ViewportEventDepth;
        TLines Lines;
        TPoint Caret;
        int PaintLock;
    };
    std::vector<TSnapshot> Shown;
    void ShowError(const std::string &Text) override
    {
        TLines Lines;
        for (int Index = 0; Index < FEdit.Lines().GetCount(); ++Index)
            Lines.emplace_back(FEdit.Lines().Get(Index));
        Shown.push_back({FEdit.ViewportEventDepth, Lines, FEdit.GetCaretXY(), FEdit.GetPaintLock()});
        TCollectingSink::ShowError(Text);
        QApplication::processEvents(); // the box's own event loop
    }

  private:
    TPaintWatchedControl &FEdit;
};

// Key presses as the window system queues them: handled only when the event loop runs.
void PostKeys(QWidget *Target, const std::string &Text)
{
    for (const char Char : Text)
    {
        const QString Typed(QChar::fromLatin1(Char));
        QApplication::postEvent(Target, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Typed));
        QApplication::postEvent(Target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, Typed));
    }
}

TEST(ExceptionEdge, AFailureInAPaintIsShownAfterThePaintWithTheInputQueuedBehindItHandled)
{
    WidgetTest::EnsureApplication();
    TPaintWatchedControl Edit;
    TModalSnapshotSink Sink(Edit);
    TPaintFailingHighlighter Failing;
    Failing.Painting = &Edit.Painting;
    Edit.SetCaretBlinkInterval(0);
    Edit.SetHighlighter(&Failing);
    Edit.resize(500, 200);
    Edit.show();
    Edit.Lines().Add("alpha");
    Edit.Lines().Add("beta");
    Edit.SetCaretXY(TPoint{6, 1});
    Edit.setFocus();
    QApplication::processEvents();

    // The typed byte is stored; two more keys are queued when the row is painted, and
    // the paint fails.
    Failing.Armed = true;
    QTest::keyClick(&Edit, '#');
    PostKeys(&Edit, "yz");
    Edit.viewport()->repaint();
    EXPECT_TRUE(QTest::qWaitFor([&Sink] { return !Sink.Shown.empty(); }, 5000));

    ASSERT_EQ(Sink.Messages, TLines{ErrorReportText(TFailingHighlighter::Message)});
    // Shown once the paint was over, after the queued keys: the text, caret and undo
    // history agree with each other.
    EXPECT_EQ(Sink.Shown[0].ViewportEventDepth, 0);
    EXPECT_EQ(Sink.Shown[0].Lines, (TLines{"alpha#yz", "beta"}));
    EXPECT_EQ(Sink.Shown[0].Caret, (TPoint{9, 1}));
    EXPECT_EQ(Sink.Shown[0].PaintLock, 0);
    Failing.Armed = false;
    Edit.Undo();
    EXPECT_EQ(Edit.Lines().Get(0), "alpha");
    EXPECT_EQ(Edit.GetCaretXY(), (TPoint{6, 1}));
    EXPECT_FALSE(Edit.CanUndo());
}

} // namespace
