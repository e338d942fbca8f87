// Caret placement and clamping, the selection's anchors and text in the three modes,
// words, display columns, scrolling and the movement commands.

#include "EditControlTestSupport.h"

#include <gtest/gtest.h>

using namespace EditTest;

namespace
{

// Drives a control without a window through its setters and editing commands, then compares caret,
// selection and scroll position with values worked out by hand. Rows and columns count from 1, and
// a column counts bytes; display columns, which expand tabs, matter for column selections and
// vertical moves. The caret may stand one past the last byte of a row. The selection has its own
// two anchors: the plain caret setters leave them alone, while selecting commands move caret and
// selection together.
std::string PointText(TPoint P)
{
    return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
}

} // namespace

// The row is clamped first and the column then against that row: {3,7} on "abc|xy" goes to row 2,
// whose two bytes allow columns 1 to 3, so column 3 survives.
TEST(EditCaret, SetCaretXYClampsToTheText)
{
    struct TCase
    {
        const char *Text;
        TPoint Wanted;
        TPoint Expected;
    };
    // clang-format off
    const TCase Cases[] = {
        {"abc|", {2, 1}, {2, 1}},
        {"abc|", {4, 1}, {4, 1}},      // one past the end of the line
        {"abc|", {9, 1}, {4, 1}},      // beyond the end
        {"abc|", {9, 2}, {1, 2}},      // empty row: column 1 only
        {"abc|", {0, 0}, {1, 1}},      // below 1
        {"abc|xy", {3, 7}, {3, 2}},    // past the last row: last row, column kept if it fits
        {"abc|xy", {-5, 2}, {1, 2}},
        {"", {5, 5}, {1, 1}},          // one empty row
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TCustomEditControl Control;
        // Split cuts the text at '|', so "abc|" is a row of three bytes followed by an empty one.
        SetRows(Control, Split(Case.Text));
        Control.SetCaretXY(Case.Wanted);
        EXPECT_EQ(PointText(Control.GetCaretXY()), PointText(Case.Expected))
            << Case.Text << " wanted " << PointText(Case.Wanted);
    }

    // A control that never got a line behaves as if it had one empty row.
    TCustomEditControl Empty; // no lines at all
    Empty.SetCaretXY(TPoint{4, 3});
    EXPECT_EQ(PointText(Empty.GetCaretXY()), "(1,1)");
}

TEST(EditCaret, SetCaretXAndYKeepTheOtherCoordinateAndLeaveTheSelection)
{
    TCustomEditControl Control;
    SetRows(Control, {"first line", "second", "third line here"});
    // Columns 2 and 3 of "first line" are selected, the end column being exclusive. The same "ir"
    // must still be there after all the caret moves.
    Control.SetSelection(TPoint{2, 1}, TPoint{4, 1});
    Control.SetCaretXY(TPoint{8, 1});
    Control.SetCaretY(3);
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(8,3)");
    // "second" has six bytes, so column 8 becomes 7.
    Control.SetCaretY(2); // row 2 is shorter: clamped
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(7,2)");
    Control.SetCaretX(1);
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(1,2)");
    EXPECT_EQ(Control.GetSelText(), "ir");
}

TEST(EditSelection, BlockBeginEmptiesAndBlockEndExtendsFromTheBeginAnchor)
{
    TCustomEditControl Control;
    SetRows(Control, {"alpha beta", "gamma delta"});
    Control.SetCaretXY(TPoint{3, 2});

    // Both ends move to this point, so a begin anchor alone is an empty selection.
    Control.SetBlockBegin(TPoint{7, 1});
    EXPECT_FALSE(Control.GetSelAvail());
    EXPECT_EQ(PointText(Control.GetBlockBegin()), "(7,1)");
    EXPECT_EQ(PointText(Control.GetBlockEnd()), "(7,1)");

    Control.SetBlockEnd(TPoint{6, 2});
    EXPECT_TRUE(Control.GetSelAvail());
    EXPECT_EQ(Control.GetSelText(), "beta\r\ngamma");

    // An end before the begin anchor: the ends come back in document order.
    Control.SetBlockEnd(TPoint{2, 1});
    EXPECT_EQ(PointText(Control.GetBlockBegin()), "(2,1)");
    EXPECT_EQ(PointText(Control.GetBlockEnd()), "(7,1)");
    EXPECT_EQ(Control.GetSelText(), "lpha ");

    // The caret was never touched; points are clamped.
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(3,2)");
    // "gamma delta" has eleven bytes, so the clamped end is column 12 of the last row.
    Control.SetBlockEnd(TPoint{99, 99});
    EXPECT_EQ(PointText(Control.GetBlockEnd()), "(12,2)");
}

