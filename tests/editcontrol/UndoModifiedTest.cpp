// Undo and redo steps, undo blocks, the modified state and what reading a file does to
// them.

#include "EditControlTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace EditTest;

namespace
{

std::string PointText(TPoint P)
{
    return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
}

// Runs a script of one-letter actions:
//   t type a character      b backspace         x move the caret (ends a typing run)
//   u undo                  r redo              s save (set the modified state false)
//   m set modified true     l read new text (replaces all lines)
void RunScript(TCustomEditControl &Control, const std::string &Script)
{
    for (char Action : Script)
    {
        switch (Action)
        {
        case 't':
            Control.ExecuteCommand(ecChar, 'k');
            break;
        case 'b':
            Control.ExecuteCommand(ecDeleteLastChar);
            break;
        case 'x':
            Control.ExecuteCommand(ecLeft);
            Control.ExecuteCommand(ecRight);
            break;
        case 'u':
            Control.Undo();
            break;
        case 'r':
            Control.Redo();
            break;
        case 's':
            Control.SetModified(false);
            break;
        case 'm':
            Control.SetModified(true);
            break;
        case 'l':
            SetRows(Control, {"loaded"});
            Control.SetCaretXY(TPoint{7, 1});
            break;
        default:
            FAIL() << "unknown action " << Action;
        }
    }
}

} // namespace

TEST(EditUndo, ModifiedStateFollowsTheHistory)
{
    struct TCase
    {
        const char *Script;
        bool Modified;
        bool CanUndo;
        bool CanRedo;
    };
    // clang-format off
    const TCase Cases[] = {
        {"", false, false, false},
        {"t", true, true, false},
        {"tu", false, false, true},
        {"tur", true, true, false},
        {"tt", true, true, false},
        {"ttu", false, false, true},       // a run of typing is one step
        {"txtu", true, true, true},        // a caret move ends the run
        {"tb", true, true, false},
        {"tbu", true, true, true},         // backspace is a step of its own
        {"ts", false, true, false},
        {"tst", true, true, false},        // typing after a save starts a new step
        {"tstu", false, true, true},       // undo back to the saved text
        {"tstuu", true, false, true},      // past it
        {"tstuur", false, true, true},
        {"tstuurr", true, true, false},
        {"tsu", true, false, true},
        {"tsur", false, true, false},
        {"tsut", true, true, false},       // the saved state was in the redo history: gone
        {"tsutu", true, false, true},
        {"tsutuu", true, false, true},
        {"m", true, false, false},
        {"mtu", true, false, true},
        {"tl", true, false, false},        // reading keeps the modified state, empties the histories
        {"tsl", false, false, false},
        {"tslt", true, true, false},
        {"tsltu", false, false, true},
        {"tslu", false, false, false},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TCustomEditControl Control;
        SetRows(Control, {"text"});
        Control.SetCaretXY(TPoint{5, 1});
        RunScript(Control, Case.Script);
        EXPECT_EQ(Control.GetModified(), Case.Modified) << Case.Script;
        EXPECT_EQ(Control.CanUndo(), Case.CanUndo) << Case.Script;
        EXPECT_EQ(Control.CanRedo(), Case.CanRedo) << Case.Script;
    }
}

TEST(EditUndo, StepsRestoreTextCaretAndSelection)
{
    TCustomEditControl Control;
    SetRows(Control, {"alpha beta", "gamma"});
    Control.SetSelection(TPoint{7, 1}, TPoint{3, 2});
    Control.SetCaretXY(TPoint{3, 2});
    for (char Char : std::string("XYZ"))
        Control.ExecuteCommand(ecChar, Char);
    EXPECT_EQ(Joined(Control), "alpha XYZmma");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(10,1)");

    Control.Undo();
    EXPECT_EQ(Joined(Control), "alpha beta|gamma");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(3,2)");
    EXPECT_EQ(Control.GetSelText(), "beta\r\nga");

    Control.Redo();
    EXPECT_EQ(Joined(Control), "alpha XYZmma");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(10,1)");
    EXPECT_FALSE(Control.GetSelAvail());
}

