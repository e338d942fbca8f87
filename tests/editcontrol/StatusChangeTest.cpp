// The status report: exactly the changes made, one report per operation, gathered under
// the paint lock, and the repaint requests that go with it.

#include "EditControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EditTest;

namespace
{

// Builds the names in the order of the enum, whatever order the set was written in, so two equal
// sets give equal text. {scModified, scCaretX} becomes "[scCaretX scModified]" and an empty set
// "[]".
std::string ChangesText(TStatusChanges Changes)
{
    static const char *const Names[] = {"scAll",        "scCaretX",   "scCaretY",    "scLeftChar", "scTopLine",
                                        "scInsertMode", "scModified", "scSelection", "scReadOnly"};
    std::string Text;
    // The index is both the enum value and the place in Names, so a new status value needs an
    // entry at its own place and a higher bound here.
    for (int Index = 0; Index < 9; ++Index)
        if (Changes.Contains(static_cast<TStatusChange>(Index)))
            Text += std::string(Text.empty() ? "" : " ") + Names[Index];
    return "[" + Text + "]";
}

} // namespace

// Each status value is the number of its bit: scAll is bit 0 and gives 1, scReadOnly is bit 8 and
// gives 256. Reordering the enum would change the numbers and fail here.
TEST(EditStatus, BitValuesAreFixed)
{
    EXPECT_EQ(TStatusChanges({scAll}).ToBits(), 1);
    EXPECT_EQ(TStatusChanges({scCaretX}).ToBits(), 2);
    EXPECT_EQ(TStatusChanges({scCaretY}).ToBits(), 4);
    EXPECT_EQ(TStatusChanges({scLeftChar}).ToBits(), 8);
    EXPECT_EQ(TStatusChanges({scTopLine}).ToBits(), 16);
    EXPECT_EQ(TStatusChanges({scInsertMode}).ToBits(), 32);
    EXPECT_EQ(TStatusChanges({scModified}).ToBits(), 64);
    EXPECT_EQ(TStatusChanges({scSelection}).ToBits(), 128);
    EXPECT_EQ(TStatusChanges({scReadOnly}).ToBits(), 256);
    // Nine values do not fit in one byte, and the set must not grow beyond two.
    EXPECT_EQ(sizeof(TStatusChanges), 2u);
}

// The cases come in pairs where it matters: a call that changes a value gives one report, and a
// call that sets what is already there gives none.
TEST(EditStatus, EachOperationReportsItsRealChangesOnce)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TCustomEditControl &)> Action;
        TStatusChanges Expected; // empty: no report at all
    };
    // clang-format off
    const TCase Cases[] = {
        {"type", [](TCustomEditControl &C) { C.ExecuteCommand(ecChar, 'x'); }, {scCaretX, scModified}},
        {"move right", [](TCustomEditControl &C) { C.ExecuteCommand(ecRight); }, {scCaretX}},
        {"move down", [](TCustomEditControl &C) { C.ExecuteCommand(ecDown); }, {scCaretY}},
        {"move to a place with another column and row", [](TCustomEditControl &C) { C.SetCaretXY(TPoint{3, 2}); },
         {scCaretX, scCaretY}},
        {"move to where the caret is", [](TCustomEditControl &C) { C.SetCaretXY(TPoint{2, 1}); }, {}},
        {"enter", [](TCustomEditControl &C) { C.ExecuteCommand(ecLineBreak); }, {scCaretX, scCaretY, scModified}},
        {"paste over rows", [](TCustomEditControl &C) { C.SetSelText("12\r\n3\r\n45"); },
         {scCaretX, scCaretY, scModified}},
        {"insert key", [](TCustomEditControl &C) { C.ExecuteCommand(ecToggleMode); }, {scInsertMode}},
        {"insert mode set to what it is", [](TCustomEditControl &C) { C.SetInsertMode(true); }, {}},
        {"select right", [](TCustomEditControl &C) { C.ExecuteCommand(ecSelRight); }, {scCaretX, scSelection}},
        {"block end", [](TCustomEditControl &C) { C.SetBlockEnd(TPoint{4, 1}); }, {scSelection}},
        {"block begin at the caret (still empty)", [](TCustomEditControl &C) { C.SetBlockBegin(TPoint{3, 1}); }, {}},
        {"mode change without a selection", [](TCustomEditControl &C) { C.SetSelectionMode(smColumn); }, {}},
        {"read-only", [](TCustomEditControl &C) { C.SetReadOnly(true); }, {scReadOnly}},
        {"not modified set when not modified", [](TCustomEditControl &C) { C.SetModified(false); }, {}},
        {"modified set", [](TCustomEditControl &C) { C.SetModified(true); }, {scModified}},
        {"top line", [](TCustomEditControl &C) { C.SetTopLine(2); }, {scTopLine}},
        {"left column", [](TCustomEditControl &C) { C.SetLeftChar(3); }, {scLeftChar}},
        {"bookmark", [](TCustomEditControl &C) { C.SetBookMark(1, 1, 1); }, {}},
        {"undo with nothing to undo", [](TCustomEditControl &C) { C.Undo(); }, {}},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TCustomEditControl Control;
        SetRows(Control, {"abc", "defgh"});
        // Placed before the recorder is attached, so this move is not reported. From (2,1) a line
        // break goes to (1,2), and the pasted three rows end at (3,3), so both change column and
        // row.
        Control.SetCaretXY(TPoint{2, 1});
        TStatusRecorder Status(Control);
        Case.Action(Control);
        // An empty expectation means that the handler is not called at all, which is stricter than
        // accepting a report with an empty set.
        if (Case.Expected.Empty())
            EXPECT_TRUE(Status.Reports.empty()) << Case.Name << ": " << ChangesText(Status.TakeAll());
        else
        {
            // Stops before Reports[0] is read if nothing was reported, and also rejects changes
            // spread over several reports.
            ASSERT_EQ(Status.Reports.size(), 1u) << Case.Name;
            EXPECT_EQ(ChangesText(Status.Reports[0]), ChangesText(Case.Expected)) << Case.Name;
        }
    }
}

