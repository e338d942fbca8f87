// Key sequences sent to the widget as a user types them: the text, caret and
// selection that result, and the keys the widget must leave to the window's menus.

#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>

namespace
{

using WidgetTest::THarness;

// One key press of a case. When Typed is set, the character itself is sent and Key is not used;
// otherwise Key is sent.
struct TStroke
{
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    char Typed = 0; // the character the key types, when it types one
};

constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers AltShift = Qt::AltModifier | Qt::ShiftModifier;

// One row of the table: the starting text and caret, the strokes, and the state they must leave.
// Points are {column, row}, both counted from 1, and a column names the gap before its character,
// so the end of "abcd" is column 5.
struct TKeyCase
{
    // A label for people: its brackets and bars are not parsed, and the caret is set from Caret
    // alone. It also becomes part of the test's name.
    const char *Name;
    std::vector<std::string> Before;
    TPoint Caret;
    std::vector<TStroke> Strokes;
    std::vector<std::string> After;
    TPoint CaretAfter;
    // Equal ends: nothing selected.
    TPoint BlockBegin;
    // In the table this equals CaretAfter in every row, while BlockBegin stays at the starting
    // caret when the strokes select. A plain move brings both ends to the new caret.
    TPoint BlockEnd;
    // Compared only when the block ends differ, so just the column block row has to name a mode.
    TSelectionMode Mode = smNormal;
};

// One row per case, kept on one line so the table reads as a table.
// clang-format off
const TKeyCase KeyCases[] = {
    {"[ab]c Right Right", {"abc"}, {1, 1}, {{Qt::Key_Right}, {Qt::Key_Right}}, {"abc"}, {3, 1}, {3, 1}, {3, 1}},
    {"abc[] Left", {"abc"}, {4, 1}, {{Qt::Key_Left}}, {"abc"}, {3, 1}, {3, 1}, {3, 1}},
    {"a|b Down onto shorter line", {"abcdef", "ab"}, {5, 1}, {{Qt::Key_Down}}, {"abcdef", "ab"}, {3, 2}, {3, 2}, {3, 2}},
    {"[foo] bar Ctrl+Right", {"foo bar"}, {1, 1}, {{Qt::Key_Right, Ctrl}}, {"foo bar"}, {5, 1}, {5, 1}, {5, 1}},
    {"foo bar[] Ctrl+Left", {"foo bar"}, {8, 1}, {{Qt::Key_Left, Ctrl}}, {"foo bar"}, {5, 1}, {5, 1}, {5, 1}},
    {"ab|cd Home", {"abcd"}, {3, 1}, {{Qt::Key_Home}}, {"abcd"}, {1, 1}, {1, 1}, {1, 1}},
    {"ab|cd End", {"abcd"}, {3, 1}, {{Qt::Key_End}}, {"abcd"}, {5, 1}, {5, 1}, {5, 1}},
    {"Ctrl+End", {"a", "bc", "def"}, {2, 2}, {{Qt::Key_End, Ctrl}}, {"a", "bc", "def"}, {4, 3}, {4, 3}, {4, 3}},
    {"Ctrl+Home", {"a", "bc", "def"}, {2, 3}, {{Qt::Key_Home, Ctrl}}, {"a", "bc", "def"}, {1, 1}, {1, 1}, {1, 1}},
    {"Shift+Right twice selects [he]llo", {"hello"}, {1, 1}, {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}}, {"hello"}, {3, 1}, {1, 1}, {3, 1}},
    {"Shift+End from the middle", {"hello"}, {3, 1}, {{Qt::Key_End, Shift}}, {"hello"}, {6, 1}, {3, 1}, {6, 1}},
    {"Shift+Down selects a line break", {"ab", "cd"}, {2, 1}, {{Qt::Key_Down, Shift}}, {"ab", "cd"}, {2, 2}, {2, 1}, {2, 2}},
    {"Ctrl+Shift+Right selects a word", {"foo bar"}, {1, 1}, {{Qt::Key_Right, Ctrl | Shift}}, {"foo bar"}, {5, 1}, {1, 1}, {5, 1}},
    {"Ctrl+Shift+End selects to the end", {"ab", "cd"}, {2, 1}, {{Qt::Key_End, Ctrl | Shift}}, {"ab", "cd"}, {3, 2}, {2, 1}, {3, 2}},
    {"Alt+Shift+Down/Right: column block", {"abcd", "efgh", "ijkl"}, {2, 1},
     {{Qt::Key_Down, AltShift}, {Qt::Key_Right, AltShift}, {Qt::Key_Right, AltShift}}, {"abcd", "efgh", "ijkl"}, {4, 2}, {2, 1}, {4, 2}, smColumn},
    {"a[b]c Backspace", {"abc"}, {3, 1}, {{Qt::Key_Backspace}}, {"ac"}, {2, 1}, {2, 1}, {2, 1}},
    {"Backspace joins lines", {"ab", "cd"}, {1, 2}, {{Qt::Key_Backspace}}, {"abcd"}, {3, 1}, {3, 1}, {3, 1}},
    {"a[b]c Delete", {"abc"}, {2, 1}, {{Qt::Key_Delete}}, {"ac"}, {2, 1}, {2, 1}, {2, 1}},
    {"Ctrl+Backspace deletes the word before", {"foo bar"}, {8, 1}, {{Qt::Key_Backspace, Ctrl}}, {"foo "}, {5, 1}, {5, 1}, {5, 1}},
    {"Ctrl+Delete deletes to the next word", {"foo bar"}, {1, 1}, {{Qt::Key_Delete, Ctrl}}, {"bar"}, {1, 1}, {1, 1}, {1, 1}},
    {"Enter splits the line", {"abcd"}, {3, 1}, {{Qt::Key_Return}}, {"ab", "cd"}, {1, 2}, {1, 2}, {1, 2}},
    {"keypad Enter splits the line", {"abcd"}, {3, 1}, {{Qt::Key_Enter, Qt::KeypadModifier}}, {"ab", "cd"}, {1, 2}, {1, 2}, {1, 2}},
    {"Tab types a tab byte", {"abc"}, {1, 1}, {{Qt::Key_Tab}}, {"\tabc"}, {2, 1}, {2, 1}, {2, 1}},
    {"Insert then a typed key overwrites", {"abc"}, {1, 1}, {{Qt::Key_Insert}, {Qt::Key_X}}, {"xbc"}, {2, 1}, {2, 1}, {2, 1}},
    {"Insert twice is insert mode again", {"abc"}, {1, 1}, {{Qt::Key_Insert}, {Qt::Key_Insert}, {Qt::Key_X}}, {"xabc"}, {2, 1}, {2, 1}, {2, 1}},
    {"typing replaces a selection", {"hello"}, {1, 1}, {{Qt::Key_End, Shift}, {Qt::Key_Q}}, {"q"}, {2, 1}, {2, 1}, {2, 1}},
    {"Shift+letter types a capital", {""}, {1, 1}, {{Qt::Key_A, Shift, 'A'}, {Qt::Key_B, Qt::NoModifier, 'b'}}, {"Ab"}, {3, 1}, {3, 1}, {3, 1}},
};
// clang-format on

