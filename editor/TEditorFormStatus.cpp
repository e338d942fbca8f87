// The editor window's status reports into the frame's status bar, and its bookmarks.

#include "editor/TEditorForm.h"

#include "widget/TEditControl.h"
#include "editor/TEditorHost.h"

#include <QAction>

void TEditorForm::EditControlStatusChange(TObject *, TStatusChanges Changes)
{
    if (Changes.Contains(scCaretX) || Changes.Contains(scCaretY))
        FHost->SetStatusPanelText(
            0, QStringLiteral("%1: %2").arg(FEditControl->GetCaretY()).arg(FEditControl->GetCaretX()));
    // A report that the document is no longer modified changes nothing here: only a save
    // empties the panel and disables Save.
    if (Changes.Contains(scModified) && FEditControl->GetModified())
    {
        FHost->SetStatusPanelText(1, QStringLiteral("Modified"));
        FSave1->setEnabled(true);
    }
    // The control's own mode is not read: the text flips with every report.
    if (Changes.Contains(scInsertMode))
    {
        FInsertMode = !FInsertMode;
        FHost->SetStatusPanelText(2, FInsertMode ? QStringLiteral("Insert") : QStringLiteral("Overwrite"));
    }
    FUndo1->setEnabled(FEditControl->CanUndo());
    FRedo1->setEnabled(FEditControl->CanRedo());
}

void TEditorForm::Action1Execute(QAction *Action)
{
    const int Number = Action->data().toInt();
    if (FEditControl->IsBookmark(Number))
    {
        FEditControl->ClearBookMark(Number);
        Action->setChecked(false);
    }
    else
    {
        FEditControl->SetBookMark(Number, FEditControl->GetCaretX(), FEditControl->GetCaretY());
        Action->setChecked(true);
    }
}

void TEditorForm::BookMark02Click(QAction *Entry)
{
    const int Number = Entry->data().toInt();
    if (FEditControl->IsBookmark(Number))
        FEditControl->GotoBookMark(Number);
}
