// The INI files a command line names: folders walked for *.ini in any case, files taken
// as given, paths shown as given, and each file on disk listed once.

#include "check/IniFileList.h"
#include "TestSupport.h"
#include "FilesWithSeveralNames.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;
namespace fs = std::filesystem;

// The result comes in byte order of the paths, not in the order of the arguments: /missing is
// named third and stands first, and /mod/Data sorts before /mod/b.ini because capitals precede
// small letters.
TEST(IniFileList, FindsIniFilesInAnyCaseAndShowsPathsAsGiven)
{
    TTempDir Dir;
    fs::create_directories(Dir / "mod/Data/INI/Object");
    // The file called just "ini" has no extension and must be passed over, like readme.txt.
    for (const char *Name : {"mod/b.ini", "mod/Data/INI/Object/a.INI", "mod/Data/INI/c.Ini", "mod/readme.txt",
                             "mod/Data/INI/Object/ini", "other.txt"})
        WriteFileBytes(Dir / Name, "");
    // A folder whose name ends in .ini must not be taken for a file.
    fs::create_directory(Dir / "mod/folder.ini");
    // Following this link would list the files under Data a second time, below mod/link.
    fs::create_directory_symlink(Dir / "mod/Data", Dir / "mod/link");
    fs::create_symlink(Dir / "mod/b.ini", Dir / "mod/linked.ini");

    const std::string Root = Dir.Path().string();
    const std::vector<TIniFile> Files =
        CollectIniFiles({Root + "/mod/", Root + "/other.txt", Root + "/missing", Root + "/mod/b.ini"});
    std::vector<std::string> Shown;
    std::vector<std::string> Problems;
    for (const TIniFile &File : Files)
    {
        // Cutting off Root relies on paths being shown as given; a path made canonical could start
        // differently.
        Shown.push_back(File.Path.substr(Root.size()));
        Problems.push_back(File.Problem);
    }
    // Folders join without a doubled slash; symbolic links inside folders are skipped;
    // a file given by name is taken whatever its extension; the same path appears once.
    EXPECT_EQ(Shown, (std::vector<std::string>{"/missing", "/mod/Data/INI/Object/a.INI", "/mod/Data/INI/c.Ini",
                                               "/mod/b.ini", "/other.txt"}));
    // A path that does not exist keeps its place in the list and carries the reason, so the other
    // files can still be checked.
    EXPECT_EQ(Problems, (std::vector<std::string>{"no such file or folder", "", "", "", ""}));
    EXPECT_EQ(CollectIniFiles({Root + "/mod"})[0].Path, Root + "/mod/Data/INI/Object/a.INI");
}

// Where two names lead to one file, these cases keep the name that sorts first in bytes:
// /mod/./a.ini wins over /mod/a.ini because '.' comes before 'a'.
TEST(IniFileList, AFileNamedTwiceIsListedOnce)
{
    TTempDir Dir;
    // As the cases use them, hard.ini is a second name of mod/a.ini, and soft.ini links to
    // mod/sub/b.ini.
    WriteFilesWithSeveralNames(Dir);
    const std::string Root = Dir.Path().string();
    struct TCase
    {
        const char *Name;
        std::vector<std::string> Paths;
        std::vector<std::string> Shown; // below Root
    };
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
}

} // namespace
