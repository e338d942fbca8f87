// The highlighter ranges stored with the lines: always those of a full scan, after
// edits, undo, redo, external changes and reading a file, with no more rescanning than
// the edited rows need. Also the control dropping a destroyed highlighter or engine.

#include "EditControlTestSupport.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "highlight/TGeneralHighlighter.h"
#include "search/TTextSearch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>

using namespace EditTest;

// The control keeps its ranges up to date edit by edit, while Reference, a second highlighter that
// is never assigned to the control, supplies the expected ranges. The two are compared after each
// step, so a wrong range shows at the edit that caused it.
TEST(EditRanges, StayThoseOfAFullScanThroughRandomEdits)
{
    // The seed is fixed and the standard defines the output of mt19937, so a run repeats the same
    // 3000 steps and a reported step number can be reached again. The values are reduced with %
    // because the results of the standard distributions may differ between libraries.
    std::mt19937 Random(20261215);
    TCustomEditControl Control;
    TMemoryClipboard Clipboard;
    Control.SetClipboard(&Clipboard);
    TBraceHighlighter Highlighter;
    Control.SetHighlighter(&Highlighter);
    TRows Start;
    // The test for 7 comes first, so row 35 opens a block although 5 divides it too. Counting from
    // 0, rows 0, 7, 14, 21, 28 and 35 open and rows 5, 10, 15, 20, 25 and 30 close, six of each.
    for (int Row = 0; Row < 40; ++Row)
        Start.push_back(Row % 7 == 0 ? "open {" : Row % 5 == 0 ? "} close" : "plain text");
    SetRows(Control, Start);
    TBraceHighlighter Reference;
    ASSERT_EQ(StoredRanges(Control), FullScanRanges(Reference, Control));

    const char Typed[] = {'{', '}', 'a', ' '};
    for (int Step = 0; Step < 3000; ++Step)
    {
        // Read again in each step, because the edits add and remove rows.
        const int Rows = Control.Lines().GetCount();
        // The column runs from 1 to 12, past the end of short rows, and the row from 1 to Rows +
        // 1, one below the last. With 40 rows the row is 1 to 41. The + 1 also keeps the divisor
        // above zero when no row is left.
        const TPoint At{static_cast<int>(Random() % 12) + 1, static_cast<int>(Random() % (Rows + 1)) + 1};
        // The end lies 0 to 5 rows below the start and may be past the last row. On the same row
        // its column can be smaller than that of At, so reversed ranges are tried as well.
        const TPoint To{static_cast<int>(Random() % 12) + 1, At.Y + static_cast<int>(Random() % 6)};
        // Kinds 0 to 7 index EditKinds, which has exactly eight entries, and 8 and 9 have cases of
        // their own. A new kind needs the 10 and the table changed together, or the index runs
        // past the table.
        switch (const unsigned Kind = Random() % 10)
        {
        case 8:
            Control.SetCaretXY(At);
            // One insertion that opens a block on both rows it touches, so two neighbouring rows
            // change state in a single edit.
            Control.SetSelText("x{\r\n}y{");
            break;
        case 9:
            Control.SetCaretXY(At);
            Control.ExecuteCommand(ecDeleteLastChar);
            break;
        default: {
            static constexpr TEditStep::TKind EditKinds[] = {
                TEditStep::esType,  TEditStep::esType, TEditStep::esLineBreak, TEditStep::esCut,
                TEditStep::esPaste, TEditStep::esUndo, TEditStep::esUndo,      TEditStep::esRedo};
            MakeEditStep(Control, TEditStep{EditKinds[Kind], At, To, Typed[Random() % 4]});
            break;
        }
        }
        // An ASSERT, because once the ranges differ the following steps would mostly repeat the
        // same failure.
        ASSERT_EQ(StoredRanges(Control), FullScanRanges(Reference, Control)) << "after step " << Step;
    }
}

// The cost of each edit is the difference of LinesScanned before and after it, so Before has to be
// taken anew ahead of each measured command.
TEST(EditRanges, AnEditRescansOnlyTheRowsWhoseStateChanged)
{
    TCustomEditControl Control;
    TBraceHighlighter Highlighter;
    Control.SetHighlighter(&Highlighter);
    SetRows(Control, TRows(1000, "plain text"));

    Control.SetCaretXY(TPoint{3, 500});
    int Before = Highlighter.LinesScanned;
    Control.ExecuteCommand(ecChar, 'x');
    EXPECT_EQ(Highlighter.LinesScanned - Before, 1) << "the end state of row 500 did not change";

    Before = Highlighter.LinesScanned;
    Control.Undo();
    EXPECT_EQ(Highlighter.LinesScanned - Before, 1);

    Before = Highlighter.LinesScanned;
    // The undo has put the caret back on row 500, so the brace lands there. Rows 500 to 1000 are
    // scanned, both ends included, which makes 501.
    Control.ExecuteCommand(ecChar, '{');
    EXPECT_EQ(Highlighter.LinesScanned - Before, 501) << "an opened block changes every row below";

    Before = Highlighter.LinesScanned;
    // The block opened above stays open through the split, so the rows further down keep their
    // state and the scan can stop early.
    Control.ExecuteCommand(ecLineBreak);
    EXPECT_LE(Highlighter.LinesScanned - Before, 3) << "a split row: its two halves and the row below";
}