// Six operations must give exactly six reports. The modified state is named only when it flips, so
// the plain move to the left leaves it out.
TEST(EditStatus, ModifiedIsReportedInBothDirectionsAndTheSenderIsTheControl)
{
    TCustomEditControl Control;
    SetRows(Control, {"abc"});
    TObject *Sender = nullptr;
    std::vector<TStatusChanges> Reports;
    Control.OnStatusChange = [&](TObject *S, TStatusChanges Changes) {
        Sender = S;
        Reports.push_back(Changes);
    };
    Control.ExecuteCommand(ecChar, 'x');
    // Marks "xabc" as the saved text. The "y" typed later gives "yxabc", and the undo takes back
    // only that, so it lands on the saved text and clears the modified state again.
    Control.SetModified(false);
    Control.ExecuteCommand(ecLeft);
    Control.ExecuteCommand(ecChar, 'y');
    Control.Undo(); // back to the saved text
    Control.Redo();
    ASSERT_EQ(Reports.size(), 6u);
    EXPECT_EQ(Sender, &Control);
    EXPECT_EQ(ChangesText(Reports[0]), "[scCaretX scModified]");
    EXPECT_EQ(ChangesText(Reports[1]), "[scModified]"); // saved
    EXPECT_EQ(ChangesText(Reports[2]), "[scCaretX]");   // moved
    EXPECT_EQ(ChangesText(Reports[3]), "[scCaretX scModified]");
    EXPECT_EQ(ChangesText(Reports[4]), "[scCaretX scModified]"); // undo back to the saved text
    EXPECT_EQ(ChangesText(Reports[5]), "[scCaretX scModified]"); // redo leaves it again
    EXPECT_TRUE(Control.GetModified());
}

// Without a paint lock each toggle is an operation of its own, so going there and back gives two
// reports. Under a lock the same two toggles cancel out, as the next test shows.
TEST(EditStatus, InsertKeyReportsEveryRealChange)
{
    TCustomEditControl Control;
    TStatusRecorder Status(Control);
    Control.ExecuteCommand(ecToggleMode);
    Control.ExecuteCommand(ecToggleMode);
    Control.ExecuteCommand(ecInsertMode); // already inserting: no report
    ASSERT_EQ(Status.Reports.size(), 2u);
    EXPECT_EQ(ChangesText(Status.Reports[0]), "[scInsertMode]");
    EXPECT_EQ(ChangesText(Status.Reports[1]), "[scInsertMode]");
    EXPECT_TRUE(Control.GetInsertMode());
}

