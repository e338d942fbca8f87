// The find and replace dialogs as windows: their tab order.

#include "AppFixture.h"

#include <QMenu> // before TEditControl.h, whose QPointer<QMenu> needs the full class
#include "TEditControl.h"
#include "TReplaceDialog.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace
{

// What a widget of a dialog is called in a failure message: a button's caption, or
// the object name of a field.
QString NameOf(const QWidget *Widget)
{
    if (const auto *Button = qobject_cast<const QAbstractButton *>(Widget))
        return Button->text();
    return Widget->objectName();
}

// The widgets Tab visits, pressed as the user would, from the find field round to it.
QStringList TabWalk(QDialog &Dialog, QLineEdit *First)
{
    QApplication::setActiveWindow(&Dialog);
    First->setFocus(Qt::TabFocusReason);
    QStringList Visited;
    for (int Step = 0; Step < 20; ++Step)
    {
        QWidget *Focus = QApplication::focusWidget();
        if (Focus == nullptr || (Step > 0 && Focus == First))
            break;
        Visited << NameOf(Focus);
        QTest::keyClick(Focus, Qt::Key_Tab);
    }
    return Visited;
}

TEST_F(AppTest, TabWalksTheDialogsFieldsSwitchesDirectionAndButtonsInOrder)
{
    TEditorForm *Form = NewWindow();
    Form->Find1Click();
    TFindDialog &Find = Form->FindDialog1();
    Find.FindEdit()->setObjectName("FindText");
    // The direction is one stop, entered at its first button; the arrow keys move in it.
    EXPECT_EQ(TabWalk(Find, Find.FindEdit()),
              QStringList({"FindText", "Match &whole word only", "Match &case", "&Up", "&Find Next", "Cancel"}));
    Find.close();

    Form->Replace1Click();
    TReplaceDialog &Replace = Form->ReplaceDialog1();
    Replace.FindEdit()->setObjectName("FindText");
    Replace.ReplaceEdit()->setObjectName("ReplaceText");
    EXPECT_EQ(TabWalk(Replace, Replace.FindEdit()),
              QStringList({"FindText", "ReplaceText", "Match &whole word only", "Match &case", "&Find Next", "&Replace",
                           "Replace &All", "Cancel"}));
}

TEST_F(AppTest, TypingAfterTabInTheReplaceDialogFillsTheReplacementText)
{
    TEditorForm *Form = NewWindow();
    SetText(Form, {"PrimaryDamage = 10", "PrimaryDamage = 20"});
    Form->Replace1Click();
    TReplaceDialog &Replace = Form->ReplaceDialog1();
    QApplication::setActiveWindow(&Replace);
    Replace.FindEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(Replace.FindEdit(), "PrimaryDamage");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "PD_X");
    EXPECT_EQ(Replace.GetReplaceText(), "PD_X");
    Form->EditControl().SetCaretXY(TPoint{1, 1});
    Replace.ReplaceAllButton()->click();
    EXPECT_EQ(TextOf(Form), (std::vector<std::string>{"PD_X = 10", "PD_X = 20"}));
}

} // namespace
