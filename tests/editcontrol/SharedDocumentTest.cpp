// Two views of one document: edits, undo and redo through one view move the other
// view's caret, selection and top line with the text; bookmarks, the undo history and
// the modified state are the document's; each view reports what it sees change.

#include "EditControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace EditTest;

namespace
{

// The column comes first, so column 6 of row 3 reads "(6,3)".
std::string PointText(TPoint P)
{
    return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
}

// The caret, the selection and the top line of a view in one line.
std::string ViewText(const TCustomEditControl &View)
{
    return "caret " + PointText(View.GetCaretXY()) + " sel " + PointText(View.GetBlockBegin()) + "-" +
           PointText(View.GetBlockEnd()) + " top " + std::to_string(View.GetTopLine());
}

std::string MarkRow(const TCustomEditControl &View, int Number)
{
    // GetBookMark fills both by reference and returns whether the bookmark is set. The column is
    // dropped, as the tests follow rows only.
    int X = 0;
    int Y = 0;
    return View.GetBookMark(Number, X, Y) ? std::to_string(Y) : "unset";
}

// Two controls on the first one's document, with ten rows; the second view has its
// caret at (6, 3), the selection (3, 2)-(6, 3) and row 2 at the top of a three-row window.
struct TTwoViews
{
    // Each test edits mostly through this view and watches the other one. Second is declared later
    // and so is destroyed first.
    TCustomEditControl First;
    TCustomEditControl Second;

    TTwoViews()
    {
        SetRows(First, {"0123456789", "abcdefghij", "klmnopqrst", "uvwxyz", "r5", "r6", "r7", "r8", "r9", "r10"});
        // The rows are set before the document is shared, so the second view starts on the
        // finished text.
        Second.ShareDocument(First);
        Second.SetLinesInWindow(3);
        Second.SetCaretXY(TPoint{6, 3});
        Second.SetSelection(TPoint{3, 2}, TPoint{6, 3});
        // Set last, so that the top row is 2 whatever the caret and the selection did to the
        // scroll position before.
        Second.SetTopLine(2);
    }

    // Selects From-To in the first view and replaces it with Text.
    void Replace(TPoint From, TPoint To, const std::string &Text)
    {
        // When From equals To the selection is empty and Text is simply inserted. When Text is
        // empty the range is simply deleted. The cases below use both forms.
        First.SetCaretXY(From);
        First.SetSelection(From, To);
        First.SetSelText(Text);
    }
};

// The state the TTwoViews constructor leaves in the second view, in the form ViewText gives. It
// has to be changed together with that constructor.
const char *const Untouched = "caret (6,3) sel (3,2)-(6,3) top 2";

} // namespace

