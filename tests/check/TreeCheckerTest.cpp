// Checking trees of files: which files, duplicate definitions across them, the message
// lines, and the same result on any number of threads.

#include "CheckTestSupport.h"
#include "IniFileList.h"
#include "TTreeChecker.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{

using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;
namespace fs = std::filesystem;

const TBlockTable &SmallTable()
{
    static const TBlockTable Table =
        CheckTest::TableFromText("block Object named\nblock Weapon named\nblock GameData unnamed\n");
    return Table;
}

std::string AllMessages(const TTreeChecker &Checker, const TTreeReport &Report)
{
    std::string Out;
    for (std::size_t File = 0; File < Report.Files.size(); ++File)
        Checker.FormatMessages(Report, File, Out);
    return Out;
}

TEST(IniFileList, FindsIniFilesInAnyCaseAndShowsPathsAsGiven)
{
    TTempDir Dir;
    fs::create_directories(Dir / "mod/Data/INI/Object");
    for (const char *Name : {"mod/b.ini", "mod/Data/INI/Object/a.INI", "mod/Data/INI/c.Ini", "mod/readme.txt",
                             "mod/Data/INI/Object/ini", "other.txt"})
        WriteFileBytes(Dir / Name, "");
    fs::create_directory(Dir / "mod/folder.ini");
    fs::create_directory_symlink(Dir / "mod/Data", Dir / "mod/link");
    fs::create_symlink(Dir / "mod/b.ini", Dir / "mod/linked.ini");

    const std::string Root = Dir.Path().string();
    const std::vector<TIniFile> Files =
        CollectIniFiles({Root + "/mod/", Root + "/other.txt", Root + "/missing", Root + "/mod/b.ini"});
    std::vector<std::string> Shown;
    std::vector<std::string> Problems;
    for (const TIniFile &File : Files)
    {
        Shown.push_back(File.Path.substr(Root.size()));
        Problems.push_back(File.Problem);
    }
    // Folders join without a doubled slash; symbolic links inside folders are skipped;
    // a file given by name is taken whatever its extension; the same path appears once.
    EXPECT_EQ(Shown, (std::vector<std::string>{"/missing", "/mod/Data/INI/Object/a.INI", "/mod/Data/INI/c.Ini",
                                               "/mod/b.ini", "/other.txt"}));
    EXPECT_EQ(Problems, (std::vector<std::string>{"no such file or folder", "", "", "", ""}));
    EXPECT_EQ(CollectIniFiles({Root + "/mod"})[0].Path, Root + "/mod/Data/INI/Object/a.INI");
}

TEST(TreeChecker, WarnsAboutEachRedefinitionWithoutCase)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "a.ini", "Object Tank\nEnd\nWeapon Tank\nEnd\nGameData\nEnd\n");
    WriteFileBytes(Dir / "b.ini", "object TANK\nEnd\nObject Tank2\nEnd\nGameData\nEnd\n"
                                  "Object tank\nEnd\nObjcet X\nEnd\n");
    const TTreeChecker Checker(SmallTable());
    const TTreeReport Report = Checker.Run(CollectIniFiles({Dir.Path().string()}));
    const std::string A = (Dir / "a.ini").string();
    const std::string B = (Dir / "b.ini").string();
    // Types keep their names apart; blocks without a name are never duplicates; each
    // later definition names the one it overrides, the first names the next.
    EXPECT_EQ(AllMessages(Checker, Report), A + ":1:1: warning: Object 'Tank' is defined again at " + B + ":1\n" + B +
                                                ":1:1: warning: Object 'TANK' overrides the definition at " + A +
                                                ":1\n" + B +
                                                ":7:1: warning: Object 'tank' overrides the definition at " + B +
                                                ":1\n" + B + ":9:1: error: 'Objcet' is not a block keyword\n");
    EXPECT_EQ(Report.ErrorCount(), 1);
    EXPECT_EQ(Report.WarningCount(), 3);
}

TEST(TreeChecker, UnreadableFilesAreErrorsAndTheRestIsChecked)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "a.ini", "Object A\n");
    WriteFileBytes(Dir / "b.ini", "Object B\nEnd\n");
    fs::permissions(Dir / "b.ini", fs::perms::none);
    WriteFileBytes(Dir / "c.ini", "End\n");
    const TTreeChecker Checker(SmallTable());
    std::vector<TIniFile> Files = CollectIniFiles({Dir.Path().string(), (Dir / "gone.ini").string()});
    const TTreeReport Report = Checker.Run(Files);
    const std::string Root = Dir.Path().string();
    const bool RootReadsAll = ::geteuid() == 0;
    EXPECT_EQ(AllMessages(Checker, Report),
              Root + "/a.ini:1:1: error: 'Object A' is not closed by End before the end of the file\n" +
                  (RootReadsAll ? std::string() : Root + "/b.ini:1:1: error: cannot open the file\n") + Root +
                  "/c.ini:1:1: error: End with no open block\n" + Root +
                  "/gone.ini:1:1: error: no such file or folder\n");
    fs::permissions(Dir / "b.ini", fs::perms::owner_all);
}

TEST(TreeChecker, ThreadsDoNotChangeTheResult)
{
    TESVOR_REQUIRE_CORPUS();
    const std::vector<TIniFile> Files = CollectIniFiles({TestSupport::CorpusDir().string()});
    ASSERT_GT(Files.size(), 600u);
    const TTreeChecker Checker(CheckTest::ShippedTable());
    const TTreeReport Serial = Checker.Run(Files, 1);
    const std::string Expected = AllMessages(Checker, Serial);
    EXPECT_GT(Serial.WarningCount(), 0) << "the corpus has redefinitions";
    // More workers than cores, so that files finish out of order.
    const TTreeReport Parallel = Checker.Run(Files, 5);
    EXPECT_EQ(AllMessages(Checker, Parallel), Expected);
    ASSERT_EQ(Parallel.Files.size(), Serial.Files.size());
    for (std::size_t File = 0; File < Files.size(); ++File)
        EXPECT_EQ(Parallel.Files[File].Definitions.size(), Serial.Files[File].Definitions.size());
}

} // namespace
