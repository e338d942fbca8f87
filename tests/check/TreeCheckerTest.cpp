// Checking trees of files: which files, duplicate definitions across them, the message
// lines, and the same result on any number of threads.

#include "CheckTestSupport.h"
#include "IniFileList.h"
#include "TTreeChecker.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;
namespace fs = std::filesystem;

// Builds small trees in temporary folders, lists them with CollectIniFiles and compares the list,
// or the message text that TTreeChecker::Run and FormatMessages give for it, with exact expected
// strings. The list order decides which definition counts as the earlier one, so a change in
// sorting shows up in the messages too. Most tests share the three block types of this table,
// built on first use and kept until the process ends; the thread test uses the shipped table and a
// corpus of real files instead.
const TBlockTable &SmallTable()
{
    static const TBlockTable Table =
        CheckTest::TableFromText("block Object named\nblock Weapon named\nblock GameData unnamed\n");
    return Table;
}

// FormatMessages appends the lines of one file to Out, so going through the indexes in report
// order makes the result depend on the order of files as well as on the wording. A run without
// messages gives an empty string.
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
    // Two names are traps: "ini" has no extension at all, and "readme.txt" has the wrong one.
    // Neither may be picked up by walking the folder.
    for (const char *Name : {"mod/b.ini", "mod/Data/INI/Object/a.INI", "mod/Data/INI/c.Ini", "mod/readme.txt",
                             "mod/Data/INI/Object/ini", "other.txt"})
        WriteFileBytes(Dir / Name, "");
    // A folder whose name ends in .ini must not be listed as a file.
    fs::create_directory(Dir / "mod/folder.ini");
    // Following this link would list a.INI and c.Ini a second time below mod/link.
    fs::create_directory_symlink(Dir / "mod/Data", Dir / "mod/link");
    fs::create_symlink(Dir / "mod/b.ini", Dir / "mod/linked.ini");

    const std::string Root = Dir.Path().string();
    // The four inputs are a folder with a trailing slash, a file with another extension, a path
    // that does not exist, and a file that the folder walk finds as well.
    const std::vector<TIniFile> Files =
        CollectIniFiles({Root + "/mod/", Root + "/other.txt", Root + "/missing", Root + "/mod/b.ini"});
    std::vector<std::string> Shown;
    std::vector<std::string> Problems;
    for (const TIniFile &File : Files)
    {
        // Cutting off Root leaves paths that do not depend on the name of the temporary folder.
        // The order left is by bytes, so "Data" comes before "b.ini" because capitals sort first.
        Shown.push_back(File.Path.substr(Root.size()));
        Problems.push_back(File.Problem);
    }
    // Folders join without a doubled slash; symbolic links inside folders are skipped;
    // a file given by name is taken whatever its extension; the same path appears once.
    EXPECT_EQ(Shown, (std::vector<std::string>{"/missing", "/mod/Data/INI/Object/a.INI", "/mod/Data/INI/c.Ini",
                                               "/mod/b.ini", "/other.txt"}));
    // A path that does not exist keeps its place in the list and carries its reason in Problem,
    // which the checker later prints as an error.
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
    // Without read permission the open fails for an ordinary user, although listing the folder
    // still finds the file.
    fs::permissions(Dir / "b.ini", fs::perms::none);
    WriteFileBytes(Dir / "c.ini", "End\n");
    const TTreeChecker Checker(SmallTable());
    std::vector<TIniFile> Files = CollectIniFiles({Dir.Path().string(), (Dir / "gone.ini").string()});
    const TTreeReport Report = Checker.Run(Files);
    const std::string Root = Dir.Path().string();
    // Root can open the file despite its mode. Its text is valid, so the expected output then has
    // no line for b.ini.
    const bool RootReadsAll = ::geteuid() == 0;
    EXPECT_EQ(AllMessages(Checker, Report),
              Root + "/a.ini:1:1: error: 'Object A' is not closed by End before the end of the file\n" +
                  (RootReadsAll ? std::string() : Root + "/b.ini:1:1: error: cannot open the file\n") + Root +
                  "/c.ini:1:1: error: End with no open block\n" + Root +
                  "/gone.ini:1:1: error: no such file or folder\n");
    // A failed EXPECT does not leave the test, so the permissions are given back even when the
    // messages differ.
    fs::permissions(Dir / "b.ini", fs::perms::owner_all);
}

