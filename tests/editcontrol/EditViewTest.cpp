// The view on its own, over a document and a recording repaint target in place of the
// widget: caret motion and paging with what each asks to be painted and reports,
// scrolling that keeps the caret in view, the selected text and the selected columns of
// each row in the three modes, and requests held back by enclosing operations and the
// paint lock.

#include "editcontrol/TEditView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string PointText(TPoint P)
{
    return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
}

std::string ChangeNames(TStatusChanges Changes)
{
    static const char *const Names[] = {"All",        "CaretX",   "CaretY",    "LeftChar", "TopLine",
                                        "InsertMode", "Modified", "Selection", "ReadOnly"};
    std::string Text;
    for (int Index = 0; Index < 9; ++Index)
        if (Changes.Contains(static_cast<TStatusChange>(Index)))
            Text += std::string(Text.empty() ? "" : " ") + Names[Index];
    return Text;
}

// Writes down the requests in the order they come.
class TRepaintLog final : public TEditRepaintTarget
{
  public:
    std::string Calls;

    void InvalidateLines(int FirstLine, int LastLine) noexcept override
    {
        Add("rows " + std::to_string(FirstLine) + "-" + std::to_string(LastLine));
    }
    void InvalidateAll() noexcept override { Add("all"); }
    void ScrollChanged() noexcept override { Add("scroll"); }
    void CaretMoved() noexcept override { Add("caret"); }

  private:
    void Add(const std::string &Call) { Calls += (Calls.empty() ? "" : " ") + Call; }
};

// A document, one view of it, the view's repaint target and its status reports.
class TViewFixture
{
  public:
    explicit TViewFixture(const std::vector<std::string> &Rows)
    {
        for (const std::string &Row : Rows)
            Document.Lines().Add(Row);
        View.SetRepaintTarget(&Target);
    }

    // Runs Step as one operation of the view; the requests and reports it made are in
    // Target.Calls and Reports.
    template <typename TStep> void Operation(TStep Step)
    {
        Target.Calls.clear();
        Reports.clear();
        TEditOperation Operation(View);
        Step();
    }

    TEditDocument Document;
    TObject Sender;
    std::vector<std::string> Reports;
    TStatusChangeEvent OnStatusChange = [this](TObject *From, TStatusChanges Changes) {
        EXPECT_EQ(From, &Sender);
        Reports.push_back(ChangeNames(Changes));
    };
    TRepaintLog Target;
    TEditView View{Document, Sender, OnStatusChange};
};

} // namespace

TEST(EditViewAlone, EachMotionIsOneRoundOfRequestsAndOneReport)
{
    struct TCase
    {
        TEditMove Motion;
        bool Extend;
        TPoint Caret;
        int TopLine;
        const char *Requests;
        const char *Report;
    };
    // 60 rows of "alpha beta", ten in the window; the caret at (4, 30), rows 25 to 34 shown.
    // clang-format off
    const TCase Cases[] = {
        {TEditMove::mvLeft, false, {3, 30}, 25, "caret", "CaretX"},
        {TEditMove::mvRight, false, {5, 30}, 25, "caret", "CaretX"},
        {TEditMove::mvUp, false, {4, 29}, 25, "caret", "CaretY"},
        {TEditMove::mvDown, false, {4, 31}, 25, "caret", "CaretY"},
        {TEditMove::mvWordLeft, false, {1, 30}, 25, "caret", "CaretX"},
        {TEditMove::mvWordRight, false, {7, 30}, 25, "caret", "CaretX"},
        {TEditMove::mvLineStart, false, {1, 30}, 25, "caret", "CaretX"},
        {TEditMove::mvLineEnd, false, {11, 30}, 25, "caret", "CaretX"},
        {TEditMove::mvPageUp, false, {4, 20}, 15, "all scroll caret", "CaretY TopLine"},
        {TEditMove::mvPageDown, false, {4, 40}, 35, "all scroll caret", "CaretY TopLine"},
        {TEditMove::mvPageTop, false, {4, 25}, 25, "caret", "CaretY"},
        {TEditMove::mvPageBottom, false, {4, 34}, 25, "caret", "CaretY"},
        {TEditMove::mvEditorTop, false, {1, 1}, 1, "all scroll caret", "CaretX CaretY TopLine"},
        {TEditMove::mvEditorBottom, false, {11, 60}, 51, "all scroll caret", "CaretX CaretY TopLine"},
        {TEditMove::mvDown, true, {4, 31}, 25, "rows 30-31 caret", "CaretY Selection"},
        {TEditMove::mvWordRight, true, {7, 30}, 25, "rows 30-30 caret", "CaretX Selection"},
        {TEditMove::mvPageDown, true, {4, 40}, 35, "all scroll caret", "CaretY TopLine Selection"},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TViewFixture Fixture(std::vector<std::string>(60, "alpha beta"));
        TEditView &View = Fixture.View;
        View.SetLinesInWindow(10);
        Fixture.Operation([&] {
            View.SetTopLine(25);
            View.SetCaret(TPoint{4, 30});
        });
        const std::string Name = std::to_string(static_cast<int>(Case.Motion)) + (Case.Extend ? " extending" : "");

        Fixture.Operation([&] { View.Move(Case.Motion, Case.Extend); });
        EXPECT_EQ(PointText(View.Caret()), PointText(Case.Caret)) << Name;
        EXPECT_EQ(View.TopLine(), Case.TopLine) << Name;
        EXPECT_EQ(Fixture.Target.Calls, Case.Requests) << Name;
        EXPECT_EQ(Fixture.Reports, std::vector<std::string>{Case.Report}) << Name;
        if (Case.Extend)
            EXPECT_EQ(PointText(View.SelBegin()) + PointText(View.SelEnd()), "(4,30)" + PointText(Case.Caret)) << Name;
        else
            EXPECT_FALSE(View.SelAvail()) << Name;
    }
}