// Each case edits through the first view and compares the second one's whole state. Positions
// behind the edit move with their text, positions before it stay, and positions inside deleted
// text go to where the deletion began.
TEST(EditSharedDocument, EditsThroughOneViewMoveTheOther)
{
    // As an example, deleting (8,1)-(5,2) joins "0123456" and "efghij". The selection begin (3,2)
    // lay in the deleted text and goes to (8,1), the caret (6,3) moves up to (6,2), and the top
    // line goes from 2 to 1.
    struct TCase
    {
        const char *Name;
        // May run several commands, such as an edit followed by undo and redo. Only the state
        // after the last one is checked.
        std::function<void(TTwoViews &)> Edit; // through the first view
        const char *Text;                      // the first four rows after it
        // A position exactly at an insertion is pushed behind it. That is why an undone deletion
        // need not restore the caret: deleting (4,3)-(2,4) takes (6,3) to (4,3), and the text put
        // back there pushes it on to (2,4).
        const char *Second;                    // the second view after it
    };
    // clang-format off
    const TCase Cases[] = {
        {"insert on the caret row before the caret",
         [](TTwoViews &V) { V.Replace({1, 3}, {1, 3}, "XY"); },
         "0123456789|abcdefghij|XYklmnopqrst|uvwxyz", "caret (8,3) sel (3,2)-(8,3) top 2"},
        {"insert on the caret row after the caret",
         [](TTwoViews &V) { V.Replace({8, 3}, {8, 3}, "XY"); },
         "0123456789|abcdefghij|klmnopqXYrst|uvwxyz", Untouched},
        {"insert at the caret",
         [](TTwoViews &V) { V.First.SetCaretXY({6, 3}); V.First.ExecuteCommand(ecChar, '!'); },
         "0123456789|abcdefghij|klmno!pqrst|uvwxyz", "caret (7,3) sel (3,2)-(7,3) top 2"},
        {"insert rows above everything",
         [](TTwoViews &V) { V.Replace({1, 1}, {1, 1}, "new\r\n"); },
         "new|0123456789|abcdefghij|klmnopqrst", "caret (6,4) sel (3,3)-(6,4) top 3"},
        {"line break inside the selection",
         [](TTwoViews &V) { V.Replace({5, 2}, {5, 2}, "Q\r\nR"); },
         "0123456789|abcdQ|Refghij|klmnopqrst", "caret (6,4) sel (3,2)-(6,4) top 2"},
        {"line break before the caret on its row",
         [](TTwoViews &V) { V.First.SetCaretXY({2, 3}); V.First.ExecuteCommand(ecLineBreak); },
         "0123456789|abcdefghij|k|lmnopqrst", "caret (5,4) sel (3,2)-(5,4) top 2"},
        {"delete across the caret",
         [](TTwoViews &V) { V.Replace({4, 3}, {2, 4}, ""); },
         "0123456789|abcdefghij|klmvwxyz|r5", "caret (4,3) sel (3,2)-(4,3) top 2"},
        {"delete across the selection's begin",
         [](TTwoViews &V) { V.Replace({8, 1}, {5, 2}, ""); },
         "0123456efghij|klmnopqrst|uvwxyz|r5", "caret (6,2) sel (8,1)-(6,2) top 1"},
        {"delete the rows holding the caret and the selection",
         [](TTwoViews &V) { V.Replace({1, 2}, {1, 4}, ""); },
         "0123456789|uvwxyz|r5|r6", "caret (1,2) sel (1,2)-(1,2) top 2"},
        {"delete a row above the top line",
         [](TTwoViews &V) { V.Replace({1, 1}, {1, 2}, ""); },
         "abcdefghij|klmnopqrst|uvwxyz|r5", "caret (6,2) sel (3,1)-(6,2) top 1"},
        {"delete below the caret",
         [](TTwoViews &V) { V.Replace({1, 5}, {1, 7}, ""); },
         "0123456789|abcdefghij|klmnopqrst|uvwxyz", Untouched},
        {"replace the caret row with a shorter one",
         [](TTwoViews &V) { V.First.ReplaceLineText(2, "kl"); },
         "0123456789|abcdefghij|kl|uvwxyz", "caret (3,3) sel (3,2)-(3,3) top 2"},
        {"insert before, then undo",
         [](TTwoViews &V) { V.Replace({1, 3}, {1, 3}, "XY"); V.First.Undo(); },
         "0123456789|abcdefghij|klmnopqrst|uvwxyz", Untouched},
        {"insert rows above, undo, redo",
         [](TTwoViews &V) { V.Replace({1, 1}, {1, 1}, "new\r\n"); V.First.Undo(); V.First.Redo(); },
         "new|0123456789|abcdefghij|klmnopqrst", "caret (6,4) sel (3,3)-(6,4) top 3"},
        {"delete rows above, then undo",
         [](TTwoViews &V) { V.Replace({1, 1}, {1, 2}, ""); V.First.Undo(); },
         "0123456789|abcdefghij|klmnopqrst|uvwxyz", Untouched},
        // Positions inside deleted text went to its start; the text put back comes before them.
        {"delete across the caret, then undo",
         [](TTwoViews &V) { V.Replace({4, 3}, {2, 4}, ""); V.First.Undo(); },
         "0123456789|abcdefghij|klmnopqrst|uvwxyz", "caret (2,4) sel (3,2)-(2,4) top 2"},
        {"column block deleted across the caret's column",
         [](TTwoViews &V) {
             // Columns 2 to 4 go from rows 2 to 4, so "abcdefghij" becomes "aefghij". The caret's
             // column 6 is right of the block and loses three, giving 3. The selection begin at
             // column 3 is inside it and goes to column 2.
             V.First.SetSelectionMode(smColumn);
             V.First.SetSelection({2, 2}, {5, 4});
             V.First.ExecuteCommand(ecDeleteChar);
         },
         "0123456789|aefghij|kopqrst|uyz", "caret (3,3) sel (2,2)-(3,3) top 2"},
        {"the first view only moves",
         [](TTwoViews &V) { V.First.SetCaretXY({3, 8}); V.First.ExecuteCommand(ecSelDown); },
         "0123456789|abcdefghij|klmnopqrst|uvwxyz", Untouched},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        // Built anew for each case, so no edit, history or selection carries over to the next one.
        TTwoViews V;
        Case.Edit(V);
        // Read through the second view although the edit went through the first, which shows that
        // both look at the same text.
        const TRows All = Rows(V.Second);
        std::string FirstRows;
        // The expected strings hold four rows. The second condition keeps the loop inside the text
        // when an edit leaves fewer.
        for (std::size_t Row = 0; Row < 4 && Row < All.size(); ++Row)
            FirstRows += (Row > 0 ? "|" : "") + All[Row];
        EXPECT_EQ(FirstRows, Case.Text) << Case.Name;
        // Covers the rows after the fourth, which the comparison above leaves out.
        EXPECT_EQ(Joined(V.First), Joined(V.Second)) << Case.Name;
        EXPECT_EQ(ViewText(V.Second), Case.Second) << Case.Name;
    }
}

