// Closing the frame with modified documents: every question before any window closes,
// and every close request of the window system handled, also after a Cancel or an
// error box.

#include "AppFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace
{

QString Q(const std::filesystem::path &Path)
{
    return QString::fromStdString(Path.string());
}

// A close request as the window system sends it (the close button, the window menu).
bool RequestClose(QWidget *Window)
{
    QCloseEvent Event;
    QApplication::sendEvent(Window->windowHandle(), &Event);
    return Event.isAccepted();
}

// Five windows opened from files w1.ini to w5.ini, the ones numbered in Modified typed in.
class FrameClosingTest : public AppTest
{
  protected:
    std::vector<TEditorForm *> OpenFive(const std::vector<int> &Modified)
    {
        std::vector<TEditorForm *> Forms;
        for (int Number = 1; Number <= 5; ++Number)
        {
            const auto Path = Temp / ("w" + std::to_string(Number) + ".ini");
            TestSupport::WriteFileBytes(Path, "Object W\r\n");
            Forms.push_back(OpenWindow(Path));
            if (std::find(Modified.begin(), Modified.end(), Number) != Modified.end())
                Forms.back()->EditControl().TypeText("x");
        }
        return Forms;
    }
    QString WindowPath(int Number) const { return Q(Temp / ("w" + std::to_string(Number) + ".ini")); }
    std::string FileOf(int Number) const
    {
        return TestSupport::ReadFileBytes(Temp / ("w" + std::to_string(Number) + ".ini"));
    }
    std::size_t OpenWindows() const
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Frame->EditorForms().size();
    }
};