// Each three rows open two braces and close one, so removing rows from the middle leaves the rows
// below in another state, and the undo has to correct them.
TEST(EditRanges, UndoOfADeletionPutsTheSavedRangesBack)
{
    TCustomEditControl Control;
    TBraceHighlighter Highlighter;
    Control.SetHighlighter(&Highlighter);
    TRows Start;
    for (int Row = 0; Row < 2000; ++Row)
        Start.push_back(Row % 3 == 0 ? "{ a" : Row % 3 == 1 ? "b }" : "c {");
    SetRows(Control, Start);
    TBraceHighlighter Reference;

    // Rows 100 and 1900 both read "{ a" (indexes 99 and 1899 are divisible by 3). Deleting from
    // column 2 of one to column 2 of the other leaves a joined row "{ a" and takes out 1800 rows.
    // The 100 rows from 1901 to 2000 remain below it.
    Control.SetSelection(TPoint{2, 100}, TPoint{2, 1900});
    Control.ExecuteCommand(ecDeleteChar);
    ASSERT_EQ(StoredRanges(Control), FullScanRanges(Reference, Control));
    // Taken after the deletion, whose own scanning must not count. The bound of 101 below is the
    // 100 rows under the block and one more for the edited row.
    const int Before = Highlighter.LinesScanned;
    Control.Undo();
    // Only the 100 rows below the restored block, whose state the deletion had changed,
    // are scanned again; the 1800 restored rows take their saved ranges.
    EXPECT_LE(Highlighter.LinesScanned - Before, 101) << "restored rows are not scanned again";
    EXPECT_EQ(Rows(Control), Start);
    EXPECT_EQ(StoredRanges(Control), FullScanRanges(Reference, Control));

    // After a full rescan (a highlighter setting changed) the saved ranges are stale and
    // are not used.
    Control.Redo();
    // This has to stand between the redo and the undo: the redone deletion saves its ranges first,
    // and the rescan then makes them outdated.
    Highlighter.Touch();
    Control.Undo();
    EXPECT_EQ(StoredRanges(Control), FullScanRanges(Reference, Control));
}

// The sender of a notification decides its cost. Both kinds repaint everything, but a changed
// attribute leaves the ranges as they are, while a change of the highlighter itself may alter any
// of them.
TEST(EditRanges, HighlighterNotificationsRescanOnlyForTheHighlighterAsSender)
{
    TCustomEditControl Control;
    TBraceHighlighter Highlighter;
    // The rows are set before the highlighter is assigned, so the 100 scans counted below come
    // from the assignment alone.
    SetRows(Control, TRows(100, "a{"));
    Control.SetHighlighter(&Highlighter);
    EXPECT_EQ(Highlighter.LinesScanned, 100) << "assigning scans every row";
    TRepaintRecorder Repaint;
    // Attached after the assignment, so AllCount starts at zero for the notifications that follow.
    Control.SetRepaintTarget(&Repaint);

    Highlighter.GetAttribute(0)->SetForeground(clNavy); // sender: the attribute
    EXPECT_EQ(Highlighter.LinesScanned, 100);
    EXPECT_EQ(Repaint.AllCount, 1);

    Highlighter.Touch(); // sender: the highlighter
    EXPECT_EQ(Highlighter.LinesScanned, 200);
    EXPECT_EQ(Repaint.AllCount, 2);

    Control.SetHighlighter(nullptr); // unhooked
    Highlighter.Touch();
    EXPECT_EQ(Highlighter.LinesScanned, 200);
}

TEST(EditRanges, ReadingAFileScansEachLineOnce)
{
    TESVOR_REQUIRE_CORPUS();
    const auto Files = TestSupport::CorpusFiles();
    // The second half reads Files[0], which needs at least one file.
    ASSERT_FALSE(Files.empty());
    TCustomEditControl Control;
    TGeneralHighlighter Highlighter;
    ApplyEditorWindowSettings(Highlighter);
    Highlighter.SetComments({csCStyle, csBasStyle}); // ranges that span lines
    Control.SetHighlighter(&Highlighter);
    // Reference needs the same settings and comment styles as the control's highlighter. With
    // other styles it would find other ranges, and the comparison would mean nothing.
    TGeneralHighlighter Reference;
    ApplyEditorWindowSettings(Reference);
    Reference.SetComments({csCStyle, csBasStyle});
    int Checked = 0;
    // Every 37th file is taken to keep the run short. The control is reused, so each load also has
    // to replace the ranges of the previous file.
    for (std::size_t Index = 0; Index < Files.size(); Index += 37)
    {
        Control.Lines().LoadFromFile(Files[Index].string());
        ASSERT_EQ(StoredRanges(Control), FullScanRanges(Reference, Control)) << Files[Index];
        ++Checked;
    }
    // Guards against passing on a nearly empty corpus. Six files must be checked, indexes 0 to 185
    // in steps of 37, so at least 186 are needed.
    EXPECT_GT(Checked, 5);

    TBraceHighlighter Counting;
    Control.SetHighlighter(&Counting);
    // The assignment has already scanned the last file loaded above, so the count is read after it
    // and the difference belongs to the load alone.
    const int AfterAssign = Counting.LinesScanned;
    Control.Lines().LoadFromFile(Files[0].string());
    EXPECT_EQ(Counting.LinesScanned - AfterAssign, Control.Lines().GetCount());
}

