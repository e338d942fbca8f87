// The editing commands in the three selection modes, the clipboard, the selection's
// replacement (the user's and the search engine's), whole-line replacement and bytes
// that are not plain text.

#include "EditControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EditTest;

namespace
{

// Runs editing commands and public calls against the control and compares the resulting rows,
// caret, selection and clipboard text with literal values. Most single edits are table entries
// that RunCases plays on a fresh control with an in-memory clipboard and then undoes to see the
// text return. The other tests carry one control, or one per pasted text, through a chain of
// steps, so an expectation there depends on the rows, caret, clipboard and undo steps left by the
// lines before it. Points are (column, row) counted from 1 and are compared as text, so a failure
// prints both coordinates.
std::string PointText(TPoint P)
{
    return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
}

// Sends one ecChar command per byte. Letters typed in a row join into a single undo step, which
// the tests that undo after calling this count on.
void Type(TCustomEditControl &Control, std::string_view Text)
{
    for (char Char : Text)
        Control.ExecuteCommand(ecChar, Char);
}

// One edit with its start state and outcome. Since rows are joined by '|', that character can't be
// part of a case's text.
struct TEditCase
{
    const char *Name;
    const char *Rows; // rows joined by '|'
    TPoint Caret;
    TPoint SelFrom; // {0, 0}: no selection
    TPoint SelTo;
    TSelectionMode Mode;
    // Has to amount to exactly one undo step, because RunCases calls Undo once and then expects
    // the starting rows.
    std::function<void(TCustomEditControl &)> Action;
    const char *ExpectedRows;
    TPoint ExpectedCaret;
};

// Plays the cases independently. The checks are EXPECT, so a failing case is reported by name and
// the ones after it still run.
void RunCases(const std::vector<TEditCase> &Cases)
{
    for (const TEditCase &Case : Cases)
    {
        // A new control per case keeps the undo steps, selection mode and insert mode of one case
        // out of the next.
        TCustomEditControl Control;
        TMemoryClipboard Clipboard;
        Control.SetClipboard(&Clipboard);
        SetRows(Control, Split(Case.Rows));
        Control.SetCaretXY(Case.Caret);
        Control.SetSelectionMode(Case.Mode);
        // Rows count from 1, so a Y of 0 can't be a real position and marks a case that has no
        // selection.
        if (Case.SelFrom.Y > 0)
            Control.SetSelection(Case.SelFrom, Case.SelTo);
        Case.Action(Control);
        EXPECT_EQ(Joined(Control), Case.ExpectedRows) << Case.Name;
        EXPECT_EQ(PointText(Control.GetCaretXY()), PointText(Case.ExpectedCaret)) << Case.Name;
        EXPECT_FALSE(Control.GetSelAvail()) << Case.Name << ": an edit leaves no selection";
        // Undoing the step gives the text back byte for byte.
        Control.Undo();
        // Only the text is compared after the undo, not the caret or the selection.
        EXPECT_EQ(Joined(Control), Case.Rows) << Case.Name << " after undo";
    }
}

// The lambda captures both values by copy, so it stays valid inside the table's std::function
// after this call has returned. Commands that take no character leave Char at 0.
auto Command(TEditCommand C, char Char = 0)
{
    return [C, Char](TCustomEditControl &Control) { Control.ExecuteCommand(C, Char); };
}

} // namespace