// The view that calls Undo or Redo takes over the caret stored with the step, even if the other
// view made the edit. The other view's caret is only shifted with the text.
TEST(EditSharedDocument, UndoRestoresTheStateOnTheUndoingView)
{
    TTwoViews V;
    V.First.SetCaretXY(TPoint{3, 1});
    // The two characters form one typing step, so the single undo below takes both back.
    V.First.ExecuteCommand(ecChar, 'x');
    V.First.ExecuteCommand(ecChar, 'y');
    EXPECT_EQ(Joined(V.First).substr(0, 12), "01xy23456789");
    EXPECT_EQ(ViewText(V.Second), Untouched);

    // The second view undoes the first one's typing: it gets the caret the step
    // started from; the first view's caret follows the text.
    V.Second.Undo();
    EXPECT_EQ(Joined(V.First).substr(0, 10), "0123456789");
    EXPECT_EQ(ViewText(V.Second), "caret (3,1) sel (1,1)-(1,1) top 1");
    // The first view's caret stood at (5,1), behind the two typed characters. Removing them moves
    // it back two columns.
    EXPECT_EQ(PointText(V.First.GetCaretXY()), "(3,1)");
    V.Second.Redo();
    // The redo likewise gives the second view the caret from the end of the typing, although it
    // never typed there itself.
    EXPECT_EQ(PointText(V.Second.GetCaretXY()), "(5,1)");
    EXPECT_TRUE(V.First.CanUndo());

    // Typing in one view does not extend the other view's typing step.
    V.First.SetCaretXY(TPoint{1, 5});
    V.First.ExecuteCommand(ecChar, 'a');
    V.Second.SetCaretXY(TPoint{1, 6});
    V.Second.ExecuteCommand(ecChar, 'b');
    // Undo takes back the latest step of the shared history, which is the second view's "b" on row
    // 6. The first view's own "a" on row 5 stays, so the two characters were not merged into one
    // step.
    V.First.Undo();
    EXPECT_EQ(Rows(V.First)[4], "ar5");
    EXPECT_EQ(Rows(V.First)[5], "r6");
}