TEST(EditComponents, DestroyedHighlighterAndEngineAreDropped)
{
    TCustomEditControl Control;
    SetRows(Control, {"abc {", "def"});
    auto Highlighter = std::make_unique<TBraceHighlighter>();
    auto Engine = std::make_unique<TTextSearch>();
    Control.SetHighlighter(Highlighter.get());
    Control.SetSearchEngine(Engine.get());
    ASSERT_EQ(Control.GetHighlighter(), Highlighter.get());
    ASSERT_EQ(Control.GetSearchEngine(), Engine.get());
    // Destroys the objects while the control still points to them. The control has to clear its
    // pointers on its own, as nothing here calls a setter with null.
    Highlighter.reset();
    Engine.reset();
    EXPECT_EQ(Control.GetHighlighter(), nullptr);
    EXPECT_EQ(Control.GetSearchEngine(), nullptr);
    Control.ExecuteCommand(ecChar, '{'); // no dangling highlighter is used
    EXPECT_EQ(Joined(Control), "{abc {|def");

    // A control destroyed first leaves the highlighter working for others.
    TBraceHighlighter Shared;
    {
        TCustomEditControl Other;
        Other.SetHighlighter(&Shared);
    }
    // Touch notifies whoever is still hooked, so it would call into the destroyed control if that
    // one had left its hook behind.
    Shared.Touch();
    // Shared is declared after Control and is therefore destroyed first, so the end of this test
    // again relies on the control dropping it.
    Control.SetHighlighter(&Shared);
    EXPECT_EQ(Control.GetHighlighter(), &Shared);
}

namespace
{

// Fails every scan while Fail is set.
class TFailingHighlighter : public TBraceHighlighter
{
  public:
    void SetLine(std::string_view Text, int LineNumber) override
    {
        // Checked before the base class is called, so a failing scan leaves the base class state
        // as it was.
        if (Fail)
            throw std::runtime_error("highlighter failed");
        TBraceHighlighter::SetLine(Text, LineNumber);
    }
    bool Fail = false;
};

} // namespace

// One undo block holds two edits on different rows. An exception from the scan after the first
// change must not leave the second one undone or redone by halves.
TEST(EditRanges, UndoAndRedoWithAFailingHighlighterApplyTheWholeStep)
{
    TCustomEditControl Control;
    TFailingHighlighter Highlighter;
    SetRows(Control, {"a", "b", "c"});
    Control.SetHighlighter(&Highlighter);
    Control.BeginUndoBlock();
    Control.SetCaretXY(TPoint{1, 1});
    Control.ExecuteCommand(ecChar, '{');
    Control.SetCaretXY(TPoint{1, 3});
    // The brace makes row 1 "{a", and the break at the start of row 3 pushes "c" down to row 4.
    // The caret ends at (1, 4), which is where the redo has to put it.
    Control.ExecuteCommand(ecLineBreak);
    Control.EndUndoBlock();
    ASSERT_EQ(Joined(Control), "{a|b||c");

    // The step's every change is taken back (or made again), the failure reported once,
    // and the caret restored.
    Highlighter.Fail = true;
    // The exception reaches the caller only after the text, the history and the caret have been
    // brought to the end of the step, as the next lines check.
    EXPECT_THROW(Control.Undo(), std::runtime_error);
    EXPECT_EQ(Joined(Control), "a|b|c");
    EXPECT_FALSE(Control.CanUndo());
    EXPECT_TRUE(Control.CanRedo());
    EXPECT_EQ(Control.GetCaretXY(), (TPoint{1, 1}));
    EXPECT_THROW(Control.Redo(), std::runtime_error);
    EXPECT_EQ(Joined(Control), "{a|b||c");
    EXPECT_EQ(Control.GetCaretXY(), (TPoint{1, 4}));

    // The failures must not have damaged the history: the same step can still be undone and redone
    // once scanning works again.
    Highlighter.Fail = false;
    Control.Undo();
    EXPECT_EQ(Joined(Control), "a|b|c");
    Control.Redo();
    EXPECT_EQ(Joined(Control), "{a|b||c");
}
