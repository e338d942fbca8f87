// Find, Search Again, Replace and Replace All through the window's own dialogs.

#include "AppFixture.h"

#include "widget/TEditControl.h"
#include "editor/TReplaceDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

struct TSelection
{
    TPoint Begin, End, Caret;
    friend bool operator==(const TSelection &, const TSelection &) = default;
    friend std::ostream &operator<<(std::ostream &Out, const TSelection &S)
    {
        return Out << '(' << S.Begin.X << ',' << S.Begin.Y << ")-(" << S.End.X << ',' << S.End.Y << ") caret ("
                   << S.Caret.X << ',' << S.Caret.Y << ')';
    }
};

TSelection SelectionOf(TEditorForm *Form)
{
    const TEditControl &Edit = Form->EditControl();
    return {Edit.GetBlockBegin(), Edit.GetBlockEnd(), Edit.GetCaretXY()};
}

TEST_F(AppTest, FindDialogFindsInItsDirectionAndSearchAgainGoesDown)
{
    TEditorForm *Form = NewWindow();
    SetText(Form, {"Weapon one", "weapon two", "WEAPON three"});
    // Find takes the selected text (none: an empty find text).
    Form->EditControl().SetSelection(TPoint{1, 1}, TPoint{7, 1});
    Form->Find1Click();
    TFindDialog &Find = Form->FindDialog1();
    EXPECT_TRUE(Find.isVisible());
    EXPECT_FALSE(Find.isModal());
    EXPECT_EQ(Find.GetFindText(), "Weapon");
    EXPECT_TRUE(Find.GetOptions().Contains(TFindOption::frDown));

    Form->EditControl().SetCaretXY(TPoint{1, 1});
    Form->EditControl().SetBlockBegin(TPoint{1, 1});
    Find.FindEdit()->setText("weapon");
    QTest::mouseClick(Find.FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(SelectionOf(Form), (TSelection{{1, 1}, {7, 1}, {7, 1}}));
    QTest::mouseClick(Find.FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(SelectionOf(Form), (TSelection{{1, 2}, {7, 2}, {7, 2}}));

    // Match case: only the lower-case one matches.
    Find.MatchCaseBox()->setChecked(true);
    Form->EditControl().SetCaretXY(TPoint{1, 1});
    QTest::mouseClick(Find.FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(SelectionOf(Form), (TSelection{{1, 2}, {7, 2}, {7, 2}}));
    EXPECT_TRUE(Form->GetMatchCase());

    // Upwards from the end: the caret stands at the match's start; Search Again then
    // searches downwards from there and selects the same match again.
    Find.MatchCaseBox()->setChecked(false);
    Find.UpButton()->setChecked(true);
    Form->EditControl().SetCaretXY(TPoint{13, 3});
    QTest::mouseClick(Find.FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(SelectionOf(Form), (TSelection{{1, 3}, {7, 3}, {1, 3}}));
    Form->SearchAgain1Click();
    EXPECT_EQ(SelectionOf(Form), (TSelection{{1, 3}, {7, 3}, {7, 3}}));

    // Nothing found: nothing changes.
    Find.FindEdit()->setText("cannon");
    QTest::mouseClick(Find.FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(SelectionOf(Form), (TSelection{{1, 3}, {7, 3}, {7, 3}}));
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(AppTest, FindTextIsCutTo255CharactersAndMultiLineSelectionsKeepTheirBreak)
{
    TEditorForm *Form = NewWindow();
    SetText(Form, {std::string(300, 'x'), "end"});
    Form->EditControl().SetSelection(TPoint{1, 1}, TPoint{301, 1});
    Form->Find1Click();
    EXPECT_EQ(Form->FindDialog1().GetFindText(), std::string(255, 'x'));
    Form->EditControl().SetSelection(TPoint{300, 1}, TPoint{2, 2});
    Form->Replace1Click();
    EXPECT_EQ(Form->ReplaceDialog1().GetFindText(), "x\r\ne");
    Form->FindDialog1().FindEdit()->setText(QString(300, 'y'));
    EXPECT_EQ(Form->FindDialog1().GetFindText().size(), 255u);
    Form->ReplaceDialog1().ReplaceEdit()->setText(QString(300, 'y'));
    EXPECT_EQ(Form->ReplaceDialog1().GetReplaceText().size(), 255u);
}

TEST_F(AppTest, ReplaceReplaceAllAndTheReplaceDialogsFindNext)
{
    TEditorForm *Form = NewWindow();
    SetText(Form, {"a a", "b a", "a"});
    Form->EditControl().SetCaretXY(TPoint{1, 1});
    Form->Replace1Click();
    TReplaceDialog &Replace = Form->ReplaceDialog1();
    Replace.FindEdit()->setText("a");
    Replace.ReplaceEdit()->setText("xy");

    // Find Next only selects, downwards from the caret.
    QTest::mouseClick(Replace.FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(SelectionOf(Form), (TSelection{{1, 1}, {2, 1}, {2, 1}}));
    EXPECT_EQ(TextOf(Form), (std::vector<std::string>{"a a", "b a", "a"}));

    // Replace takes the first match at or after the caret.
    QTest::mouseClick(Replace.ReplaceButton(), Qt::LeftButton);
    EXPECT_EQ(TextOf(Form), (std::vector<std::string>{"a xy", "b a", "a"}));
    EXPECT_EQ(Form->EditControl().GetCaretXY(), (TPoint{5, 1}));
    EXPECT_FALSE(Form->GetReplaceAll());

    // Search Again looks for the replace dialog's text and only searches.
    Form->SearchAgain1Click();
    EXPECT_EQ(SelectionOf(Form), (TSelection{{3, 2}, {4, 2}, {4, 2}}));
    EXPECT_EQ(TextOf(Form), (std::vector<std::string>{"a xy", "b a", "a"}));

    // Replace All from the caret to the end, one undo step; a second press changes nothing.
    Form->EditControl().SetCaretXY(TPoint{1, 2});
    QTest::mouseClick(Replace.ReplaceAllButton(), Qt::LeftButton);
    EXPECT_TRUE(Form->GetReplaceAll());
    const std::vector<std::string> Replaced{"a xy", "b xy", "xy"};
    EXPECT_EQ(TextOf(Form), Replaced);
    QTest::mouseClick(Replace.ReplaceAllButton(), Qt::LeftButton);
    EXPECT_EQ(TextOf(Form), Replaced);
    Form->Undo1Click();
    EXPECT_EQ(TextOf(Form), (std::vector<std::string>{"a xy", "b a", "a"}));
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(AppTest, SearchStateBelongsToEachWindowAndEmptyTextsDoNothing)
{
    TEditorForm *First = NewWindow();
    TEditorForm *Second = NewWindow();
    for (TEditorForm *Form : {First, Second})
    {
        SetText(Form, {"Tank tank"});
        Form->EditControl().SetCaretXY(TPoint{1, 1});
    }
    // Search Again before any dialog search does nothing.
    First->SearchAgain1Click();
    EXPECT_EQ(SelectionOf(First), (TSelection{{1, 1}, {1, 1}, {1, 1}}));

    First->FindDialog1().FindEdit()->setText("tank");
    First->FindDialog1().MatchCaseBox()->setChecked(true);
    QTest::mouseClick(First->FindDialog1().FindNextButton(), Qt::LeftButton);
    Second->FindDialog1().FindEdit()->setText("tank");
    QTest::mouseClick(Second->FindDialog1().FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(SelectionOf(First).Begin, (TPoint{6, 1}));
    EXPECT_EQ(SelectionOf(Second).Begin, (TPoint{1, 1}));

    // A dialog button with an empty find field does nothing.
    Second->FindDialog1().FindEdit()->clear();
    Second->EditControl().MoveCaretAndSelection(TPoint{1, 1}, false);
    QTest::mouseClick(Second->FindDialog1().FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(SelectionOf(Second), (TSelection{{1, 1}, {1, 1}, {1, 1}}));
    EXPECT_TRUE(Errors.Messages.empty());
}

} // namespace
