// The deep check on the game's own files and on a large mod over them: the game loads
// both, so no errors; the two slips of the retail files the game tolerates are warnings
// at their lines; a mod's file identical to the game's adds nothing.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Typical slips injected into a game file that a mod replaces: each one finding at its
// line, and nothing else.
TEST(DeepCorpus, FaultsInjectedIntoAGameFileAreFoundAtTheirLines)
{
    TESVOR_REQUIRE_CORPUS();
    const fs::path Game = TestSupport::CorpusDir() / "zerohour";
    const std::string Relative = "Data/INI/Object/AmericaAir.ini";
    std::vector<std::string> Lines;
    {
        std::istringstream Stream(TestSupport::ReadFileBytes(Game / Relative));
        for (std::string Line; std::getline(Stream, Line);)
            Lines.push_back(Line);
    }
    // Replaces the first line holding Part (after line From) by Text; returns its number.
    const auto Inject = [&Lines](const std::string &Part, const std::string &Text, std::size_t From = 0) {
        for (std::size_t Index = From; Index < Lines.size(); ++Index)
            if (Lines[Index].find(Part) != std::string::npos)
            {
                Lines[Index] = Text + "\r";
                return std::to_string(Index + 1);
            }
        ADD_FAILURE() << Part;
        return std::string();
    };
    std::vector<std::string> Expected;
    const std::string Path = "/mod/" + Relative + ":";
    Expected.push_back(
        Path +
        Inject("Weapon              = PRIMARY   SpectreHowitzerGun", "    Weapon = PRIMARY SpectreHowitzerGunn") +
        ":22: warning: no Weapon named 'SpectreHowitzerGunn' is defined (did you mean "
        "'SpectreHowitzerGun'?) [unresolved-reference]");
    Expected.push_back(Path + Inject("KindOf = PRELOAD CAN_ATTACK", "  KindOf = PRELOAD CAN_ATACK VEHICLE") +
                       ":20: error: flags: 'CAN_ATACK' is not a flag of KindOfMaskType (did you mean 'CAN_ATTACK'?) "
                       "[bad-value]");
    Expected.push_back(Path +
                       Inject("Locomotor = SET_NORMAL SpectreGunshipOrbitLocomotor",
                              "  Locomotor = SET_NORMAL SpectreGunshipOrbitLocomotr") +
                       ":26: error: no Locomotor named 'SpectreGunshipOrbitLocomotr' is defined (did you mean "
                       "'SpectreGunshipOrbitLocomotor'?) [unresolved-reference]");
    Expected.push_back(Path + Inject("TriggeredBy", "    TriggeredBy = Upgrade_AmericaCountermeasure") +
                       ":19: error: no Upgrade named 'Upgrade_AmericaCountermeasure' is defined (did you mean "
                       "'Upgrade_AmericaCountermeasures'?) [unresolved-reference]");
    Expected.push_back(Path + Inject("BuildCost", "  BuildCost = $1400") +
                       ":15: error: int: expected a whole number, "
                       "found '$1400' [bad-value]");
    Expected.push_back(Path + Inject("Behavior", "  Behavior = SlowDeathBehaviorr ModuleTag_Injected", 700) +
                       ":14: error: unknown module class 'SlowDeathBehaviorr' (did you mean 'SlowDeathBehavior'?) "
                       "[unknown-module]");
    std::sort(Expected.begin(), Expected.end(), [](const std::string &A, const std::string &B) {
        return std::stoi(A.substr(A.find(".ini:") + 5)) < std::stoi(B.substr(B.find(".ini:") + 5));
    });

    TestSupport::TTempDir Dir;
    fs::create_directories((Dir / "mod" / Relative).parent_path());
    std::string Bytes;
    for (const std::string &Line : Lines)
        Bytes.append(Line).append("\n");
    TestSupport::WriteFileBytes(Dir / "mod" / Relative, Bytes);
    const TCliResult Result = RunCli({"check", "--base", Game.string(), (Dir / "mod").string()});
    std::string Out;
    for (const std::string &Line : Expected)
        Out.append(Dir.Path().string()).append(Line).append("\n");
    EXPECT_EQ(Result.Out, Out);
    EXPECT_EQ(Result.ExitCode, 1);
}

} // namespace