// Stream mode joins rows with CR LF and adds a final one only if the end lies on the next row.
// Line mode ends each row with a break, even a single row. Column mode cuts the same display
// columns out of each row and puts breaks between the pieces but none after the last.
TEST(EditSelection, SelectedTextFollowsTheMode)
{
    struct TCase
    {
        const char *Name;
        TSelectionMode Mode;
        TPoint From;
        // The anchors may come in either order. In column mode the left and right edges are also
        // sorted apart from the rows, so {4,1} to {2,3} covers columns 2 and 3 of rows 1 to 3.
        TPoint To;
        const char *Expected;
    };
    // Rows: "abcdef", "gh", "ijklmn", "\tXYZ"
    // clang-format off
    const TCase Cases[] = {
        {"stream inside a row", smNormal, {2, 1}, {5, 1}, "bcd"},
        {"stream over rows", smNormal, {5, 1}, {3, 3}, "ef\r\ngh\r\nij"},
        {"stream ending at column 1", smNormal, {1, 2}, {1, 3}, "gh\r\n"},
        {"stream backwards", smNormal, {3, 3}, {5, 1}, "ef\r\ngh\r\nij"},
        {"empty", smNormal, {3, 3}, {3, 3}, ""},
        {"lines", smLine, {4, 1}, {2, 2}, "abcdef\r\ngh\r\n"},
        {"lines, one row", smLine, {1, 3}, {3, 3}, "ijklmn\r\n"},
        {"column", smColumn, {2, 1}, {4, 3}, "bc\r\nh\r\njk"},
        {"column, anchors crossed", smColumn, {4, 1}, {2, 3}, "bc\r\nh\r\njk"},
        {"column over a tab", smColumn, {7, 3}, {3, 4}, "\r\n\tX"}, // display 7..9: nothing left on row 3; the tab and X
        {"column without width", smColumn, {3, 1}, {3, 3}, "\r\n\r\n"},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TCustomEditControl Control;
        SetRows(Control, {"abcdef", "gh", "ijklmn", "\tXYZ"});
        // In the tab case, column 7 of row 3 is display column 7, and byte 3 of "\tXYZ" is display
        // column 10, because the tab fills 1 to 8. The rectangle touches just the last part of the
        // tab, which is still taken whole.
        Control.SetSelectionMode(Case.Mode);
        Control.SetSelection(Case.From, Case.To);
        EXPECT_EQ(Control.GetSelText(), Case.Expected) << Case.Name;
    }
}

TEST(EditSelection, SelectAllRunsToTheEndOfTheLastLine)
{
    TCustomEditControl Control;
    SetRows(Control, {"one", "two", "three"});
    Control.SelectAll();
    EXPECT_EQ(PointText(Control.GetBlockBegin()), "(1,1)");
    // "three" has five bytes, so the end is column 6, and no break follows the last line in the
    // selected text. The caret goes to that end as well.
    EXPECT_EQ(PointText(Control.GetBlockEnd()), "(6,3)");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(6,3)");
    EXPECT_EQ(Control.GetSelText(), "one\r\ntwo\r\nthree");

    TCustomEditControl Empty;
    Empty.SelectAll();
    EXPECT_FALSE(Empty.GetSelAvail());
    EXPECT_EQ(Empty.GetSelText(), "");
}

