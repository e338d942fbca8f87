// Deferred range scans: after reading a file, a change from outside or a highlighter
// change, the ranges are scanned only as far as asked (the rows painted) and the rest in
// slices, and whatever is asked for, and whatever is edited meanwhile, gives the ranges,
// text, undo history and modified state of a control that scans right away.

#include "EditControlTestSupport.h"
#include "FailingHighlighter.h"

#include <gtest/gtest.h>

#include <random>

using namespace EditTest;

namespace
{

// Rows whose end states differ from row to row: blocks open and close far apart.
TRows BlockRows(int Count)
{
    TRows Result;
    for (int Row = 0; Row < Count; ++Row)
        Result.push_back(Row % 37 == 0 ? "open {" : Row % 23 == 0 ? "} close" : Row % 11 == 0 ? "{ a } {" : "plain");
    return Result;
}

std::vector<TLineRange> StoredPrefix(const TCustomEditControl &Control, int Rows)
{
    std::vector<TLineRange> Result;
    for (int Index = 0; Index < Rows; ++Index)
    {
        EXPECT_TRUE(Control.Lines().IsRangeScanned(Index)) << "row " << Index + 1 << " never scanned";
        Result.push_back(Control.Lines().GetRange(Index));
    }
    return Result;
}

std::vector<TLineRange> Prefix(std::vector<TLineRange> Ranges, int Rows)
{
    Ranges.resize(static_cast<std::size_t>(Rows));
    return Ranges;
}

struct TDeferredControl
{
    TCustomEditControl Control;
    TMemoryClipboard Clipboard;
    TBraceHighlighter Highlighter;

    explicit TDeferredControl(bool Deferred)
    {
        Control.SetClipboard(&Clipboard);
        Control.SetHighlighter(&Highlighter);
        Control.SetDeferredRangeScans(Deferred);
    }
};

} // namespace

TEST(DeferredRanges, ReadingScansNothingAndEachRowAskedForGetsTheRangesOfAFullScan)
{
    struct TCase
    {
        int Row;
        const char *Where;
    };
    const TCase Cases[] = {
        {1, "first row"}, {40, "a screen"}, {2500, "middle"}, {4999, "row above the last"}, {5000, "last row"}};
    for (const TCase &Case : Cases)
    {
        TDeferredControl Deferred(true);
        SetRows(Deferred.Control, BlockRows(5000));
        EXPECT_EQ(Deferred.Highlighter.LinesScanned, 0) << Case.Where;
        EXPECT_TRUE(Deferred.Control.RangeScanPending());
        EXPECT_EQ(Deferred.Control.ScannedRangeRows(), 0);

        Deferred.Control.ScanRangesThrough(Case.Row);
        EXPECT_EQ(Deferred.Highlighter.LinesScanned, Case.Row) << Case.Where << ": only the rows asked for";
        EXPECT_EQ(Deferred.Control.ScannedRangeRows(), Case.Row);
        EXPECT_EQ(Deferred.Control.RangeScanPending(), Case.Row < 5000);
        TBraceHighlighter Reference;
        const std::vector<TLineRange> Full = FullScanRanges(Reference, Deferred.Control);
        EXPECT_EQ(StoredPrefix(Deferred.Control, Case.Row), Prefix(Full, Case.Row)) << Case.Where;

        // Asking again for rows above the watermark scans nothing.
        Deferred.Control.ScanRangesThrough(Case.Row / 2);
        EXPECT_EQ(Deferred.Highlighter.LinesScanned, Case.Row) << Case.Where;

        // The rest in slices, each from where the last stopped.
        while (Deferred.Control.RangeScanPending())
            Deferred.Control.ScanMoreRanges(777);
        EXPECT_EQ(Deferred.Highlighter.LinesScanned, 5000) << Case.Where << ": every row scanned once";
        EXPECT_EQ(StoredRanges(Deferred.Control), Full) << Case.Where;
    }
}