TEST(IniFileList, AFileNamedTwiceIsListedOnce)
{
    TTempDir Dir;
    fs::create_directories(Dir / "mod/sub");
    WriteFileBytes(Dir / "mod/a.ini", "Object Tank\nEnd\n");
    WriteFileBytes(Dir / "mod/sub/b.ini", "Object Jeep\nEnd\n");
    // Both links lead to data that is also reachable below mod, the hard link as a second name of
    // the same file and the symbolic link through its target.
    fs::create_hard_link(Dir / "mod/a.ini", Dir / "hard.ini");
    fs::create_symlink(Dir / "mod/sub/b.ini", Dir / "soft.ini");
    const std::string Root = Dir.Path().string();
    struct TCase
    {
        const char *Name;
        std::vector<std::string> Paths;
        std::vector<std::string> Shown; // below Root
    };
    // Where several paths lead to one file, the path that sorts first by bytes stays:
    // "/mod/./a.ini" beats "/mod/a.ini" because '.' sorts before 'a', and "/hard.ini" beats
    // "/mod/a.ini".
    const std::vector<TCase> Cases = {
        {"file and ./file", {Root + "/mod/a.ini", Root + "/mod/./a.ini"}, {"/mod/./a.ini"}},
        {"folder and a file inside it",
         {Root + "/mod/sub/../sub/b.ini", Root + "/mod"},
         {"/mod/a.ini", "/mod/sub/../sub/b.ini"}},
        {"folder given twice", {Root + "/mod", Root + "/mod/"}, {"/mod/a.ini", "/mod/sub/b.ini"}},
        {"hard link", {Root + "/mod/a.ini", Root + "/hard.ini"}, {"/hard.ini"}},
        {"symbolic link given by name", {Root + "/soft.ini", Root + "/mod/sub"}, {"/mod/sub/b.ini"}},
        {"different files stay", {Root + "/mod/a.ini", Root + "/soft.ini"}, {"/mod/a.ini", "/soft.ini"}},
        {"folder under two names", {Root + "/mod", Root + "/mod/sub/.."}, {"/mod/a.ini", "/mod/sub/../sub/b.ini"}},
        {"hard links met in folders stay: the game reads both paths",
         {Root},
         {"/hard.ini", "/mod/a.ini", "/mod/sub/b.ini"}},
    };
    for (const TCase &Case : Cases)
    {
        std::vector<std::string> Shown;
        for (const TIniFile &File : CollectIniFiles(Case.Paths))
            Shown.push_back(File.Path.substr(Root.size()));
        EXPECT_EQ(Shown, Case.Shown) << Case.Name;
    }

    // Each definition is then one definition, not a redefinition of itself.
    const TTreeChecker Checker(SmallTable());
    // Three arguments lead to two files. Listing a.ini again as hard.ini would make Object Tank
    // warn about itself.
    const TTreeReport Report = Checker.Run(CollectIniFiles({Root + "/mod", Root + "/hard.ini", Root + "/soft.ini"}));
    EXPECT_EQ(AllMessages(Checker, Report), "");
    EXPECT_EQ(Report.Files.size(), 2u);
}

TEST(TreeChecker, AFileSwappedForAFifoIsRefusedAtOnce)
{
    // The file was listed as a regular file; by the time it is read it is a FIFO.
    TTempDir Dir;
    // The list is made by hand with an empty Problem, so the checker first learns what the path is
    // when it opens it. A plain blocking open of a FIFO for reading waits until a writer comes.
    const std::string Fifo = (Dir / "a.ini").string();
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    WriteFileBytes(Dir / "b.ini", "Object B\nEnd\n");
    const TTreeChecker Checker(SmallTable());
    ::alarm(20); // a read that waits for a writer ends the run instead of hanging it
    const TTreeReport Report = Checker.Run({TIniFile{Fifo, {}}, TIniFile{(Dir / "b.ini").string(), {}}});
    ::alarm(0);
    EXPECT_EQ(AllMessages(Checker, Report), Fifo + ":1:1: error: cannot open the file: not a regular file\n");
    // The refused file does not stop the run: Object B of the next file is still recorded.
    EXPECT_EQ(Report.Files[1].Definitions.size(), 1u);
}

TEST(TreeChecker, MessagesPrintControlBytesOfNamesEscaped)
{
    TTempDir Dir;
    // Printed raw, the newline would start a line that looks like a message of its own, and the
    // escape byte would reach the terminal as a control sequence.
    const std::string Forged = "x.ini:1:1: error: forged\n\x1b[2J\\";
    fs::create_directory(Dir / Forged);
    WriteFileBytes(Dir / Forged / "a.ini", "Object Tank\nEnd\nObjcet\x7f\n");
    WriteFileBytes(Dir / "b\tc.ini", "Object tank\nEnd\n");
    const TTreeChecker Checker(SmallTable());
    const TTreeReport Report = Checker.Run(CollectIniFiles({Dir.Path().string()}));
    // The newline becomes the two characters \n, the escape byte becomes \x1b, and a real
    // backslash is doubled so that it can't be taken for the start of an escape.
    const std::string Shown = Dir.Path().string() + "/x.ini:1:1: error: forged\\n\\x1b[2J\\\\/a.ini";
    const std::string Other = Dir.Path().string() + "/b\\tc.ini";
    EXPECT_EQ(AllMessages(Checker, Report), Other + ":1:1: warning: Object 'tank' is defined again at " + Shown +
                                                ":1\n" + Shown +
                                                ":1:1: warning: Object 'Tank' overrides the definition at " + Other +
                                                ":1\n" + Shown + ":3:1: error: 'Objcet\\x7f' is not a block keyword\n");
}

TEST(TreeChecker, ThreadsDoNotChangeTheResult)
{
    TESVOR_REQUIRE_CORPUS();
    const std::vector<TIniFile> Files = CollectIniFiles({TestSupport::CorpusDir().string()});
    ASSERT_GT(Files.size(), 600u);
    const TTreeChecker Checker(CheckTest::ShippedTable());
    const TTreeReport Serial = Checker.Run(Files, 1);
    const std::string Expected = AllMessages(Checker, Serial);
    // Warnings about redefinitions join facts from several places, so without any of them the
    // comparison below would prove little about merging the workers' results.
    EXPECT_GT(Serial.WarningCount(), 0) << "the corpus has redefinitions";
    // More workers than cores, so that files finish out of order.
    const TTreeReport Parallel = Checker.Run(Files, 5);
    EXPECT_EQ(AllMessages(Checker, Parallel), Expected);
    // The loop below indexes both reports, so unequal sizes have to end the test here.
    ASSERT_EQ(Parallel.Files.size(), Serial.Files.size());
    // Definition counts also cover files that have no messages and so leave no trace in the
    // compared text.
    for (std::size_t File = 0; File < Files.size(); ++File)
        EXPECT_EQ(Parallel.Files[File].Definitions.size(), Serial.Files[File].Definitions.size());
}

} // namespace