class KeyboardTest : public ::testing::TestWithParam<TKeyCase>
{
};

// Sets up a fresh widget for each row, plays the strokes in order and compares only the final
// state. For the column block row the caret goes from (2,1) down to (2,2), then right twice to
// (4,2), which leaves a block from (2,1) to (4,2) in column mode.
TEST_P(KeyboardTest, KeysGiveTextCaretAndSelection)
{
    const TKeyCase &Case = GetParam();
    THarness Harness;
    Harness.SetLines(Case.Before);
    Harness.Focus();
    Harness.Edit().SetCaretXY(Case.Caret);
    for (const TStroke &Stroke : Case.Strokes)
    {
        // A stroke with Typed set sends exactly that character, which is how the capital 'A' is
        // given. Key_X and Key_Q without it are expected to type lower-case letters.
        if (Stroke.Typed)
            QTest::keyClick(&Harness.Edit(), Stroke.Typed, Stroke.Modifiers);
        else
            QTest::keyClick(&Harness.Edit(), Stroke.Key, Stroke.Modifiers);
    }

    EXPECT_EQ(Harness.GetLines(), Case.After);
    EXPECT_EQ(Harness.Edit().GetCaretXY(), Case.CaretAfter);
    EXPECT_EQ(Harness.Edit().GetBlockBegin(), Case.BlockBegin);
    EXPECT_EQ(Harness.Edit().GetBlockEnd(), Case.BlockEnd);
    if (Case.BlockBegin != Case.BlockEnd)
    {
        EXPECT_EQ(Harness.Edit().GetSelectionMode(), Case.Mode);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique. Other characters become '_' and the row index is appended, so "ab|cd Home", the sixth
// row, becomes "ab_cd_Home_5".
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardTest, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<TKeyCase> &Info) {
                             std::string Name;
                             // The cast in the loop matters because isalnum is undefined for a
                             // negative char.
                             for (const char C : std::string(Info.param.Name))
                                 Name += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
                             return Name + "_" + std::to_string(Info.index);
                         });