TEST(DeferredRanges, ChangesFromOutsideAndHighlighterChangesMoveTheWatermarkUp)
{
    TDeferredControl Deferred(true);
    SetRows(Deferred.Control, BlockRows(1000));
    Deferred.Control.ScanRangesThrough(600);
    TBraceHighlighter Reference;

    // A row replaced, inserted or deleted above the watermark: the rows from it on are
    // scanned again when asked for.
    Deferred.Control.Lines().Put(299, "{ unclosed");
    EXPECT_EQ(Deferred.Control.ScannedRangeRows(), 299);
    Deferred.Control.Lines().Insert(100, "} closing");
    EXPECT_EQ(Deferred.Control.ScannedRangeRows(), 100);
    Deferred.Control.Lines().Delete(50);
    EXPECT_EQ(Deferred.Control.ScannedRangeRows(), 50);
    // Below the watermark nothing moves.
    Deferred.Control.Lines().Put(900, "{");
    EXPECT_EQ(Deferred.Control.ScannedRangeRows(), 50);
    Deferred.Control.ScanRangesThrough(1000);
    EXPECT_EQ(StoredRanges(Deferred.Control), FullScanRanges(Reference, Deferred.Control));

    // A changed highlighter setting: every row is to be scanned again.
    const int Before = Deferred.Highlighter.LinesScanned;
    Deferred.Highlighter.Touch();
    EXPECT_EQ(Deferred.Highlighter.LinesScanned, Before);
    EXPECT_EQ(Deferred.Control.ScannedRangeRows(), 0);
    Deferred.Control.ScanRangesThrough(1000);
    EXPECT_EQ(StoredRanges(Deferred.Control), FullScanRanges(Reference, Deferred.Control));

    // Without a highlighter there is nothing to scan.
    Deferred.Highlighter.Touch();
    Deferred.Control.SetHighlighter(nullptr);
    EXPECT_FALSE(Deferred.Control.RangeScanPending());
    // Turning deferral off finishes a pending scan.
    Deferred.Control.SetHighlighter(&Deferred.Highlighter);
    EXPECT_TRUE(Deferred.Control.RangeScanPending());
    Deferred.Control.SetDeferredRangeScans(false);
    EXPECT_FALSE(Deferred.Control.RangeScanPending());
    EXPECT_EQ(StoredRanges(Deferred.Control), FullScanRanges(Reference, Deferred.Control));
}

// The same edits on a control that scans right away and on one that defers, with the
// scan left pending again and again (reading anew, lines put from outside, highlighter
// changes): after every step both have the same text, history and modified state, and
// the rows the deferring one is asked for carry the other's ranges.
TEST(DeferredRanges, EditsWhileTheScanIsPendingMatchAControlThatScansRightAway)
{
    std::mt19937 Random(20261216);
    TDeferredControl Eager(false);
    TDeferredControl Deferred(true);
    const auto Both = [&](auto Action) {
        Action(Eager);
        Action(Deferred);
    };
    Both([](TDeferredControl &C) { SetRows(C.Control, BlockRows(400)); });
    TBraceHighlighter Reference;
    ASSERT_EQ(StoredRanges(Eager.Control), FullScanRanges(Reference, Eager.Control));

    const char Typed[] = {'{', '}', 'a', ' '};
    int EditsWhilePending = 0;
    for (int Step = 0; Step < 2000; ++Step)
    {
        const int RowCount = Eager.Control.Lines().GetCount();
        const TPoint At{static_cast<int>(Random() % 9) + 1, static_cast<int>(Random() % (RowCount + 1)) + 1};
        const TPoint To{static_cast<int>(Random() % 9) + 1, At.Y + static_cast<int>(Random() % 60)};
        const char Byte = Typed[Random() % 4];
        const unsigned Kind = Random() % 12;
        const int OutsideRow = static_cast<int>(Random() % RowCount);
        EditsWhilePending += Deferred.Control.RangeScanPending() && Kind < 8 ? 1 : 0;
        // Kinds 0 to 7 edit (typing twice as often, undo twice as often as redo); 8 to 11
        // change the text or the highlighter from outside.
        static constexpr TEditStep::TKind EditKinds[] = {TEditStep::esType, TEditStep::esType,  TEditStep::esLineBreak,
                                                         TEditStep::esCut,  TEditStep::esPaste, TEditStep::esUndo,
                                                         TEditStep::esUndo, TEditStep::esRedo};
        Both([&](TDeferredControl &C) {
            TCustomEditControl &Control = C.Control;
            switch (Kind)
            {
            case 8:
                Control.Lines().Put(OutsideRow, Byte == '{' ? "x{" : "y}");
                break;
            case 9:
                C.Highlighter.Touch();
                break;
            case 10:
                Control.ReplaceLineText(OutsideRow, "} {");
                break;
            case 11:
                if (Step % 50 == 0)
                    SetRows(Control, BlockRows(400 + Step % 7));
                break;
            default:
                MakeEditStep(Control, TEditStep{EditKinds[Kind], At, To, Byte});
                break;
            }
        });
        ASSERT_EQ(Rows(Deferred.Control), Rows(Eager.Control)) << "after step " << Step;
        ASSERT_EQ(Deferred.Control.GetCaretXY(), Eager.Control.GetCaretXY()) << "after step " << Step;
        ASSERT_EQ(Deferred.Control.CanUndo(), Eager.Control.CanUndo()) << "after step " << Step;
        ASSERT_EQ(Deferred.Control.CanRedo(), Eager.Control.CanRedo()) << "after step " << Step;
        ASSERT_EQ(Deferred.Control.GetModified(), Eager.Control.GetModified()) << "after step " << Step;
        // As painting does: the rows down to one on screen; sometimes none at all.
        if (Random() % 3 == 0)
        {
            const int Asked = static_cast<int>(Random() % Deferred.Control.Lines().GetCount()) + 1;
            Deferred.Control.ScanRangesThrough(Asked);
            ASSERT_EQ(StoredPrefix(Deferred.Control, Asked), Prefix(StoredRanges(Eager.Control), Asked))
                << "after step " << Step;
        }
    }
    EXPECT_GT(EditsWhilePending, 200);
    while (Deferred.Control.RangeScanPending())
        Deferred.Control.ScanMoreRanges(100);
    EXPECT_EQ(StoredRanges(Deferred.Control), FullScanRanges(Reference, Deferred.Control));
}

