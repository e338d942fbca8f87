// tesvor-cli check and defs end to end: output lines, summary, exit status, the
// schema beside the executable, and hostile files, names and schemas.

#include "LoweredLimits.h"
#include "TestSupport.h"
#include "textbuffer/TextLimits.h"
#include "FilesWithSeveralNames.h"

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
    // The child sends its output to files and becomes the program, and the parent waits for it.
    // With files instead of pipes, a long output cannot block the child while nobody reads.
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        ::alarm(30); // kept across execv
        // Both files lie in Dir and have no .ini ending, so a test may check Dir itself without
        // them being counted among its sources.
        const int OutFd = ::open((Dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int ErrFd = ::open((Dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(OutFd, 1);
        ::dup2(ErrFd, 2);
        // execv takes pointers to writable characters, so the path needs a string of its own that
        // lives until the call. Args is a copy for the same reason.
        std::string Path = Program.string();
        std::vector<char *> Argv{Path.data()};
        for (std::string &Arg : Args)
            Argv.push_back(Arg.data());
        // execv finds the end of the arguments by this null pointer.
        Argv.push_back(nullptr);
        ::execv(Path.c_str(), Argv.data());
        ::_exit(127);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    TCliResult Result;
    // A program ended by a signal, such as the alarm's, has no exit status and gives -1. If execv
    // fails, the child leaves with 127, which differs from the 0, 1 and 2 the tests expect.
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    // The files are read only after waitpid has returned, when the child can write no more.
    Result.Out = TestSupport::ReadFileBytes(Dir / "out");
    Result.Err = TestSupport::ReadFileBytes(Dir / "err");
    return Result;
}

// Runs the built tool with the output in Dir.
TCliResult RunTool(std::vector<std::string> Args, const TTempDir &Dir)
{
    // Use this where a faulty tool might wait or read without end: the run then fails after the
    // time limit instead of hanging the tests.
    return RunProgram(TESVOR_CLI_PATH, std::move(Args), Dir);
}

TEST(CheckCommand, PrintsProblemsWithCodesAndTheSummary)
{
    TTempDir Dir;
    fs::create_directories(Dir / "mod/Object");
    // Lines end in CR LF and LF, the last one without a break.
    WriteFileBytes(Dir / "mod/Object/b.ini", "Object Tank\r\n  BuildCost = 1\r\nEnd\nObjcet Jeep\r\n  Side = A\r\nEnd");
    // Names keep their case: 'tank' is another object than 'Tank'; the second 'Tank' is one again.
    WriteFileBytes(Dir / "mod/a.INI", "; first\nWeapon Gun\nEnd\nObject tank\nEnd\nObject Tank\nEnd\nEnd\n");
    // A stray End in a file that is not an .ini file. It must add neither an error nor a file to
    // the summary, while a.INI with its capital ending is read.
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
    // The summary goes to the error stream, so the standard output holds findings alone and can be
    // parsed, above all as JSON.
    EXPECT_EQ(Result.Err, "2 errors, 1 warnings, 0 notes in 2 files\n");

    // The same as one JSON array, with the end column of each finding.
    const TCliResult Json = RunCli({"check", "--json", Mod});
    EXPECT_EQ(Json.ExitCode, 1);
    // endColumn is the column after the last character: Objcet in columns 1 to 6 gives 7, and Tank
    // from column 8 gives 12.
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
    // The first two cases show that the default level is error, so a lone warning exits with 0.
    // The third also places the option before the file.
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
        // The level changes the exit status alone, and the finding is printed in each case. Column
        // 22 is where Gun starts: 4 spaces, 6 letters of Weapon, 3 for the equals sign with its
        // spaces and 8 for PRIMARY with its space come before it.
        EXPECT_EQ(Result.Out, File + ":3:22: warning: no Weapon named 'Gun' is defined [unresolved-reference]\n");
    }
    // A note is no level that can be asked for, so this is wrong usage with status 2 and not a
    // check result with 1.
    EXPECT_EQ(RunCli({"check", "--fail-on", "note", File}).ExitCode, 2);

    // The comment turns the code off for its file alone, wherever it stands.
    WriteFileBytes(Dir / "b.ini", "Object Jeep\n  WeaponSet\n    Weapon = PRIMARY Gun\n  End\n  Speed = 1\nEnd\n"
                                  ";tesvor-check: disable unresolved-reference bad-value\n");
    const TCliResult Disabled = RunCli({"check", "--fail-on", "warning", File, (Dir / "b.ini").string()});
    // The warning about Gun disappears for b.ini, though the comment stands below the line it
    // concerns, and stays for a.ini. The unknown field is still reported because its code is not
    // in the comment's list.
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

    // A path that does not exist is a finding at 1:1 among the others, with status 1. Status 2 is
    // kept for wrong usage and for a schema that cannot be used.
    const TCliResult Missing = RunCli({"check", (Dir / "ok.ini").string(), (Dir / "gone").string()});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_EQ(Missing.Out, (Dir / "gone").string() + ":1:1: error: no such file or folder [cannot-read]\n");

    // The four mistakes are check without a path, an unknown option, defs without a path, and
    // --name without its value.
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
    // The schema is looked for beside the executable, so the test runs a copy in its own folder,
    // where it decides whether Schema.dat exists.
    const fs::path Program = Dir / "tesvor-cli";
    fs::copy_file(TESVOR_CLI_PATH, Program);
    // This data file is put in place so that Schema.dat is the one the copy lacks, and the message
    // below can only be about that.
    fs::copy_file(fs::path(TESVOR_SCHEMA_FILE).parent_path() / "GameFiles.dat", Dir / "GameFiles.dat");
    WriteFileBytes(Dir / "a.ini", "Shipyard Dock\n  Berths = 4\nEnd\n");
    for (const char *Command : {"check", "defs"})
    {
        const TCliResult NoSchema = RunProgram(Program, {Command, (Dir / "a.ini").string()}, Dir);
        EXPECT_EQ(NoSchema.ExitCode, 2);
        EXPECT_EQ(NoSchema.Out, "");
        // The message names the full path that was tried and the command that needed it. Nothing
        // is printed on the standard output, so a script cannot take the failure for an empty
        // result.
        EXPECT_EQ(NoSchema.Err, std::string("tesvor-cli ") + Command +
                                    ": schema Schema.dat not found beside the executable (" +
                                    (Dir / "Schema.dat").string() + ")\n");
    }

    // A block and a field added to the schema need no rebuild.
    WriteFileBytes(Dir / "Schema.dat", "block Shipyard named\r\nfield Shipyard Berths int\r\n");
    // Program and a.ini are the same as in the failed runs above, and only Schema.dat is new. Its
    // lines end in CR LF, which the schema reader has to accept too.
    const TCliResult Extended = RunProgram(Program, {"check", (Dir / "a.ini").string()}, Dir);
    EXPECT_EQ(Extended.ExitCode, 0) << Extended.Out;
    EXPECT_EQ(Extended.Out, "");
    EXPECT_EQ(RunProgram(Program, {"defs", (Dir / "a.ini").string()}, Dir).Out,
              (Dir / "a.ini").string() + ":1: Shipyard Dock\n");

    // --schema wins over the file beside the executable; a bad schema is no check result.
    WriteFileBytes(Dir / "bad.dat", "block Shipyard\n");
    // A good Schema.dat still lies beside the executable here. The run must fail on the given file
    // instead of falling back to the good one.
    const TCliResult Bad =
        RunProgram(Program, {"check", (Dir / "a.ini").string(), "--schema", (Dir / "bad.dat").string()}, Dir);
    EXPECT_EQ(Bad.ExitCode, 2);
    EXPECT_EQ(Bad.Err,
              "tesvor-cli check: " + (Dir / "bad.dat").string() + ":1: expected: block KEYWORD named|unnamed|line\n");
}

TEST(CheckCommand, DefsListsDefinitionsAndFindsNamesWithTheirCase)
{
    TTempDir Dir;
    // The names hold single bytes above 7F that are not valid UTF-8, and they must come out
    // unchanged. The comment after the name is not part of it, and the nested Behavior must not be
    // listed as a definition.
    WriteFileBytes(Dir / "b.ini", "Object Caf\xe9 ; c\r\n  Behavior = X M\r\n  End\r\nEnd\r\nGameData\r\nEnd\r\n");
    // "Weapon = ..." in an object is a field the object lacks, not a Weapon block.
    WriteFileBytes(Dir / "a.ini", "Weapon CAF\xc9\nEnd\nObject Tank\n  Weapon = PRIMARY Gun\nEnd\n"
                                  "MappedImage Caf\xe9\nEnd\n");
    const std::string Root = Dir.Path().string();
    const TCliResult All = RunCli({"defs", Root});
    EXPECT_EQ(All.ExitCode, 0) << All.Err;
    // A block without a name, such as GameData, is listed by its keyword alone.
    EXPECT_EQ(All.Out, Root + "/a.ini:1: Weapon CAF\xc9\n" + Root + "/a.ini:3: Object Tank\n" + Root +
                           "/a.ini:6: MappedImage Caf\xe9\n" + Root + "/b.ini:1: Object Caf\xe9\n" + Root +
                           "/b.ini:5: GameData\n");

    // The game finds 'CAF\xc9' as written; 'Caf\xe9' names another object, shown with a note.
    // MappedImage names are the exception: the game looks them up without case.
    const TCliResult ByName = RunCli({"defs", Root, "--name", "CAF\xc9"});
    // The Weapon matches exactly and decides the status. Matches that differ in case are still
    // printed, with the note for the Object and without it for the MappedImage, where they count
    // as found.
    EXPECT_EQ(ByName.ExitCode, 0);
    EXPECT_EQ(ByName.Out, Root + "/a.ini:1: Weapon CAF\xc9\n" + Root + "/a.ini:6: MappedImage Caf\xe9\n" + Root +
                              "/b.ini:1: Object Caf\xe9 (note: not 'CAF\xc9': the game compares these names with "
                              "their case)\n");

    // Only another case: printed with the note, and no definition found.
    const TCliResult OtherCase = RunCli({"defs", Root, "--name", "tank"});
    // The status follows the definitions found, not the lines printed: there is output here and
    // still a 1.
    EXPECT_EQ(OtherCase.ExitCode, 1);
    EXPECT_EQ(OtherCase.Out,
              Root + "/a.ini:3: Object Tank (note: not 'tank': the game compares these names with their case)\n");

    // Gun stands in a.ini only as the value of a field inside Object Tank, so searching for it
    // gives no line at all.
    const TCliResult None = RunCli({"defs", Root, "--name", "Gun"});
    EXPECT_EQ(None.ExitCode, 1) << "a field is no definition";
    EXPECT_EQ(None.Out, "");

    // The missing file comes first in the arguments, which shows that the later one is still
    // listed.
    const TCliResult Unreadable = RunCli({"defs", (Dir / "gone.ini").string(), (Dir / "b.ini").string()});
    EXPECT_EQ(Unreadable.ExitCode, 1);
    EXPECT_EQ(Unreadable.Out, Root + "/b.ini:1: Object Caf\xe9\n" + Root + "/b.ini:5: GameData\n");
    // For defs the fault goes to the error stream without a code in brackets, which keeps the list
    // of definitions free of other lines. For check the same fault is a finding on the standard
    // output.
    EXPECT_EQ(Unreadable.Err, Root + "/gone.ini:1:1: error: no such file or folder\n");
}

TEST(CheckCommand, SpecialFilesAreRefusedAtOnce)
{
    TTempDir Dir;
    // This FIFO is named on the command line and must be reported. The one inside the folder is
    // met by the walk and is passed over without a word.
    const std::string Fifo = (Dir / "x.ini").string();
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    fs::create_directory(Dir / "mod");
    ASSERT_EQ(::mkfifo((Dir / "mod/fifo.ini").c_str(), 0644), 0); // not listed by the walk
    WriteFileBytes(Dir / "mod/a.ini", "Object Tank\nEnd\n");
    const std::string Mod = (Dir / "mod").string();
    const std::string Refused = ":1:1: error: cannot open the file: not a regular file";
    // The two devices can be opened and then give bytes without end, so reading until the end of
    // the file would never finish. The kind of file has to be checked before any reading.
    for (const std::string &Path : {Fifo, std::string("/dev/zero"), std::string("/dev/urandom")})
    {
        SCOPED_TRACE(Path);
        const TCliResult Check = RunTool({"check", Path, Mod}, Dir);
        EXPECT_EQ(Check.ExitCode, 1);
        EXPECT_EQ(Check.Out, Path + Refused + " [cannot-read]\n");
        // The two files are the refused path and mod/a.ini. The FIFO in the folder is not counted.
        EXPECT_EQ(Check.Err, "1 errors, 0 warnings, 0 notes in 2 files\n");
        const TCliResult Defs = RunTool({"defs", Path, Mod}, Dir);
        EXPECT_EQ(Defs.ExitCode, 1);
        // The refused path does not stop the run: the folder named after it is still listed,
        // though the status is 1.
        EXPECT_EQ(Defs.Out, Mod + "/a.ini:1: Object Tank\n");
        EXPECT_EQ(Defs.Err, Path + Refused + "\n");
    }
}

TEST(CheckCommand, FilesPastTheLineLimitsAreRefused)
{
    REQUIRE_LOWERED(TextLimits::MaxLineBytes);
    REQUIRE_LOWERED(TextLimits::MaxLineCount);
    // The texts are built from the limits themselves, so the cases stay exactly at and one past
    // each limit whatever its value.
    const std::size_t MaxBytes = TextLimits::MaxLineBytes;
    const std::size_t MaxLines = TextLimits::MaxLineCount;
    struct TCase
    {
        const char *Name;
        std::string Text;
        std::string Problem; // empty: the file is checked
    };
    // The semicolon and MaxBytes - 1 letters make a line of exactly MaxBytes, so CR LF does not
    // count towards the length. Object A, MaxLines - 2 empty lines and End make MaxLines lines, so
    // a final line break starts no further line. The single semicolon after it does.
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
        // The finding stands at 1:1 because the file as a whole is refused. The line at fault is
        // named in the text.
        const std::string Refused = Path + ":1:1: error: cannot read the file: " + Case.Problem;
        EXPECT_EQ(Check.ExitCode, 1);
        EXPECT_EQ(Check.Out, Refused + " [cannot-read]\n");
        EXPECT_EQ(Defs.ExitCode, 1);
        // Object A comes before the line that is too long, yet it is not listed: a refused file
        // gives no partial result.
        EXPECT_EQ(Defs.Out, "");
        EXPECT_EQ(Defs.Err, Refused + "\n");
    }
}

TEST(CheckCommand, AFileNamedTwiceIsReadOnce)
{
    TTempDir Dir;
    WriteFilesWithSeveralNames(Dir);
    const std::string Root = Dir.Path().string();
    const std::string Mod = Root + "/mod";
    struct TCase
    {
        std::vector<std::string> Paths;
        // The name under which the file is expected to be shown, which is not always the first one
        // given.
        std::string Defs; // below Root
        int Files;
    };
    // Each file is one source however often it is named: its definitions are no
    // redefinitions of themselves.
    const std::vector<TCase> Cases = {
        {{Mod + "/a.ini", Mod + "/./a.ini"}, "/mod/./a.ini:1: Object Tank\n", 1},
        {{Mod + "/sub", Mod + "/../mod/sub/b.ini"}, "/mod/../mod/sub/b.ini:1: Object Jeep\n", 1},
        {{Mod + "/a.ini", Root + "/hard.ini"}, "/hard.ini:1: Object Tank\n", 1},
        {{Root + "/soft.ini", Mod + "/sub"}, "/mod/sub/b.ini:1: Object Jeep\n", 1},
        {{Mod, Root + "/hard.ini", Root + "/soft.ini"}, "/hard.ini:1: Object Tank\n/mod/sub/b.ini:1: Object Jeep\n", 2},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(testing::PrintToString(Case.Paths));
        std::vector<std::string> Args{"check"};
        Args.insert(Args.end(), Case.Paths.begin(), Case.Paths.end());
        // If one file were read as two sources, Tank or Jeep would be reported as defined again.
        // Empty output and the file count together show that this does not happen.
        const TCliResult Check = RunTool(Args, Dir);
        EXPECT_EQ(Check.ExitCode, 0);
        EXPECT_EQ(Check.Out, "");
        EXPECT_EQ(Check.Err, "0 errors, 0 warnings, 0 notes in " + std::to_string(Case.Files) + " files\n");
        // The same paths go to defs, which shows under which name each file was kept. In these
        // cases hard.ini replaces mod/a.ini when it is named later, while soft.ini is shown as the
        // b.ini it stands for even when it comes last.
        Args[0] = "defs";
        std::string Defs = RunTool(Args, Dir).Out;
        // Takes the temporary folder out of every line so that the expected text can be fixed. The
        // search goes on from At, because the erased text has been replaced there by what followed
        // it.
        for (std::size_t At = Defs.find(Root); At != std::string::npos; At = Defs.find(Root, At))
            Defs.erase(At, Root.size());
        EXPECT_EQ(Defs, Case.Defs);
    }
}

TEST(CheckCommand, UnreadableFilesAreErrorsAndTheRestIsChecked)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "a.ini", "Object A\n");
    WriteFileBytes(Dir / "b.ini", "Object B\nEnd\n");
    // Takes away all permissions, so that opening the file fails for an ordinary user although the
    // walk of the folder still finds it.
    fs::permissions(Dir / "b.ini", fs::perms::none);
    WriteFileBytes(Dir / "c.ini", "End\n");
    const std::string Root = Dir.Path().string();
    const TCliResult Check = RunTool({"check", Root, Root + "/gone.ini"}, Dir);
    // The permissions are given back straight after the run, before any check can end the test.
    fs::permissions(Dir / "b.ini", fs::perms::owner_all);
    std::string Out = Check.Out;
    // The superuser reads every file; anyone else is refused b.ini, with the system's reason.
    const std::string Refused = Root + "/b.ini:1:1: error: cannot open the file: ";
    // The tool is a child process with the same effective user, so this tells whether it could
    // read b.ini.
    const bool RootReadsAll = ::geteuid() == 0;
    const std::size_t At = Out.find(Refused);
    // The refusal must be there for an ordinary user and absent for the superuser. Comparing the
    // two truth values checks both directions in one line.
    EXPECT_EQ(At == std::string::npos, RootReadsAll) << Out;
    // Removes the whole line with its line break, so the rest can be compared for either user. The
    // system's reason at its end is not compared.
    if (At != std::string::npos)
        Out.erase(At, Out.find('\n', At) + 1 - At);
    EXPECT_EQ(Out, Root +
                       "/a.ini:1:1: error: 'Object' is not closed by End before the end of the file [missing-end]\n" +
                       Root + "/c.ini:1:1: error: End with no open block [stray-end]\n" + Root +
                       "/gone.ini:1:1: error: no such file or folder [cannot-read]\n");
    EXPECT_EQ(Check.ExitCode, 1);
    // The three errors that always occur are the missing End, the stray End and the missing file,
    // and b.ini adds a fourth when it is refused. All four paths count as files, whether they
    // could be read or not.
    EXPECT_EQ(Check.Err, std::to_string(RootReadsAll ? 3 : 4) + " errors, 0 warnings, 0 notes in 4 files\n");
}

