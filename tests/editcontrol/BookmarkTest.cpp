// Bookmarks 0 to 9: setting, clearing, going to them, and following their lines.

#include "EditControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EditTest;

namespace
{

// Sets bookmarks in a fresh control, edits or moves through commands, selections or the line list,
// and reads the bookmark back as text. Positions are (column,row), both counted from 1, and
// "unset" stands for a bookmark that GetBookMark refuses to give. A bookmark belongs to a line
// rather than to a row number: it moves with its line and disappears when that line is removed or
// joined to the one above.
std::string MarkText(const TCustomEditControl &Control, int Number)
{
    int X = 0;
    int Y = 0;
    if (!Control.GetBookMark(Number, X, Y))
        return "unset";
    return "(" + std::to_string(X) + "," + std::to_string(Y) + ")";
}

} // namespace

// A bookmark needs a number from 0 to 9 and a row that exists. A document without lines still
// accepts row 1, where its caret stands, but not row 2.
TEST(EditBookmarks, SetBookMarkChecksNumberAndRow)
{
    struct TCase
    {
        const char *Name;
        int Rows;
        int Number;
        int X;
        int Y;
        const char *Expected;
    };
    // clang-format off
    const TCase Cases[] = {
        {"ordinary", 5, 4, 7, 3, "(7,3)"},
        {"last row", 5, 0, 1, 5, "(1,5)"},
        {"bookmark 9", 5, 9, 2, 1, "(2,1)"},
        {"number below 0", 5, -1, 1, 1, "unset"},
        {"number above 9", 5, 10, 1, 1, "unset"},
        {"row 0", 5, 2, 1, 0, "unset"},
        {"row past the end", 5, 2, 1, 6, "unset"},
        {"row 1 of a document without lines", 0, 2, 1, 1, "(1,1)"},
        {"row 2 of a document without lines", 0, 2, 1, 2, "unset"},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TCustomEditControl Control;
        SetRows(Control, TRows(Case.Rows, "some text"));
        Control.SetBookMark(Case.Number, Case.X, Case.Y);
        // MarkText is asked about a valid number, so for -1 and 10 it looks at bookmark 0, which
        // must not have been set in their place. The refused number itself goes to IsBookmark
        // below.
        const int Shown = Case.Number >= 0 && Case.Number <= 9 ? Case.Number : 0;
        EXPECT_EQ(MarkText(Control, Shown), Case.Expected) << Case.Name;
        EXPECT_EQ(Control.IsBookmark(Case.Number), std::string(Case.Expected) != "unset") << Case.Name;
    }
}

TEST(EditBookmarks, SetClearAndGoTo)
{
    TCustomEditControl Control;
    SetRows(Control, {"first line", "second line", "third line here", "fourth"});
    Control.SetCaretXY(TPoint{7, 3});
    Control.SetBookMark(4, Control.GetCaretX(), Control.GetCaretY());
    EXPECT_TRUE(Control.IsBookmark(4));
    EXPECT_EQ(Control.BookmarkOnRow(3), 4);

    // The selection and the other caret position make the jump visible. SetCaretXY leaves a
    // selection alone, so it is GotoBookMark that has to drop it.
    Control.SetSelection(TPoint{1, 1}, TPoint{3, 2});
    Control.SetCaretXY(TPoint{2, 1});
    Control.GotoBookMark(4);
    EXPECT_EQ(Control.GetCaretXY(), (TPoint{7, 3}));
    EXPECT_FALSE(Control.GetSelAvail());

    // Setting it elsewhere moves it; the old row no longer shows it.
    Control.SetBookMark(4, 2, 1);
    EXPECT_EQ(MarkText(Control, 4), "(2,1)");
    // BookmarkOnRow answers -1 for a row without a bookmark, since 0 is a valid number.
    EXPECT_EQ(Control.BookmarkOnRow(3), -1);

    Control.ClearBookMark(4);
    EXPECT_FALSE(Control.IsBookmark(4));
    Control.ClearBookMark(4);  // not set: nothing
    Control.ClearBookMark(12); // out of range: nothing
    // Bookmark 4 last stood at (2,1), so a jump that used its old place would move the caret away
    // from (3,2).
    Control.SetCaretXY(TPoint{3, 2});
    Control.GotoBookMark(4); // not set: nothing
    Control.GotoBookMark(-3);
    EXPECT_EQ(Control.GetCaretXY(), (TPoint{3, 2}));

    // The column is the one given, also past the end of a short row; going there clamps.
    Control.SetBookMark(1, 30, 4);
    EXPECT_EQ(MarkText(Control, 1), "(30,4)");
    Control.GotoBookMark(1);
    // "fourth" has six characters, so the last caret column is 7. Column 30 is kept in the
    // bookmark and cut down just for the caret.
    EXPECT_EQ(Control.GetCaretXY(), (TPoint{7, 4}));
}

