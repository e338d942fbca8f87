// Find, Replace and Search Again: the window remembers the text and the switches of
// the last dialog search and runs every search through the control's driver.

#include "TEditorForm.h"

#include "TEditControl.h"
#include "TReplaceDialog.h"

void TEditorForm::RunSearch(bool Replacing, bool Backwards)
{
    TSearchOptions Options;
    if (Replacing)
        Options.Include(ssoReplace);
    if (Backwards)
        Options.Include(ssoBackwards);
    if (FMatchCase)
        Options.Include(ssoMatchCase);
    if (FWholeWord)
        Options.Include(ssoWholeWord);
    if (Replacing && FReplaceAll)
        Options.Include(ssoReplaceAll);
    // An empty text finds nothing; the driver is not asked (its engine would refuse an
    // empty pattern).
    if (FSearchText.empty())
        return;
    FEditControl->SearchReplace(FSearchText, FReplaceText, Options);
}

void TEditorForm::Find1Click()
{
    FFindDialog1->SetFindText(FEditControl->GetSelText());
    FFindDialog1->Execute();
}

void TEditorForm::FindDialog1Find()
{
    const TFindOptions Options = FFindDialog1->GetOptions();
    FSearchText = FFindDialog1->GetFindText();
    FMatchCase = Options.Contains(TFindOption::frMatchCase);
    FWholeWord = Options.Contains(TFindOption::frWholeWord);
    RunSearch(false, !Options.Contains(TFindOption::frDown));
}

void TEditorForm::SearchAgain1Click()
{
    RunSearch(false, false);
}

void TEditorForm::Replace1Click()
{
    FReplaceDialog1->SetFindText(FEditControl->GetSelText());
    FReplaceDialog1->Execute();
}

void TEditorForm::ReplaceDialog1Replace()
{
    const TFindOptions Options = FReplaceDialog1->GetOptions();
    FSearchText = FReplaceDialog1->GetFindText();
    FReplaceText = FReplaceDialog1->GetReplaceText();
    FMatchCase = Options.Contains(TFindOption::frMatchCase);
    FWholeWord = Options.Contains(TFindOption::frWholeWord);
    FReplaceAll = Options.Contains(TFindOption::frReplaceAll);
    RunSearch(true, false);
}

void TEditorForm::ReplaceDialog1Find()
{
    // The replace dialog's Find Next: a find downwards from the caret with the dialog's
    // text and switches; it replaces nothing and leaves the replacement settings alone.
    const TFindOptions Options = FReplaceDialog1->GetOptions();
    FSearchText = FReplaceDialog1->GetFindText();
    FMatchCase = Options.Contains(TFindOption::frMatchCase);
    FWholeWord = Options.Contains(TFindOption::frWholeWord);
    RunSearch(false, false);
}