// A page is the number of visible rows, and caret and view move together. With 20 rows, PageDown
// takes the caret from row 1 to 21, Shift+PageDown selects from there to 41, and a plain PageUp
// returns to 21 and drops the selection. The scroll bar counts from 0 and the top line from 1,
// hence the difference of one at the end.
TEST(KeyboardPaging, PageDownAndUpMoveByTheVisibleRows)
{
    THarness Harness;
    std::vector<std::string> Lines;
    // The text must be much longer than two pages, or the end of the document would cut the moves
    // short.
    for (int I = 1; I <= 200; ++I)
        Lines.push_back("line " + std::to_string(I));
    Harness.SetLines(Lines);
    Harness.Focus();
    const int Rows = Harness.Edit().GetLinesInWindow();
    // In a window one row high a page would equal a single Down, and the checks below would prove
    // little.
    ASSERT_GT(Rows, 3);

    QTest::keyClick(&Harness.Edit(), Qt::Key_PageDown);
    EXPECT_EQ(Harness.Edit().GetCaretY(), 1 + Rows);
    EXPECT_EQ(Harness.Edit().GetTopLine(), 1 + Rows);
    QTest::keyClick(&Harness.Edit(), Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(Harness.Edit().GetCaretY(), 1 + 2 * Rows);
    EXPECT_EQ(Harness.Edit().GetBlockBegin(), (TPoint{1, 1 + Rows}));
    EXPECT_EQ(Harness.Edit().GetBlockEnd(), (TPoint{1, 1 + 2 * Rows}));
    QTest::keyClick(&Harness.Edit(), Qt::Key_PageUp);
    EXPECT_EQ(Harness.Edit().GetCaretY(), 1 + Rows);
    EXPECT_FALSE(Harness.Edit().GetSelAvail());
    // The scroll bar follows the view.
    EXPECT_EQ(Harness.Edit().verticalScrollBar()->value(), Harness.Edit().GetTopLine() - 1);
}

// Sets a bookmark with Ctrl+Shift+digit, jumps back to it with Ctrl+digit and removes it with the
// same toggle, without any of the digits being typed into the text.
TEST(KeyboardBookmarks, CtrlShiftDigitTogglesAndCtrlDigitGoes)
{
    THarness Harness;
    Harness.SetLines({"zero", "one", "two", "three"});
    Harness.Focus();
    Harness.Edit().SetCaretXY({3, 2});
    QTest::keyClick(&Harness.Edit(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Harness.Edit().IsBookmark(3));

    // The caret leaves both the row and the column of the bookmark, so the jump has to restore the
    // two of them: (3,2), not just row 2.
    Harness.Edit().SetCaretXY({1, 4});
    QTest::keyClick(&Harness.Edit(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(Harness.Edit().GetCaretXY(), (TPoint{3, 2}));

    // Shift turns the digit key into a symbol on most layouts: Ctrl+Shift+'#' is bookmark 3.
    QTest::keyClick(&Harness.Edit(), Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Harness.Edit().IsBookmark(3));
    Harness.Edit().SetCaretXY({1, 1});
    // Digit 0 is a bookmark of its own, not a missing number.
    QTest::keyClick(&Harness.Edit(), Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Harness.Edit().IsBookmark(0));
    EXPECT_EQ(Harness.GetLines(), (std::vector<std::string>{"zero", "one", "two", "three"}));
}

// The window's menus own these keys: with the control focused, each reaches the
// window's action exactly once and the control changes nothing.
TEST(KeyboardMenuKeys, ReachTheWindowAndChangeNothing)
{
    WidgetTest::EnsureApplication();
    QMainWindow Window;
    // The window takes ownership in setCentralWidget, so the control is not deleted here.
    auto *Edit = new TEditControl;
    Window.setCentralWidget(Edit);
    Window.resize(600, 300);
    Edit->Lines().Clear();
    Edit->Lines().Add("alpha beta");
    Edit->Lines().Add("gamma");
    Window.show();
    // Shortcuts are matched against the active window and its focus, so both are set, and the
    // pending events handled, before any key is sent.
    QApplication::setActiveWindow(&Window);
    Edit->setFocus();
    QApplication::processEvents();
    // With "alpha" selected, a cut, paste or select-all handled by the control itself would show
    // up in the text or the block ends checked below.
    Edit->SetSelection({1, 1}, {6, 1});
    Edit->SetCaretXY({6, 1});

    const std::vector<QKeySequence> MenuKeys = {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_C),
                                                QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::CTRL | Qt::Key_A),
                                                QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_R),
                                                QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_F3)};
    std::vector<int> Triggered(MenuKeys.size(), 0);
    for (std::size_t I = 0; I < MenuKeys.size(); ++I)
    {
        auto *Action = new QAction(&Window);
        Action->setShortcut(MenuKeys[I]);
        // A shortcut works only once its action belongs to a widget; adding it to the window makes
        // it fire while the control inside has the focus.
        Window.addAction(Action);
        // The index is captured by value so that each action counts in its own slot; the vector
        // has its full size already and does not move.
        QObject::connect(Action, &QAction::triggered, [&Triggered, I] { ++Triggered[I]; });
    }
    for (const QKeySequence &Keys : MenuKeys)
        QTest::keySequence(Edit, Keys);

    // A count of 0 means the control kept the key for itself, and 2 that one press was delivered
    // twice.
    for (std::size_t I = 0; I < MenuKeys.size(); ++I)
        EXPECT_EQ(Triggered[I], 1) << MenuKeys[I].toString().toStdString();
    EXPECT_EQ(Edit->Lines().Get(0), "alpha beta");
    EXPECT_EQ(Edit->Lines().GetCount(), 2);
    EXPECT_EQ(Edit->GetBlockBegin(), (TPoint{1, 1}));
    EXPECT_EQ(Edit->GetBlockEnd(), (TPoint{6, 1}));
    // Filling the control through Lines() must not mark it as modified, so a set flag here points
    // to one of the keys.
    EXPECT_FALSE(Edit->GetModified());
}

} // namespace