// The bookmarks belong to the document, so an edit has to shift them once. If each view shifted
// them, a single line break would move row 4 to 6 instead of 5.
TEST(EditSharedDocument, BookmarksMoveOnceWhateverViewEdits)
{
    TTwoViews V;
    // The arguments are the number, the column and the row: bookmark 1 is on row 4 here and
    // bookmark 2 on row 8 in the next line.
    V.Second.SetBookMark(1, 1, 4);
    V.First.SetBookMark(2, 3, 8);
    // Lists the rows of bookmarks 1 and 2 and the number of the bookmark found on row 5, where -1
    // stands for none. This checks the lookup in both directions.
    const auto Marks = [&V](const TCustomEditControl &View) {
        return MarkRow(View, 1) + " " + MarkRow(View, 2) + " row5:" + std::to_string(View.BookmarkOnRow(5));
    };
    EXPECT_EQ(Marks(V.First), "4 8 row5:-1");
    EXPECT_EQ(Marks(V.Second), Marks(V.First));

    V.First.SetCaretXY(TPoint{1, 1});
    V.First.ExecuteCommand(ecLineBreak);
    EXPECT_EQ(Marks(V.First), "5 9 row5:1");
    EXPECT_EQ(Marks(V.Second), Marks(V.First));

    // From the start of row 1 to the start of row 3 is two whole rows, so the bookmarks go from 5
    // and 9 to 3 and 7.
    V.Second.SetSelection(TPoint{1, 1}, TPoint{1, 3});
    V.Second.ExecuteCommand(ecDeleteChar);
    EXPECT_EQ(Marks(V.First), "3 7 row5:-1");
    EXPECT_EQ(Marks(V.Second), Marks(V.First));

    // Each view undoes the edit made by the other: this takes back the second view's deletion, and
    // the next undo the first view's line break.
    V.First.Undo();
    EXPECT_EQ(Marks(V.Second), "5 9 row5:1");
    V.Second.Undo();
    EXPECT_EQ(Marks(V.First), "4 8 row5:-1");

    // Deleting the bookmark's row through either view removes it for both.
    V.Second.SetSelection(TPoint{1, 8}, TPoint{1, 9});
    V.Second.ExecuteCommand(ecDeleteChar);
    EXPECT_FALSE(V.First.IsBookmark(2));
    EXPECT_FALSE(V.Second.IsBookmark(2));
}

TEST(EditSharedDocument, ModifiedStateAndHistoryAreShared)
{
    TTwoViews V;
    EXPECT_FALSE(V.Second.GetModified());
    V.First.SetCaretXY(TPoint{1, 1});
    V.First.ExecuteCommand(ecChar, 'x');
    EXPECT_TRUE(V.First.GetModified());
    EXPECT_TRUE(V.Second.GetModified());
    EXPECT_TRUE(V.Second.CanUndo());

    // Makes the text with the "x" the unmodified one. The undo below then leaves that text and
    // sets the modified state, and the redo returns to it and clears the state.
    V.Second.SetModified(false);
    EXPECT_FALSE(V.First.GetModified());
    V.Second.Undo();
    EXPECT_TRUE(V.First.GetModified());
    V.First.Redo();
    EXPECT_FALSE(V.Second.GetModified());

    // A change from outside empties the one history.
    V.First.Lines().Add("more");
    EXPECT_FALSE(V.Second.CanUndo());
    EXPECT_FALSE(V.Second.CanRedo());
}

// A view reports a change only if its own values differ afterwards. A line break at (1,1) leaves
// the first view in column 1 and reports just the row, while it also moves the second view's top
// line and selection.
TEST(EditSharedDocument, EachViewReportsTheChangesItSees)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TTwoViews &)> Action;
        TStatusChanges First;  // the one report of the first view; empty: none
        // For the cleared lines the two sets differ because the first view already stands at (1,1)
        // with nothing to reset, while the second one's caret, selection and top line all move.
        TStatusChanges Second; // the one report of the second view; empty: none
    };
    // clang-format off
    const TCase Cases[] = {
        {"rows inserted above the second view",
         [](TTwoViews &V) { V.First.ExecuteCommand(ecLineBreak); },
         {scCaretY, scModified}, {scCaretY, scTopLine, scSelection, scModified}},
        {"typing on a row below the second view's caret",
         [](TTwoViews &V) { V.First.SetCaretXY({1, 5}); V.First.ExecuteCommand(ecChar, 'x'); },
         {scCaretX, scModified}, {scModified}},
        {"typing before the second view's caret on its row",
         [](TTwoViews &V) { V.First.SetCaretXY({1, 3}); V.First.ExecuteCommand(ecChar, 'x'); },
         {scCaretX, scModified}, {scCaretX, scSelection, scModified}},
        {"the first view's caret moves",
         [](TTwoViews &V) { V.First.SetCaretXY({4, 6}); }, {scCaretX, scCaretY}, {}},
        {"marked modified through the first view",
         [](TTwoViews &V) { V.First.SetModified(true); }, {scModified}, {scModified}},
        {"the lines cleared from outside",
         [](TTwoViews &V) { V.First.Lines().Clear(); },
         {scAll}, {scAll, scCaretX, scCaretY, scTopLine, scSelection}},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TTwoViews V;
        V.First.SetCaretXY(TPoint{1, 1});
        // The recorders are attached after the setup, so the reports they hold come from Action.
        TStatusRecorder FirstReports(V.First);
        TStatusRecorder SecondReports(V.Second);
        Case.Action(V);
        // The cases are picked by name, so renaming one in the table needs the same change here.
        // Otherwise its caret report stays in the list and the count of one fails.
        if (std::string(Case.Name) == "typing on a row below the second view's caret" ||
            std::string(Case.Name) == "typing before the second view's caret on its row")
        {
            // The caret was placed first: that is a report of its own.
            ASSERT_FALSE(FirstReports.Reports.empty()) << Case.Name;
            FirstReports.Reports.erase(FirstReports.Reports.begin());
        }
        const auto Expect = [&Case](const TStatusRecorder &Recorder, TStatusChanges Expected, const char *Which) {
            if (Expected.Empty())
                EXPECT_TRUE(Recorder.Reports.empty()) << Case.Name << ": " << Which;
            else
            {
                // Returns from the lambda only, so the second view is still checked when the first
                // one fails. It also keeps the next line from reading an empty list.
                ASSERT_EQ(Recorder.Reports.size(), 1u) << Case.Name << ": " << Which;
                EXPECT_EQ(Recorder.Reports[0].ToBits(), Expected.ToBits()) << Case.Name << ": " << Which;
            }
        };
        Expect(FirstReports, Case.First, "first view");
        Expect(SecondReports, Case.Second, "second view");
    }
}

