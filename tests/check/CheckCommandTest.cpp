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

TEST(CheckCommand, PrintsProblemsWithCodesAndTheSummary)
{
    TTempDir Dir;
    fs::create_directories(Dir / "mod/Object");
    // Lines end in CR LF and LF, the last one without a break.
    WriteFileBytes(Dir / "mod/Object/b.ini", "Object Tank\r\n  BuildCost = 1\r\nEnd\nObjcet Jeep\r\n  Side = A\r\nEnd");
    // Names keep their case: 'tank' is another object than 'Tank'; the second 'Tank' is one again.
    WriteFileBytes(Dir / "mod/a.INI", "; first\nWeapon Gun\nEnd\nObject tank\nEnd\nObject Tank\nEnd\nEnd\n");
    WriteFileBytes(Dir / "mod/notes.txt", "End\n");
    const std::string Mod = (Dir / "mod").string();
    const TCliResult Result = RunCli({"check", Mod});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, Mod +
                              "/Object/b.ini:4:1: error: 'Objcet' is not a block keyword (did you mean 'Object'?) "
                              "[unknown-block]\n" +
                              Mod + "/a.INI:6:8: warning: Object 'Tank' is defined again (first at " + Mod +
                              "/Object/b.ini:1); the game reads the second into the first [duplicate-definition]\n" +
                              Mod + "/a.INI:8:1: error: End with no open block [stray-end]\n");
    EXPECT_EQ(Result.Err, "2 errors, 1 warnings, 0 notes in 2 files\n");

    // The same as one JSON array, with the end column of each finding.
    const TCliResult Json = RunCli({"check", "--json", Mod});
    EXPECT_EQ(Json.ExitCode, 1);
    EXPECT_EQ(Json.Out, "[\n{\"file\":\"" + Mod +
                            "/Object/b.ini\",\"line\":4,\"column\":1,\"endColumn\":7,\"severity\":\"error\",\"code\":"
                            "\"unknown-block\",\"message\":\"'Objcet' is not a block keyword (did you mean "
                            "'Object'?)\"},\n{\"file\":\"" +
                            Mod +
                            "/a.INI\",\"line\":6,\"column\":8,\"endColumn\":12,\"severity\":\"warning\",\"code\":"
                            "\"duplicate-definition\",\"message\":\"Object 'Tank' is defined again (first at " +
                            Mod + "/Object/b.ini:1); the game reads the second into the first\"},\n{\"file\":\"" + Mod +
                            "/a.INI\",\"line\":8,\"column\":1,\"endColumn\":4,\"severity\":\"error\",\"code\":"
                            "\"stray-end\",\"message\":\"End with no open block\"}\n]\n");
}

TEST(CheckCommand, FailOnAndTheDisableComment)
{
    TTempDir Dir;
    // A warning only: an undefined weapon leaves the object unarmed.
    WriteFileBytes(Dir / "a.ini", "Object Tank\n  WeaponSet\n    Weapon = PRIMARY Gun\n  End\nEnd\n");
    const std::string File = (Dir / "a.ini").string();
    const struct
    {
        std::vector<std::string> Args;
        int ExitCode;
    } Cases[] = {
        {{"check", File}, 0},
        {{"check", File, "--fail-on", "error"}, 0},
        {{"check", "--fail-on", "warning", File}, 1},
    };
    for (const auto &Case : Cases)
    {
        const TCliResult Result = RunCli(Case.Args);
        EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Case.Args.size();
        EXPECT_EQ(Result.Out, File + ":3:22: warning: no Weapon named 'Gun' is defined [unresolved-reference]\n");
    }
    EXPECT_EQ(RunCli({"check", "--fail-on", "note", File}).ExitCode, 2);

    // The comment turns the code off for its file alone, wherever it stands.
    WriteFileBytes(Dir / "b.ini", "Object Jeep\n  WeaponSet\n    Weapon = PRIMARY Gun\n  End\n  Speed = 1\nEnd\n"
                                  ";tesvor-check: disable unresolved-reference bad-value\n");
    const TCliResult Disabled = RunCli({"check", "--fail-on", "warning", File, (Dir / "b.ini").string()});
    EXPECT_EQ(Disabled.Out, File + ":3:22: warning: no Weapon named 'Gun' is defined [unresolved-reference]\n" +
                                (Dir / "b.ini").string() +
                                ":5:3: error: unknown field 'Speed' in 'Object' [unknown-field]\n");
    EXPECT_EQ(Disabled.ExitCode, 1);
}

TEST(CheckCommand, ExitStatusAndUsage)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "ok.ini", "Object Tank\nEnd\n");
    const TCliResult Clean = RunCli({"check", (Dir / "ok.ini").string()});
    EXPECT_EQ(Clean.ExitCode, 0);
    EXPECT_EQ(Clean.Out, "");
    EXPECT_EQ(Clean.Err, "0 errors, 0 warnings, 0 notes in 1 files\n");

    const TCliResult Missing = RunCli({"check", (Dir / "ok.ini").string(), (Dir / "gone").string()});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_EQ(Missing.Out, (Dir / "gone").string() + ":1:1: error: no such file or folder [cannot-read]\n");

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

