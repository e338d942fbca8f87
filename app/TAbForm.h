#pragma once
// The About box: a picture, one line of text and OK. Created hidden at start-up and
// shown modally as often as asked; closing it only hides it.

#include <QDialog>

class QLabel;
class QPushButton;

class TAbForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TAbForm(QWidget *Parent = nullptr);

    // Shows the box modally; returns when it is closed.
    void ShowModal();

    QLabel *Image1() const { return FImage1; }
    QLabel *Label1() const { return FLabel1; }
    QPushButton *btnOK() const { return FbtnOK; }

  private:
    void btnOKClick();

    QLabel *FImage1;
    QLabel *FLabel1;
    QPushButton *FbtnOK;
};

extern TAbForm *AbForm;