// The painter asks row by row for a span from First up to but not including Last. A false result
// means there is nothing to paint, so the spans are read after an ASSERT.
TEST(EditSelection, RowSpansForPainting)
{
    TCustomEditControl Control;
    SetRows(Control, {"abcdef", "gh", "ijklmn"});
    Control.SetSelection(TPoint{3, 1}, TPoint{2, 3});
    int First = 0;
    int Last = 0;
    ASSERT_TRUE(Control.GetSelectionInRow(1, First, Last));
    EXPECT_EQ(First, 3);
    // "abcdef" ends before column 7. The selected break counts as one more column there, which
    // makes the exclusive end 8.
    EXPECT_EQ(Last, 8); // line break included
    ASSERT_TRUE(Control.GetSelectionInRow(2, First, Last));
    EXPECT_EQ(First, 1);
    // The row "gh" is inside the selection as a whole: two bytes and the break give the span 1 to
    // 4.
    EXPECT_EQ(Last, 4);
    ASSERT_TRUE(Control.GetSelectionInRow(3, First, Last));
    EXPECT_EQ(First, 1);
    EXPECT_EQ(Last, 2);
    // The document has three rows, and asking for a fourth is answered with false.
    EXPECT_FALSE(Control.GetSelectionInRow(4, First, Last));

    // The anchors (3,1) and (2,3) stay and are now read as a rectangle, from column 2 up to column
    // 3 on all three rows. Line breaks are no longer part of the span.
    Control.SetSelectionMode(smColumn);
    ASSERT_TRUE(Control.GetSelectionInRow(1, First, Last));
    EXPECT_EQ(First, 2);
    EXPECT_EQ(Last, 3);
    ASSERT_TRUE(Control.GetSelectionInRow(2, First, Last));
    EXPECT_EQ(First, 2);
    EXPECT_EQ(Last, 3);
    Control.SetSelection(TPoint{3, 1}, TPoint{4, 3});
    // The rectangle covers column 3, and "gh" stops at column 2.
    EXPECT_FALSE(Control.GetSelectionInRow(2, First, Last)) << "row 2 ends before the rectangle";
}

// Two notions of a word are tested on one text. GetWordAtRowCol and SetWordBlock go by identifier
// bytes, so "Tank_1=Body.Armor" is one word, while NextWordPos and PrevWordPos go by word bytes
// and stop at "Tank_1", "Body" and "Armor".
TEST(EditWords, WordAtPositionAndWordMovement)
{
    TCustomEditControl Control;
    // Without a highlighter: identifier bytes are 33..255; word bytes leave out the
    // word-break set (here '=', '.', ';').
    SetRows(Control, {"Object Tank_1=Body.Armor ; note", "  \xE9t\xE9 x", ""});
    struct TWordCase
    {
        // A position just after a word still finds it. Between blanks, on an empty row or below
        // the last row the answer is an empty string.
        TPoint At;
        const char *Word;
    };
    // clang-format off
    const TWordCase Words[] = {
        {{1, 1}, "Object"},
        {{7, 1}, "Object"}, // just after the word
        {{8, 1}, "Tank_1=Body.Armor"}, // identifier bytes include the breaks
        {{26, 1}, ";"},
        {{1, 2}, ""},
        {{3, 2}, "\xE9t\xE9"},
        {{1, 3}, ""},
        {{5, 9}, ""},
    };
    // clang-format on
    for (const TWordCase &Case : Words)
        EXPECT_EQ(Control.GetWordAtRowCol(Case.At), Case.Word) << PointText(Case.At);

    struct TMoveCase
    {
        TPoint From;
        // When no further word starts on the row, the move stops at the row's end: from "note" at
        // column 28 to 32. The next move goes to column 1 of the row below, even if that row
        // begins with blanks.
        TPoint Next;
        // Going back from "note" skips the ';' at column 26, a break byte, and lands on "Armor" at
        // column 20. From column 1 the move stops at the end of the row above.
        TPoint Prev;
    };
    // clang-format off
    const TMoveCase Moves[] = {
        {{1, 1}, {8, 1}, {1, 1}},
        {{8, 1}, {15, 1}, {1, 1}},
        {{14, 1}, {15, 1}, {8, 1}},   // '=' is a break
        {{15, 1}, {20, 1}, {8, 1}},
        {{28, 1}, {32, 1}, {20, 1}},
        {{32, 1}, {1, 2}, {28, 1}},   // line end: next row
        {{1, 2}, {3, 2}, {32, 1}},    // row start: end of the row above
        {{7, 2}, {8, 2}, {3, 2}},
        {{1, 3}, {1, 3}, {8, 2}},     // last row
    };
    // clang-format on
    for (const TMoveCase &Case : Moves)
    {
        EXPECT_EQ(PointText(Control.NextWordPos(Case.From)), PointText(Case.Next)) << "next " << PointText(Case.From);
        EXPECT_EQ(PointText(Control.PrevWordPos(Case.From)), PointText(Case.Prev)) << "prev " << PointText(Case.From);
    }

    // Column 10 is inside the identifier that fills columns 8 to 24. The caret ends just behind
    // it, at 25.
    Control.SetWordBlock(TPoint{10, 1});
    EXPECT_EQ(Control.GetSelText(), "Tank_1=Body.Armor");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(25,1)");
}

