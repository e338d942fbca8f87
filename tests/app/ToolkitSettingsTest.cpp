// The file dialogs keep nothing between runs: a full Open and Save As through the real
// dialogs leave the user's configuration folder and the temporary folder as they were. A process of its own: where
// settings go is fixed the first time any are used.

#include "app/TApplication.h"
#include "editor/TEditorForm.h"
#include "widget/TErrorReport.h"
#include "app/TMainForm.h"
#include "editor/TUserDialogs.h"

#include "TestSupport.h"

#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using TestSupport::ReadFileBytes;

// Answers the next file dialog that opens with Path, as the user would: the name typed
// into the dialog and confirmed.
void AnswerNextFileDialog(const std::filesystem::path &Path)
{
    auto *Poll = new QTimer;
    QObject::connect(Poll, &QTimer::timeout, Poll, [Poll, Name = QString::fromStdString(Path.string())] {
        for (QWidget *Window : QApplication::topLevelWidgets())
            if (auto *Dialog = qobject_cast<QFileDialog *>(Window); Dialog != nullptr && Dialog->isVisible())
            {
                Dialog->selectFile(Name);
                static_cast<QDialog *>(Dialog)->accept(); // public there
                Poll->deleteLater();
                return;
            }
    });
    Poll->start(10);
}

std::vector<std::string> EntriesBelow(const std::filesystem::path &Folder)
{
    std::vector<std::string> Entries;
    for (const auto &Entry : std::filesystem::recursive_directory_iterator(Folder))
        Entries.push_back(Entry.path().lexically_relative(Folder).string());
    return Entries;
}

TEST(ToolkitSettingsTest, OpenAndSaveAsThroughTheRealDialogsLeaveTheConfigurationFolderUntouched)
{
    TestSupport::TTempDir Config;
    TestSupport::TTempDir Documents;
    TestSupport::TTempDir Temp;
    TestSupport::TTempDir Runtime;
    std::filesystem::permissions(Runtime.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    // Before the application exists and before any settings are read.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Config.Path().string()));
    qputenv("TMPDIR", QByteArray::fromStdString(Temp.Path().string()));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(Runtime.Path().string()));
    static int Argc = 1;
    static char Name[] = "app_settings_tests";
    static char *Argv[] = {Name, nullptr};
    TApplication Application(Argc, Argv);
    TUserDialogs::SetInstance(nullptr);
    struct TNoBoxes : TErrorSink
    {
        std::vector<std::string> Messages;
        void ShowError(const std::string &Text) override { Messages.push_back(Text); }
    } Errors;
    TErrorReport::SetSink(&Errors);
    {
        TMainForm Frame;
        Frame.show();
        TestSupport::WriteFileBytes(Documents / "doc.ini", "Object Tank\r\nEnd\r\n");

        AnswerNextFileDialog(Documents / "doc.ini");
        Frame.Open1Click();
        ASSERT_EQ(Frame.EditorForms().size(), 1u);
        TEditorForm *Form = Frame.EditorForms().front();
        EXPECT_EQ(Form->GetFileName().toStdString(), (Documents / "doc.ini").string());

        AnswerNextFileDialog(Documents / "copy.ini");
        Form->SaveAs1Click();
        EXPECT_EQ(ReadFileBytes(Documents / "copy.ini"), "Object Tank\r\nEnd\r\n");
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TErrorReport::SetSink(nullptr);
    EXPECT_TRUE(Errors.Messages.empty());
    EXPECT_EQ(EntriesBelow(Config.Path()), std::vector<std::string>{});
    // Nor do they go to the temporary folder, where a killed process would leave them.
    EXPECT_EQ(EntriesBelow(Temp.Path()), std::vector<std::string>{});
}

} // namespace