TEST(EditViewAlone, PagingStopsAtTheEndsAndVerticalMotionKeepsTheDisplayColumn)
{
    TViewFixture Fixture({"0123456789", "ab", "\tcdefghij", "0123456789", "x", "y", "z"});
    TEditView &View = Fixture.View;
    View.SetLinesInWindow(3);
    Fixture.Operation([&] { View.SetCaret(TPoint{10, 1}); });

    const TEditMove Moves[] = {TEditMove::mvDown,     TEditMove::mvDown,   TEditMove::mvDown,  TEditMove::mvPageDown,
                               TEditMove::mvPageDown, TEditMove::mvPageUp, TEditMove::mvPageUp};
    // The kept display column 10 holds through the short row and the tab; the last page
    // starts at row 5 (7 rows, 3 shown) and the first at row 1.
    const char *const Expected[] = {"(3,2) top 1", "(3,3) top 1",  "(10,4) top 2", "(2,7) top 5",
                                    "(2,7) top 5", "(10,4) top 2", "(10,1) top 1"};
    for (std::size_t Step = 0; Step < std::size(Moves); ++Step)
    {
        Fixture.Operation([&] { View.Move(Moves[Step], false); });
        EXPECT_EQ(PointText(View.Caret()) + " top " + std::to_string(View.TopLine()), Expected[Step]) << Step;
    }
    // Page down at the end changes nothing and asks for nothing.
    Fixture.Operation([&] { View.Move(TEditMove::mvEditorBottom, false); });
    Fixture.Operation([&] { View.Move(TEditMove::mvPageDown, false); });
    EXPECT_EQ(Fixture.Target.Calls, "");
    EXPECT_TRUE(Fixture.Reports.empty());
}

TEST(EditViewAlone, ScrollingKeepsTheCaretInsideTheView)
{
    struct TCase
    {
        const char *Name;
        int TopLine;
        TPoint Caret;
        int Rows;
        int ExpectedTop;
        TPoint ExpectedCaret;
        const char *Report; // empty: no report
    };
    // 20 rows, the last one short; five rows in the window.
    // clang-format off
    const TCase Cases[] = {
        {"down, caret on the top row", 6, {4, 6}, 1, 7, {4, 7}, "CaretY TopLine"},
        {"up, caret on the bottom row", 6, {4, 10}, -1, 5, {4, 9}, "CaretY TopLine"},
        {"down, caret inside", 6, {4, 8}, 1, 7, {4, 8}, "TopLine"},
        {"up at the first row", 1, {4, 3}, -1, 1, {4, 3}, ""},
        {"down onto the short last row", 19, {4, 19}, 1, 20, {2, 20}, "CaretX CaretY TopLine"},
        {"down at the last row", 20, {2, 20}, 1, 20, {2, 20}, ""},
    };
    // clang-format on
    std::vector<std::string> Rows(19, "abcdef");
    Rows.emplace_back("z");
    for (const TCase &Case : Cases)
    {
        TViewFixture Fixture(Rows);
        TEditView &View = Fixture.View;
        View.SetLinesInWindow(5);
        Fixture.Operation([&] {
            View.SetTopLine(Case.TopLine);
            View.SetCaret(Case.Caret);
        });
        Fixture.Operation([&] { View.ScrollLines(Case.Rows); });
        EXPECT_EQ(View.TopLine(), Case.ExpectedTop) << Case.Name;
        EXPECT_EQ(PointText(View.Caret()), PointText(Case.ExpectedCaret)) << Case.Name;
        const std::vector<std::string> Expected =
            *Case.Report ? std::vector<std::string>{Case.Report} : std::vector<std::string>{};
        EXPECT_EQ(Fixture.Reports, Expected) << Case.Name;
    }
}

