// Shortcut keys: the focused control's popup menu first, then the merged menu bar; the
// first entry with the key takes it, runs when enabled, and uses the key up always.

#include "AppFixture.h"

#include "app/TShortcutRouter.h"

#include "widget/TEditControl.h"
#include "editor/TMenuShortcut.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace
{

// Counts the key presses, other than of modifier keys alone, that reach a widget.
class TKeyCounter : public QObject
{
  public:
    // The count only grows and is not reset, so a check for zero late in a test covers all the
    // keys sent since the filter was installed.
    int Presses = 0;
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const int Key = static_cast<QKeyEvent *>(Event)->key();
        // QTest sends a press of the modifier key itself before a combination such as Ctrl+Z. That
        // press is no shortcut and may reach the widget, so counting it would spoil the check for
        // zero.
        if (Key != Qt::Key_Control && Key != Qt::Key_Shift && Key != Qt::Key_Alt && Key != Qt::Key_Meta)
            ++Presses;
        // Returning false lets the event go on to the widget; true would swallow the key and
        // change what the test observes.
        return false;
    }
};

// One row of the routing table: where the focus is, which key is looked up, and the entry expected
// to own it.
struct TRouteCase
{
    const char *Name;
    bool FocusInEditor;
    QKeyCombination Key;
    const char *MenuName; // "EditMenu" for the popup, else the menu bar title
    const char *Caption;
};

class ShortcutRouting : public AppTest, public testing::WithParamInterface<TRouteCase>
{
};

// Only looks the entry up and does not run it, so the rows need no document text or selection. The
// focus must be set first, because the lookup starts from the focused widget.
TEST_P(ShortcutRouting, TheFirstEntryWithTheKeyTakesIt)
{
    const TRouteCase &Case = GetParam();
    TEditorForm *Form = NewWindow();
    Focus(Case.FocusInEditor ? static_cast<QWidget *>(&Form->EditControl()) : Form->ObjectView());
    QAction *Entry = Frame->ShortcutRouter().FindEntry(QApplication::focusWidget(), Case.Key);
    ASSERT_NE(Entry, nullptr);
    // An entry's text also holds its shortcut after a tab, so the row is compared with the caption
    // alone, ampersand included. That tells the popup's "C&opy" from the menu bar's "Copy".
    EXPECT_EQ(TMenuShortcut::Caption(Entry), Case.Caption);
    const QMenu *Owner = nullptr;
    // An action may be attached to objects other than menus; the cast skips those. With several
    // menus the last one would win.
    for (QObject *Widget : Entry->associatedObjects())
        if (auto *Menu = qobject_cast<QMenu *>(Widget))
            Owner = Menu;
    ASSERT_NE(Owner, nullptr);
    // The popup is recognised by its object name and a menu of the bar by its title, so one field
    // of the row serves both.
    EXPECT_TRUE(Owner->objectName() == Case.MenuName || Owner->title() == Case.MenuName)
        << Owner->objectName().toStdString() << " / " << Owner->title().toStdString();
}

const QKeyCombination CtrlX(Qt::CTRL | Qt::Key_X), CtrlC(Qt::CTRL | Qt::Key_C), CtrlV(Qt::CTRL | Qt::Key_V),
    CtrlA(Qt::CTRL | Qt::Key_A), CtrlF(Qt::CTRL | Qt::Key_F), CtrlR(Qt::CTRL | Qt::Key_R), CtrlZ(Qt::CTRL | Qt::Key_Z),
    ShiftCtrlZ(Qt::SHIFT | Qt::CTRL | Qt::Key_Z), F3(Qt::Key_F3);

// The same key appears with both focuses to show the order: Ctrl+C gives the popup's entry in the
// editor and the Edit menu's in the tree. The last argument names each test after its row, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, ShortcutRouting,
                         testing::Values(TRouteCase{"EditorCtrlX", true, CtrlX, "EditMenu", "&Cut"},
                                         TRouteCase{"EditorCtrlC", true, CtrlC, "EditMenu", "C&opy"},
                                         TRouteCase{"EditorCtrlV", true, CtrlV, "EditMenu", "&Paste"},
                                         TRouteCase{"EditorCtrlA", true, CtrlA, "EditMenu", "Select All"},
                                         TRouteCase{"EditorCtrlF", true, CtrlF, "EditMenu", "Find"},
                                         TRouteCase{"EditorCtrlR", true, CtrlR, "EditMenu", "Replace"},
                                         TRouteCase{"EditorF3", true, F3, "EditMenu", "Find Next"},
                                         TRouteCase{"EditorCtrlZ", true, CtrlZ, "&Edit", "&Undo"},
                                         TRouteCase{"EditorShiftCtrlZ", true, ShiftCtrlZ, "&Edit", "&Redo"},
                                         TRouteCase{"TreeCtrlC", false, CtrlC, "&Edit", "Copy"},
                                         TRouteCase{"TreeCtrlV", false, CtrlV, "&Edit", "&Past"},
                                         TRouteCase{"TreeCtrlF", false, CtrlF, "&Search", "&Find"},
                                         TRouteCase{"TreeF3", false, F3, "&Search", "Search Again"}),
                         [](const testing::TestParamInfo<TRouteCase> &Info) { return std::string(Info.param.Name); });