// On release the values are compared with those at the start of the lock, so what is reported is
// the net change and not a list of the steps.
TEST(EditStatus, PaintLockGathersReportsUntilTheOutermostRelease)
{
    TCustomEditControl Control;
    SetRows(Control, {"abc", "def"});
    TStatusRecorder Status(Control);
    TRepaintRecorder Repaint;
    Control.SetRepaintTarget(&Repaint);

    Control.IncPaintLock();
    // The second lock makes the count 2, so the first release below only takes it to 1 and
    // everything stays held back.
    Control.IncPaintLock();
    Control.ExecuteCommand(ecChar, 'x');
    Control.ExecuteCommand(ecDown);
    Control.ExecuteCommand(ecToggleMode);
    Control.ExecuteCommand(ecToggleMode); // back: no net change of the mode
    Control.DecPaintLock();
    EXPECT_TRUE(Status.Reports.empty());
    // The sum is zero only if none of the three kinds of request was made while the lock was held.
    EXPECT_EQ(Repaint.LineRanges.size() + Repaint.AllCount + Repaint.CaretCount, 0u);
    Control.DecPaintLock();
    ASSERT_EQ(Status.Reports.size(), 1u);
    // From (1,1) the typing goes to (2,1) and the move down to (2,2), so column and row both
    // differ. The insert mode is back where it was and does not appear.
    EXPECT_EQ(ChangesText(Status.Reports[0]), ChangesText({scCaretX, scCaretY, scModified}));
    EXPECT_EQ(Repaint.CaretCount, 1);
    // Either a row range or a full repaint is accepted, since the test does not fix how gathered
    // requests are combined.
    EXPECT_FALSE(Repaint.LineRanges.empty() && Repaint.AllCount == 0) << "the typed row is repainted";

    // The count stops at zero. If it went to -1, the next IncPaintLock would only bring it back to
    // 0 and would hold nothing.
    Control.DecPaintLock(); // unbalanced: nothing
    EXPECT_EQ(Control.GetPaintLock(), 0);
    EXPECT_EQ(Status.Reports.size(), 1u);
}

TEST(EditStatus, DirectCaretPlacementIsReportedByTheNextOperation)
{
    TCustomEditControl Control;
    SetRows(Control, {"abc", "def"});
    TStatusRecorder Status(Control);
    TRepaintRecorder Repaint;
    Control.SetRepaintTarget(&Repaint);
    // Moves the caret without a report, repaint or scroll request. The difference from the last
    // reported caret stays pending until an operation ends.
    Control.PlaceCaretDirect(TPoint{3, 2});
    EXPECT_TRUE(Status.Reports.empty());
    EXPECT_EQ(Repaint.CaretCount + Repaint.ScrollCount, 0);
    EXPECT_EQ(Control.GetCaretXY(), (TPoint{3, 2}));
    // Used here as the next operation: it does not move the caret itself but reports the pending
    // move from (1,1) to (3,2).
    Control.EnsureCursorPosVisibleEx(true);
    ASSERT_EQ(Status.Reports.size(), 1u);
    EXPECT_EQ(ChangesText(Status.Reports[0]), ChangesText({scCaretX, scCaretY}));
}

// The handler calls back into the control that is just reporting. The inner change must neither
// get lost nor be mixed into the outer report.
TEST(EditStatus, HandlerMayRunOperations)
{
    TCustomEditControl Control;
    SetRows(Control, {"abc", "def"});
    std::vector<TStatusChanges> Reports;
    Control.OnStatusChange = [&](TObject *, TStatusChanges Changes) {
        Reports.push_back(Changes);
        // The move changes no text, so its own report lacks scModified and the handler does not
        // call itself again and again.
        if (Changes.Contains(scModified))
            Control.SetCaretXY(TPoint{1, 2}); // reported in a report of its own
    };
    Control.ExecuteCommand(ecChar, 'x');
    // Typing leaves the caret at (2,1) and the handler moves it to (1,2), so the second report
    // names both the column and the row.
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(ChangesText(Reports[1]), ChangesText({scCaretX, scCaretY}));
}

