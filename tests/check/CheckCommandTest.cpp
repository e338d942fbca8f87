// tesvor-cli check and defs end to end: output lines, summary, exit status, the block
// table beside the executable.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using TestSupport::RunCli;
using TestSupport::TCliResult;
using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;
namespace fs = std::filesystem;

// Runs Program (a copy of the tool) the way RunCli runs the built one.
TCliResult RunProgram(const fs::path &Program, std::vector<std::string> Args, const TTempDir &Dir)
{
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        const int OutFd = ::open((Dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int ErrFd = ::open((Dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(OutFd, 1);
        ::dup2(ErrFd, 2);
        std::string Path = Program.string();
        std::vector<char *> Argv{Path.data()};
        for (std::string &Arg : Args)
            Argv.push_back(Arg.data());
        Argv.push_back(nullptr);
        ::execv(Path.c_str(), Argv.data());
        ::_exit(127);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    TCliResult Result;
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    Result.Out = TestSupport::ReadFileBytes(Dir / "out");
    Result.Err = TestSupport::ReadFileBytes(Dir / "err");
    return Result;
}

TEST(CheckCommand, PrintsProblemsSortedAndTheSummary)
{
    TTempDir Dir;
    fs::create_directories(Dir / "mod/Object");
    // Lines end in CR LF, LF and a lone CR, the last one without a break: the line
    // numbers are those of the editor.
    WriteFileBytes(Dir / "mod/Object/b.ini", "Object Tank\r\n  Speed = 1\rEnd\nObjcet Jeep\r\n  Side = A\r\nEnd");
    WriteFileBytes(Dir / "mod/a.INI", "; first\nWeapon Gun\nEnd\nObject tank\nEnd\nEnd\n");
    WriteFileBytes(Dir / "mod/notes.txt", "End\n");
    const std::string Mod = (Dir / "mod").string();
    const TCliResult Result = RunCli({"check", Mod});
    EXPECT_EQ(Result.ExitCode, 1);
    // Files sort by path bytes: "Object/" before "a.INI".
    EXPECT_EQ(Result.Out, Mod + "/Object/b.ini:1:1: warning: Object 'Tank' is defined again at " + Mod + "/a.INI:4\n" +
                              Mod + "/Object/b.ini:4:1: error: 'Objcet' is not a block keyword\n" + Mod +
                              "/a.INI:4:1: warning: Object 'tank' overrides the definition at " + Mod +
                              "/Object/b.ini:1\n" + Mod + "/a.INI:6:1: error: End with no open block\n");
    EXPECT_EQ(Result.Err, "2 errors, 2 warnings in 2 files\n");
}

TEST(CheckCommand, ExitStatusAndUsage)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "ok.ini", "Object Tank\nEnd\n");
    const TCliResult Clean = RunCli({"check", (Dir / "ok.ini").string()});
    EXPECT_EQ(Clean.ExitCode, 0);
    EXPECT_EQ(Clean.Out, "");
    EXPECT_EQ(Clean.Err, "0 errors, 0 warnings in 1 files\n");

    const TCliResult Missing = RunCli({"check", (Dir / "ok.ini").string(), (Dir / "gone").string()});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_EQ(Missing.Out, (Dir / "gone").string() + ":1:1: error: no such file or folder\n");

    for (const std::vector<std::string> &Args : {std::vector<std::string>{"check"},
                                                 {"check", "--strict", (Dir / "ok.ini").string()},
                                                 {"defs"},
                                                 {"defs", (Dir / "ok.ini").string(), "--name"}})
    {
        const TCliResult Usage = RunCli(Args);
        EXPECT_EQ(Usage.ExitCode, 2) << Args.size();
        EXPECT_NE(Usage.Err.find("usage: tesvor-cli"), std::string::npos) << Usage.Err;
    }
}

TEST(CheckCommand, BlockTableBesideTheExecutableOrGiven)
{
    TTempDir Dir;
    const fs::path Program = Dir / "tesvor-cli";
    fs::copy_file(TESVOR_CLI_PATH, Program);
    WriteFileBytes(Dir / "a.ini", "Shipyard Dock\nEnd\n");
    for (const char *Command : {"check", "defs"})
    {
        const TCliResult NoTable = RunProgram(Program, {Command, (Dir / "a.ini").string()}, Dir);
        EXPECT_EQ(NoTable.ExitCode, 2);
        EXPECT_EQ(NoTable.Out, "");
        EXPECT_EQ(NoTable.Err, std::string("tesvor-cli ") + Command +
                                   ": block table Blocks.dat not found beside the executable (" +
                                   (Dir / "Blocks.dat").string() + ")\n");
    }

    // A block type added to the table needs no rebuild.
    WriteFileBytes(Dir / "Blocks.dat", "block Shipyard named\r\n");
    const TCliResult Extended = RunProgram(Program, {"check", (Dir / "a.ini").string()}, Dir);
    EXPECT_EQ(Extended.ExitCode, 0) << Extended.Out;
    EXPECT_EQ(RunProgram(Program, {"defs", (Dir / "a.ini").string()}, Dir).Out,
              (Dir / "a.ini").string() + ":1: Shipyard Dock\n");

    // --blocks wins over the file beside the executable; a bad table is no check result.
    WriteFileBytes(Dir / "bad.dat", "block Shipyard\n");
    const TCliResult Bad =
        RunProgram(Program, {"check", (Dir / "a.ini").string(), "--blocks", (Dir / "bad.dat").string()}, Dir);
    EXPECT_EQ(Bad.ExitCode, 2);
    EXPECT_EQ(Bad.Err,
              "tesvor-cli check: " + (Dir / "bad.dat").string() + ":1: expected: block KEYWORD named|unnamed|line\n");
}

TEST(CheckCommand, DefsListsDefinitionsAndFindsNamesWithoutCase)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "b.ini", "Object Caf\xe9 ; c\r\n  Behavior = X M\r\n  End\r\nEnd\r\nGameData\r\nEnd\r\n");
    WriteFileBytes(Dir / "a.ini", "Weapon CAF\xc9\nEnd\nObject Tank\n  Weapon = PRIMARY Gun\nEnd\n");
    const std::string Root = Dir.Path().string();
    const TCliResult All = RunCli({"defs", Root});
    EXPECT_EQ(All.ExitCode, 0) << All.Err;
    EXPECT_EQ(All.Out, Root + "/a.ini:1: Weapon CAF\xc9\n" + Root + "/a.ini:3: Object Tank\n" + Root +
                           "/b.ini:1: Object Caf\xe9\n" + Root + "/b.ini:5: GameData\n");

    const TCliResult ByName = RunCli({"defs", Root, "--name", "caf\xe9"});
    EXPECT_EQ(ByName.ExitCode, 0);
    EXPECT_EQ(ByName.Out, Root + "/a.ini:1: Weapon CAF\xc9\n" + Root + "/b.ini:1: Object Caf\xe9\n");

    const TCliResult None = RunCli({"defs", Root, "--name", "Gun"});
    EXPECT_EQ(None.ExitCode, 1) << "a field is no definition";
    EXPECT_EQ(None.Out, "");

    const TCliResult Unreadable = RunCli({"defs", (Dir / "gone.ini").string(), (Dir / "a.ini").string()});
    EXPECT_EQ(Unreadable.ExitCode, 1);
    EXPECT_EQ(Unreadable.Out, Root + "/a.ini:1: Weapon CAF\xc9\n" + Root + "/a.ini:3: Object Tank\n");
    EXPECT_EQ(Unreadable.Err, Root + "/gone.ini:1:1: error: no such file or folder\n");
}

} // namespace