TEST_F(FrameClosingTest, CancelOnAnyQuestionKeepsEveryWindowOpen)
{
    OpenFive({3});
    Dialogs.SaveAnswers = {TSaveChangesAnswer::scaCancel};
    EXPECT_FALSE(RequestClose(Frame));
    EXPECT_EQ(Dialogs.SaveQuestions, QStringList({WindowPath(3)}));
    EXPECT_EQ(OpenWindows(), 5u);
    EXPECT_TRUE(Frame->isVisible());

    // Two modified: the first answer (Save) is not carried out when the second is Cancel.
    Frame->EditorForms()[1]->EditControl().TypeText("x");
    Dialogs.SaveQuestions.clear();
    Dialogs.SaveAnswers = {TSaveChangesAnswer::scaSave, TSaveChangesAnswer::scaCancel};
    EXPECT_FALSE(RequestClose(Frame));
    EXPECT_EQ(Dialogs.SaveQuestions, QStringList({WindowPath(2), WindowPath(3)}));
    EXPECT_EQ(OpenWindows(), 5u);
    EXPECT_EQ(FileOf(2), "Object W\r\n");
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(FrameClosingTest, SaveOrDiscardOnEveryQuestionClosesEverything)
{
    OpenFive({2, 4});
    Dialogs.SaveAnswers = {TSaveChangesAnswer::scaDiscard, TSaveChangesAnswer::scaSave};
    EXPECT_TRUE(RequestClose(Frame));
    EXPECT_EQ(Dialogs.SaveQuestions, QStringList({WindowPath(2), WindowPath(4)}));
    EXPECT_EQ(OpenWindows(), 0u);
    EXPECT_FALSE(Frame->isVisible());
    EXPECT_EQ(FileOf(2), "Object W\r\n");
    EXPECT_EQ(FileOf(4), "xObject W\r\n");
    EXPECT_TRUE(Errors.Messages.empty());
}

// Answers through real modal message boxes, so each question and each error report runs
// the nested event loop the user's answer runs in.
class TModalAnswers : public TAnsweringDialogs
{
  public:
    TSaveChangesAnswer AskSaveChanges(QWidget *Parent, const QString &Caption) override
    {
        RunModalBox(Parent);
        return TAnsweringDialogs::AskSaveChanges(Parent, Caption);
    }
    static void RunModalBox(QWidget *Parent)
    {
        QMessageBox Box(QMessageBox::Warning, "Tesvor INI Editor", "?", QMessageBox::Ok, Parent);
        QTimer::singleShot(0, &Box, [&Box] { Box.done(QMessageBox::Ok); });
        Box.exec();
    }
};

class TModalErrors : public TCollectingErrorSink
{
  public:
    void ShowError(const std::string &Text) override
    {
        TModalAnswers::RunModalBox(QApplication::activeWindow());
        TCollectingErrorSink::ShowError(Text);
    }
};

// Notes which window is in front of the client area at each question: its path, or
// nothing when the window in front is not the active one or is minimised.
class TFrontAtQuestion : public TAnsweringDialogs
{
  public:
    explicit TFrontAtQuestion(QMdiArea *Area) : FArea(Area) {}
    QStringList Front;
    TSaveChangesAnswer AskSaveChanges(QWidget *Parent, const QString &Caption) override
    {
        const QList<QMdiSubWindow *> Stack = FArea->subWindowList(QMdiArea::StackingOrder);
        const QMdiSubWindow *Active = FArea->activeSubWindow();
        const bool Shown = Active != nullptr && !Active->isMinimized() && !Stack.isEmpty() && Stack.back() == Active;
        Front << (Shown ? Active->windowTitle() : QString());
        return TAnsweringDialogs::AskSaveChanges(Parent, Caption);
    }

  private:
    QMdiArea *FArea;
};

TEST_F(FrameClosingTest, EachQuestionIsAskedWithItsWindowInFront)
{
    struct TCase
    {
        const char *Name;
        bool CloseFrame; // else window 2 is closed (its close button)
        std::vector<int> Modified;
        bool Minimized; // the windows asked about are minimised first
    };
    const TCase Cases[] = {
        {"frame, windows 1 and 3 behind window 5", true, {1, 3}, false},
        {"window 2 behind window 5", false, {2}, false},
        {"frame, window 2 minimised", true, {2}, true},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        if (!Frame->isVisible())
            Frame->show();
        const std::vector<TEditorForm *> Forms = OpenFive(Case.Modified);
        TFrontAtQuestion Front(Frame->ClientArea());
        TUserDialogs::SetInstance(&Front);
        QStringList Asked;
        for (const int Number : Case.Modified)
        {
            Asked << WindowPath(Number);
            if (Case.Minimized)
                Forms[static_cast<std::size_t>(Number - 1)]->showMinimized();
        }
        Frame->ClientArea()->setActiveSubWindow(Forms.back());
        Front.SaveAnswers.assign(Case.Modified.size(), TSaveChangesAnswer::scaDiscard);

        EXPECT_TRUE(Case.CloseFrame ? RequestClose(Frame) : Forms[1]->close());
        EXPECT_EQ(Front.SaveQuestions.join('\n').toStdString(), Asked.join('\n').toStdString());
        EXPECT_EQ(Front.Front.join('\n').toStdString(), Asked.join('\n').toStdString());
        TUserDialogs::SetInstance(&Dialogs);
        for (TEditorForm *Form : Frame->EditorForms())
            Form->close();
        EXPECT_EQ(OpenWindows(), 0u);
    }
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(FrameClosingTest, EveryCloseRequestIsHandledAlsoAfterACancelOrAnErrorBox)
{
    TModalAnswers Modal;
    TModalErrors ModalErrors;
    TUserDialogs::SetInstance(&Modal);
    TErrorReport::SetSink(&ModalErrors);
    TEditorForm *Form = NewWindow();
    Form->EditControl().TypeText("x");

    Modal.SaveAnswers = {TSaveChangesAnswer::scaCancel};
    EXPECT_FALSE(RequestClose(Frame));
    EXPECT_EQ(Modal.SaveQuestions.size(), 1);

    // Save of an untitled window goes through Save As; a name in a missing folder fails.
    Modal.SaveAnswers = {TSaveChangesAnswer::scaSave};
    Modal.FileAnswers = {Q(Temp / "missing" / "a.ini")};
    EXPECT_FALSE(RequestClose(Frame));
    EXPECT_EQ(Modal.SaveQuestions.size(), 2);
    EXPECT_EQ(ModalErrors.Messages.size(), 1u);
    EXPECT_EQ(OpenWindows(), 1u);

    Modal.SaveAnswers = {TSaveChangesAnswer::scaDiscard};
    EXPECT_TRUE(RequestClose(Frame));
    EXPECT_EQ(Modal.SaveQuestions.size(), 3);
    EXPECT_FALSE(Frame->isVisible());
    EXPECT_EQ(OpenWindows(), 0u);
    TUserDialogs::SetInstance(&Dialogs);
    TErrorReport::SetSink(&Errors);
    EXPECT_TRUE(Modal.SaveAnswers.empty());
    EXPECT_TRUE(Modal.FileAnswers.empty());
}

} // namespace
