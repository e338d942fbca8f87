// tesvor-cli check and defs end to end: output lines, summary, exit status, the block
// table beside the executable, and hostile files, names and tables.

#include "LoweredLimits.h"
#include "TestSupport.h"
#include "TextLimits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using TestSupport::RunCli;
using TestSupport::TCliResult;
using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;
namespace fs = std::filesystem;

// Runs Program (a copy of the tool) the way RunCli runs the built one; a run that waits
// is ended after 30 s (exit code -1).
TCliResult RunProgram(const fs::path &Program, std::vector<std::string> Args, const TTempDir &Dir)
{
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        ::alarm(30); // kept across execv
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

// Runs the built tool with the output in Dir.
TCliResult RunTool(std::vector<std::string> Args, const TTempDir &Dir)
{
    return RunProgram(TESVOR_CLI_PATH, std::move(Args), Dir);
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

TEST(CheckCommand, SpecialFilesAreRefusedAtOnce)
{
    TTempDir Dir;
    const std::string Fifo = (Dir / "x.ini").string();
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    fs::create_directory(Dir / "mod");
    ASSERT_EQ(::mkfifo((Dir / "mod/fifo.ini").c_str(), 0644), 0); // not listed by the walk
    WriteFileBytes(Dir / "mod/a.ini", "Object Tank\nEnd\n");
    const std::string Mod = (Dir / "mod").string();
    const std::string Refused = ":1:1: error: cannot open the file: not a regular file\n";
    for (const std::string &Path : {Fifo, std::string("/dev/zero"), std::string("/dev/urandom")})
    {
        SCOPED_TRACE(Path);
        const TCliResult Check = RunTool({"check", Path, Mod}, Dir);
        EXPECT_EQ(Check.ExitCode, 1);
        EXPECT_EQ(Check.Out, Path + Refused);
        EXPECT_EQ(Check.Err, "1 errors, 0 warnings in 2 files\n");
        const TCliResult Defs = RunTool({"defs", Path, Mod}, Dir);
        EXPECT_EQ(Defs.ExitCode, 1);
        EXPECT_EQ(Defs.Out, Mod + "/a.ini:1: Object Tank\n");
        EXPECT_EQ(Defs.Err, Path + Refused);
    }
}

TEST(CheckCommand, FilesPastTheLineLimitsAreRefused)
{
    REQUIRE_LOWERED(TextLimits::MaxLineBytes);
    REQUIRE_LOWERED(TextLimits::MaxLineCount);
    const std::size_t MaxBytes = TextLimits::MaxLineBytes;
    const std::size_t MaxLines = TextLimits::MaxLineCount;
    struct TCase
    {
        const char *Name;
        std::string Text;
        std::string Problem; // empty: the file is checked
    };
    const std::vector<TCase> Cases = {
        {"longest line", "Object A\n;" + std::string(MaxBytes - 1, 'x') + "\r\nEnd", ""},
        {"longer line", "Object A\n;" + std::string(MaxBytes, 'x') + "\r\nEnd",
         "Line 2 is longer than " + std::to_string(MaxBytes) + " bytes"},
        {"most lines", "Object A\n" + std::string(MaxLines - 2, '\n') + "End\n", ""},
        {"more lines", "Object A\n" + std::string(MaxLines - 2, '\n') + "End\n;",
         "The text has more than " + std::to_string(MaxLines) + " lines"},
    };
    TTempDir Dir;
    const std::string Path = (Dir / "big.ini").string();
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        WriteFileBytes(Path, Case.Text);
        const TCliResult Check = RunTool({"check", Path}, Dir);
        const TCliResult Defs = RunTool({"defs", Path}, Dir);
        if (Case.Problem.empty())
        {
            EXPECT_EQ(Check.ExitCode, 0);
            EXPECT_EQ(Check.Out, "");
            EXPECT_EQ(Defs.Out, Path + ":1: Object A\n");
            continue;
        }
        const std::string Refused = Path + ":1:1: error: cannot read the file: " + Case.Problem + "\n";
        EXPECT_EQ(Check.ExitCode, 1);
        EXPECT_EQ(Check.Out, Refused);
        EXPECT_EQ(Defs.ExitCode, 1);
        EXPECT_EQ(Defs.Out, "");
        EXPECT_EQ(Defs.Err, Refused);
    }
}

TEST(CheckCommand, AFileNamedTwiceIsReadOnce)
{
    TTempDir Dir;
    fs::create_directory(Dir / "mod");
    WriteFileBytes(Dir / "mod/a.ini", "Object Tank\nEnd\n");
    const std::string Mod = (Dir / "mod").string();
    for (const std::vector<std::string> &Paths :
         {std::vector<std::string>{Mod + "/a.ini", Mod + "/./a.ini"}, {Mod, Mod + "/../mod/a.ini"}})
    {
        SCOPED_TRACE(Paths[1]);
        std::vector<std::string> Args{"check"};
        Args.insert(Args.end(), Paths.begin(), Paths.end());
        const TCliResult Check = RunTool(Args, Dir);
        EXPECT_EQ(Check.ExitCode, 0);
        EXPECT_EQ(Check.Out, "");
        EXPECT_EQ(Check.Err, "0 errors, 0 warnings in 1 files\n");
        Args[0] = "defs";
        EXPECT_EQ(RunTool(Args, Dir).Out, Paths[1] + ":1: Object Tank\n");
    }
}

TEST(CheckCommand, EmptyOrSelfNestingTablesAreMalformed)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "a.ini", "Object Tank\nEnd\n");
    const std::string Table = (Dir / "table.dat").string();
    struct TCase
    {
        const char *Rules;
        std::string Message;
    };
    const std::vector<TCase> Cases = {
        {"", ": no block rule (expected: block KEYWORD named|unnamed|line)"},
        {"; nothing but a comment\n", ": no block rule (expected: block KEYWORD named|unnamed|line)"},
        {"block Object named\nin Object Object\n", ":2: 'Object' nests in itself"},
    };
    for (const TCase &Case : Cases)
        for (const char *Command : {"check", "defs"})
        {
            SCOPED_TRACE(std::string(Command) + " with " + Case.Rules);
            WriteFileBytes(Table, Case.Rules);
            const TCliResult Result = RunTool({Command, (Dir / "a.ini").string(), "--blocks", Table}, Dir);
            EXPECT_EQ(Result.ExitCode, 2);
            EXPECT_EQ(Result.Out, "");
            EXPECT_EQ(Result.Err, std::string("tesvor-cli ") + Command + ": " + Table + Case.Message + "\n");
        }
}

