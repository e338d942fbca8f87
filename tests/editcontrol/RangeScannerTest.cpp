// The per-line ranges kept in the line list: a rescan after each edit must leave the
// same ranges, and so the same tokens on every line, as scanning the whole document
// afresh.

#include "editorsettings/EditorWindowHighlighting.h"
#include "highlight/TCustomHighlighter.h"
#include "highlight/TGeneralHighlighter.h"
#include "textbuffer/TLineList.h"
#include "editcontrol/TRangeScanner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// The stored ranges; a line that was never scanned fails the calling test.
std::vector<TLineRange> StoredRanges(const TLineList &Lines)
{
    std::vector<TLineRange> Ranges;
    for (int I = 0; I < Lines.GetCount(); ++I)
    {
        EXPECT_TRUE(Lines.IsRangeScanned(I)) << "line " << I << " never scanned";
        Ranges.push_back(Lines.GetRange(I));
    }
    return Ranges;
}

// A highlighter whose ranges are any integers, 0 and -1 among them: each '+' adds one
// to the range, each '-' takes one away; ResetRange gives 0. Each byte is a token.
class TCountingHighlighter : public TCustomHighlighter
{
  public:
    TCountingHighlighter()
    {
        auto Attribute = std::make_unique<THighlighterAttributes>("Text");
        FAttribute = Attribute.get();
        AddAttribute(std::move(Attribute));
    }
    THighlighterAttributes *GetDefaultAttribute(int) const override { return FAttribute; }
    bool GetEol() const override { return FPos >= FLine.size(); }
    TRange GetRange() const override { return FRange; }
    std::string GetToken() const override { return std::string(GetTokenView()); }
    std::string_view GetTokenView() const override { return FLine.substr(FPos, GetEol() ? 0 : 1); }
    THighlighterAttributes *GetTokenAttribute() const override { return GetEol() ? nullptr : FAttribute; }
    int GetTokenKind() const override { return 0; }
    int GetTokenPos() const override { return static_cast<int>(FPos); }
    void Next() override
    {
        if (GetEol())
            return;
        ++FPos;
        Count();
    }
    void SetLine(std::string_view Text, int) override
    {
        ++LinesScanned;
        FLine = Text;
        FPos = 0;
        Count();
    }
    void SetRange(TRange Value) override { FRange = Value; }
    void ResetRange() override { FRange = 0; }

    int LinesScanned = 0;

  private:
    void Count()
    {
        if (!GetEol())
            FRange += FLine[FPos] == '+' ? 1 : FLine[FPos] == '-' ? -1 : 0;
    }
    THighlighterAttributes *FAttribute = nullptr;
    std::string_view FLine;
    std::size_t FPos = 0;
    TRange FRange = 0;
};

// The ranges of a whole-document scan, computed apart from the list's stored ones.
std::vector<TLineRange> FreshRanges(TCustomHighlighter &H, const TLineList &Lines)
{
    std::vector<TLineRange> Ranges;
    H.ResetRange();
    for (int I = 0; I < Lines.GetCount(); ++I)
    {
        H.SetLine(Lines.Get(I), I);
        H.NextToEol();
        Ranges.push_back(H.GetRange());
    }
    return Ranges;
}

// The tokens of every line as the editor paints it: each line starts from the range
// stored with the line before.
std::string PaintedTokens(TCustomHighlighter &H, const TLineList &Lines)
{
    std::string Out;
    for (int I = 0; I < Lines.GetCount(); ++I)
    {
        if (I == 0)
            H.ResetRange();
        else
            H.SetRange(Lines.GetRange(I - 1));
        H.SetLine(Lines.Get(I), I);
        for (; !H.GetEol(); H.Next())
            Out += std::to_string(H.GetTokenPos()) + ":" + std::to_string(H.GetTokenKind()) + " ";
        Out += "\n";
    }
    return Out;
}

std::string WholeDocumentTokens(TCustomHighlighter &H, const TLineList &Lines)
{
    std::string Out;
    H.ResetRange();
    for (int I = 0; I < Lines.GetCount(); ++I)
    {
        H.SetLine(Lines.Get(I), I);
        for (; !H.GetEol(); H.Next())
            Out += std::to_string(H.GetTokenPos()) + ":" + std::to_string(H.GetTokenKind()) + " ";
        Out += "\n";
    }
    return Out;
}

