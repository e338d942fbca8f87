#pragma once
// The questions the editor asks the user through the platform's standard dialogs: file
// names, whether to save changes, and questions answered Yes or No. One instance serves
// the whole application; tests install their own to answer without a screen.

#include <QString>
#include <QStringList>

class QWidget;
class TFileDialog;

enum class TSaveChangesAnswer
{
    scaSave,
    scaDiscard,
    scaCancel
};

class TUserDialogs
{
  public:
    virtual ~TUserDialogs() = default;

    // Shows Dialog (open or save, as its kind says) modally. On confirmation stores the
    // chosen path and filter entry in Dialog and returns true.
    virtual bool RunFileDialog(QWidget *Parent, TFileDialog &Dialog) = 0;
    // "Save changes to <Caption>?" with Save, Discard and Cancel.
    virtual TSaveChangesAnswer AskSaveChanges(QWidget *Parent, const QString &Caption) = 0;
    // Question with Yes and No; true for Yes. No is the default button.
    virtual bool AskYesNo(QWidget *Parent, const QString &Question) = 0;

    // The instance in use: the Qt dialogs until another is installed; null restores them.
    static TUserDialogs &Instance();
    static void SetInstance(TUserDialogs *Dialogs);
};
