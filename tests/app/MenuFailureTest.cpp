// A menu command that fails halfway is shown by the error report; the window, its
// document and its undo history stay usable.

#include "AppFixture.h"

#include "platform/Exceptions.h"
#include "FailingHighlighter.h"
#include "editor/TMenuShortcut.h"

namespace
{

TEST_F(AppTest, AMenuCommandThatFailsIsReportedAndLeavesTheHistoryWhole)
{
    TEditorForm *Form = NewWindow();
    TFailingHighlighter Failing;
    TEditControl &Control = Form->EditControl();
    Control.SetHighlighter(&Failing);
    // Filled while the highlighter is not yet armed, so only the Cut can fail.
    SetText(Form, {"alpha #beta", "gamma"});
    Control.SetBookMark(2, 1, 2);
    // Columns 1 up to but not including 7: the six characters of "alpha ", with the space.
    Control.SetSelection(TPoint{1, 1}, TPoint{7, 1});
    const QMenu *Edit = Form->MenuBarGroups()[1].second;
    const auto EntryNamed = [&](const QString &Caption) {
        for (QAction *Entry : Edit->actions())
            if (TMenuShortcut::Caption(Entry) == Caption)
                return Entry;
        ADD_FAILURE() << Caption.toStdString();
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<QAction *>(nullptr);
    };

    Failing.Armed = true;
    EntryNamed("Cut")->trigger();
    EXPECT_EQ(Errors.Messages, std::vector<std::string>{ErrorReportText(TFailingHighlighter::Message)});
    EXPECT_EQ(TextOf(Form), (std::vector<std::string>{"#beta", "gamma"}));
    // The lock count must be back at zero although the command was left by an exception.
    EXPECT_EQ(Control.GetPaintLock(), 0);
    int X = 0;
    int Y = 0;
    ASSERT_TRUE(Control.GetBookMark(2, X, Y));
    EXPECT_EQ(Y, 2);

    Failing.Armed = false;
    ASSERT_TRUE(EntryNamed("&Undo")->isEnabled());
    EntryNamed("&Undo")->trigger();
    EXPECT_EQ(TextOf(Form), (std::vector<std::string>{"alpha #beta", "gamma"}));
    // One Undo has emptied the history, so the failed Cut was recorded as a single complete step.
    EXPECT_FALSE(Control.CanUndo());
    EXPECT_FALSE(Control.GetModified());
    EntryNamed("&Redo")->trigger();
    EXPECT_EQ(TextOf(Form), (std::vector<std::string>{"#beta", "gamma"}));
    // Undo and Redo reported nothing further; the one message is still that of the Cut.
    EXPECT_EQ(Errors.Messages.size(), 1u);
    Control.SetHighlighter(nullptr);
}

} // namespace
