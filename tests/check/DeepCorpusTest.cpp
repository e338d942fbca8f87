// The deep check on the game's own files and on a large mod over them: the game loads
// both, so no errors; the two slips of the retail files the game tolerates are warnings
// at their lines; a mod's file identical to the game's adds nothing; defs lists every
// object; threads do not change the result; one damage to a block's structure gives its
// first error in the damaged block.

#include "check/IniFileList.h"
#include "check/TDeepChecker.h"
#include "check/TLineSplitter.h"
#include "check/TSchema.h"
#include "check/TSchemaChecker.h"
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

// Matches Part as a plain substring and keeps the order of Text, so an expected vector must list
// its lines in output order. No match gives an empty vector, which is how the tests state that
// there are no errors.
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
    // Warnings are expected in this run, so exit code 0 also shows that warnings alone do not make
    // the command fail.
    EXPECT_EQ(Retail.ExitCode, 0) << Retail.Err;
    EXPECT_EQ(LinesWith(Retail.Out, ": error: "), std::vector<std::string>{});
    // rfind with position 0 tests for a prefix: the summary must begin with "0 errors, ". A
    // summary of "10 errors, " contains that text but does not begin with it, so it fails here.
    EXPECT_EQ(Retail.Err.rfind("0 errors, ", 0), 0u) << Retail.Err;
    // "FX = FINAL ..." in an InstantDeathBehavior: every word names an FXList.
    EXPECT_EQ(LinesWith(Retail.Out, "'FINAL'"),
              (std::vector<std::string>{
                  Game + "/Data/INI/Object/WeaponObjects.ini:5838:27: warning: no FXList named 'FINAL' is defined "
                         "[unresolved-reference]",
                  Game + "/Data/INI/Object/WeaponObjects.ini:5850:26: warning: no FXList named 'FINAL' is defined "
                         "[unresolved-reference]"}));
    // The whole list is compared, so a second line naming this system, or a different column,
    // fails the test as surely as a missing one.
    EXPECT_EQ(LinesWith(Retail.Out, "ScudMissleLauncherSmoke"),
              std::vector<std::string>{Game + "/Data/INI/ParticleSystem.ini:60419:31: warning: no ParticleSystem "
                                              "named 'ScudMissleLauncherSmoke' is defined [unresolved-reference]"});

    const TCliResult Over = RunCli({"check", "--base", Game, Mod});
    EXPECT_EQ(Over.ExitCode, 0) << Over.Err;
    EXPECT_EQ(LinesWith(Over.Out, ": error: "), std::vector<std::string>{});
    EXPECT_EQ(Over.Err.rfind("0 errors, ", 0), 0u) << Over.Err;
    // Only the mod's files speak.
    std::istringstream Lines(Over.Out);
    // The slash after Mod makes the prefix end at a folder boundary, so a sibling folder whose
    // name merely starts the same would not pass.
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
        // copy_file does not create folders, so the parent path has to exist before the copy.
        fs::create_directories((Dir / "mod" / File).parent_path());
        fs::copy_file(Game / File, Dir / "mod" / File, fs::copy_options::overwrite_existing);
    }
    const TCliResult Result = RunCli({"check", "--base", Game.string(), (Dir / "mod").string()});
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Out, "");
    // The count covers the three copied files, not those under --base. Together with the empty
    // output it shows that the definitions repeated from the base raise no finding at all.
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
        // getline removes the "\n" but leaves a "\r" at the end of the line. Inject therefore puts
        // one back on the lines it replaces, and the writing loop below has only "\n" to add.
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
        // A Part that is not found is recorded as a failure that names it, since the expected text
        // would then lack its line number.
        ADD_FAILURE() << Part;
        return std::string();
    };
    std::vector<std::string> Expected;
    const std::string Path = "/mod/" + Relative + ":";
    // The expected column is 1-based and points at the bad word in the injected text, not in the
    // original line. Here four blanks, "Weapon", " = ", "PRIMARY" and a blank take 21 characters,
    // so the name begins at column 22. Changing the blanks of an injected text means changing its
    // column too.
    Expected.push_back(
        Path +
        Inject("Weapon              = PRIMARY   SpectreHowitzerGun", "    Weapon = PRIMARY SpectreHowitzerGunn") +
        ":22: warning: no Weapon named 'SpectreHowitzerGunn' is defined (did you mean "
        "'SpectreHowitzerGun'?) [unresolved-reference]");
    // Only the misspelt flag is reported: PRELOAD and VEHICLE around it are accepted, and the
    // column is that of the word and not of the whole value.
    Expected.push_back(Path + Inject("KindOf = PRELOAD CAN_ATTACK", "  KindOf = PRELOAD CAN_ATACK VEHICLE") +
                       ":20: error: flags: 'CAN_ATACK' is not a flag of KindOfMaskType (did you mean 'CAN_ATTACK'?) "
                       "[bad-value]");
    // An unknown Locomotor is an error, while the unknown Weapon above is a warning, although both
    // carry the tag unresolved-reference. The severity depends on the kind of reference.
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
    // The expected lines begin with "/mod/", so the path of the temporary folder goes in front to
    // give the path the command prints.
    for (const std::string &Line : Expected)
        Out.append(Dir.Path().string()).append(Line).append("\n");
    // Comparing the whole output, and not searching it, is what proves that the six slips cause no
    // further findings elsewhere in the file or in the base.
    EXPECT_EQ(Result.Out, Out);
    EXPECT_EQ(Result.ExitCode, 1);
}