TEST(EditWords, HighlighterDecidesWordBytes)
{
    TCustomEditControl Control;
    TBraceHighlighter Highlighter;
    TCharSet Breaks;
    // This set replaces the default breaks instead of adding to them: '_' now splits words and '='
    // no longer does. Identifier bytes do not depend on it, so '_' is still one of them.
    Breaks.set('_');
    Highlighter.SetWordBreakChars(Breaks);
    Control.SetHighlighter(&Highlighter);
    SetRows(Control, {"ab_cd=ef"});
    EXPECT_FALSE(Control.IsWordChar('_'));
    EXPECT_TRUE(Control.IsWordChar('='));
    EXPECT_TRUE(Control.IsIdentChar('_'));
    // In "ab_cd=ef" the next word starts after the '_' at column 3. It then runs through '=' to
    // the end of the row, so its start is 4 and its end 9.
    EXPECT_EQ(PointText(Control.NextWordPos(TPoint{1, 1})), "(4,1)");
    EXPECT_EQ(PointText(Control.WordEnd(TPoint{4, 1})), "(9,1)");
    EXPECT_EQ(PointText(Control.WordStart(TPoint{6, 1})), "(4,1)");
}

// Columns are checked in both directions. A tab runs up to the next multiple of the tab width,
// here 8, so its width depends on where it starts; the column after the last byte has a display
// position too.
TEST(EditView, DisplayColumnsExpandTabs)
{
    TCustomEditControl Control;
    SetRows(Control, {"a\tbc\t\td", "\t"});
    struct TCase
    {
        int Row;
        int Byte;
        // In the first table this is the expected result for Byte. In the second it is the input
        // and Byte is the result, so several display columns may share one byte.
        int Display;
    };
    // a=1, tab 2..8, b=9, c=10, tab 11..16, tab 17..24, d=25
    // clang-format off
    const TCase Cases[] = {{1, 1, 1}, {1, 2, 2}, {1, 3, 9}, {1, 5, 11}, {1, 6, 17}, {1, 7, 25}, {1, 8, 26},
                           {2, 1, 1}, {2, 2, 9}};
    // clang-format on
    for (const TCase &Case : Cases)
        EXPECT_EQ(Control.BufferToDisplayColumn(Case.Row, Case.Byte), Case.Display) << Case.Row << ":" << Case.Byte;
    // Display columns inside a tab map to the tab's byte; past the end to the end.
    // clang-format off
    const TCase Back[] = {{1, 1, 1}, {1, 2, 5}, {1, 2, 8}, {1, 3, 9}, {1, 6, 20}, {1, 7, 25}, {1, 8, 40}};
    // clang-format on
    for (const TCase &Case : Back)
        EXPECT_EQ(Control.DisplayToBufferColumn(Case.Row, Case.Display), Case.Byte) << Case.Row << ":" << Case.Display;
    // With stops at every fourth column, the tab after "a" fills 2 to 4 and "b" moves from 9 to 5.
    Control.SetTabWidth(4);
    EXPECT_EQ(Control.BufferToDisplayColumn(1, 3), 5);
}

TEST(EditView, EnsureVisibleScrollsAndCentresOnRequest)
{
    TCustomEditControl Control;
    TRows Rows;
    for (int Row = 1; Row <= 100; ++Row)
        Rows.push_back("row " + std::to_string(Row));
    SetRows(Control, Rows);
    // The window shows ten rows and five columns, which the scroll positions below are worked out
    // from.
    Control.SetLinesInWindow(10);
    Control.SetCharsInWindow(5);

    Control.PlaceCaretDirect(TPoint{1, 50});
    Control.EnsureCursorPosVisibleEx(false);
    // A window of ten rows that ends with row 50 starts at 50 - 10 + 1 = 41.
    EXPECT_EQ(Control.GetTopLine(), 41) << "just enough to show row 50 at the bottom";

    Control.PlaceCaretDirect(TPoint{1, 80});
    Control.EnsureCursorPosVisibleEx(true);
    // The window now shows rows 76 to 85, with four rows above the caret and five below it.
    EXPECT_EQ(Control.GetTopLine(), 76) << "row 80 in the middle of ten rows";

    Control.PlaceCaretDirect(TPoint{1, 78}); // visible already: no scrolling, even centred
    Control.EnsureCursorPosVisibleEx(true);
    EXPECT_EQ(Control.GetTopLine(), 76);

    Control.PlaceCaretDirect(TPoint{7, 78});
    Control.EnsureCursorPosVisibleEx(false);
    // Column 7 just fits as the last of five columns when the window starts at 3.
    EXPECT_EQ(Control.GetLeftChar(), 3);
    Control.PlaceCaretDirect(TPoint{1, 78});
    Control.EnsureCursorPosVisibleEx(true);
    EXPECT_EQ(Control.GetLeftChar(), 1) << "back to the first column";
}