std::string RandomCommentLine(std::mt19937 &Random)
{
    static const char *const Pieces[] = {"(*", "*)", "{", "}", "/*", "*/", "abc", " ", ";", "//", "\"", "x", "*", ")"};
    std::string Line;
    const unsigned Count = Random() % 5;
    for (unsigned I = 0; I < Count; ++I)
        Line += Pieces[Random() % std::size(Pieces)];
    return Line;
}

TEST(RangeScanner, RandomEditsWithRescansMatchWholeDocumentScan)
{
    std::mt19937 Random(7);
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    H.SetComments({csAnsiStyle, csPasStyle, csCStyle});
    TGeneralHighlighter Reference;
    Reference.SetComments({csAnsiStyle, csPasStyle, csCStyle});
    Reference.SetStringDelim(sdDoubleQuote);

    TLineList Lines;
    for (int I = 0; I < 30; ++I)
        Lines.Add(RandomCommentLine(Random));
    ScanAllRanges(H, Lines);
    ASSERT_EQ(StoredRanges(Lines), FreshRanges(Reference, Lines));

    for (int Step = 0; Step < 3000; ++Step)
    {
        const int Count = Lines.GetCount();
        const int At = Count == 0 ? 0 : static_cast<int>(Random() % static_cast<unsigned>(Count));
        std::string Edit;
        switch (Random() % 8)
        {
        case 0:
        case 1:
            if (Count == 0)
                continue;
            Lines.Put(At, RandomCommentLine(Random));
            RescanRanges(H, Lines, At);
            Edit = "put";
            break;
        case 2:
            Lines.Insert(At, RandomCommentLine(Random));
            RescanRanges(H, Lines, At);
            Edit = "insert";
            break;
        case 3:
            RescanRanges(H, Lines, Lines.Add(RandomCommentLine(Random)));
            Edit = "add";
            break;
        case 4:
            if (Count == 0)
                continue;
            Lines.Delete(At);
            RescanRanges(H, Lines, At);
            Edit = "delete";
            break;
        case 5:
            Lines.InsertLines(At, 1 + static_cast<int>(Random() % 3));
            RescanRanges(H, Lines, At);
            Edit = "insert block of empty lines";
            break;
        case 6: {
            const int Removed = std::min(Count - At, 1 + static_cast<int>(Random() % 3));
            if (Removed <= 0)
                continue;
            Lines.DeleteLines(At, Removed);
            RescanRanges(H, Lines, At);
            Edit = "delete block";
            break;
        }
        case 7: {
            if (Count < 2)
                continue;
            const int Other = static_cast<int>(Random() % static_cast<unsigned>(Count));
            Lines.Exchange(At, Other);
            // The ranges moved with the lines: rescan through both and past the later one.
            RescanRanges(H, Lines, std::min(At, Other), std::max(At, Other));
            Edit = "exchange";
            break;
        }
        }
        ASSERT_EQ(StoredRanges(Lines), FreshRanges(Reference, Lines)) << "after step " << Step << ": " << Edit;
    }
    EXPECT_EQ(PaintedTokens(H, Lines), WholeDocumentTokens(Reference, Lines));
}

TEST(RangeScanner, RescanStopsAtTheFirstUnchangedRange)
{
    TGeneralHighlighter H;
    H.SetComments({csPasStyle});
    TLineList Lines;
    for (const char *Line : {"a", "b", "c", "d", "e"})
        Lines.Add(Line);
    ScanAllRanges(H, Lines);

    Lines.Put(1, "changed");
    EXPECT_EQ(RescanRanges(H, Lines, 1), 1) << "an edit inside ordinary text rescans one line";

    Lines.Put(1, "{ open");
    EXPECT_EQ(RescanRanges(H, Lines, 1), 4) << "an opened comment runs to the last line";
    EXPECT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{4, 2, 2, 2, 2}));

    Lines.Put(3, "close }");
    EXPECT_EQ(RescanRanges(H, Lines, 3), 4);
    EXPECT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{4, 2, 2, 4, 4}));

    Lines.Put(2, "still inside");
    EXPECT_EQ(RescanRanges(H, Lines, 2), 2);

    EXPECT_EQ(RescanRanges(H, Lines, 5), 4) << "nothing at or past the end";
    Lines.Delete(4);
    EXPECT_EQ(RescanRanges(H, Lines, 4), 3);
}

TEST(RangeScanner, ExchangedLinesAreRescannedPastTheLaterOne)
{
    TGeneralHighlighter H;
    H.SetComments({csPasStyle});
    TLineList Lines;
    for (const char *Line : {"x", "{", "}", "y"})
        Lines.Add(Line);
    ScanAllRanges(H, Lines);
    ASSERT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{4, 2, 4, 4}));
    // Line 2 now holds the range 2 that "{" had at line 1 and ends in 2 again, yet line
    // 3 below it was scanned from 4.
    Lines.Exchange(1, 2);
    EXPECT_EQ(RescanRanges(H, Lines, 1, 2), 3);
    EXPECT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{4, 4, 2, 2}));
}