TEST(DeepCorpus, ThreadsDoNotChangeTheResult)
{
    TESVOR_REQUIRE_CORPUS();
    TSchema Schema;
    Schema.LoadFromFile(TESVOR_SCHEMA_FILE);
    // Both trees checked together: the mod's files redefine the game's, so there is much to say.
    std::vector<TCheckSource> Sources;
    // The order matters: the game's files come first and the mod's after them, and both runs below
    // get this same list.
    for (const char *Tree : {"zerohour", "rotr"})
        for (const TIniFile &File : CollectIniFiles({(TestSupport::CorpusDir() / Tree).string()}))
            Sources.push_back(TCheckSource{File.Path, true, false, {}});
    // A nearly empty corpus would make the comparison pass without testing much, so the test stops
    // here if too few files were found.
    ASSERT_GT(Sources.size(), 600u);
    // Run asks for a file by its index in Sources. The lambda holds Sources by reference and only
    // reads it, so several workers can use it at once, provided the list is not changed while a
    // run is going on.
    const auto Read = [&Sources](std::size_t Index, std::string &Bytes, std::string &) {
        Bytes = TestSupport::ReadFileBytes(Sources[Index].ShownPath);
        return true;
    };
    // Joins the findings in the order of the sources and not in the order in which workers
    // finished, so that two reports can be compared as one string.
    const auto Text = [](const TDeepReport &Report) {
        std::string Out;
        for (std::size_t Source = 0; Source < Report.Sources.size(); ++Source)
            TDeepChecker::FormatText(Report, Source, Out);
        return Out;
    };
    const TDeepChecker Checker(Schema);
    // The run with one worker is the reference for the parallel one. Both use the same Checker, so
    // a state left over from the first run would show up as a difference too.
    const TDeepReport Serial = Checker.Run(Sources, Read, 1);
    EXPECT_GT(Serial.Count(TSeverity::svWarning), 0) << "the mod redefines the game's objects";
    // More workers than cores, so that files finish out of order.
    const TDeepReport Parallel = Checker.Run(Sources, Read, 5);
    EXPECT_EQ(Text(Parallel), Text(Serial));
    // The loop below indexes both lists up to the size of the serial one, so a different size has
    // to end the test first.
    ASSERT_EQ(Parallel.Facts.size(), Serial.Facts.size());
    for (std::size_t File = 0; File < Serial.Facts.size(); ++File)
        EXPECT_EQ(Parallel.Facts[File].Definitions.size(), Serial.Facts[File].Definitions.size())
            << Sources[File].ShownPath;
}

