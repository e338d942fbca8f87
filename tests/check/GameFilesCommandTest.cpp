// tesvor-cli check with --base and --game-files: a mod checked over the game's archive,
// where a file at the same game path replaces the game's and the game's reading order
// decides which definition comes second; bases and tables it cannot use end the command
// with status 2 and the reason.

#include "BigArchiveWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using TestSupport::RunCli;
using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;
namespace fs = std::filesystem;

TEST(GameFilesCommand, ChecksAModOverTheGamesArchiveInTheGamesOrder)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "INIZH.big",
                   CheckTest::BigArchiveBytes(
                       {{"Data\\INI\\Weapon.ini", "Weapon Gun\r\n  PrimaryDamage = 10.0\r\nEnd\r\n"},
                        {"Data\\INI\\Object\\Guns.ini", "Weapon Cannon\r\n  PrimaryDamage = 10.0\r\nEnd\r\n"}}));
    fs::create_directories(Dir / "mod/Data/INI/Object");
    fs::create_directories(Dir / "mod/Data/INI/Default");
    // Replaces the archive's Weapon.ini: Gun is defined once as the game reads it.
    WriteFileBytes(Dir / "mod/Data/INI/Weapon.ini", "Weapon Gun\n  PrimaryDamage = 20.0\nEnd\n");
    // Read after the archive's Object/Guns.ini: this Cannon is the second one.
    WriteFileBytes(Dir / "mod/Data/INI/Object/More.ini", "Weapon Cannon\n  PrimaryDamage = 20.0\nEnd\n");
    WriteFileBytes(Dir / "mod/Data/INI/Default/ButtonSets.ini", "ButtonSet Foo\nEnd\n");
    const std::string Archive = (Dir / "INIZH.big").string();
    const std::string Mod = (Dir / "mod").string();

    const TestSupport::TCliResult Result = RunCli({"check", "--base", Archive, Mod});
    EXPECT_EQ(Result.Out, Mod + "/Data/INI/Object/More.ini:1:8: error: Weapon 'Cannon' is defined again (first at " +
                              Archive +
                              "/Data/INI/Object/Guns.ini:1); the game stops loading [duplicate-definition]\n" + Mod +
                              "/Data/INI/Default/ButtonSets.ini:1:1: note: not read by the game [not-read]\n");
    EXPECT_EQ(Result.Err, "1 errors, 0 warnings, 1 notes in 3 files\n");
    EXPECT_EQ(Result.ExitCode, 1);

    // Without the game, the mod alone has no second definition.
    const TestSupport::TCliResult Alone = RunCli({"check", Mod + "/Data/INI/Weapon.ini", Mod + "/Data/INI/Object"});
    EXPECT_EQ(Alone.Out, "");
    EXPECT_EQ(Alone.ExitCode, 0);
}

TEST(GameFilesCommand, RefusesBasesAndTablesItCannotUse)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "a.ini", "Weapon Gun\nEnd\n");
    WriteFileBytes(Dir / "spoilt.big", "BIGF");
    WriteFileBytes(Dir / "table.dat", "file Data\\INI\\Weapon.ini\nfiles Data\\INI\\Object\n");
    const std::string File = (Dir / "a.ini").string();
    struct TCase
    {
        std::vector<std::string> Args;
        std::string Err; // the start of standard error
    };
    const std::vector<TCase> Cases = {
        {{"check", "--base", (Dir / "missing").string(), File},
         "tesvor-cli check: " + (Dir / "missing").string() + ": no such file or folder\n"},
        {{"check", "--base", (Dir / "spoilt.big").string(), File},
         "tesvor-cli check: " + (Dir / "spoilt.big").string() + ": too short for a BIGF archive (4 bytes)\n"},
        {{"check", "--base", File, File},
         "tesvor-cli check: " + File + ": not a folder holding Data/INI, a Data/INI folder or a .big archive\n"},
        {{"check", "--game-files", (Dir / "table.dat").string(), File},
         "tesvor-cli check: " + (Dir / "table.dat").string() + ":2: unknown rule 'files' (expected file or folder)\n"},
        {{"check", File, "--base"}, "tesvor-cli check: --base needs a value"},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Args[1] + " " + Case.Args[2]);
        const TestSupport::TCliResult Result = RunCli(Case.Args);
        EXPECT_EQ(Result.ExitCode, 2);
        EXPECT_EQ(Result.Err.substr(0, Case.Err.size()), Case.Err) << Result.Err;
        EXPECT_EQ(Result.Out, "");
    }
}

} // namespace
