// Status reports into the frame's panels, the enabled states of Save, Undo and Redo,
// and the bookmarks with their check marks.

#include "AppFixture.h"

#include "widget/TEditControl.h"

#include <QMdiArea>
#include <QTest>

namespace
{

struct TPanels
{
    QString Caret, Modified, Mode;
    friend bool operator==(const TPanels &, const TPanels &) = default;
    friend std::ostream &operator<<(std::ostream &Out, const TPanels &P)
    {
        return Out << '[' << P.Caret.toStdString() << '|' << P.Modified.toStdString() << '|' << P.Mode.toStdString()
                   << ']';
    }
};

struct TCommandStates
{
    bool Save, Undo, Redo;
    friend bool operator==(const TCommandStates &, const TCommandStates &) = default;
    friend std::ostream &operator<<(std::ostream &Out, const TCommandStates &S)
    {
        return Out << "Save " << S.Save << " Undo " << S.Undo << " Redo " << S.Redo;
    }
};

class StatusTest : public AppTest
{
  protected:
    TPanels Panels() const { return {Frame->StatusPanelText(0), Frame->StatusPanelText(1), Frame->StatusPanelText(2)}; }
    static TCommandStates States(TEditorForm *Form)
    {
        return {Form->Save1()->isEnabled(), Form->Undo1()->isEnabled(), Form->Redo1()->isEnabled()};
    }
};

TEST_F(StatusTest, TypingSavingAndUndoingAfterASave)
{
    TEditorForm *Form = OpenWindow(Temp / "doc.ini"); // missing: the window keeps its first line
    Errors.Messages.clear();
    EXPECT_EQ(Panels(), (TPanels{"", "", "Insert"}));
    EXPECT_EQ(States(Form), (TCommandStates{false, false, false}));

    Form->EditControl().TypeText("a");
    EXPECT_EQ(Panels(), (TPanels{"1: 2", "Modified", "Insert"}));
    EXPECT_EQ(States(Form), (TCommandStates{true, true, false}));

    Form->Save1Click();
    EXPECT_EQ(Panels(), (TPanels{"1: 2", "", "Insert"}));
    EXPECT_EQ(States(Form), (TCommandStates{false, true, false}));
    // Moving the caret is no change of the text: Save stays disabled.
    Form->EditControl().SetCaretXY(TPoint{5, 1});
    EXPECT_EQ(Panels(), (TPanels{"1: 5", "", "Insert"}));
    EXPECT_FALSE(Form->Save1()->isEnabled());

    // Typing after the save and undoing it: the control is back to "not modified", but
    // the panel and Save stay as the typing left them.
    Form->EditControl().TypeText("b");
    Form->Undo1Click();
    EXPECT_FALSE(Form->EditControl().GetModified());
    EXPECT_EQ(Panels().Modified, "Modified");
    EXPECT_EQ(States(Form), (TCommandStates{true, true, true}));
}

TEST_F(StatusTest, InsertModeTextFlipsPerReportAndPerWindow)
{
    TEditorForm *First = NewWindow();
    First->EditControl().ExecuteCommand(ecToggleMode);
    EXPECT_EQ(Panels().Mode, "Overwrite");
    First->EditControl().ExecuteCommand(ecToggleMode);
    EXPECT_EQ(Panels().Mode, "Insert");
    First->EditControl().ExecuteCommand(ecToggleMode);
    EXPECT_EQ(Panels().Mode, "Overwrite");

    // A new window writes "Insert"; going back to the first does not rewrite the panel.
    TEditorForm *Second = NewWindow();
    EXPECT_EQ(Panels().Mode, "Insert");
    Frame->ClientArea()->setActiveSubWindow(First);
    EXPECT_EQ(Panels().Mode, "Insert");
    First->EditControl().ExecuteCommand(ecToggleMode);
    EXPECT_EQ(Panels().Mode, "Insert"); // the first window's own text: it is back in insert mode
    Second->EditControl().ExecuteCommand(ecToggleMode);
    EXPECT_EQ(Panels().Mode, "Overwrite");
}

TEST_F(StatusTest, SelectionOnlyReportRefreshesOnlyUndoAndRedo)
{
    TEditorForm *Form = NewWindow();
    Form->EditControl().TypeText("q");
    Form->Undo1Click();
    const TPanels Before = Panels();
    Form->Undo1()->setEnabled(true);
    Form->Redo1()->setEnabled(false);
    Form->EditControlStatusChange(&Form->EditControl(), TStatusChanges{scSelection});
    EXPECT_EQ(Panels(), Before);
    EXPECT_EQ(States(Form).Undo, Form->EditControl().CanUndo());
    EXPECT_EQ(States(Form).Redo, Form->EditControl().CanRedo());
    EXPECT_FALSE(States(Form).Undo);
    EXPECT_TRUE(States(Form).Redo);
}

// Each toggle action is in the menu bar's and in the popup's "Toggle Bookmarks".
std::vector<QAction *> ToggleEntries(TEditorForm *Form, int Number)
{
    std::vector<QAction *> Entries;
    const QMenu *Bookmarks = Form->MenuBarGroups()[3].second;
    for (const QMenu *Menu : {Bookmarks, static_cast<const QMenu *>(Form->EditMenu())})
        for (QAction *Sub : Menu->actions())
            if (Sub->menu() != nullptr && Sub->text() == "Toggle Bookmarks")
                Entries.push_back(Sub->menu()->actions()[Number]);
    return Entries;
}

QAction *GotoEntry(TEditorForm *Form, int Number)
{
    for (QAction *Sub : Form->EditMenu()->actions())
        if (Sub->menu() != nullptr && Sub->text() == "Goto Bookmark")
            return Sub->menu()->actions()[Number];
    return nullptr;
}

TEST_F(AppTest, BookmarksToggleWithBothCheckMarksAndGoBack)
{
    TEditorForm *Form = NewWindow();
    SetText(Form, {"first line", "second line", "third line here", "fourth"});
    const std::vector<QAction *> Toggle4 = ToggleEntries(Form, 4);
    ASSERT_EQ(Toggle4.size(), 2u);
    EXPECT_EQ(Toggle4[0]->text(), "Bookmark 4");

    Form->EditControl().SetCaretXY(TPoint{7, 3});
    Toggle4[1]->trigger(); // from the popup menu
    EXPECT_TRUE(Form->EditControl().IsBookmark(4));
    EXPECT_TRUE(Toggle4[0]->isChecked());
    EXPECT_TRUE(Toggle4[1]->isChecked());

    Form->EditControl().SetCaretXY(TPoint{1, 1});
    GotoEntry(Form, 4)->trigger();
    EXPECT_EQ(Form->EditControl().GetCaretXY(), (TPoint{7, 3}));

    // Never set: nothing happens.
    GotoEntry(Form, 2)->trigger();
    EXPECT_EQ(Form->EditControl().GetCaretXY(), (TPoint{7, 3}));

    // Toggling again elsewhere removes it (it does not move it).
    Form->EditControl().SetCaretXY(TPoint{2, 1});
    Toggle4[0]->trigger(); // from the menu bar
    EXPECT_FALSE(Form->EditControl().IsBookmark(4));
    EXPECT_FALSE(Toggle4[0]->isChecked());
    EXPECT_FALSE(Toggle4[1]->isChecked());

    // A bookmark set through the control's own keys is found by the next toggle.
    Form->EditControl().ExecuteCommand(static_cast<TEditCommand>(ecSetMarker0 + 5));
    ASSERT_TRUE(Form->EditControl().IsBookmark(5));
    EXPECT_FALSE(ToggleEntries(Form, 5)[0]->isChecked());
    ToggleEntries(Form, 5)[0]->trigger();
    EXPECT_FALSE(Form->EditControl().IsBookmark(5));
    EXPECT_FALSE(ToggleEntries(Form, 5)[1]->isChecked());
}

TEST_F(AppTest, BookmarksBelongToTheirWindow)
{
    TEditorForm *First = NewWindow();
    TEditorForm *Second = NewWindow();
    SetText(Second, {"a", "b", "c"});
    Second->EditControl().SetCaretXY(TPoint{1, 3});
    ToggleEntries(First, 2)[0]->trigger();
    EXPECT_TRUE(First->EditControl().IsBookmark(2));
    EXPECT_FALSE(Second->EditControl().IsBookmark(2));
    EXPECT_FALSE(ToggleEntries(Second, 2)[0]->isChecked());
    GotoEntry(Second, 2)->trigger();
    EXPECT_EQ(Second->EditControl().GetCaretXY(), (TPoint{1, 3}));
}

} // namespace