// A line that was never scanned holds range 0; scanning may produce 0 or any other
// value, and the rescan must still go on through such a line.
TEST(RangeScanner, LinesNeverScannedNeverStopARescanWhateverTheirRange)
{
    TCountingHighlighter H;
    TLineList Lines;
    // Added singly, no line scanned; the first ends in -1.
    for (const char *Line : {"-", "+", "+-", "x"})
        Lines.Add(Line);
    EXPECT_EQ(RescanRanges(H, Lines, 0), 3);
    EXPECT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{-1, 0, 0, 0}));

    // A block of empty lines after a line ending in 0, then one line written into it.
    Lines.InsertLines(2, 3);
    Lines.Put(3, "-");
    EXPECT_EQ(RescanRanges(H, Lines, 2), 6);
    EXPECT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{-1, 0, 0, -1, -1, -1, -1}));

    // A line forgotten while its old range is still what a scan gives.
    Lines.ForgetRange(5);
    EXPECT_EQ(RescanRanges(H, Lines, 5), 6) << "stops at the next scanned line that kept its range";
    EXPECT_TRUE(Lines.IsRangeScanned(5));
}

// An edit rescans the lines below until a scanned line's range comes out as stored,
// with ranges that pass through 0 and -1.
TEST(RangeScanner, RescanStopsAtTheFirstUnchangedRangeAlsoForZeroAndMinusOne)
{
    TCountingHighlighter H;
    TLineList Lines;
    for (const char *Line : {"-", "+", "x", "x", "-"})
        Lines.Add(Line);
    ScanAllRanges(H, Lines);
    ASSERT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{-1, 0, 0, 0, -1}));

    const struct
    {
        int Line;
        const char *Text;
        int LastScanned;
        std::vector<TLineRange> Ranges;
    } Edits[] = {
        {2, "y", 2, {-1, 0, 0, 0, -1}},   // ends in 0 as before: one line
        {0, "", 4, {0, 1, 1, 1, 0}},      // every line below moves up by one
        {0, "-", 4, {-1, 0, 0, 0, -1}},   // and back down
        {3, "--", 4, {-1, 0, 0, -2, -3}}, // the last line changes too
        {3, "-+", 4, {-1, 0, 0, 0, -1}},  // and back
    };
    for (const auto &Edit : Edits)
    {
        Lines.Put(Edit.Line, Edit.Text);
        const int Before = H.LinesScanned;
        EXPECT_EQ(RescanRanges(H, Lines, Edit.Line), Edit.LastScanned) << Edit.Text;
        EXPECT_EQ(H.LinesScanned - Before, Edit.LastScanned - Edit.Line + 1) << Edit.Text;
        EXPECT_EQ(StoredRanges(Lines), Edit.Ranges) << Edit.Text;
    }
}

// The editor control's wiring: each line is scanned as it is added while a file loads,
// and a change announced by the highlighter itself rescans every line.
TEST(RangeScanner, ScanningAsLinesArriveAndOnHighlighterChange)
{
    TestSupport::TTempDir Dir;
    TestSupport::WriteFileBytes(Dir / "a.ini", "Object A\r\n{ note\r\n  Side = X\r\n}\r\nEnd\r\n");
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    TLineList Lines;
    Lines.OnAdded = [&](int Index, std::string_view) { RescanRanges(H, Lines, Index); };
    TObject Control;
    int FullRescans = 0;
    H.HookAttrChangeEvent(&Control, [&](TObject *Sender) {
        if (Sender == &H)
        {
            ++FullRescans;
            ScanAllRanges(H, Lines);
        }
    });
    Lines.LoadFromFile((Dir / "a.ini").string());
    EXPECT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{4, 4, 4, 4, 4}));

    // Turning on '{' comments changes which lines end inside a comment.
    H.SetComments({csBasStyle, csPasStyle});
    EXPECT_EQ(FullRescans, 1);
    EXPECT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{4, 2, 2, 4, 4}));
    H.SetComments({csBasStyle});
    EXPECT_EQ(FullRescans, 2);
    EXPECT_EQ(StoredRanges(Lines), (std::vector<TLineRange>{4, 4, 4, 4, 4}));
}

} // namespace
