/*
 * Shows the file dialog and the question boxes with Qt, behind an interface whose implementation
 * can be exchanged. Callers reach it through Instance, which asks TheInstance; that holder starts
 * from the Qt implementation, and SetInstance hands it another. The methods of the Qt
 * implementation block until the user has answered.
 */
#include "editor/TUserDialogs.h"

#include "editor/TFileDialog.h"
#include "platform/TSwappableInstance.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace
{

class TQtUserDialogs final : public TUserDialogs
{
  public:
    bool RunFileDialog(QWidget *Parent, TFileDialog &Dialog) override
    {
        const bool Saving = Dialog.GetKind() == TFileDialog::TKind::fdSave;
        QFileDialog Box(Parent, Dialog.GetTitle());
        Box.setAcceptMode(Saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // The open dialog accepts a name of a file that does not exist; the save dialog
        // replaces an existing file without asking.
        Box.setFileMode(QFileDialog::AnyFile);
        Box.setOption(QFileDialog::DontConfirmOverwrite, true);
        QString Suffix = Dialog.GetDefaultExt();
        // Both ".txt" and "txt" are accepted as the default extension and become "txt".
        if (Suffix.startsWith(QLatin1Char('.')))
            Suffix.remove(0, 1);
        Box.setDefaultSuffix(Suffix);
        const QStringList Filters = Dialog.QtFilters();
        Box.setNameFilters(Filters);
        const int Index = Dialog.GetFilterIndex();
        // The index counts from 1, so 2 selects Filters[1]. An index outside the list selects
        // nothing and leaves the choice to Qt.
        if (Index >= 1 && Index <= Filters.size())
            Box.selectNameFilter(Filters[Index - 1]);
        if (!Dialog.GetFileName().isEmpty())
            Box.selectFile(Dialog.GetFileName());
        // Leaving here keeps the name and filter entry of the last confirmed run in Dialog.
        if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty())
            return false;
        Dialog.SetFileName(Box.selectedFiles().constFirst());
        // Back to counting from 1; a filter that is not in the list gives -1 + 1 = 0, which the
        // range test above skips on the next run.
        Dialog.SetFilterIndex(static_cast<int>(Filters.indexOf(Box.selectedNameFilter())) + 1);
        return true;
    }

    TSaveChangesAnswer AskSaveChanges(QWidget *Parent, const QString &Caption) override
    {
        QMessageBox Box(QMessageBox::Warning, QApplication::applicationName(),
                        QStringLiteral("Save changes to %1?").arg(Caption),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, Parent);
        Box.setDefaultButton(QMessageBox::Save);
        switch (Box.exec())
        {
        case QMessageBox::Save:
            return TSaveChangesAnswer::scaSave;
        case QMessageBox::Discard:
            return TSaveChangesAnswer::scaDiscard;
        // Escape or closing the box counts as Cancel too, so saving and discarding both take an
        // explicit choice.
        default:
            return TSaveChangesAnswer::scaCancel;
        }
    }

    bool AskYesNo(QWidget *Parent, const QString &Question) override
    {
        QMessageBox Box(QMessageBox::Warning, QApplication::applicationName(), Question,
                        QMessageBox::Yes | QMessageBox::No, Parent);
        Box.setDefaultButton(QMessageBox::No);
        return Box.exec() == QMessageBox::Yes;
    }
};

TQtUserDialogs TheQtDialogs;
// The initialisation at compile time, which constinit enforces, makes this holder independent of
// the order in which static objects are constructed.
constinit TSwappableInstance<TUserDialogs> TheInstance(TheQtDialogs);

} // namespace

TUserDialogs &TUserDialogs::Instance()
{
    return TheInstance.Get();
}

void TUserDialogs::SetInstance(TUserDialogs *Dialogs)
{
    TheInstance.Set(Dialogs);
}