// Selection ends are exclusive: columns 2 to 5 of "abcdef" are "bcd". Line mode ignores the
// columns and takes the row breaks too, so typing X over the first two of "aa|bb|cc" gives "Xcc".
// Column mode cuts each row by itself, leaves the too short "e" alone, and puts typed text in the
// top row only. Enter copies the blanks left of the caret: at column 3 of "    foo" two blanks
// stay above, and the two left over plus two copied ones precede "foo".
TEST(EditCommands, TypingAndDeleting)
{
    // clang-format off
    RunCases({
        {"type in insert mode", "abc", {2, 1}, {}, {}, smNormal, Command(ecChar, 'X'), "aXbc", {3, 1}},
        {"type at the end", "abc", {4, 1}, {}, {}, smNormal, Command(ecChar, 'X'), "abcX", {5, 1}},
        {"type over a selection", "abcdef", {2, 1}, {2, 1}, {5, 1}, smNormal, Command(ecChar, 'X'), "aXef", {3, 1}},
        {"overwrite replaces", "abc", {2, 1}, {}, {}, smNormal,
         [](TCustomEditControl &C) {
             C.ExecuteCommand(ecToggleMode);
             // X takes the place of 'b' and Y of 'c', so the row keeps its length while the caret
             // goes from column 2 to 4.
             Type(C, "XY");
         },
         "aXY", {4, 1}},
        {"overwrite appends at the end", "ab", {2, 1}, {}, {}, smNormal,
         [](TCustomEditControl &C) {
             C.SetInsertMode(false);
             // X replaces 'b'; Y and Z find the row's end and are appended. The replacing and the
             // appending still have to undo as one step.
             Type(C, "XYZ");
         },
         "aXYZ", {5, 1}},
        {"backspace", "abc", {3, 1}, {}, {}, smNormal, Command(ecDeleteLastChar), "ac", {2, 1}},
        {"backspace joins rows", "ab|cd", {1, 2}, {}, {}, smNormal, Command(ecDeleteLastChar), "abcd", {3, 1}},
        {"backspace deletes the selection", "abcd|ef", {3, 1}, {3, 1}, {2, 2}, smNormal, Command(ecDeleteLastChar),
         "abf", {3, 1}},
        {"delete", "abc", {2, 1}, {}, {}, smNormal, Command(ecDeleteChar), "ac", {2, 1}},
        {"delete joins rows", "ab|cd", {3, 1}, {}, {}, smNormal, Command(ecDeleteChar), "abcd", {3, 1}},
        {"enter splits", "abcd", {3, 1}, {}, {}, smNormal, Command(ecLineBreak), "ab|cd", {1, 2}},
        {"enter keeps the indentation", "  \tfoo", {7, 1}, {}, {}, smNormal, Command(ecLineBreak),
         "  \tfoo|  \t", {4, 2}},
        {"enter inside the indentation", "    foo", {3, 1}, {}, {}, smNormal, Command(ecLineBreak), "  |    foo",
         {3, 2}},
        {"enter replaces the selection", "abcdef", {2, 1}, {2, 1}, {4, 1}, smNormal, Command(ecLineBreak), "a|def",
         {1, 2}},
        {"tab types a tab byte", "ab", {2, 1}, {}, {}, smNormal, Command(ecTab), "a\tb", {3, 1}},
        {"delete word right", "one two three", {5, 1}, {}, {}, smNormal, Command(ecDeleteWord), "one three", {5, 1}},
        {"delete word right at the end joins", "one|two", {4, 1}, {}, {}, smNormal, Command(ecDeleteWord), "onetwo",
         {4, 1}},
        {"delete word left", "one two three", {8, 1}, {}, {}, smNormal, Command(ecDeleteLastWord), "one  three",
         {5, 1}},
        {"line mode: typing replaces whole rows", "aa|bb|cc", {1, 1}, {2, 1}, {1, 2}, smLine, Command(ecChar, 'X'),
         "Xcc", {2, 1}},
        {"line mode: deleting the last rows", "aa|bb|cc", {1, 1}, {1, 2}, {2, 3}, smLine, Command(ecDeleteChar),
         "aa", {1, 1}},
        {"line mode: deleting every row", "aa|bb", {1, 1}, {1, 1}, {2, 2}, smLine, Command(ecDeleteChar), "",
         {1, 1}},
        {"column mode: delete the rectangle", "abcd|efgh|ij", {1, 1}, {2, 1}, {4, 2}, smColumn,
         Command(ecDeleteChar), "ad|eh|ij", {2, 1}},
        {"column mode: rows shorter than the rectangle", "abcd|e|ijkl", {1, 1}, {2, 1}, {4, 3}, smColumn,
         Command(ecDeleteChar), "ad|e|il", {2, 1}},
        {"column mode: type into the rectangle", "abcd|efgh", {1, 1}, {2, 1}, {3, 2}, smColumn, Command(ecChar, 'X'),
         "aXcd|egh", {3, 1}},
    });
    // clang-format on
}

