#pragma once
// The replace dialog: the find dialog's text and switches plus a replacement text and
// the Replace and Replace All buttons. A replacement always goes downwards.

#include "editor/TFindDialog.h"

class TReplaceDialog : public TFindDialog
{
    Q_OBJECT

  public:
    explicit TReplaceDialog(QWidget *Owner);

    std::string GetReplaceText() const;
    void SetReplaceText(const std::string &Text);

    std::function<void()> OnReplace;

    QLineEdit *ReplaceEdit() const { return FReplaceEdit; }
    QPushButton *ReplaceButton() const { return FReplace; }
    QPushButton *ReplaceAllButton() const { return FReplaceAll; }

  private:
    QLineEdit *FReplaceEdit;
    QPushButton *FReplace;
    QPushButton *FReplaceAll;
};
