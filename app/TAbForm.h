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

  protected:
    // A new font lays the text out again.
    void changeEvent(QEvent *Event) override;

  private:
    void btnOKClick();
    // Label1 wide enough for its whole text in its font; the box around it.
    void LayOutText();

    QLabel *FImage1 = nullptr;
    QLabel *FLabel1 = nullptr;
    QPushButton *FbtnOK = nullptr;
};

extern TAbForm *AbForm;
