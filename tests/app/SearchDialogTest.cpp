// The find and replace dialogs as windows: their tab order, and where they stand
// relative to the frame and to the match they found.

#include "AppFixture.h"

#include "widget/TEditControl.h"
#include "editor/TReplaceDialog.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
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

// Ctrl+F (Ctrl+R) with its dialog open already: the focus is in the Find what field with
// its text selected, wherever it was in the dialog, so a new term typed replaces it.
TEST_F(AppTest, FindOrReplaceAgainFocusesTheFindFieldWithItsTextSelected)
{
    struct TCase
    {
        const char *Name;
        Qt::Key Key;
    };
    for (const TCase &Case : {TCase{"Ctrl+F", Qt::Key_F}, TCase{"Ctrl+R", Qt::Key_R}})
    {
        SCOPED_TRACE(Case.Name);
        TEditorForm *Form = NewWindow();
        SetText(Form, {"Armor = TankArmor", "Armor = TruckArmor"});
        TEditControl &Edit = Form->EditControl();
        Edit.MoveCaretAndSelection(TPoint{1, 1}, false);
        Edit.MoveCaretAndSelection(TPoint{6, 1}, true);
        Focus(&Edit);
        QTest::keyClick(&Edit, Case.Key, Qt::ControlModifier);
        TFindDialog &Dialog = Case.Key == Qt::Key_F ? Form->FindDialog1() : Form->ReplaceDialog1();
        ASSERT_TRUE(Dialog.isVisible());
        QApplication::setActiveWindow(&Dialog);
        // The user works in the dialog: Find Next, so the focus is on its last button.
        QTest::mouseClick(Dialog.FindNextButton(), Qt::LeftButton);
        Dialog.FindNextButton()->setFocus(Qt::MouseFocusReason);
        ASSERT_NE(Dialog.focusWidget(), Dialog.FindEdit());

        Focus(&Edit);
        Edit.MoveCaretAndSelection(TPoint{9, 2}, false);
        Edit.MoveCaretAndSelection(TPoint{19, 2}, true);
        QTest::keyClick(&Edit, Case.Key, Qt::ControlModifier);
        EXPECT_EQ(Dialog.focusWidget(), Dialog.FindEdit());
        EXPECT_EQ(Dialog.FindEdit()->selectedText(), "TruckArmor");
        QApplication::setActiveWindow(&Dialog);
        QTest::keyClicks(QApplication::focusWidget(), "Locomotor");
        EXPECT_EQ(Dialog.GetFindText(), "Locomotor");
        Dialog.close();
        Form->close();
    }
}

// The selected text's cells on the screen.
QRect MatchOnScreen(TEditorForm *Form)
{
    TEditControl &Edit = Form->EditControl();
    const TPoint Begin = Edit.GetBlockBegin();
    const TPoint End = Edit.GetBlockEnd();
    EXPECT_EQ(Begin.Y, End.Y);
    const QRect First = Edit.CellRect(Begin.Y, Edit.BufferToDisplayColumn(Begin.Y, Begin.X));
    const QRect Last = Edit.CellRect(End.Y, Edit.BufferToDisplayColumn(End.Y, End.X) - 1);
    const QRect Cells = First.united(Last);
    EXPECT_TRUE(Edit.viewport()->rect().contains(Cells)) << "the match is in view";
    return QRect(Edit.viewport()->mapToGlobal(Cells.topLeft()), Cells.size());
}

QRect ClientAreaOnScreen(TMainForm *Frame)
{
    const QWidget *Area = Frame->ClientArea()->viewport();
    return QRect(Area->mapToGlobal(QPoint(0, 0)), Area->size());
}

TEST_F(AppTest, SearchDialogsOpenAtTheTopRightOfTheClientAreaAndKeepOffTheMatch)
{
    struct TCase
    {
        const char *Name;
        bool Replace;   // the replace dialog's Find Next, or the find dialog's
        bool Maximized; // the editor window fills the client area
        int Lines;      // of the document; the match is on line MatchLine
        int MatchLine;
        int MatchColumn;
        int DialogHeight; // 0: the dialog's own; taller leaves no room above or below the match
    };
    const TCase Cases[] = {
        // Scrolled to the middle of the editor, where a dialog centred on the frame stood.
        {"middle of a long file", false, false, 4000, 2000, 24, 0},
        {"middle of a long file, replace dialog", true, false, 4000, 2000, 24, 0},
        // In view at once, right under the dialog's opening place: the dialog moves.
        {"top right of a maximised window", false, true, 60, 2, 52, 0},
        {"top right of a maximised window, replace dialog", true, true, 60, 2, 52, 0},
        // Neither above nor below holds the dialog: it moves beside the match.
        {"tall dialog over the middle of a maximised window", false, true, 4000, 2000, 50, 450},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TEditorForm *Form = NewWindow();
        if (Case.Maximized)
            Form->showMaximized();
        std::vector<std::string> Lines;
        for (int Line = 1; Line <= Case.Lines; ++Line)
            Lines.push_back(Line == Case.MatchLine ? std::string(static_cast<std::size_t>(Case.MatchColumn - 1), ' ') +
                                                         "TargetWeapon = Cannon"
                                                   : "  Weapon = Rifle ; line " + std::to_string(Line));
        SetText(Form, Lines);
        Form->EditControl().SetCaretXY(TPoint{1, 1});
        QApplication::processEvents();

        if (Case.Replace)
            Form->Replace1Click();
        else
            Form->Find1Click();
        TFindDialog &Dialog = Case.Replace ? static_cast<TFindDialog &>(Form->ReplaceDialog1()) : Form->FindDialog1();
        ASSERT_TRUE(Dialog.isVisible());
        if (Case.DialogHeight > 0)
        {
            Dialog.setFixedHeight(Case.DialogHeight);
            QApplication::processEvents();
            Dialog.move(ClientAreaOnScreen(Frame).topRight() - QPoint(Dialog.frameGeometry().width() - 1, 0));
        }
        const QRect Area = ClientAreaOnScreen(Frame);
        EXPECT_EQ(Dialog.frameGeometry().topRight(), Area.topRight());

        Dialog.FindEdit()->setText("TargetWeapon");
        Dialog.FindNextButton()->click();
        ASSERT_EQ(Form->EditControl().GetBlockBegin(), (TPoint{Case.MatchColumn, Case.MatchLine}));
        const QRect Match = MatchOnScreen(Form);
        EXPECT_FALSE(Dialog.frameGeometry().intersects(Match))
            << "dialog at " << Dialog.frameGeometry().x() << "," << Dialog.frameGeometry().y() << " "
            << Dialog.frameGeometry().width() << " x " << Dialog.frameGeometry().height() << ", match at " << Match.x()
            << "," << Match.y();
        // Still wholly on the screen.
        EXPECT_TRUE(Dialog.screen()->availableGeometry().contains(Dialog.frameGeometry()));
        Dialog.close();
        delete Form;
    }
}

} // namespace