TEST(EditCommands, TypingIntoAnEmptyDocumentAndBack)
{
    TCustomEditControl Control; // no lines at all
    Type(Control, "ab");
    Control.ExecuteCommand(ecLineBreak);
    EXPECT_EQ(Rows(Control), (TRows{"ab", ""}));
    // The first undo takes back the line break, the second both typed letters together, and with
    // them the row that typing had created.
    Control.Undo();
    Control.Undo();
    EXPECT_EQ(Control.Lines().GetCount(), 0) << "undo returns to a document of no lines";
    // Redo brings back one step, the letters, so the empty second row doesn't return yet.
    Control.Redo();
    EXPECT_EQ(Rows(Control), (TRows{"ab"}));
}

TEST(EditClipboard, CutCopyPasteAndCanPaste)
{
    TCustomEditControl Control;
    TMemoryClipboard Clipboard;
    SetRows(Control, {"alpha", "beta"});

    EXPECT_FALSE(Control.CanPaste()) << "no clipboard given";
    Control.SetClipboard(&Clipboard);
    EXPECT_FALSE(Control.CanPaste()) << "no text on the clipboard";

    Control.CopyToClipboard(); // no selection: nothing
    Control.CutToClipboard();
    // Copy and cut without a selection don't even store an empty text, which would make HasText
    // true.
    EXPECT_FALSE(Clipboard.HasText());
    EXPECT_EQ(Joined(Control), "alpha|beta");

    // The end column is exclusive: "pha" from column 3 of the first row, the break, then "be"
    // before column 3 of the second.
    Control.SetSelection(TPoint{3, 1}, TPoint{3, 2});
    Control.CopyToClipboard();
    EXPECT_EQ(Clipboard.GetText(), "pha\r\nbe");
    EXPECT_EQ(Joined(Control), "alpha|beta");
    EXPECT_TRUE(Control.CanPaste());

    Control.SetReadOnly(true);
    EXPECT_FALSE(Control.CanPaste());
    Control.CutToClipboard();
    EXPECT_EQ(Joined(Control), "alpha|beta") << "read-only: cut does nothing";

    Control.SetReadOnly(false);
    // Puts a different text on the clipboard, so finding "pha" and "be" there afterwards proves
    // that the cut wrote it and that it isn't left from the copy.
    Clipboard.SetText("XX");
    Control.CutToClipboard();
    EXPECT_EQ(Clipboard.GetText(), "pha\r\nbe");
    EXPECT_EQ(Joined(Control), "alta");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(3,1)");

    // The cut left the caret at its start, (3,1), so pasting there restores both rows and ends
    // after "be", at (3,2).
    Control.PasteFromClipboard();
    EXPECT_EQ(Joined(Control), "alpha|beta");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(3,2)");

    Clipboard.SetText(""); // empty text is still text
    EXPECT_TRUE(Control.CanPaste());
    Clipboard.Clear();
    Control.PasteFromClipboard();
    EXPECT_EQ(Joined(Control), "alpha|beta");
}

// CR LF is one break, and a CR or LF outside such a pair is a break of its own. Text is pasted
// between 'x' and 'y', so its first piece joins 'x' and its last joins 'y'; a trailing break
// therefore leaves 'y' alone on a row.
TEST(EditClipboard, PastedLineBreaksAndOtherBytes)
{
    struct TCase
    {
        const char *Name;
        // A std::string with an explicit length, since a plain literal would be cut at the NUL.
        // The literal is written in two pieces because "\02" would be read as one octal escape.
        std::string Text;
        TRows Expected;
    };
    // clang-format off
    const TCase Cases[] = {
        {"CR LF", "1\r\n2", {"x1", "2y"}},
        {"lone LF", "1\n2\n", {"x1", "2", "y"}},
        {"lone CR", "1\r\r2", {"x1", "", "2y"}},
        {"LF CR is two breaks", "1\n\r2", {"x1", "", "2y"}},
        {"NUL stays in the row", std::string("1\0" "2", 3), {std::string("x1\0" "2y", 5)}},
        {"high bytes", "\x80\xff\xe9", {"x\x80\xff\xe9y"}},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        TCustomEditControl Control;
        TMemoryClipboard Clipboard;
        Control.SetClipboard(&Clipboard);
        SetRows(Control, {"xy"});
        Control.SetCaretXY(TPoint{2, 1});
        Clipboard.SetText(Case.Text);
        Control.PasteFromClipboard();
        EXPECT_EQ(Rows(Control), Case.Expected) << Case.Name;
        // Copying it back gives the bytes with CR LF breaks.
        Control.SetSelection(TPoint{2, 1}, Control.GetCaretXY());
        Control.CopyToClipboard();
        std::string Normalized;
        for (std::size_t I = 0; I < Case.Text.size(); ++I)
        {
            // Skips the CR of a pair and lets the LF on the next pass add the break, so "1\r\n2"
            // yields one break while "1\n\r2" yields two.
            if (Case.Text[I] == '\r' && I + 1 < Case.Text.size() && Case.Text[I + 1] == '\n')
                continue;
            if (Case.Text[I] == '\r' || Case.Text[I] == '\n')
                Normalized += "\r\n";
            else
                Normalized += Case.Text[I];
        }
        EXPECT_EQ(Clipboard.GetText(), Normalized) << Case.Name;
    }
}