// Each case starts in a fresh control without a selection. A selecting command leaves one anchor
// at the start position and takes the other along with the caret, while a plain move leaves
// nothing selected.
TEST(EditCommands, MovementCommands)
{
    struct TCase
    {
        const char *Name;
        TPoint Start;
        TEditCommand Command;
        // Going up from column 3 of "end" aims at display column 3, which lies inside the tab of
        // row 3, so the caret lands on byte 1. The end of that row is column 15: the tab and
        // thirteen more bytes, plus one.
        TPoint Caret;
        const char *Selected;
    };
    // Rows: "hello world", "", "\tindented line", "end"
    // clang-format off
    const TCase Cases[] = {
        {"left", {3, 1}, ecLeft, {2, 1}, ""},
        {"left wraps", {1, 3}, ecLeft, {1, 2}, ""},
        {"left at start", {1, 1}, ecLeft, {1, 1}, ""},
        {"right", {3, 1}, ecRight, {4, 1}, ""},
        {"right wraps", {12, 1}, ecRight, {1, 2}, ""},
        {"right at end", {4, 4}, ecRight, {4, 4}, ""},
        {"down onto an empty row", {10, 1}, ecDown, {1, 2}, ""},
        {"up into a tab", {3, 4}, ecUp, {1, 3}, ""},
        {"line end", {2, 3}, ecLineEnd, {15, 3}, ""},
        {"line start", {9, 3}, ecLineStart, {1, 3}, ""},
        {"word right", {1, 1}, ecWordRight, {7, 1}, ""},
        {"word left", {9, 1}, ecWordLeft, {7, 1}, ""},
        {"editor top", {3, 4}, ecEditorTop, {1, 1}, ""},
        {"editor bottom", {3, 1}, ecEditorBottom, {4, 4}, ""},
        {"select right", {1, 1}, ecSelRight, {2, 1}, "h"},
        {"select word right", {1, 1}, ecSelWordRight, {7, 1}, "hello "},
        {"select down", {7, 1}, ecSelDown, {1, 2}, "world\r\n"},
        {"select to line start", {6, 1}, ecSelLineStart, {1, 1}, "hello"},
        {"select to editor bottom", {3, 3}, ecSelEditorBottom, {4, 4}, "ndented line\r\nend"},
        {"column select right", {1, 1}, ecColSelRight, {2, 1}, "h"},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TCustomEditControl Control;
        SetRows(Control, {"hello world", "", "\tindented line", "end"});
        Control.SetCaretXY(Case.Start);
        Control.ExecuteCommand(Case.Command);
        EXPECT_EQ(PointText(Control.GetCaretXY()), PointText(Case.Caret)) << Case.Name;
        EXPECT_EQ(Control.GetSelText(), Case.Selected) << Case.Name;
    }
}

// The column commands switch the selection mode themselves. Two steps down give a rectangle
// without width at column 2; two steps right widen it to columns 2 and 3 on all three rows.
TEST(EditCommands, ColumnSelectionByKeys)
{
    TCustomEditControl Control;
    SetRows(Control, {"abcd", "efgh", "ijkl"});
    Control.SetCaretXY(TPoint{2, 1});
    for (TEditCommand Command : {ecColSelDown, ecColSelDown, ecColSelRight, ecColSelRight})
        Control.ExecuteCommand(Command);
    EXPECT_EQ(Control.GetSelectionMode(), smColumn);
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(4,3)");
    EXPECT_EQ(Control.GetSelText(), "bc\r\nfg\r\njk");
}