TEST(EditStatus, RepaintRequestsFollowTheChange)
{
    TCustomEditControl Control;
    SetRows(Control, {"abc", "def", "ghi"});
    TRepaintRecorder Repaint;
    Control.SetRepaintTarget(&Repaint);
    Control.SetCaretXY(TPoint{2, 2});
    // Clears what placing the caret requested, so the counts below belong to the typing alone. The
    // later resets do the same for their commands.
    Repaint = TRepaintRecorder();
    Control.ExecuteCommand(ecChar, 'x');
    ASSERT_EQ(Repaint.LineRanges.size(), 1u);
    EXPECT_EQ(Repaint.LineRanges[0], std::make_pair(2, 2));
    EXPECT_EQ(Repaint.AllCount, 0);
    EXPECT_EQ(Repaint.CaretCount, 1);

    Repaint = TRepaintRecorder();
    Control.ExecuteCommand(ecLineBreak); // rows move: everything
    EXPECT_EQ(Repaint.AllCount, 1);

    Repaint = TRepaintRecorder();
    // The selection spans rows 1 to 3, and one range covers all of them, so the two ends are not
    // requested separately.
    Control.SetSelection(TPoint{1, 1}, TPoint{2, 3});
    ASSERT_EQ(Repaint.LineRanges.size(), 1u);
    EXPECT_EQ(Repaint.LineRanges[0], std::make_pair(1, 3));
}

// Both events can be raised with or without a handler. For the replace prompt the handler changes
// the answer through a reference, and if it leaves that alone the preset raCancel stands.
TEST(EditEvents, ReplaceTextPromptAndTransientPaint)
{
    TCustomEditControl Control;
    EXPECT_EQ(Control.DoOnReplaceText("a", "b", 1, 1), TReplaceAction::raCancel) << "no handler: the preset answer";

    // Starts with a value other than the preset one, so finding raCancel in it later proves that
    // the handler received it from the control.
    TReplaceAction Seen = TReplaceAction::raReplaceAll;
    std::string Arguments;
    Control.OnReplaceText = [&](TObject *Sender, const std::string &ASearch, const std::string &AReplace, int Line,
                                int Column, TReplaceAction &Action) {
        // Has to come before Action is overwritten below, or the test would see its own answer
        // instead of the preset.
        Seen = Action;
        Arguments = ASearch + "/" + AReplace + "/" + std::to_string(Line) + "/" + std::to_string(Column) +
                    (Sender == &Control ? "/control" : "/other");
        Action = TReplaceAction::raSkip;
    };
    EXPECT_EQ(Control.DoOnReplaceText("find", "put", 12, 5), TReplaceAction::raSkip);
    EXPECT_EQ(Seen, TReplaceAction::raCancel);
    EXPECT_EQ(Arguments, "find/put/12/5/control");

    std::vector<TTransientType> Transients;
    Control.DoOnPaintTransient(ttBefore); // no handler: nothing
    Control.OnPaintTransient = [&](TObject *, TTransientType Type) { Transients.push_back(Type); };
    Control.DoOnPaintTransient(ttBefore);
    Control.DoOnPaintTransient(ttAfter);
    EXPECT_EQ(Transients, (std::vector<TTransientType>{ttBefore, ttAfter}));
}

TEST(EditEvents, FontDefaultsAndScrollCommands)
{
    TCustomEditControl Control;
    EXPECT_EQ(Control.GetFont().Name, "Courier New");
    EXPECT_EQ(Control.GetFont().Height, -13);
    EXPECT_EQ(Control.GetFont().Color, clWindowText);
    EXPECT_EQ(Control.GetTabWidth(), 8);
    TRepaintRecorder Repaint;
    Control.SetRepaintTarget(&Repaint);
    // A changed copy is handed back through SetFont, which compares it with the current font and
    // repaints only if they differ.
    TFont Bold = Control.GetFont();
    Bold.Style = TFontStyles{fsBold};
    Control.SetFont(Bold);
    EXPECT_EQ(Control.GetFont(), Bold);
    EXPECT_EQ(Repaint.AllCount, 1);
    Control.SetFont(Bold); // the same font: nothing to repaint
    EXPECT_EQ(Repaint.AllCount, 1);

    SetRows(Control, TRows(30, "row"));
    Control.SetLinesInWindow(10);
    Control.ExecuteCommand(ecScrollDown);
    Control.ExecuteCommand(ecScrollDown);
    EXPECT_EQ(Control.GetTopLine(), 3);
    EXPECT_EQ(Control.GetCaretY(), 3) << "the caret is kept inside the view";
    Control.ExecuteCommand(ecScrollUp);
    EXPECT_EQ(Control.GetTopLine(), 2);
    EXPECT_EQ(Control.GetCaretY(), 3);
}