TEST(CheckCommand, SchemasWithoutBlocksAreMalformed)
{
    TTempDir Dir;
    WriteFileBytes(Dir / "a.ini", "Object Tank\nEnd\n");
    // The schema is given with --schema, so the one beside the built tool plays no part in the
    // result.
    const std::string Table = (Dir / "schema.dat").string();
    struct TCase
    {
        const char *Rules;
        std::string Message;
    };
    const std::vector<TCase> Cases = {
        {"", ": no block rule (expected: block KEYWORD named|unnamed|line)"},
        {"; nothing but a comment\n", ": no block rule (expected: block KEYWORD named|unnamed|line)"},
    };
    for (const TCase &Case : Cases)
        for (const char *Command : {"check", "defs"})
        {
            SCOPED_TRACE(std::string(Command) + " with " + Case.Rules);
            WriteFileBytes(Table, Case.Rules);
            const TCliResult Result = RunTool({Command, (Dir / "a.ini").string(), "--schema", Table}, Dir);
            // a.ini is valid, so the status comes from the schema alone. Without this refusal a
            // schema with no blocks would turn Object into an unknown keyword and blame the file
            // instead.
            EXPECT_EQ(Result.ExitCode, 2);
            EXPECT_EQ(Result.Out, "");
            // No line number follows the schema's name, because the fault is the lack of a rule
            // and belongs to no line.
            EXPECT_EQ(Result.Err, std::string("tesvor-cli ") + Command + ": " + Table + Case.Message + "\n");
        }
}

