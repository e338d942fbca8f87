#include "AppFixture.h"

#include "app/TApplication.h"
#include "textbuffer/TLineList.h"

#include "widget/TEditControl.h"

#include <QMenuBar>

namespace
{

TApplication &Application()
{
    // QApplication needs argc and argv to stay valid for its whole life, so they are static. The
    // application is made on the first call, shared by later tests and never deleted.
    static int Argc = 1;
    static char Name[] = "app_tests";
    static char *Argv[] = {Name, nullptr};
    static TApplication *App = [] {
        auto *Created = new TApplication(Argc, Argv);
        Created->setApplicationName(QString::fromLatin1(TApplication::Title));
        return Created;
    }();
    return *App;
}

} // namespace

bool TAnsweringDialogs::RunFileDialog(QWidget *, TFileDialog &Dialog)
{
    // Recorded before the answer is set, so the name kept is the one the dialog offered.
    FileDialogs.push_back({Dialog.GetKind(), Dialog.QtFilters(), Dialog.GetFileName(), Dialog.GetTitle()});
    if (FileAnswers.empty())
        ADD_FAILURE() << "unexpected file dialog";
    // With no answer queued the failure is noted and the dialog counts as cancelled, so the test
    // runs on.
    const std::optional<QString> Answer = FileAnswers.empty() ? std::nullopt : FileAnswers.front();
    if (!FileAnswers.empty())
        FileAnswers.pop_front();
    if (!Answer)
        return false;
    Dialog.SetFileName(*Answer);
    return true;
}

TSaveChangesAnswer TAnsweringDialogs::AskSaveChanges(QWidget *, const QString &Caption)
{
    SaveQuestions << Caption;
    if (SaveAnswers.empty())
    {
        ADD_FAILURE() << "unexpected question about " << Caption.toStdString();
        return TSaveChangesAnswer::scaCancel;
    }
    const TSaveChangesAnswer Answer = SaveAnswers.front();
    SaveAnswers.pop_front();
    return Answer;
}

bool TAnsweringDialogs::AskYesNo(QWidget *, const QString &Question)
{
    YesNoQuestions << Question;
    if (YesNoAnswers.empty())
    {
        ADD_FAILURE() << "unexpected question " << Question.toStdString();
        return false;
    }
    const bool Answer = YesNoAnswers.front();
    YesNoAnswers.pop_front();
    return Answer;
}

void AppTest::SetUp()
{
    Application();
    TUserDialogs::SetInstance(&Dialogs);
    TErrorReport::SetSink(&Errors);
    Frame = new TMainForm;
    Frame->show();
    QApplication::setActiveWindow(Frame);
}

void AppTest::TearDown()
{
    delete Frame;
    Frame = nullptr;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TUserDialogs::SetInstance(nullptr);
    TErrorReport::SetSink(nullptr);
    EXPECT_TRUE(Dialogs.FileAnswers.empty()) << "file dialog answers left over";
    EXPECT_TRUE(Dialogs.SaveAnswers.empty()) << "save answers left over";
    EXPECT_TRUE(Dialogs.YesNoAnswers.empty()) << "yes-or-no answers left over";
}

TEditorForm *AppTest::NewWindow()
{
    Frame->New1Click();
    return EditorForm;
}

TEditorForm *AppTest::OpenWindow(const std::filesystem::path &Path)
{
    // Queued first, because the dialog asks for it while Open1Click runs.
    Dialogs.FileAnswers.push_back(QString::fromStdString(Path.string()));
    // As the menu entry runs it: a failure goes to the error report.
    TErrorReport::Guard([this] { Frame->Open1Click(); });
    return EditorForm;
}

void AppTest::SetText(TEditorForm *Form, const std::vector<std::string> &Lines)
{
    TLineList &List = Form->EditControl().Lines();
    List.Clear();
    for (const std::string &Line : Lines)
        List.Add(Line);
}

std::vector<std::string> AppTest::TextOf(TEditorForm *Form)
{
    std::vector<std::string> Lines;
    const TLineList &List = Form->EditControl().Lines();
    for (int I = 0; I < List.GetCount(); ++I)
        Lines.emplace_back(List.Get(I));
    return Lines;
}

void AppTest::Focus(QWidget *Widget)
{
    QApplication::setActiveWindow(Frame);
    Widget->setFocus(Qt::OtherFocusReason);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(QApplication::focusWidget(), Widget);
}

std::vector<QString> AppTest::MenuBarTitles() const
{
    std::vector<QString> Titles;
    for (QAction *Title : Frame->menuBar()->actions())
        if (Title->isVisible())
            Titles.push_back(Title->text());
    return Titles;
}