TEST(EditViewAlone, SelectedTextAndSelectedColumnsFollowTheMode)
{
    struct TCase
    {
        const char *Name;
        TSelectionMode Mode;
        TPoint BeginAnchor;
        TPoint EndAnchor;
        const char *Text;
        const char *Columns; // per row 1 to 3: "first-last" or "-" when nothing is selected
    };
    // Rows: "ab<tab>cd" (the tab fills display columns 3 to 8), "efghijkl", "x".
    // clang-format off
    const TCase Cases[] = {
        {"stream", smNormal, {2, 1}, {4, 2}, "b\tcd\r\nefg", "2-7 1-4 -"},
        {"stream, anchors reversed", smNormal, {4, 2}, {2, 1}, "b\tcd\r\nefg", "2-7 1-4 -"},
        {"stream in one row", smNormal, {2, 2}, {5, 2}, "fgh", "- 2-5 -"},
        {"stream to the end", smNormal, {6, 1}, {2, 3}, "\r\nefghijkl\r\nx", "6-7 1-10 1-2"},
        {"lines", smLine, {2, 1}, {4, 2}, "ab\tcd\r\nefghijkl\r\n", "1-7 1-10 -"},
        {"lines, the break of the last", smLine, {1, 3}, {2, 3}, "x\r\n", "- - 1-3"},
        // Display columns 2 to 4: inside the tab on row 1, so its part ends at the tab.
        {"rectangle", smColumn, {2, 1}, {4, 2}, "b\r\nfg", "2-3 2-4 -"},
        // Display columns 2 to 9: the tab and the bytes before 'c' on row 1.
        {"rectangle over the tab", smColumn, {9, 2}, {2, 1}, "b\t\r\nfghijkl", "2-4 2-9 -"},
        // Display columns 3 to 7 lie inside the tab: nothing of row 1.
        {"rectangle inside the tab's columns", smColumn, {3, 1}, {7, 2}, "\r\nghij", "- 3-7 -"},
        {"nothing selected", smColumn, {3, 2}, {3, 2}, "", "- - -"},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TViewFixture Fixture({"ab\tcd", "efghijkl", "x"});
        TEditView &View = Fixture.View;
        Fixture.Operation([&] {
            View.SetSelectionMode(Case.Mode);
            View.SetSelection(Case.BeginAnchor, Case.EndAnchor);
        });
        EXPECT_EQ(View.SelectedText(), Case.Text) << Case.Name;
        std::string Columns;
        for (int Row = 1; Row <= 3; ++Row)
        {
            int First = 0;
            int Last = 0;
            Columns += Row > 1 ? " " : "";
            Columns += View.SelectionInRow(Row, First, Last) ? std::to_string(First) + "-" + std::to_string(Last) : "-";
        }
        EXPECT_EQ(Columns, Case.Columns) << Case.Name;
    }
}

TEST(EditViewAlone, SelectAllTakesTheWholeTextAndScrollsToItsEnd)
{
    std::vector<std::string> Rows(30, "row");
    Rows.back() = "last";
    TViewFixture Fixture(Rows);
    TEditView &View = Fixture.View;
    View.SetLinesInWindow(10);
    Fixture.Operation([&] { View.SelectAll(); });
    EXPECT_EQ(PointText(View.Caret()), "(5,30)");
    EXPECT_EQ(View.TopLine(), 21);
    std::string Expected;
    for (int Row = 1; Row < 30; ++Row)
        Expected += "row\r\n";
    EXPECT_EQ(View.SelectedText(), Expected + "last");
    EXPECT_EQ(Fixture.Reports, std::vector<std::string>{"CaretX CaretY TopLine Selection"});
}

TEST(EditViewAlone, RequestsWaitForTheOutermostOperationAndThePaintLock)
{
    TViewFixture Fixture({"one two", "three", "four"});
    TEditView &View = Fixture.View;
    Fixture.Operation([&] {
        {
            TEditOperation Inner(View);
            View.Move(TEditMove::mvDown, true);
        }
        EXPECT_EQ(Fixture.Target.Calls, "") << "the inner operation delivers nothing";
        EXPECT_TRUE(Fixture.Reports.empty());
        View.Move(TEditMove::mvLineEnd, true);
    });
    EXPECT_EQ(Fixture.Target.Calls, "rows 1-2 caret");
    EXPECT_EQ(Fixture.Reports, std::vector<std::string>{"CaretX CaretY Selection"});
    EXPECT_EQ(View.SelectedText(), "one two\r\nthree");

    View.IncPaintLock();
    View.IncPaintLock();
    Fixture.Operation([&] { View.Move(TEditMove::mvEditorTop, false); });
    Fixture.Operation([&] { View.ScrollLines(1); });
    View.DecPaintLock();
    EXPECT_EQ(Fixture.Target.Calls, "");
    EXPECT_TRUE(Fixture.Reports.empty());
    View.DecPaintLock(); // the outermost: both operations' requests and changes at once
    EXPECT_EQ(Fixture.Target.Calls, "all scroll caret");
    EXPECT_EQ(Fixture.Reports, std::vector<std::string>{"CaretX TopLine Selection"});
    EXPECT_EQ(PointText(View.Caret()), "(1,2)") << "scrolled down, the caret comes along";
}