TEST(EditClipboard, PasteInColumnModeFillsConsecutiveRows)
{
    TCustomEditControl Control;
    TMemoryClipboard Clipboard;
    Control.SetClipboard(&Clipboard);
    SetRows(Control, {"abcd", "efgh", "ij"});
    Control.SetSelectionMode(smColumn);
    Control.SetSelection(TPoint{2, 1}, TPoint{4, 2});
    Control.CopyToClipboard();
    EXPECT_EQ(Clipboard.GetText(), "bc\r\nfg");
    // An empty selection removes the rectangle, so the paste inserts at the caret and replaces
    // nothing.
    Control.SetSelection(TPoint{3, 2}, TPoint{3, 2});
    Control.SetCaretXY(TPoint{3, 2});
    // Each clipboard row goes into the next document row at the caret's column: "bc" after "ef"
    // and "fg" after "ij".
    Control.PasteFromClipboard();
    EXPECT_EQ(Rows(Control), (TRows{"abcd", "efbcgh", "ijfg"}));
    Control.SetCaretXY(TPoint{1, 3});
    Control.PasteFromClipboard(); // runs past the last row: a row is added
    EXPECT_EQ(Rows(Control), (TRows{"abcd", "efbcgh", "bcijfg", "fg"}));
    // Each paste is one step, including the row that the second one added.
    Control.Undo();
    Control.Undo();
    EXPECT_EQ(Rows(Control), (TRows{"abcd", "efgh", "ij"}));
}

TEST(EditReplacement, SetSelTextExternalIsOneStepAndLeavesTheCaretAfterTheText)
{
    TCustomEditControl Control;
    SetRows(Control, {"find the cat here"});
    Control.SetSelectionMode(smColumn); // the search engine's replacement takes a stream
    Control.SetSelection(TPoint{10, 1}, TPoint{13, 1});
    Control.SetCaretXY(TPoint{13, 1});
    // "cat" fills columns 10 to 12, so the five bytes of "tiger" leave the caret at 10 + 5 = 15.
    Control.SetSelTextExternal("tiger");
    EXPECT_EQ(Joined(Control), "find the tiger here");
    EXPECT_FALSE(Control.GetSelAvail());
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(15,1)");
    EXPECT_TRUE(Control.CanUndo());
    Control.Undo();
    EXPECT_EQ(Joined(Control), "find the cat here");
    EXPECT_FALSE(Control.CanUndo()) << "one step";
    EXPECT_EQ(Control.GetSelText(), "cat") << "undo brings the selection back";

    // Without a selection it inserts at the caret; an empty text deletes the selection.
    Control.SetBlockBegin(TPoint{1, 1});
    // The undo above restored the selection of "cat". It has to be gone by now, or the next call
    // would replace that word instead of inserting at column 1.
    Control.SetCaretXY(TPoint{1, 1});
    Control.SetSelTextExternal(">");
    EXPECT_EQ(Joined(Control), ">find the cat here");
    // Columns 2 to 6 hold "find " with its blank, and the caret ends where the deleted text began.
    Control.SetSelection(TPoint{2, 1}, TPoint{7, 1});
    Control.SetSelTextExternal("");
    EXPECT_EQ(Joined(Control), ">the cat here");
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(2,1)");
}