TEST(CheckCommand, EveryCommandPrintsControlBytesOfNamesEscaped)
{
    TTempDir Dir;
    const std::string Root = Dir.Path().string() + "/";
    // The name holds a line feed, an escape byte that starts a terminal sequence, and a backslash.
    // Printed raw, it would split the output line and could change how the terminal shows the text
    // after it.
    const std::string Name = Root + "a\n\x1b[1m\\.ini";
    // The backslash is doubled as well. Otherwise a name with a real line feed and one with a
    // backslash followed by n would look the same.
    const std::string Shown = Root + "a\\n\\x1b[1m\\\\.ini";
    WriteFileBytes(Name, "Object Tank\nEnd\nObjcet X\n");
    // Here the control byte is in the contents and not in the name, so the text quoted in a
    // message has to be escaped too. The suggestion of Object must still be found with that byte
    // in the word.
    WriteFileBytes(Root + "control.ini", "Object Tank\nEnd\nObjcet\x7f\n");
    struct TCase
    {
        std::vector<std::string> Args;
        int ExitCode;
        std::string Out;
        std::string Err; // its first line
    };
    // The names reach the output by different ways: findings, definitions, files that cannot be
    // opened or created, a missing schema, an unknown option and an unknown command. Each has to
    // escape them.
    const std::vector<TCase> Cases = {
        {{"check", Name},
         1,
         Shown + ":3:1: error: 'Objcet' is not a block keyword (did you mean 'Object'?) [unknown-block]\n",
         "1 errors, 0 warnings, 0 notes in 1 files"},
        {{"check", Root + "control.ini"},
         1,
         Root +
             "control.ini:3:1: error: 'Objcet\\x7f' is not a block keyword (did you mean 'Object'?) [unknown-block]\n",
         "1 errors, 0 warnings, 0 notes in 1 files"},
        {{"defs", Name}, 0, Shown + ":1: Object Tank\n", ""},
        {{"defs", Root + "gone\r.ini"}, 1, "", Root + "gone\\r.ini:1:1: error: no such file or folder"},
        {{"check", Name, "--schema", Root + "gone\n.dat"},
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
        // Only the first line is compared, since a usage text may follow it. A raw line feed from
        // a name would end that line early and so fail the comparison. With no line break find
        // gives npos, and substr then takes the whole text.
        EXPECT_EQ(Result.Err.substr(0, Result.Err.find('\n')), Case.Err);
    }
}

} // namespace
