// Find, Replace and Search Again: the window remembers the text and the switches of
// the last dialog search and runs every search through the control's driver.

#include "editor/TEditorForm.h"

#include "widget/TEditControl.h"
#include "editor/TReplaceDialog.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>

namespace
{

// Space left between a moved dialog and the match it keeps clear of.
constexpr int MatchClearance = 8;

} // namespace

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

void TEditorForm::ShowSearchDialog(TFindDialog *Dialog)
{
    if (Dialog->isVisible())
    {
        Dialog->Execute();
        return;
    }
    // Opens at the top right corner of the frame's client area (of this window when it
    // stands in none), away from the middle of the editor where found text is shown.
    // Placed again once shown: the window frame's size is known only then.
    QWidget *Area = mdiArea() != nullptr ? mdiArea()->viewport() : static_cast<QWidget *>(this);
    const QPoint TopRight = Area->mapToGlobal(Area->rect().topRight());
    const auto PlaceAtTopRight = [&] {
        Dialog->move(TopRight.x() + 1 - Dialog->frameGeometry().width(), TopRight.y());
    };
    Dialog->adjustSize();
    PlaceAtTopRight();
    Dialog->Execute();
    PlaceAtTopRight();
}

QRect TEditorForm::SelectionScreenRect() const
{
    const TPoint Begin = FEditControl->GetBlockBegin();
    const TPoint End = FEditControl->GetBlockEnd();
    QRect Rows = FEditControl->CellRect(Begin.Y, FEditControl->BufferToDisplayColumn(Begin.Y, Begin.X));
    if (Begin.Y == End.Y)
        Rows.setRight(FEditControl->CellRect(End.Y, FEditControl->BufferToDisplayColumn(End.Y, End.X)).left() - 1);
    else
        Rows = QRect(QPoint(0, Rows.top()),
                     QPoint(FEditControl->viewport()->width() - 1, FEditControl->CellRect(End.Y, 1).bottom()));
    const QRect Visible = Rows.intersected(FEditControl->viewport()->rect());
    if (Visible.isEmpty())
        return {};
    return QRect(FEditControl->viewport()->mapToGlobal(Visible.topLeft()), Visible.size());
}

void TEditorForm::KeepSearchDialogOffSelection(TFindDialog *Dialog)
{
    if (!Dialog->isVisible() || !FEditControl->GetSelAvail())
        return;
    const QRect Match = SelectionScreenRect();
    const QRect Frame = Dialog->frameGeometry();
    if (Match.isEmpty() ||
        !Frame.intersects(Match.adjusted(-MatchClearance, -MatchClearance, MatchClearance, MatchClearance)))
        return;
    // Above the match, else below it, else beside it (left, then right): the first place
    // where the screen holds the whole dialog; below it when none does.
    const QScreen *Screen = Dialog->screen() != nullptr ? Dialog->screen() : QGuiApplication::primaryScreen();
    const QRect Available = Screen != nullptr ? Screen->availableGeometry() : QRect();
    const QPoint Places[] = {
        {Frame.left(), Match.top() - MatchClearance - Frame.height()},
        {Frame.left(), Match.bottom() + 1 + MatchClearance},
        {Match.left() - MatchClearance - Frame.width(), Frame.top()},
        {Match.right() + 1 + MatchClearance, Frame.top()},
    };
    QPoint Place = Places[1];
    for (const QPoint &Candidate : Places)
        if (!Available.isValid() || Available.contains(QRect(Candidate, Frame.size())))
        {
            Place = Candidate;
            break;
        }
    Dialog->move(Place);
}

void TEditorForm::Find1Click()
{
    FFindDialog1->SetFindText(FEditControl->GetSelText());
    ShowSearchDialog(FFindDialog1);
}

void TEditorForm::FindDialog1Find()
{
    const TFindOptions Options = FFindDialog1->GetOptions();
    FSearchText = FFindDialog1->GetFindText();
    FMatchCase = Options.Contains(TFindOption::frMatchCase);
    FWholeWord = Options.Contains(TFindOption::frWholeWord);
    RunSearch(false, !Options.Contains(TFindOption::frDown));
    KeepSearchDialogOffSelection(FFindDialog1);
}

void TEditorForm::SearchAgain1Click()
{
    RunSearch(false, false);
    KeepSearchDialogOffSelection(FFindDialog1);
    KeepSearchDialogOffSelection(FReplaceDialog1);
}

void TEditorForm::Replace1Click()
{
    FReplaceDialog1->SetFindText(FEditControl->GetSelText());
    ShowSearchDialog(FReplaceDialog1);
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
    KeepSearchDialogOffSelection(FReplaceDialog1);
}