TEST(EditReplacement, ReplaceLineTextRecordsOneEntryPerLine)
{
    TCustomEditControl Control;
    SetRows(Control, {"a a", "b", "a"});
    Control.SetCaretXY(TPoint{4, 1});
    Control.BeginUndoBlock();
    // Line indexes here count from 0, unlike the rows of a TPoint.
    Control.ReplaceLineText(0, "x x");
    Control.ReplaceLineText(2, "xyz");
    Control.EndUndoBlock();
    EXPECT_EQ(Joined(Control), "x x|b|xyz");
    EXPECT_TRUE(Control.GetModified());
    Control.Undo();
    EXPECT_EQ(Joined(Control), "a a|b|a");
    EXPECT_FALSE(Control.CanUndo()) << "the block is one step";
    EXPECT_FALSE(Control.GetModified());
    Control.Redo();
    EXPECT_EQ(Joined(Control), "x x|b|xyz");

    // Outside a block each line is its own step; the caret is clamped to a shorter line.
    Control.ReplaceLineText(0, "");
    // An empty row has no position but column 1.
    EXPECT_EQ(PointText(Control.GetCaretXY()), "(1,1)");
    Control.Undo();
    EXPECT_EQ(Joined(Control), "x x|b|xyz");
    // With three rows the valid indexes are 0 to 2; the index equal to the count is refused and
    // doesn't append.
    EXPECT_THROW(Control.ReplaceLineText(3, "no"), ELineList);
    EXPECT_THROW(Control.ReplaceLineText(-1, "no"), ELineList);
    EXPECT_EQ(Joined(Control), "x x|b|xyz");
}

TEST(EditReadOnly, EditingCommandsDoNothing)
{
    TCustomEditControl Control;
    TMemoryClipboard Clipboard;
    Clipboard.SetText("paste");
    Control.SetClipboard(&Clipboard);
    SetRows(Control, {"abc", "def"});
    // Leaves a step to undo before the control becomes read-only. CanUndo is then false because of
    // the mode, not for lack of steps, and ecUndo in the loop has something it must leave alone.
    Control.ExecuteCommand(ecChar, 'x');
    Control.SetReadOnly(true);
    EXPECT_FALSE(Control.CanUndo());
    // Gives the delete and cut commands something they could remove.
    Control.SetSelection(TPoint{1, 1}, TPoint{2, 2});
    for (TEditCommand Command : {ecChar, ecTab, ecLineBreak, ecDeleteLastChar, ecDeleteChar, ecDeleteWord,
                                 ecDeleteLastWord, ecCut, ecPaste, ecUndo, ecRedo})
        Control.ExecuteCommand(Command, 'y');
    Control.SetSelText("z");
    Control.SetSelTextExternal("z");
    EXPECT_EQ(Joined(Control), "xabc|def");
    Control.SetReadOnly(false);
    EXPECT_TRUE(Control.CanUndo());
}

TEST(EditLongLines, TenMegabyteLineKeepsEveryByte)
{
    std::string Long(10 * 1024 * 1024, 'a');
    // 4099 is 16 * 256 + 3, so the written value moves on by 3 modulo 256 (0, 3, 6 and so on) and
    // passes through all byte values over the line. CR and LF become 0, as they would stand for
    // row breaks.
    for (std::size_t I = 0; I < Long.size(); I += 4099)
        Long[I] = static_cast<char>(I % 256 == '\r' || I % 256 == '\n' ? 0 : I % 256); // NUL and high bytes
    TCustomEditControl Control;
    SetRows(Control, {Long, "next"});
    Control.SetCaretXY(TPoint{5 * 1024 * 1024, 1});
    Type(Control, "XY");
    Control.ExecuteCommand(ecLineBreak);
    // Stops the test on a wrong count, because the comparisons below address rows by index.
    ASSERT_EQ(Control.Lines().GetCount(), 3);
    // Column N lies before byte offset N - 1, hence the - 1 in both halves. The line starts with a
    // NUL and not a blank, so the break adds no indentation to the second half.
    EXPECT_EQ(Control.Lines().Get(0), Long.substr(0, 5 * 1024 * 1024 - 1) + "XY");
    EXPECT_EQ(Control.Lines().Get(1), Long.substr(5 * 1024 * 1024 - 1));
    // One undo for the break and one for "XY"; afterwards "next" is row 1 again.
    Control.Undo();
    Control.Undo();
    EXPECT_EQ(Control.Lines().Get(0), Long);
    EXPECT_EQ(Control.Lines().Get(1), "next");
}