// Blanks, "Object", blanks, then a name: no '=', no comment.
bool IsObjectNameLine(std::string_view Line)
{
    const auto Blank = [](char Byte) { return Byte == ' ' || Byte == '\t'; };
    std::size_t Pos = 0;
    while (Pos < Line.size() && Blank(Line[Pos]))
        ++Pos;
    // Pos may equal the length on a blank line. substr allows that and gives an empty view, which
    // is not "Object". The comparison is case-sensitive.
    if (Line.substr(Pos, 6) != "Object")
        return false;
    Pos += 6;
    const std::size_t NameStart = Pos;
    while (Pos < Line.size() && Blank(Line[Pos]))
        ++Pos;
    // Pos > NameStart demands at least one blank after the keyword, so "ObjectReskin Tank" is
    // refused: the byte after "Object" is not blank and Pos has not moved. "Object = Tank" and
    // "Object ; note" have the blank but stop at '=' and ';'. A line that ends after the keyword
    // is refused by the length test.
    return Pos > NameStart && Pos < Line.size() && Line[Pos] != '=' && Line[Pos] != ';';
}

TEST(DeepCorpus, DefsListsEveryObjectOfEachTree)
{
    // The check really walks the blocks: every "Object NAME" line is an Object definition,
    // and nothing else is.
    TESVOR_REQUIRE_CORPUS();
    for (const char *Tree : {"zerohour", "rotr"})
    {
        SCOPED_TRACE(Tree);
        const std::string Root = (TestSupport::CorpusDir() / Tree).string();
        std::vector<std::string> Lines;
        for (const TIniFile &File : CollectIniFiles({Root}))
        {
            const std::string Bytes = TestSupport::ReadFileBytes(File.Path);
            TLineSplitter Splitter(Bytes);
            int Number = 1;
            // Number advances for lines that do not match as well, so it stays the 1-based number
            // of the current line.
            for (std::string_view Line; Splitter.Next(Line); ++Number)
                if (IsObjectNameLine(Line))
                    Lines.push_back(File.Path + ":" + std::to_string(Number));
        }
        // Guards against two short or empty lists that agree: the comparison below says little
        // unless many objects were found in this tree.
        EXPECT_GT(Lines.size(), 1000u);
        const TCliResult Defs = RunCli({"defs", Root});
        EXPECT_EQ(Defs.ExitCode, 0) << Defs.Err;
        std::vector<std::string> Defined;
        // Cuts the line down to its position, so "Tank.ini:12: Object Foo" becomes "Tank.ini:12",
        // the same form the scan of the files builds.
        for (const std::string &Line : LinesWith(Defs.Out, ": Object "))
            Defined.push_back(Line.substr(0, Line.find(": Object ")));
        std::sort(Lines.begin(), Lines.end());
        std::sort(Defined.begin(), Defined.end());
        EXPECT_EQ(Defined, Lines);
    }
}

// The ways to break a block's structure. Damage applies them and knows how each one moves the
// following lines. The numeric value appears in the failure trace, so "damage 2" means dmAddEnd.
enum class TDamage
{
    dmDeleteEnd,
    dmDeleteNestedEnd,
    dmAddEnd,
    dmMisspell,
    dmDeleteNestedOpening,
    dmCut
};

