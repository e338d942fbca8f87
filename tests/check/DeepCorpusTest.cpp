// The deep check on the game's own files and on a large mod over them: the game loads
// both, so no errors; the two slips of the retail files the game tolerates are warnings
// at their lines; a mod's file identical to the game's adds nothing.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using TestSupport::RunCli;
using TestSupport::TCliResult;
namespace fs = std::filesystem;

std::vector<std::string> LinesWith(const std::string &Text, const std::string &Part)
{
    std::vector<std::string> Found;
    std::istringstream Stream(Text);
    for (std::string Line; std::getline(Stream, Line);)
        if (Line.find(Part) != std::string::npos)
            Found.push_back(Line);
    return Found;
}

TEST(DeepCorpus, TheGameAndTheModOverItHaveNoErrors)
{
    TESVOR_REQUIRE_CORPUS();
    const std::string Game = (TestSupport::CorpusDir() / "zerohour").string();
    const std::string Mod = (TestSupport::CorpusDir() / "rotr").string();

    const TCliResult Retail = RunCli({"check", Game});
    EXPECT_EQ(Retail.ExitCode, 0) << Retail.Err;
    EXPECT_EQ(LinesWith(Retail.Out, ": error: "), std::vector<std::string>{});
    EXPECT_EQ(Retail.Err.rfind("0 errors, ", 0), 0u) << Retail.Err;
    // "FX = FINAL ..." in an InstantDeathBehavior: every word names an FXList.
    EXPECT_EQ(LinesWith(Retail.Out, "'FINAL'"),
              (std::vector<std::string>{
                  Game + "/Data/INI/Object/WeaponObjects.ini:5838:27: warning: no FXList named 'FINAL' is defined "
                         "[unresolved-reference]",
                  Game + "/Data/INI/Object/WeaponObjects.ini:5850:26: warning: no FXList named 'FINAL' is defined "
                         "[unresolved-reference]"}));
    EXPECT_EQ(LinesWith(Retail.Out, "ScudMissleLauncherSmoke"),
              std::vector<std::string>{Game + "/Data/INI/ParticleSystem.ini:60419:31: warning: no ParticleSystem "
                                              "named 'ScudMissleLauncherSmoke' is defined [unresolved-reference]"});

    const TCliResult Over = RunCli({"check", "--base", Game, Mod});
    EXPECT_EQ(Over.ExitCode, 0) << Over.Err;
    EXPECT_EQ(LinesWith(Over.Out, ": error: "), std::vector<std::string>{});
    EXPECT_EQ(Over.Err.rfind("0 errors, ", 0), 0u) << Over.Err;
    // Only the mod's files speak.
    std::istringstream Lines(Over.Out);
    for (std::string Line; std::getline(Lines, Line);)
        EXPECT_EQ(Line.rfind(Mod + "/", 0), 0u) << Line;
}

TEST(DeepCorpus, AModFileIdenticalToTheGamesIsClean)
{
    TESVOR_REQUIRE_CORPUS();
    const fs::path Game = TestSupport::CorpusDir() / "zerohour";
    TestSupport::TTempDir Dir;
    for (const char *File : {"Data/INI/Object/AmericaAir.ini", "Data/INI/Weapon.ini", "Data/INI/Armor.ini"})
    {
        fs::create_directories((Dir / "mod" / File).parent_path());
        fs::copy_file(Game / File, Dir / "mod" / File, fs::copy_options::overwrite_existing);
    }
    const TCliResult Result = RunCli({"check", "--base", Game.string(), (Dir / "mod").string()});
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Out, "");
    EXPECT_EQ(Result.Err, "0 errors, 0 warnings, 0 notes in 3 files\n");
}

} // namespace