TEST(EditSharedDocument, EachViewRepaintsTheRowsAnEditChanged)
{
    TTwoViews V;
    TRepaintRecorder FirstTarget;
    TRepaintRecorder SecondTarget;
    V.First.SetRepaintTarget(&FirstTarget);
    V.Second.SetRepaintTarget(&SecondTarget);
    V.First.SetCaretXY(TPoint{1, 7});
    // Drops the requests made by placing the caret. The second recorder needs no reset, because
    // moving the first view's caret asks nothing of the second view.
    FirstTarget = TRepaintRecorder();
    V.First.ExecuteCommand(ecChar, 'x');
    ASSERT_EQ(SecondTarget.LineRanges.size(), 1u);
    // The pair is the first and the last row, both included. Row 7 is requested although the
    // second view's window shows rows 2 to 4, so the request is not cut down to the visible part.
    EXPECT_EQ(SecondTarget.LineRanges[0], std::make_pair(7, 7));
    EXPECT_EQ(SecondTarget.AllCount, 0);
    // A new row shifts those below it, so both views ask for a full repaint instead of a row
    // range.
    V.First.ExecuteCommand(ecLineBreak);
    EXPECT_EQ(SecondTarget.AllCount, 1);
    EXPECT_EQ(FirstTarget.AllCount, 1);
    // The recorders are declared after V and destroyed before it, so the views have to let go of
    // them first.
    V.First.SetRepaintTarget(nullptr);
    V.Second.SetRepaintTarget(nullptr);
}

// First is held by a pointer so that it can be destroyed in the middle of the test, leaving the
// second view as the document's only user.
TEST(EditSharedDocument, TheDocumentOutlivesTheControlThatMadeIt)
{
    auto First = std::make_unique<TCustomEditControl>();
    TBraceHighlighter Highlighter;
    SetRows(*First, {"a {", "b", "c }"});
    First->SetHighlighter(&Highlighter);
    TCustomEditControl Second;
    Second.ShareDocument(*First);
    // Sharing hands over the highlighter along with the text, without a call to SetHighlighter on
    // the second view.
    EXPECT_EQ(Second.GetHighlighter(), &Highlighter);
    EXPECT_EQ(Joined(Second), "a {|b|c }");
    First.reset();
    Second.SetCaretXY(TPoint{1, 2});
    Second.ExecuteCommand(ecChar, '{');
    EXPECT_EQ(Joined(Second), "a {|{b|c }");
    // The typed brace changes the state from row 2 on, so this shows that ranges are still kept up
    // after the first control, which the highlighter was assigned to, is gone.
    EXPECT_EQ(StoredRanges(Second), FullScanRanges(Highlighter, Second));
    Second.Undo();
    EXPECT_EQ(Joined(Second), "a {|b|c }");
}