TEST(EditUndo, BlocksNestAndMakeOneStep)
{
    TCustomEditControl Control;
    SetRows(Control, {"abc"});
    Control.SetCaretXY(TPoint{4, 1});
    Control.EndUndoBlock(); // without a begin: nothing
    Control.BeginUndoBlock();
    Control.ExecuteCommand(ecChar, '1');
    Control.BeginUndoBlock();
    Control.ExecuteCommand(ecLineBreak);
    Control.ExecuteCommand(ecChar, '2');
    Control.EndUndoBlock();
    Control.ExecuteCommand(ecDeleteLastChar);
    Control.ExecuteCommand(ecChar, '3');
    Control.EndUndoBlock();
    EXPECT_EQ(Joined(Control), "abc1|3");
    Control.ExecuteCommand(ecChar, '4'); // after the block: a new step, not part of the block
    Control.Undo();
    EXPECT_EQ(Joined(Control), "abc1|3");
    Control.Undo();
    EXPECT_EQ(Joined(Control), "abc");
    EXPECT_FALSE(Control.CanUndo());
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(4,1)");
    Control.Redo();
    EXPECT_EQ(Joined(Control), "abc1|3");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(2,2)");

    // An empty block records nothing.
    Control.BeginUndoBlock();
    Control.SetCaretXY(TPoint{1, 1});
    Control.EndUndoBlock();
    Control.Undo();
    EXPECT_EQ(Joined(Control), "abc");
}

TEST(EditUndo, ReadOnlyHidesTheHistoryAndClearUndoEmptiesIt)
{
    TCustomEditControl Control;
    SetRows(Control, {"abc"});
    Control.ExecuteCommand(ecChar, 'x');
    Control.ExecuteCommand(ecLeft);
    Control.ExecuteCommand(ecChar, 'y');
    Control.Undo();
    EXPECT_TRUE(Control.CanUndo());
    EXPECT_TRUE(Control.CanRedo());
    Control.SetReadOnly(true);
    EXPECT_FALSE(Control.CanUndo());
    EXPECT_FALSE(Control.CanRedo());
    Control.SetReadOnly(false);
    Control.ClearUndo();
    EXPECT_FALSE(Control.CanUndo());
    EXPECT_FALSE(Control.CanRedo());
    EXPECT_TRUE(Control.GetModified()) << "clearing the history keeps the modified state";
    EXPECT_EQ(Joined(Control), "xabc");
}

TEST(EditUndo, ReadingAFileResetsCaretHistoryAndBookmarks)
{
    TestSupport::TTempDir Dir;
    TestSupport::WriteFileBytes(Dir / "a.ini", "one\r\ntwo\r\nthree\r\n");

    TCustomEditControl Control;
    SetRows(Control, {"Command & Conquer Generals"});
    Control.SetCaretXY(TPoint{8, 1});
    Control.ExecuteCommand(ecChar, 'x');
    Control.SetBookMark(3, 2, 1);
    Control.SetModified(false);
    Control.ExecuteCommand(ecChar, 'y');
    Control.Undo();
    ASSERT_TRUE(Control.CanUndo());
    ASSERT_TRUE(Control.CanRedo());

    TStatusRecorder Status(Control);
    Control.Lines().LoadFromFile((Dir / "a.ini").string());
    Control.UpdateCaret();
    EXPECT_EQ(Joined(Control), "one|two|three");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(1,1)");
    EXPECT_FALSE(Control.CanUndo());
    EXPECT_FALSE(Control.CanRedo());
    EXPECT_FALSE(Control.GetModified());
    EXPECT_FALSE(Control.IsBookmark(3));
    const TStatusChanges Reported = Status.TakeAll();
    EXPECT_TRUE(Reported.Contains(scCaretX));
    EXPECT_FALSE(Reported.Contains(scModified));

    // A modified document stays modified across a read.
    Control.ExecuteCommand(ecChar, 'z');
    Control.Lines().LoadFromFile((Dir / "a.ini").string());
    EXPECT_TRUE(Control.GetModified());
    EXPECT_FALSE(Control.CanUndo());
}

TEST(EditUndo, LinesAppendedFromOutsideEmptyTheHistoryEachTimeAndMoveNothing)
{
    // Each bracket of appended lines (as reading a file makes) is a change from outside,
    // also when the edit before it left the line count where the last bracket ended.
    TCustomEditControl Control;
    TRepaintRecorder Repaint;
    Control.SetRepaintTarget(&Repaint);
    SetRows(Control, {"one", "two"});
    for (int Round = 0; Round < 2; ++Round)
    {
        Control.SetCaretXY(TPoint{2, 2});
        Control.ExecuteCommand(ecChar, 'x');
        Control.SetBookMark(4, 1, 2);
        ASSERT_TRUE(Control.CanUndo()) << Round;
        const int RowCount = Control.Lines().GetCount();
        Repaint.AllCount = 0;
        {
            TUpdateBracket Bracket(Control.Lines());
            Control.Lines().Add("added");
            Control.Lines().Add("more");
        }
        EXPECT_FALSE(Control.CanUndo()) << Round;
        EXPECT_TRUE(Control.GetModified()) << Round;
        EXPECT_EQ(PointText(Control.GetCaretXY()), "(3,2)") << Round;
        int X = 0;
        int Y = 0;
        ASSERT_TRUE(Control.GetBookMark(4, X, Y)) << Round;
        EXPECT_EQ(Y, 2) << Round;
        EXPECT_EQ(Control.Lines().GetCount(), RowCount + 2) << Round;
        EXPECT_EQ(Repaint.AllCount, 1) << Round;
    }
}

