// Save, Save As, the export commands and closing with unsaved changes. What the
// window writes is compared byte for byte with tesvor-cli on the same document.

#include "AppFixture.h"

#include "widget/TEditControl.h"
#include "editor/TMenuShortcut.h"

#include <QMdiArea>

namespace
{

using TestSupport::ReadFileBytes;
using TestSupport::RunCli;

// One corpus file with CR LF breaks and one with LF breaks, both with Object lines.
std::vector<std::filesystem::path> SampleFiles()
{
    std::vector<std::filesystem::path> Picked;
    bool HaveDos = false, HaveUnix = false;
    for (const auto &Path : TestSupport::CorpusFiles())
    {
        const std::string Bytes = ReadFileBytes(Path);
        if (Bytes.size() > 200000 || Bytes.find("\nObject ") == std::string::npos)
            continue;
        const bool Dos = Bytes.find('\r') != std::string::npos;
        if ((Dos && !HaveDos) || (!Dos && !HaveUnix))
        {
            Picked.push_back(Path);
            (Dos ? HaveDos : HaveUnix) = true;
        }
        if (HaveDos && HaveUnix)
            break;
    }
    return Picked;
}

QString Q(const std::filesystem::path &Path)
{
    return QString::fromStdString(Path.string());
}

std::string CliOutput(const std::vector<std::string> &Args, const std::filesystem::path &Out)
{
    const TestSupport::TCliResult Result = RunCli(Args);
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    return ReadFileBytes(Out);
}

TEST_F(AppTest, SaveSaveAsAndExportWriteWhatTheCommandLineToolWrites)
{
    TESVOR_REQUIRE_CORPUS();
    const auto Files = SampleFiles();
    ASSERT_EQ(Files.size(), 2u);
    for (const auto &Original : Files)
    {
        SCOPED_TRACE(Original.string());
        const auto Copy = Temp / "doc.ini";
        std::filesystem::copy_file(Original, Copy, std::filesystem::copy_options::overwrite_existing);
        TEditorForm *Form = OpenWindow(Copy);
        const std::string Resaved =
            CliOutput({"resave", Original.string(), (Temp / "cli.ini").string()}, Temp / "cli.ini");

        Dialogs.FileAnswers.push_back(Q(Temp / "as.ini"));
        Form->SaveAs1Click();
        EXPECT_EQ(ReadFileBytes(Temp / "as.ini"), Resaved);
        // Save As changes neither the caption nor the remembered path.
        EXPECT_EQ(Form->windowTitle(), Q(Copy));
        Form->Save1Click();
        EXPECT_EQ(ReadFileBytes(Copy), Resaved);

        Dialogs.FileAnswers.push_back(Q(Temp / "all.html"));
        Form->ExportHTML1Click();
        EXPECT_EQ(ReadFileBytes(Temp / "all.html"),
                  CliOutput({"export", Original.string(), (Temp / "cli.html").string()}, Temp / "cli.html"));

        // A selection from the middle of line 2 to the middle of line 5.
        Form->EditControl().SetSelection(TPoint{3, 2}, TPoint{4, 5});
        Dialogs.FileAnswers.push_back(Q(Temp / "part.html"));
        Form->ExportHTMLSelected1Click();
        EXPECT_EQ(
            ReadFileBytes(Temp / "part.html"),
            CliOutput({"export", Original.string(), (Temp / "clip.html").string(), "--from", "3,2", "--to", "4,5"},
                      Temp / "clip.html"));
        // A second export of the same document writes the same file.
        Dialogs.FileAnswers.push_back(Q(Temp / "all2.html"));
        Form->ExportHTML1Click();
        EXPECT_EQ(ReadFileBytes(Temp / "all2.html"), ReadFileBytes(Temp / "all.html"));
        EXPECT_TRUE(Errors.Messages.empty());
        delete Form;
    }
}

TEST_F(AppTest, SaveDialogIsSharedAndKeepsTheLastNameWithEachCommandsFilter)
{
    TEditorForm *Form = NewWindow();
    Dialogs.FileAnswers.push_back(Q(Temp / "first.html"));
    Form->ExportHTML1Click();
    Dialogs.FileAnswers.push_back(std::nullopt);
    Form->SaveAs1Click();
    ASSERT_EQ(Dialogs.FileDialogs.size(), 2u);
    EXPECT_EQ(Dialogs.FileDialogs[0].Kind, TFileDialog::TKind::fdSave);
    EXPECT_EQ(Dialogs.FileDialogs[0].Title, "Save");
    EXPECT_EQ(Dialogs.FileDialogs[0].Filters, QStringList({"HTML Documents (*.htm *.html)"}));
    EXPECT_EQ(Dialogs.FileDialogs[1].Filters, QStringList({"INI (*.ini)", "All (*)"}));
    EXPECT_EQ(Dialogs.FileDialogs[1].OfferedName, Q(Temp / "first.html"));
    EXPECT_EQ(Form->SaveDialog().GetDefaultExt(), ".ini");
    // Cancelling writes nothing; exporting with nothing selected is a silent no-op.
    Dialogs.FileAnswers.push_back(Q(Temp / "none.html"));
    TErrorReport::Guard([Form] { Form->ExportHTMLSelected1Click(); });
    EXPECT_FALSE(std::filesystem::exists(Temp / "none.html"));
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(AppTest, SaveAsOnANewWindowWritesButLeavesItUntitled)
{
    TEditorForm *Form = NewWindow();
    Form->EditControl().TypeText("x");
    Dialogs.FileAnswers.push_back(Q(Temp / "new.ini"));
    Form->SaveAs1Click();
    EXPECT_EQ(ReadFileBytes(Temp / "new.ini"), "xCommand & Conquer Generals\r\n");
    EXPECT_EQ(Form->windowTitle(), "EDIT");
    EXPECT_FALSE(Form->EditControl().GetModified());
    // A plain Save of an untitled window fails with the empty name; nothing else changes.
    Form->EditControl().TypeText("y");
    Form->Save1()->trigger();
    EXPECT_EQ(Errors.Messages, std::vector<std::string>{"Cannot create file "});
    EXPECT_TRUE(Form->EditControl().GetModified());
    EXPECT_TRUE(Form->Save1()->isEnabled());
}

TEST_F(AppTest, ClosingAModifiedWindowAsksAndCancelKeepsIt)
{
    TEditorForm *Form = OpenWindow(Temp / "none.ini");
    Errors.Messages.clear();
    Form->EditControl().TypeText("Object A");

    Dialogs.SaveAnswers.push_back(TSaveChangesAnswer::scaCancel);
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Dialogs.SaveQuestions, QStringList({Q(Temp / "none.ini")}));

    // The frame's close asks too, and a Cancel keeps the frame open.
    Dialogs.SaveAnswers.push_back(TSaveChangesAnswer::scaCancel);
    EXPECT_FALSE(Frame->close());
    EXPECT_TRUE(Frame->isVisible());
    EXPECT_EQ(Frame->EditorForms().size(), 1u);

    // Save writes to the remembered path and closes.
    Dialogs.SaveAnswers.push_back(TSaveChangesAnswer::scaSave);
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(ReadFileBytes(Temp / "none.ini"), "Object ACommand & Conquer Generals\r\n");
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(AppTest, SavingAnUntitledWindowOnCloseGoesThroughSaveAs)
{
    TEditorForm *Untitled = NewWindow();
    Untitled->EditControl().TypeText("a");
    TEditorForm *Unchanged = NewWindow();
    (void)Unchanged;

    // A cancelled Save As keeps the window.
    Dialogs.SaveAnswers.push_back(TSaveChangesAnswer::scaSave);
    Dialogs.FileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(Untitled->close());

    Dialogs.SaveAnswers.push_back(TSaveChangesAnswer::scaSave);
    Dialogs.FileAnswers.push_back(Q(Temp / "untitled.ini"));
    EXPECT_TRUE(Frame->close()); // the unchanged window asks nothing
    EXPECT_EQ(ReadFileBytes(Temp / "untitled.ini"), "aCommand & Conquer Generals\r\n");
    EXPECT_EQ(Dialogs.SaveQuestions, QStringList({"EDIT", "EDIT"}));
}

TEST_F(AppTest, DiscardClosesWithoutWriting)
{
    TestSupport::WriteFileBytes(Temp / "keep.ini", "Object Keep\n");
    TEditorForm *Form = OpenWindow(Temp / "keep.ini");
    Form->EditControl().TypeText("zz");
    Dialogs.SaveAnswers.push_back(TSaveChangesAnswer::scaDiscard);
    EXPECT_TRUE(Form->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Frame->EditorForms().empty());
    EXPECT_EQ(ReadFileBytes(Temp / "keep.ini"), "Object Keep\n");
}

TEST_F(AppTest, SavingOverAFileThatCouldNotBeReadAsksFirst)
{
    // When the window opened it, the path held something that cannot be read as a
    // document; by the save it is a file with content of its own, as a file that was
    // held by another program or briefly unreadable would be.
    const auto Path = Temp / "held.ini";
    std::filesystem::create_directory(Path);
    TEditorForm *Form = OpenWindow(Path);
    EXPECT_EQ(Errors.Messages, std::vector<std::string>{"Cannot open file " + Path.string() + "."});
    Errors.Messages.clear();
    EXPECT_EQ(Form->GetFileName(), Q(Path));
    EXPECT_TRUE(Form->GetFileUnread());
    std::filesystem::remove(Path);
    TestSupport::WriteFileBytes(Path, "Object Precious\r\n");
    Form->EditControl().TypeText("x");
    const QString Question = Q(Path) + " could not be read when it was opened. Replace it?";

    // No writes nothing and changes nothing.
    Dialogs.YesNoAnswers = {false};
    Form->Save1()->trigger();
    EXPECT_EQ(Dialogs.YesNoQuestions, QStringList({Question}));
    EXPECT_EQ(ReadFileBytes(Path), "Object Precious\r\n");
    EXPECT_TRUE(Form->EditControl().GetModified());
    EXPECT_TRUE(Form->Save1()->isEnabled());
    // Saving on close asks the same; No keeps the window open.
    Dialogs.SaveAnswers = {TSaveChangesAnswer::scaSave};
    Dialogs.YesNoAnswers = {false};
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(ReadFileBytes(Path), "Object Precious\r\n");
    // Save As to another name asks nothing.
    Dialogs.FileAnswers = {Q(Temp / "other.ini")};
    Form->SaveAs1Click();
    EXPECT_EQ(ReadFileBytes(Temp / "other.ini"), "xCommand & Conquer Generals\r\n");
    EXPECT_EQ(Dialogs.YesNoQuestions.size(), 2);

    // Yes replaces the file; from then on the window's saves ask no more.
    Form->EditControl().TypeText("y");
    Dialogs.YesNoAnswers = {true};
    Form->Save1()->trigger();
    EXPECT_EQ(ReadFileBytes(Path), "xyCommand & Conquer Generals\r\n");
    EXPECT_FALSE(Form->EditControl().GetModified());
    EXPECT_FALSE(Form->GetFileUnread());
    Form->EditControl().TypeText("z");
    Form->Save1()->trigger();
    EXPECT_EQ(ReadFileBytes(Path), "xyzCommand & Conquer Generals\r\n");
    EXPECT_EQ(Dialogs.YesNoQuestions.size(), 3);
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(AppTest, SavingToANameThatDidNotExistWhenOpenedAsksNothing)
{
    // How a new named file is made: open a name that does not exist, type, save.
    const auto Path = Temp / "new.ini";
    TEditorForm *Form = OpenWindow(Path);
    EXPECT_EQ(Errors.Messages, std::vector<std::string>{"Cannot open file " + Path.string() + "."});
    EXPECT_FALSE(Form->GetFileUnread());
    Form->EditControl().TypeText("Object New");
    Form->Save1()->trigger();
    EXPECT_EQ(ReadFileBytes(Path), "Object NewCommand & Conquer Generals\r\n");
    EXPECT_TRUE(Dialogs.YesNoQuestions.isEmpty());
    EXPECT_FALSE(Form->EditControl().GetModified());
}

TEST_F(AppTest, EditMenuEntriesRunTheControlsClipboardAndRedo)
{
    TEditorForm *Form = NewWindow();
    SetText(Form, {"alpha beta"});
    Form->EditControl().SetSelection(TPoint{1, 1}, TPoint{6, 1});
    const QMenu *Edit = Form->MenuBarGroups()[1].second;
    const auto EntryNamed = [&](const QString &Caption) {
        for (QAction *Entry : Edit->actions())
            if (TMenuShortcut::Caption(Entry) == Caption)
                return Entry;
        ADD_FAILURE() << Caption.toStdString();
        return static_cast<QAction *>(nullptr);
    };
    EntryNamed("Cut")->trigger();
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{" beta"});
    Form->EditControl().MoveCaretAndSelection(TPoint{6, 1}, false);
    EntryNamed("&Past")->trigger();
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{" betaalpha"});
    Form->EditControl().SetSelection(TPoint{2, 1}, TPoint{6, 1});
    EntryNamed("Copy")->trigger();
    Form->EditControl().MoveCaretAndSelection(TPoint{1, 1}, false);
    EntryNamed("&Past")->trigger();
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{"beta betaalpha"});
    EntryNamed("&Undo")->trigger();
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{" betaalpha"});
    ASSERT_TRUE(EntryNamed("&Redo")->isEnabled());
    EntryNamed("&Redo")->trigger();
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{"beta betaalpha"});
}

} // namespace