TEST(DeferredRanges, AnUndoneDeletionMadeBeforeTheScanFinishedGetsItsRangesBack)
{
    // Deleting rows far below the watermark saves their ranges for the undo: they must
    // be those of a full scan, not what the rows held before they were scanned.
    TDeferredControl Deferred(true);
    const TRows Start = BlockRows(3000);
    SetRows(Deferred.Control, Start);
    Deferred.Control.ScanRangesThrough(30);
    Deferred.Control.SetSelection(TPoint{3, 1200}, TPoint{2, 2900});
    Deferred.Control.ExecuteCommand(ecDeleteChar);
    Deferred.Control.ScanRangesThrough(30);
    Deferred.Control.Undo();
    EXPECT_EQ(Rows(Deferred.Control), Start);
    Deferred.Control.ScanRangesThrough(3000);
    TBraceHighlighter Reference;
    EXPECT_EQ(StoredRanges(Deferred.Control), FullScanRanges(Reference, Deferred.Control));
    EXPECT_FALSE(Deferred.Control.GetModified());
    EXPECT_FALSE(Deferred.Control.CanUndo());
}

TEST(DeferredRanges, AHighlighterFailingInThePendingScanDoesNotStopTheEdit)
{
    // The scan finished before the edit fails on row 2; the edit on row 1 is made and
    // recorded, and the failure raised once.
    TCustomEditControl Control;
    TFailingHighlighter Failing;
    Control.SetHighlighter(&Failing);
    Control.SetDeferredRangeScans(true);
    SetRows(Control, {"alpha", "#beta", "gamma"});
    Failing.Armed = true;
    Control.SetCaretXY(TPoint{6, 1});
    EXPECT_THROW(Control.ExecuteCommand(ecChar, 'x'), Exception);
    EXPECT_EQ(Rows(Control), (TRows{"alphax", "#beta", "gamma"}));
    EXPECT_FALSE(Control.RangeScanPending());
    EXPECT_TRUE(Control.GetModified());
    Failing.Armed = false;
    Control.SetCaretXY(TPoint{1, 3});
    Control.ExecuteCommand(ecChar, 'y');
    EXPECT_EQ(Rows(Control), (TRows{"alphax", "#beta", "ygamma"}));
    while (Control.CanUndo())
        Control.Undo();
    EXPECT_EQ(Rows(Control), (TRows{"alpha", "#beta", "gamma"}));
    EXPECT_FALSE(Control.GetModified());
    Control.SetHighlighter(nullptr);
}
