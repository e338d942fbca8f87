#pragma once
// A frame with the real editor windows, driven offscreen. The file dialogs and the
// save question are answered from queues, and the error report is collected, so the
// tests read what the user would have seen.

#include "editor/TEditorForm.h"
#include "widget/TErrorReport.h"
#include "editor/TFileDialog.h"
#include "app/TMainForm.h"
#include "editor/TUserDialogs.h"

#include "TestSupport.h"

#include "widget/TEditControl.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

class TAnsweringDialogs : public TUserDialogs
{
  public:
    // The next file dialog confirms Path (nullopt: the user cancels).
    std::deque<std::optional<QString>> FileAnswers;
    std::deque<TSaveChangesAnswer> SaveAnswers;
    std::deque<bool> YesNoAnswers;

    // What was shown.
    struct TShownFileDialog
    {
        TFileDialog::TKind Kind;
        QStringList Filters;
        QString OfferedName;
        QString Title;
    };
    std::vector<TShownFileDialog> FileDialogs;
    QStringList SaveQuestions;
    QStringList YesNoQuestions;

    bool RunFileDialog(QWidget *Parent, TFileDialog &Dialog) override;
    TSaveChangesAnswer AskSaveChanges(QWidget *Parent, const QString &Caption) override;
    bool AskYesNo(QWidget *Parent, const QString &Question) override;
};

class TCollectingErrorSink : public TErrorSink
{
  public:
    std::vector<std::string> Messages;
    void ShowError(const std::string &Text) override { Messages.push_back(Text); }
};

class AppTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new editor window made by the frame's New command.
    TEditorForm *NewWindow();
    // A window holding Path, opened through the frame's Open command (errors reported).
    TEditorForm *OpenWindow(const std::filesystem::path &Path);
    // Replaces the window's text (not through typing: the document stays unmodified).
    static void SetText(TEditorForm *Form, const std::vector<std::string> &Lines);
    static std::vector<std::string> TextOf(TEditorForm *Form);
    // Gives the keyboard focus to Widget inside the active frame.
    void Focus(QWidget *Widget);
    std::vector<QString> MenuBarTitles() const;

    TMainForm *Frame = nullptr;
    TAnsweringDialogs Dialogs;
    TCollectingErrorSink Errors;
    TestSupport::TTempDir Temp;
};
