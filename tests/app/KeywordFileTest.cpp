// The keyword file beside the executable, read by every new editor window.

#include "AppFixture.h"

#include "highlight/KeywordFile.h"
#include "highlight/TGeneralHighlighter.h"

#include <sys/resource.h>

#include <filesystem>

namespace
{

std::vector<std::string> KeywordsOf(TEditorForm *Form)
{
    std::vector<std::string> Words;
    const TStringList &List = Form->GeneralHighlighter1().GetKeyWords();
    for (int I = 0; I < List.GetCount(); ++I)
        Words.emplace_back(List.Get(I));
    return Words;
}

// Writes Highlight.dat beside the test executable for the test's lifetime.
class KeywordFileTest : public AppTest
{
  protected:
    const std::string Path = KeywordFileBesideExecutable();
    void Write(const std::string &Content) { TestSupport::WriteFileBytes(Path, Content); }
    void TearDown() override
    {
        std::filesystem::remove(Path);
        AppTest::TearDown();
    }
};

TEST_F(KeywordFileTest, EachNewWindowReadsTheFileAsItIsThen)
{
    ASSERT_FALSE(Path.empty());
    std::filesystem::remove(Path);
    TEditorForm *Builtin = NewWindow();
    EXPECT_EQ(KeywordsOf(Builtin), (std::vector<std::string>{"END", "OBJECT", "UPGRADE"}));

    Write("Weapon\r\nweapon\nWEAPON\r");
    TEditorForm *Before = NewWindow();
    Write("Armor\nEnd");
    TEditorForm *After = NewWindow();
    EXPECT_EQ(KeywordsOf(Before), std::vector<std::string>{"Weapon"});
    EXPECT_EQ(KeywordsOf(After), (std::vector<std::string>{"Armor", "End"}));
    EXPECT_TRUE(Errors.Messages.empty());
    EXPECT_EQ(Frame->StatusPanelText(2), "Insert");
}

// A keyword file that exists but cannot be opened: the error is reported, the window
// opens with the built-in keywords, and it still starts in insert mode and says so.
TEST_F(KeywordFileTest, UnreadableFileIsReportedAndTheWindowStartsInInsertMode)
{
    Write("Weapon\n");
    TEditorForm *First = NewWindow();
    First->EditControl().ExecuteCommand(ecToggleMode);
    ASSERT_EQ(Frame->StatusPanelText(2), "Overwrite");

    // No descriptor left: opening the keyword file fails.
    rlimit Saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &Saved), 0);
    rlimit Exhausted = Saved;
    Exhausted.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &Exhausted), 0);
    TEditorForm *Second = NewWindow();
    setrlimit(RLIMIT_NOFILE, &Saved);

    EXPECT_EQ(Errors.Messages, std::vector<std::string>{"Cannot open file " + Path + "."});
    EXPECT_EQ(KeywordsOf(Second), (std::vector<std::string>{"END", "OBJECT", "UPGRADE"}));
    EXPECT_TRUE(Second->GetInsertMode());
    EXPECT_EQ(Frame->StatusPanelText(2), "Insert");
    Second->EditControl().ExecuteCommand(ecToggleMode);
    EXPECT_EQ(Frame->StatusPanelText(2), "Overwrite");
}

} // namespace