TEST(EditUndo, UndoInsideAnOpenBlockTakesWhatTheBlockDidSoFar)
{
    TCustomEditControl Control;
    SetRows(Control, {"abc", "def"});
    Control.SetCaretXY(TPoint{4, 1});
    Control.BeginUndoBlock();
    Control.ExecuteCommand(ecChar, 'x');
    Control.Undo();
    EXPECT_EQ(Joined(Control), "abc|def");
    Control.SetCaretXY(TPoint{2, 2});
    Control.ExecuteCommand(ecChar, 'y');
    Control.EndUndoBlock();
    EXPECT_EQ(Joined(Control), "abc|dyef");
    Control.Undo();
    EXPECT_EQ(Joined(Control), "abc|def");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(2,2)") << "the later step starts where the caret was then";
    EXPECT_FALSE(Control.CanUndo());
    EXPECT_TRUE(Control.CanRedo());
}

TEST(EditUndo, DeletedRowsComeBackUncopiedThroughEveryRoundTrip)
{
    TBraceHighlighter Highlighter;
    TMemoryClipboard Clipboard;
    TCustomEditControl Control;
    Control.SetHighlighter(&Highlighter);
    Control.SetClipboard(&Clipboard);
    TMemoryStream Stream;
    const std::string File = "Object A {\r\n  Side = USA\r\n  {Nested\r\n\r\n  }\r\n}\r\nObject B\r\nEnd\r\n";
    Stream.WriteBuffer(File.data(), File.size());
    Control.Lines().LoadFromStream(Stream);
    // Row 4 given text of its own, so the deletion takes both kinds of row.
    Control.SetCaretXY(TPoint{1, 4});
    Control.ExecuteCommand(ecChar, 'k');
    const std::string Original = Joined(Control);
    std::vector<const char *> Storage;
    for (int Row = 3; Row <= 6; ++Row)
        Storage.push_back(Control.Lines().Get(Row - 1).data());
    const auto ExpectRestored = [&](const char *When) {
        SCOPED_TRACE(When);
        EXPECT_EQ(Joined(Control), Original);
        for (int Row = 3; Row <= 6; ++Row)
            EXPECT_EQ(Control.Lines().Get(Row - 1).data(), Storage[static_cast<std::size_t>(Row - 3)])
                << "row " << Row << " was copied";
        EXPECT_EQ(StoredRanges(Control), FullScanRanges(Highlighter, Control));
    };

    // From inside row 2 to inside row 7: rows 3 to 6 go whole.
    Control.SetSelection(TPoint{3, 2}, TPoint{4, 7});
    Control.CutToClipboard();
    const std::string Cut = "Side = USA\r\n  {Nested\r\nk\r\n  }\r\n}\r\nObj";
    EXPECT_EQ(Clipboard.GetText(), Cut);
    const std::string AfterCut = "Object A {|  ect B|End";
    EXPECT_EQ(Joined(Control), AfterCut);
    Control.Undo();
    ExpectRestored("first undo");
    Control.Redo();
    EXPECT_EQ(Joined(Control), AfterCut);
    EXPECT_EQ(StoredRanges(Control), FullScanRanges(Highlighter, Control));
    Control.Undo();
    ExpectRestored("second undo");

    // Typing over the selection the undo restored takes the rows again, as one step with
    // the typed character; undone, they are back. Then the whole history both ways.
    Control.ExecuteCommand(ecChar, '}');
    EXPECT_EQ(Joined(Control), "Object A {|  }ect B|End");
    Control.Undo();
    ExpectRestored("undo of typing over the selection");
    Control.Undo();
    EXPECT_EQ(Joined(Control), "Object A {|  Side = USA|  {Nested||  }|}|Object B|End");
    EXPECT_FALSE(Control.CanUndo());
    Control.Redo();
    Control.Redo();
    EXPECT_FALSE(Control.CanRedo());
    EXPECT_EQ(Joined(Control), "Object A {|  }ect B|End");
    EXPECT_EQ(StoredRanges(Control), FullScanRanges(Highlighter, Control));
}
