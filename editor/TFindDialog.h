#pragma once
// The find and replace dialogs: modeless, owned by one editor window each. They keep
// the find text (and the replacement text) to at most 255 characters, the switches
// Match case and Whole word, and the direction (find dialog only; Down at first). Their
// buttons call the owner's handlers: Find Next calls OnFind, Replace and Replace All
// call OnReplace with frReplace or frReplaceAll in the options.

#include "platform/Sets.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

enum class TFindOption : std::uint8_t
{
    frDown,
    frFindNext,
    frMatchCase,
    frWholeWord,
    frReplace,
    frReplaceAll
};
using TFindOptions = TSet<TFindOption, std::uint8_t>;

class TFindDialog : public QDialog
{
    Q_OBJECT

  public:
    static constexpr int MaxTextLength = 255;

    explicit TFindDialog(QWidget *Owner) : TFindDialog(Owner, false) {}

    // The texts as 8-bit bytes; longer texts are cut to MaxTextLength.
    std::string GetFindText() const;
    void SetFindText(const std::string &Text);
    TFindOptions GetOptions() const;
    // Sets the switches and the direction; the button flags are the dialog's own.
    void SetOptions(TFindOptions Options);

    // Shows the dialog, or brings it to the front when it is open; either way the find
    // text is focused and selected.
    void Execute();

    std::function<void()> OnFind;

    QLineEdit *FindEdit() const { return FFindEdit; }
    QCheckBox *MatchCaseBox() const { return FMatchCase; }
    QCheckBox *WholeWordBox() const { return FWholeWord; }
    QRadioButton *UpButton() const { return FUp; }
    QPushButton *FindNextButton() const { return FFindNext; }

  protected:
    TFindDialog(QWidget *Owner, bool Replacing);
    void PressButton(TFindOption Button, const std::function<void()> &Handler);
    void AddButton(QPushButton *Button);
    QLineEdit *AddTextRow(const QString &Caption);
    // Tab goes through the text fields, the switches, the direction and the buttons, in
    // the order they are shown; called again when a subclass adds fields or buttons.
    void ChainTabOrder();

  private:
    QLineEdit *FFindEdit;
    QCheckBox *FMatchCase;
    QCheckBox *FWholeWord;
    QRadioButton *FUp = nullptr;
    QRadioButton *FDown = nullptr;
    QPushButton *FFindNext;
    TFindOptions FButtonFlags;
};