TEST(CheckCommand, SchemaBesideTheExecutableOrGiven)
{
    TTempDir Dir;
    const fs::path Program = Dir / "tesvor-cli";
    fs::copy_file(TESVOR_CLI_PATH, Program);
    fs::copy_file(fs::path(TESVOR_SCHEMA_FILE).parent_path() / "GameFiles.dat", Dir / "GameFiles.dat");
    WriteFileBytes(Dir / "a.ini", "Shipyard Dock\n  Berths = 4\nEnd\n");
    for (const char *Command : {"check", "defs"})
    {
        const TCliResult NoSchema = RunProgram(Program, {Command, (Dir / "a.ini").string()}, Dir);
        EXPECT_EQ(NoSchema.ExitCode, 2);
        EXPECT_EQ(NoSchema.Out, "");
        EXPECT_EQ(NoSchema.Err, std::string("tesvor-cli ") + Command +
                                    ": schema Schema.dat not found beside the executable (" +
                                    (Dir / "Schema.dat").string() + ")\n");
    }

    // A block and a field added to the schema need no rebuild.
    WriteFileBytes(Dir / "Schema.dat", "block Shipyard named\r\nfield Shipyard Berths int\r\n");
    const TCliResult Extended = RunProgram(Program, {"check", (Dir / "a.ini").string()}, Dir);
    EXPECT_EQ(Extended.ExitCode, 0) << Extended.Out;
    EXPECT_EQ(Extended.Out, "");
    EXPECT_EQ(RunProgram(Program, {"defs", (Dir / "a.ini").string()}, Dir).Out,
              (Dir / "a.ini").string() + ":1: Shipyard Dock\n");

    // --schema wins over the file beside the executable; a bad schema is no check result.
    WriteFileBytes(Dir / "bad.dat", "block Shipyard\n");
    const TCliResult Bad =
        RunProgram(Program, {"check", (Dir / "a.ini").string(), "--schema", (Dir / "bad.dat").string()}, Dir);
    EXPECT_EQ(Bad.ExitCode, 2);
    EXPECT_EQ(Bad.Err,
              "tesvor-cli check: " + (Dir / "bad.dat").string() + ":1: expected: block KEYWORD named|unnamed|line\n");
}

TEST(CheckCommand, DefsListsDefinitionsAndFindsNamesWithTheirCase)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "b.ini", "Object Caf\xe9 ; c\r\n  Behavior = X M\r\n  End\r\nEnd\r\nGameData\r\nEnd\r\n");
    // "Weapon = ..." in an object is a field the object lacks, not a Weapon block.
    WriteFileBytes(Dir / "a.ini", "Weapon CAF\xc9\nEnd\nObject Tank\n  Weapon = PRIMARY Gun\nEnd\n"
                                  "MappedImage Caf\xe9\nEnd\n");
    const std::string Root = Dir.Path().string();
    const TCliResult All = RunCli({"defs", Root});
    EXPECT_EQ(All.ExitCode, 0) << All.Err;
    EXPECT_EQ(All.Out, Root + "/a.ini:1: Weapon CAF\xc9\n" + Root + "/a.ini:3: Object Tank\n" + Root +
                           "/a.ini:6: MappedImage Caf\xe9\n" + Root + "/b.ini:1: Object Caf\xe9\n" + Root +
                           "/b.ini:5: GameData\n");

    // The game finds 'CAF\xc9' as written; 'Caf\xe9' names another object, shown with a note.
    // MappedImage names are the exception: the game looks them up without case.
    const TCliResult ByName = RunCli({"defs", Root, "--name", "CAF\xc9"});
    EXPECT_EQ(ByName.ExitCode, 0);
    EXPECT_EQ(ByName.Out, Root + "/a.ini:1: Weapon CAF\xc9\n" + Root + "/a.ini:6: MappedImage Caf\xe9\n" + Root +
                              "/b.ini:1: Object Caf\xe9 (note: not 'CAF\xc9': the game compares these names with "
                              "their case)\n");

    // Only another case: printed with the note, and no definition found.
    const TCliResult OtherCase = RunCli({"defs", Root, "--name", "tank"});
    EXPECT_EQ(OtherCase.ExitCode, 1);
    EXPECT_EQ(OtherCase.Out,
              Root + "/a.ini:3: Object Tank (note: not 'tank': the game compares these names with their case)\n");

    const TCliResult None = RunCli({"defs", Root, "--name", "Gun"});
    EXPECT_EQ(None.ExitCode, 1) << "a field is no definition";
    EXPECT_EQ(None.Out, "");

    const TCliResult Unreadable = RunCli({"defs", (Dir / "gone.ini").string(), (Dir / "b.ini").string()});
    EXPECT_EQ(Unreadable.ExitCode, 1);
    EXPECT_EQ(Unreadable.Out, Root + "/b.ini:1: Object Caf\xe9\n" + Root + "/b.ini:5: GameData\n");
    EXPECT_EQ(Unreadable.Err, Root + "/gone.ini:1:1: error: no such file or folder\n");
}

} // namespace