TEST(EditCommands, VerticalMovesRememberTheDisplayColumn)
{
    TCustomEditControl Control;
    SetRows(Control, {"0123456789", "ab", "\tcdefghij", "0123456789"});
    // The caret is at display column 10, and that is the column the following moves aim for. The
    // short row "ab" stops it at 3 without replacing the remembered value.
    Control.SetCaretXY(TPoint{10, 1});
    Control.ExecuteCommand(ecDown);
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(3,2)");
    Control.ExecuteCommand(ecDown); // display column 10 on "\tcdef...": byte 3
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(3,3)");
    Control.ExecuteCommand(ecDown);
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(10,4)");
    // This puts the caret on column 9, which the upward moves now aim for. On row 3 that is the
    // byte after the tab, and on row 2 it is cut to 3.
    Control.ExecuteCommand(ecLeft); // any other move forgets the column
    Control.ExecuteCommand(ecUp);
    Control.ExecuteCommand(ecUp);
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(3,2)");
}

// A page move shifts the caret and the top line by the ten rows of the window, so the caret keeps
// its place on the screen until an end of the document is reached.
TEST(EditCommands, PageMovesScrollByTheWindowHeight)
{
    TCustomEditControl Control;
    TRows Rows(50, "x");
    SetRows(Control, Rows);
    Control.SetLinesInWindow(10);
    Control.ExecuteCommand(ecPageDown);
    EXPECT_EQ(Control.GetCaretY(), 11);
    EXPECT_EQ(Control.GetTopLine(), 11);
    Control.ExecuteCommand(ecPageBottom);
    EXPECT_EQ(Control.GetCaretY(), 20);
    Control.ExecuteCommand(ecSelPageUp);
    EXPECT_EQ(Control.GetCaretY(), 10);
    EXPECT_EQ(Control.GetTopLine(), 1);
    // The caret moved up from row 20, which stays as the anchor, so the block ends come back in
    // document order.
    EXPECT_EQ(PointText(Control.GetBlockBegin()), "(1,10)");
    EXPECT_EQ(PointText(Control.GetBlockEnd()), "(1,20)");
    for (int Step = 0; Step < 10; ++Step)
        Control.ExecuteCommand(ecPageDown);
    EXPECT_EQ(Control.GetCaretY(), 50);
    // The top line stops where the last row fills the bottom of the window, 50 - 10 + 1 = 41,
    // instead of following the caret to row 50.
    EXPECT_EQ(Control.GetTopLine(), 41);
}

// Changes made straight through the line list bypass the caret, which keeps its row number and
// does not follow its line as a bookmark does. After a line is inserted above, row 2 holds "short"
// and column 8 becomes 6.
TEST(EditCaret, ChangesFromOutsideKeepCaretAndSelectionInTheText)
{
    struct TCase
    {
        const char *Name;
        // A plain function pointer is enough because the lambdas capture nothing. The bracket in
        // the last case lives until its lambda returns, so both added lines fall inside it.
        void (*Change)(TLineList &);
        const char *Caret;
    };
    // clang-format off
    const TCase Cases[] = {
        {"a line inserted above", [](TLineList &L) { L.Insert(0, ""); }, "(6,2)"},
        {"its line replaced by a shorter one", [](TLineList &L) { L.Put(1, "ab"); }, "(3,2)"},
        {"its line deleted, the last one", [](TLineList &L) { L.Delete(1); }, "(6,1)"},
        {"a line added below", [](TLineList &L) { L.Add("x"); }, "(8,2)"},
        {"lines added below in one bracket", [](TLineList &L) { TUpdateBracket B(L); L.Add("x"); L.Add("y"); }, "(8,2)"},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TCustomEditControl Control;
        SetRows(Control, {"short", "longer line"});
        Control.SetCaretXY(TPoint{8, 2});
        // The selection reaches the very end of the last row, so shortening or deleting that row
        // leaves both anchors outside the text unless they are clamped too.
        Control.SetSelection(TPoint{9, 2}, TPoint{12, 2});
        Case.Change(Control.Lines());
        EXPECT_EQ(PointText(Control.GetCaretXY()), Case.Caret) << Case.Name;
        // Painting and copying use these ends to index rows, so both must name an existing row and
        // a column no further than one past its last byte.
        for (TPoint P : {Control.GetBlockBegin(), Control.GetBlockEnd()})
        {
            EXPECT_GE(P.Y, 1) << Case.Name;
            EXPECT_LE(P.Y, Control.Lines().GetCount()) << Case.Name;
            EXPECT_LE(P.X, Control.LineLength(P.Y) + 1) << Case.Name;
        }
    }
}