TEST_F(AppTest, KeysNoEntryClaimsReachTheControlAndCtrlAInTheTreeIsNotTaken)
{
    TEditorForm *Form = NewWindow();
    Focus(Form->ObjectView());
    // With the editor focused, Ctrl+A belongs to the popup's Select All; from the tree the lookup
    // finds no entry and returns null.
    EXPECT_EQ(Frame->ShortcutRouter().FindEntry(Form->ObjectView(), CtrlA), nullptr);
    EXPECT_EQ(Frame->ShortcutRouter().FindEntry(Form->ObjectView(), QKeyCombination(Qt::CTRL | Qt::Key_Q)), nullptr);
    Focus(&Form->EditControl());
    Form->EditControl().SetCaretXY(TPoint{1, 1});
    QTest::keyClicks(&Form->EditControl(), "ab");
    // A new window already holds a line of text, and the caret was put at its start, so the typed
    // letters stand before it.
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{"abCommand & Conquer Generals"});
}

TEST_F(AppTest, KeysRunTheEntriesAndAreUsedUpEvenWhenDisabled)
{
    std::vector<QString> Warnings;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture. It reaches
    // the local vector through this static pointer, which is set anew on each run.
    static std::vector<QString> *Collected = nullptr;
    Collected = &Warnings;
    const QtMessageHandler Previous =
        qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext &, const QString &Message) {
            if (Type == QtWarningMsg)
                Collected->push_back(Message);
        });

    TEditorForm *Form = NewWindow();
    SetText(Form, {"one two"});
    TEditControl &Edit = Form->EditControl();
    Focus(&Edit);
    TKeyCounter Counter;
    // Installed after the text is set and before the first key, so it sees each key sent to the
    // editor below.
    Edit.installEventFilter(&Counter);

    // Disabled Undo: the key is used up and nothing happens.
    QTest::keyClick(&Edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{"one two"});

    QTest::keyClick(&Edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Edit.GetSelText(), "one two");
    QTest::keyClick(&Edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{""});
    QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
    // Cutting put "one two" on the clipboard and emptied the line; two pastes then join without a
    // space. Each paste is its own undo step, so one Ctrl+Z leaves a single copy.
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{"one twoone two"});
    QTest::keyClick(&Edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{"one two"});
    QTest::keyClick(&Edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{"one twoone two"});
    EXPECT_EQ(Counter.Presses, 0) << "a routed key reached the control";

    // Ctrl+F opens the find dialog with the selection; F3 searches again from the caret.
    Edit.MoveCaretAndSelection(TPoint{5, 1}, false);
    Edit.MoveCaretAndSelection(TPoint{8, 1}, true);
    QTest::keyClick(&Edit, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Form->FindDialog1().isVisible());
    EXPECT_EQ(Form->FindDialog1().GetFindText(), "two");
    QTest::mouseClick(Form->FindDialog1().FindNextButton(), Qt::LeftButton);
    // In "one twoone two" the selection ends at column 8, where the search goes on, so the next
    // "two" is the one at column 12.
    EXPECT_EQ(Edit.GetBlockBegin(), (TPoint{12, 1}));
    Focus(&Edit);
    Edit.MoveCaretAndSelection(TPoint{1, 1}, false);
    QTest::keyClick(&Edit, Qt::Key_F3);
    // From column 1 the first "two" is at column 5; its end, column 8, is the one after its last
    // letter.
    EXPECT_EQ(Edit.GetBlockBegin(), (TPoint{5, 1}));
    EXPECT_EQ(Edit.GetBlockEnd(), (TPoint{8, 1}));
    EXPECT_EQ(Counter.Presses, 0);

    // In the tree, Ctrl+C reaches the Edit menu's Copy, which copies the editor's selection.
    Focus(Form->ObjectView());
    // The earlier cut left text on the clipboard; clearing it makes sure that what is read below
    // comes from this Ctrl+C.
    QApplication::clipboard()->clear();
    QTest::keyClick(Form->ObjectView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "two");

    // Must run before the vector goes out of scope, or later messages would be written into a dead
    // object. The checks above use EXPECT, which carries on after a failure; an ASSERT would
    // return without restoring the handler.
    qInstallMessageHandler(Previous);
    // Qt warns of an ambiguous shortcut when two actions claim one key. Leaving out the first
    // letter matches the word with or without a capital.
    for (const QString &Warning : Warnings)
        EXPECT_FALSE(Warning.contains("mbiguous")) << Warning.toStdString();
}

// Walks a menu depth first, adding each entry before those of its submenu; the entry that opens a
// submenu is collected too. The menu must not be null.
void CollectEntries(const QMenu *Menu, std::vector<QAction *> &Entries)
{
    for (QAction *Entry : Menu->actions())
    {
        Entries.push_back(Entry);
        if (Entry->menu() != nullptr)
            CollectEntries(Entry->menu(), Entries);
    }
}

TEST_F(AppTest, NoMenuEntryRegistersAQtShortcut)
{
    TEditorForm *Form = NewWindow();
    std::vector<QAction *> Entries;
    for (QAction *Title : Frame->menuBar()->actions())
        CollectEntries(Title->menu(), Entries);
    CollectEntries(Form->EditMenu(), Entries);
    // A shortcut set on the action itself would make Qt handle the key as well, beside the router.
    for (const QAction *Entry : Entries)
        EXPECT_TRUE(Entry->shortcut().isEmpty()) << Entry->text().toStdString();
    // Guards the loop above, which would pass without checking anything if the walk found no
    // entries.
    EXPECT_GT(Entries.size(), 60u);
    // The shortcut is shown after a tab in the entry's text.
    EXPECT_EQ(Form->Undo1()->text(), "&Undo\t" + QKeySequence(CtrlZ).toString(QKeySequence::NativeText));
}

} // namespace