TEST(CheckCommand, EveryCommandPrintsControlBytesOfNamesEscaped)
{
    TTempDir Dir;
    const std::string Root = Dir.Path().string() + "/";
    const std::string Name = Root + "a\n\x1b[1m\\.ini";
    const std::string Shown = Root + "a\\n\\x1b[1m\\\\.ini";
    WriteFileBytes(Name, "Object Tank\nEnd\nObjcet X\n");
    struct TCase
    {
        std::vector<std::string> Args;
        int ExitCode;
        std::string Out;
        std::string Err; // its first line
    };
    const std::vector<TCase> Cases = {
        {{"check", Name},
         1,
         Shown + ":3:1: error: 'Objcet' is not a block keyword\n",
         "1 errors, 0 warnings in 1 files"},
        {{"defs", Name}, 0, Shown + ":1: Object Tank\n", ""},
        {{"defs", Root + "gone\r.ini"}, 1, "", Root + "gone\\r.ini:1:1: error: no such file or folder"},
        {{"check", Name, "--blocks", Root + "gone\n.dat"},
         2,
         "",
         "tesvor-cli check: Cannot open file " + Root + "gone\\n.dat: No such file or directory"},
        {{"lines", Root + "gone\x1b.ini"},
         1,
         "",
         "Cannot open file " + Root + "gone\\x1b.ini: No such file or directory"},
        {{"resave", Name, Root + "no\tfolder/out.ini"},
         1,
         "",
         "Cannot create file " + Root + "no\\tfolder/out.ini: No such file or directory"},
        {{"find", Name, "Tank", "--bogus\x1b"}, 2, "", "tesvor-cli find: unknown option --bogus\\x1b"},
        {{"bogus\n"}, 2, "", "tesvor-cli: unknown command 'bogus\\n'"},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(testing::PrintToString(Case.Args));
        const TCliResult Result = RunTool(Case.Args, Dir);
        EXPECT_EQ(Result.ExitCode, Case.ExitCode);
        EXPECT_EQ(Result.Out, Case.Out);
        EXPECT_EQ(Result.Err.substr(0, Result.Err.find('\n')), Case.Err);
    }
}

} // namespace