TEST(EditBookmarks, MarkerCommandsToggleAtTheCaretRow)
{
    TCustomEditControl Control;
    SetRows(Control, {"aaa", "bbb", "ccc"});
    Control.SetCaretXY(TPoint{2, 2});
    // The ten marker commands are consecutive, so the bookmark number is added to the first. The
    // sum is an int and needs the cast back to TEditCommand.
    Control.ExecuteCommand(static_cast<TEditCommand>(ecSetMarker0 + 5));
    EXPECT_EQ(MarkText(Control, 5), "(2,2)");
    Control.SetCaretXY(TPoint{3, 3});
    Control.ExecuteCommand(static_cast<TEditCommand>(ecSetMarker0 + 5)); // another row: moves there
    EXPECT_EQ(MarkText(Control, 5), "(3,3)");
    // The bookmark is on row 3 and so is the caret, which turns the same command from setting into
    // clearing.
    Control.ExecuteCommand(static_cast<TEditCommand>(ecSetMarker0 + 5)); // same row: cleared
    EXPECT_FALSE(Control.IsBookmark(5));
    Control.SetBookMark(7, 1, 1);
    Control.ExecuteCommand(static_cast<TEditCommand>(ecGotoMarker0 + 7));
    EXPECT_EQ(Control.GetCaretXY(), (TPoint{1, 1}));
}

TEST(EditBookmarks, BookmarksFollowTheirLines)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TCustomEditControl &)> Action;
        // Column 2 stays as it was wherever the bookmark survives; only the row changes.
        const char *Expected; // bookmark 0, set at (2,3) on "line 3"
    };
    // clang-format off
    const TCase Cases[] = {
        {"enter in a row above", [](TCustomEditControl &C) {
             C.SetCaretXY(TPoint{3, 1});
             C.ExecuteCommand(ecLineBreak);
         },
         "(2,4)"},
        {"enter at the end of its row", [](TCustomEditControl &C) {
             C.SetCaretXY(TPoint{7, 3});
             C.ExecuteCommand(ecLineBreak);
         },
         "(2,3)"},
        {"enter at the start of its row", [](TCustomEditControl &C) {
             // Here the break comes before the text, which moves down to row 4 and takes the
             // bookmark along. The empty row left behind does not keep it.
             C.SetCaretXY(TPoint{1, 3});
             C.ExecuteCommand(ecLineBreak);
         },
         "(2,4)"},
        {"several rows pasted above", [](TCustomEditControl &C) { C.SetSelText("a\r\nb\r\nc"); }, "(2,5)"},
        {"typing in its row", [](TCustomEditControl &C) {
             C.SetCaretXY(TPoint{1, 3});
             C.ExecuteCommand(ecChar, 'x');
         },
         "(2,3)"},
        {"a row above deleted", [](TCustomEditControl &C) {
             // From (1,1) to (1,2) is the first line with its break, so exactly one row disappears
             // above the bookmark.
             C.SetSelection(TPoint{1, 1}, TPoint{1, 2});
             C.ExecuteCommand(ecDeleteChar);
         },
         "(2,2)"},
        {"its row joined to the one above", [](TCustomEditControl &C) {
             C.SetCaretXY(TPoint{1, 3});
             C.ExecuteCommand(ecDeleteLastChar);
         },
         "unset"},
        {"the row below joined to it", [](TCustomEditControl &C) {
             C.SetCaretXY(TPoint{7, 3});
             C.ExecuteCommand(ecDeleteChar);
         },
         "(2,3)"},
        {"its row deleted whole", [](TCustomEditControl &C) {
             C.SetSelection(TPoint{1, 3}, TPoint{1, 4});
             C.ExecuteCommand(ecDeleteChar);
         },
         "unset"},
        {"its row deleted in line mode", [](TCustomEditControl &C) {
             // Line mode ignores the columns and takes rows 2 and 3 whole.
             C.SetSelectionMode(smLine);
             C.SetSelection(TPoint{3, 2}, TPoint{1, 3});
             C.ExecuteCommand(ecDeleteChar);
         },
         "unset"},
        {"rows below deleted", [](TCustomEditControl &C) {
             // The selection starts after the text of row 3 and ends after that of row 5, so two
             // rows go and the marked one keeps its text.
             C.SetSelection(TPoint{7, 3}, TPoint{7, 5});
             C.ExecuteCommand(ecDeleteChar);
         },
         "(2,3)"},
        {"a line inserted above through the line list", [](TCustomEditControl &C) { C.Lines().Insert(0, "new"); },
         "(2,4)"},
        {"a line added below through the line list", [](TCustomEditControl &C) { C.Lines().Add("new"); }, "(2,3)"},
        {"its line deleted through the line list", [](TCustomEditControl &C) { C.Lines().Delete(2); }, "unset"},
        {"a line above deleted through the line list", [](TCustomEditControl &C) { C.Lines().Delete(0); }, "(2,2)"},
        {"the line list cleared", [](TCustomEditControl &C) { C.Lines().Clear(); }, "unset"},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TCustomEditControl Control;
        SetRows(Control, {"line 1", "line 2", "line 3", "line 4", "line 5"});
        Control.SetBookMark(0, 2, 3);
        // The paste case places no caret and relies on a new control starting at (1,1); its two
        // line breaks move row 3 to row 5. The line list counts from 0, so Delete(2) removes row
        // 3.
        Case.Action(Control);
        EXPECT_EQ(MarkText(Control, 0), Case.Expected) << Case.Name;
    }
}

TEST(EditBookmarks, EachControlHasItsOwn)
{
    TCustomEditControl First;
    TCustomEditControl Second;
    SetRows(First, {"a", "b"});
    SetRows(Second, {"a", "b"});
    First.SetBookMark(2, 1, 2);
    EXPECT_TRUE(First.IsBookmark(2));
    EXPECT_FALSE(Second.IsBookmark(2));
    // If bookmarks were shared, this jump would land on (1,2) instead of leaving the caret at
    // (1,1).
    Second.GotoBookMark(2);
    EXPECT_EQ(Second.GetCaretXY(), (TPoint{1, 1}));
}