// Bytes up to 32 count as blank, which includes tabs and "\r". The casts to unsigned char keep
// bytes above 127 from turning negative and passing for blanks. '=' and ';' end the word as well:
// "  Weapon=PRIMARY" gives "Weapon", while an empty line or a pure comment gives "".
std::string FirstWord(std::string_view Line)
{
    std::size_t Start = 0;
    while (Start < Line.size() && static_cast<unsigned char>(Line[Start]) <= 32)
        ++Start;
    std::size_t End = Start;
    while (End < Line.size() && static_cast<unsigned char>(Line[End]) > 32 && Line[End] != '=' && Line[End] != ';')
        ++End;
    return std::string(Line.substr(Start, End - Start));
}

// The whole first word must be "end" in any case: "  END ; note" counts, "EndFrame = 3" does not.
bool IsEndLine(std::string_view Line)
{
    std::string Word = FirstWord(Line);
    // tolower is undefined for negative values other than EOF, so the byte goes through unsigned
    // char first.
    for (char &Byte : Word)
        Byte = static_cast<char>(std::tolower(static_cast<unsigned char>(Byte)));
    return Word == "end";
}

struct TDamageResult
{
    std::vector<std::string> Lines; // the damaged file
    // Both bounds count lines of the damaged file, not of the intact one, so Damage has to allow
    // for a line it removed or added.
    int Low;                        // the first error must lie in Low..High (1-based)
    int High;
    // An empty string is found in any message, so "" puts no demand on the text.
    std::string Mentions; // and its message must contain this
};

// Applies one damage to the block opened at line Open (1-based) whose End is at line
// EndLine, and says where the first error must be. Next is the line of the next
// definition, 0 when there is none.
TDamageResult Damage(const TSchema &Schema, std::vector<std::string> Lines, int Open, int EndLine, int Next,
                     TDamage Kind)
{
    // Line numbers here are 1-based like those of the diagnostics, while the vector is 0-based.
    // All accesses go through this conversion.
    const auto Index = [](int Line) { return static_cast<std::size_t>(Line - 1); };
    const int Mid = (Open + EndLine) / 2;
    int Nested = 0; // the first line of the block that opens a nested block or a module
    for (int Line = Open + 1; Line < EndLine && Nested == 0; ++Line)
    {
        const std::string Key = FirstWord(Lines[Index(Line)]);
        // The key is tested without regard to the block it stands in: it is enough that some block
        // in the schema nests under it or that it introduces a module. Nested stays 0 if no line
        // of the block qualifies.
        if (Schema.IsNestedKeyAnywhere(Key) || TSchema::ModuleKeyBit(Key) != 0)
            Nested = Line;
    }
    // Without its End the block runs on to the next top-level keyword (one line up after
    // the deletion), which reports it; at the end of the file it is reported where it opens.
    const int NextAfterDeletion = Next == 0 ? Open : Next - 1;
    switch (Kind)
    {
    case TDamage::dmDeleteEnd:
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(Index(EndLine)));
        return {Lines, Open, NextAfterDeletion, ""};
    case TDamage::dmDeleteNestedEnd: {
        EXPECT_GT(Nested, 0) << "no nested block at line " << Open;
        int NestedEnd = Nested + 1;
        // The search needs no bound of its own: Nested lies before EndLine, and EndLine holds an
        // End, so it stops there at the latest. With this End gone, the nested block takes the End
        // of the outer one, and the outer block is left open, hence the same range as for
        // dmDeleteEnd.
        while (!IsEndLine(Lines[Index(NestedEnd)]))
            ++NestedEnd;
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(Index(NestedEnd)));
        return {Lines, Open, NextAfterDeletion, ""};
    }
    case TDamage::dmAddEnd:
        Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(Index(Mid)), "End");
        return {Lines, Open, EndLine + 1, ""};
    case TDamage::dmMisspell: {
        std::string &Line = Lines[Index(Open)];
        const std::size_t At = Line.find_first_not_of(" \t");
        // Swaps the second and third letters of the opening keyword: "Object" becomes "Ojbect".
        // The keyword needs at least three letters, and these two must differ, or nothing is
        // damaged. No line moves, so the error must be exactly at Open.
        std::swap(Line[At + 1], Line[At + 2]);
        return {Lines, Open, Open, "is not a block keyword"};
    }
    case TDamage::dmDeleteNestedOpening:
        EXPECT_GT(Nested, 0) << "no nested block at line " << Open;
        // The End of the nested block is now left without its opening and closes the outer block
        // early, so what follows it is out of place. The block's last End has moved up by one,
        // hence EndLine - 1.
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(Index(Nested)));
        return {Lines, Open, EndLine - 1, ""};
    case TDamage::dmCut:
        // Keeps the lines before Mid and drops the rest of the file: with Open 10 and EndLine 20
        // the first 14 lines remain. The block is still open when the text ends, and that is
        // reported at its opening line.
        Lines.resize(Index(Mid));
        return {Lines, Open, Open, "is not closed by End before the end of the file"};
    }
    // Every enumerator has returned above. The range 0..0 can hold no 1-based line, so a value
    // outside the enumeration would fail the caller's bounds.
    return {Lines, 0, 0, ""};
}

// Runs the schema checker on one text, without TDeepChecker and its list of sources, so the damage
// is judged from this file alone. The intact and the damaged lines both go through here and are
// joined in the same way.
TFileFacts CheckAlone(const TSchema &Schema, const std::vector<std::string> &Lines)
{
    std::string Text;
    for (const std::string &Line : Lines)
        Text.append(Line).append("\n");
    TFileFacts Facts;
    TSchemaChecker(Schema).Check(Text, false, Facts);
    return Facts;
}

// Takes the first error in the order in which the checker stored them and skips other severities;
// nullptr means there is none. The pointer leads into Facts, so the caller must keep Facts alive
// and unchanged while using it.
const TDiagnostic *FirstError(const TFileFacts &Facts)
{
    for (const TDiagnostic &Diagnostic : Facts.Diagnostics)
        if (Diagnostic.Severity == TSeverity::svError)
            return &Diagnostic;
    return nullptr;
}

TEST(DeepCorpus, OneDamageGivesItsFirstErrorInTheDamagedBlock)
{
    TESVOR_REQUIRE_CORPUS();
    TSchema Schema;
    Schema.LoadFromFile(TESVOR_SCHEMA_FILE);
    const struct
    {
        const char *File; // below the corpus folder
        // An empty name selects the definition in the middle of the file, for cases where any
        // block will do.
        const char *Definition;
        TDamage Damage;
    } Injections[] = {
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmDeleteEnd},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmDeleteNestedEnd},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmAddEnd},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmMisspell},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmDeleteNestedOpening},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmCut},
        {"zerohour/Data/INI/FXList.ini", "FX_GattlingExplosionOneFinal", TDamage::dmDeleteEnd},
        {"zerohour/Data/INI/FXList.ini", "FX_GattlingExplosionOneFinal", TDamage::dmDeleteNestedOpening},
        {"zerohour/Data/INI/ObjectCreationList.ini", "SUPERWEAPON_ScudStorm", TDamage::dmDeleteNestedEnd},
        {"zerohour/Data/INI/ObjectCreationList.ini", "SUPERWEAPON_ScudStorm", TDamage::dmAddEnd},
        {"zerohour/Data/INI/Weapon.ini", "CrusaderTankGun", TDamage::dmDeleteEnd},
        {"zerohour/Data/INI/Weapon.ini", "CrusaderTankGun", TDamage::dmMisspell},
        {"zerohour/Data/INI/Weapon.ini", "CrusaderTankGun", TDamage::dmCut},
        {"zerohour/Data/INI/InGameUI.ini", "", TDamage::dmDeleteNestedOpening},
        {"rotr/Data/INI/Object/China/Vehicles/BattleMaster.ini", "ChinaTankBattleMaster", TDamage::dmDeleteEnd},
        {"rotr/Data/INI/Object/China/Vehicles/BattleMaster.ini", "ChinaTankBattleMaster", TDamage::dmAddEnd},
        {"rotr/Data/INI/Object/China/Vehicles/BattleMaster.ini", "ChinaTankBattleMaster",
         TDamage::dmDeleteNestedOpening},
        {"rotr/Data/INI/Object/China/Vehicles/BattleMaster.ini", "ChinaTankBattleMaster", TDamage::dmCut},
        {"rotr/Data/INI/ObjectCreationList.ini", "SUPERWEAPON_TremorCannonBarrage", TDamage::dmDeleteNestedEnd},
        {"rotr/Data/INI/ParticleSystem.ini", "", TDamage::dmMisspell},
        {"rotr/Data/INI/ParticleSystem.ini", "", TDamage::dmAddEnd},
    };
    for (const auto &Injection : Injections)
    {
        SCOPED_TRACE(std::string(Injection.File) + " " + Injection.Definition + " damage " +
                     std::to_string(static_cast<int>(Injection.Damage)));
        const std::string Bytes = TestSupport::ReadFileBytes(TestSupport::CorpusDir() / Injection.File);
        std::vector<std::string> Lines;
        TLineSplitter Splitter(Bytes);
        // The splitter yields views into Bytes. They are copied into strings because Damage edits
        // the lines.
        for (std::string_view Line; Splitter.Next(Line);)
            Lines.emplace_back(Line);
        // Locate the block in the intact file: its opening line, and its End as the last
        // End before the next definition.
        const TFileFacts Intact = CheckAlone(Schema, Lines);
        // The intact file must have no error, or an old one could be taken for the effect of the
        // damage. The message is built only when the assertion fails, so the pointer is not null
        // when it is used there.
        ASSERT_EQ(FirstError(Intact), nullptr) << FirstError(Intact)->Line << ": " << FirstError(Intact)->Message;
        const std::size_t Count = Intact.Definitions.size();
        std::size_t Found = Count;
        // The first match wins if a name is defined more than once. Found equal to Count means not
        // found. With an empty name and 9 definitions, index 4 is taken.
        for (std::size_t Index = 0; Index < Count && Found == Count; ++Index)
            if (*Injection.Definition == '\0' ? Index == Count / 2
                                              : Intact.Name(Intact.Definitions[Index]) == Injection.Definition)
                Found = Index;
        ASSERT_LT(Found, Count) << "definition not found";
        const int Open = Intact.Definitions[Found].Line;
        const int Next = Found + 1 < Count ? Intact.Definitions[Found + 1].Line : 0;
        int EndLine = Next != 0 ? Next - 1 : static_cast<int>(Lines.size());
        while (!IsEndLine(Lines[static_cast<std::size_t>(EndLine - 1)]))
            --EndLine;
        // If the walk passed the opening line, the End found belongs to an earlier block, and the
        // ranges worked out in Damage would be meaningless.
        ASSERT_GT(EndLine, Open);

        // Damage takes the lines by value, so the intact copy stays as it was.
        const TDamageResult Damaged = Damage(Schema, Lines, Open, EndLine, Next, Injection.Damage);
        const TFileFacts Report = CheckAlone(Schema, Damaged.Lines);
        const TDiagnostic *First = FirstError(Report);
        ASSERT_NE(First, nullptr) << "the damage went unnoticed";
        EXPECT_GE(First->Line, Damaged.Low) << First->Message;
        EXPECT_LE(First->Line, Damaged.High) << First->Message;
        EXPECT_NE(First->Message.find(Damaged.Mentions), std::string::npos) << First->Message;
        // When the error shows up at a later line, its message must still lead back to the
        // unclosed block by naming the line where it opened. An error at Open itself already
        // points there.
        if (Injection.Damage == TDamage::dmDeleteEnd && First->Line != Open)
        {
            EXPECT_NE(First->Message.find("opened at line " + std::to_string(Open)), std::string::npos)
                << First->Message;
        }
    }
}

} // namespace
