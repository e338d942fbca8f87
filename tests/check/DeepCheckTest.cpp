// The deep check against the shipped schema, on files given as bytes: one fault injected
// into a clean mod file gives one finding, with its code, at its line, and nothing else;
// lines the game reads without complaint give none.

#include "check/TDeepChecker.h"
#include "check/TSchema.h"
#include "ShippedSchema.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

// One file of a test, held as bytes so that NULs, lone CRs and control characters reach the
// checker as written. The defaults make {"mod.ini", Text} a checked file outside override mode.
struct TMemoryFile
{
    std::string Path;
    std::string Bytes;
    // False for base files such as game.ini: their definitions count for references and repeats,
    // but their own faults give no findings.
    bool Checked = true;
    // True lets the file redefine names that earlier files define, as map.ini does in
    // OverrideFilesAndBaseFiles; there the same text without the flag gives three
    // duplicate-definition findings.
    bool MapOverride = false;
};

// Runs the whole deep check in memory. Sources are built in the order of Files, so the Index
// handed to the reading callback picks the matching bytes. That order also counts as the load
// order: when two files define one name, the repeat is reported in the later file.
TDeepReport CheckFiles(const std::vector<TMemoryFile> &Files)
{
    std::vector<TCheckSource> Sources;
    for (const TMemoryFile &File : Files)
        Sources.push_back(TCheckSource{File.Path, File.Checked, File.MapOverride, {}});
    return TDeepChecker(ShippedSchema())
        .Run(std::move(Sources), [&Files](std::size_t Index, std::string &Bytes, std::string &) {
            Bytes = Files[Index].Bytes;
            return true;
        });
}

// The findings of every file as "PATH:LINE:COLUMN: SEVERITY [CODE] MESSAGE" lines.
std::vector<std::string> Findings(const TDeepReport &Report)
{
    // Sources and Diagnostics run in parallel, so one index serves both. Base files are walked
    // too, so an empty result means that no file had a finding, and an unexpected one in game.ini
    // would show up in the comparison.
    std::vector<std::string> Lines;
    for (std::size_t File = 0; File < Report.Sources.size(); ++File)
        for (const TDiagnostic &Diagnostic : Report.Diagnostics[File])
            Lines.push_back(Report.Sources[File].ShownPath + ":" + std::to_string(Diagnostic.Line) + ":" +
                            std::to_string(Diagnostic.Column) + ": " + Diagnostics::SeverityName(Diagnostic.Severity) +
                            " [" + Diagnostics::CodeName(Diagnostic.Code) + "] " + Diagnostic.Message);
    return Lines;
}

// The game's files under the mod: definitions the mod's file refers to.
const TMemoryFile Game{"game.ini",
                       "Weapon Gun\nEnd\n"
                       "Locomotor Walk\nEnd\n"
                       "Upgrade Upgrade_Armor\nEnd\n"
                       "FXList FX_Boom\nEnd\n"
                       "ObjectCreationList OCL_Wreck\nEnd\n"
                       "MappedImage TankPortrait\nEnd\n"
                       "Object Tank\n  Locomotor = SET_NORMAL Walk\nEnd\n",
                       false};

// A clean mod file, one line each.
const std::vector<std::string> CleanMod = {
    "Object Jeep",                                 // 1
    "  KindOf = VEHICLE SELECTABLE",               // 2
    "  BuildCost = 500",                           // 3
    "  EditorSorting = VEHICLE",                   // 4
    "  DisplayColor = R:255 G:0 B:0",              // 5
    "  EnterGuard = Yes",                          // 6
    "  SelectPortrait = tankportrait",             // 7 MappedImage names: without case
    "  WeaponSet",                                 // 8
    "    Conditions = None",                       // 9
    "    Weapon = PRIMARY Gun",                    // 10
    "  End",                                       // 11
    "  Locomotor = SET_NORMAL Walk",               // 12
    "  Body = ActiveBody ModuleTag_01",            // 13
    "    MaxHealth = 100.0",                       // 14
    "  End",                                       // 15
    "  Behavior = SlowDeathBehavior ModuleTag_02", // 16
    "    ModifierBonusPerOverkillPercent = 20%",   // 17
    "    FX = INITIAL FX_Boom",                    // 18
    "    OCL = FINAL OCL_Wreck",                   // 19
    "  End",                                       // 20
    "  Behavior = WeaponSetUpgrade ModuleTag_03",  // 21
    "    TriggeredBy = Upgrade_Armor",             // 22
    "  End",                                       // 23
    "End",                                         // 24
    "Weapon Gun2",                                 // 25
    "  ScatterTarget = X:0 Y:0.5",                 // 26
    "End",                                         // 27
};

// The clean file with line Line (1-based) replaced by Text ("" deletes it); a Line past
// the end appends Text.
std::string ModWith(std::size_t Line, const std::string &Text)
{
    std::string Bytes;
    for (std::size_t Index = 0; Index < CleanMod.size(); ++Index)
    {
        if (Index + 1 == Line)
        {
            if (!Text.empty())
                Bytes.append(Text).append("\n");
            continue;
        }
        Bytes.append(CleanMod[Index]).append("\n");
    }
    if (Line > CleanMod.size())
        Bytes.append(Text).append("\n");
    return Bytes;
}

TEST(DeepCheck, TheCleanModFileAndTheGameHaveNoFindings)
{
    const TDeepReport Report = CheckFiles({Game, {"mod.ini", ModWith(0, "")}});
    EXPECT_EQ(Findings(Report), std::vector<std::string>{});
}

// A case swaps one line of the clean file, or appends a piece, and compares the full list of
// findings. So it fails when the fault is missed, when its position or wording shifts, and also
// when the checker recovers badly and reports follow-up errors.
TEST(DeepCheck, EachFaultGivesOneFindingAtItsLine)
{
    const std::size_t End = CleanMod.size() + 1;
    const struct
    {
        std::size_t Line;
        // Replaces the line whole, so its indentation counts towards the expected column: in "
        // BuildCost = abc" the value starts at column 15.
        const char *Text;
        // The loop puts the path in front. Places in game.ini count its lines: six definitions of
        // two lines each come before Object Tank, hence game.ini:13.
        std::string Expected; // "LINE:COLUMN: SEVERITY [CODE] MESSAGE"
    } Cases[] = {
        // Block structure.
        {24, "", "24:1: error [missing-end] 'Object' opened at line 1 lacks its End before 'Weapon'"},
        {27, "", "25:1: error [missing-end] 'Weapon' is not closed by End before the end of the file"},
        {24, "  BuildTime = 5", "25:1: error [missing-end] 'Object' opened at line 1 lacks its End before 'Weapon'"},
        {11, "", "11:3: error [missing-end] 'WeaponSet' opened at line 8 lacks its End before 'Locomotor'"},
        {15, "", "15:3: error [missing-end] 'ActiveBody' opened at line 13 lacks its End before 'Behavior'"},
        {End, "End", "28:1: error [stray-end] End with no open block"},
        {End, "weapon Gun3\nEnd",
         "28:1: error [unknown-block] 'weapon' is not a block keyword (did you mean 'Weapon'?)"},
        {End, "Objet Car\n  Locomotor = SET_NORMAL Walk\nEnd",
         "28:1: error [unknown-block] 'Objet' is not a block keyword (did you mean 'Object'?)"},
        {End, "Weapon\nEnd", "28:1: error [missing-name] 'Weapon' needs a name"},
        // An End too early: the rest of the block is skipped to its End, not reported line by line.
        {3, "End\n  BuildCost = 500", "4:3: error [unknown-block] 'BuildCost' is not a block keyword"},
        // Fields and modules.
        {3, "  BuildCosts = 500",
         "3:3: error [unknown-field] unknown field 'BuildCosts' in 'Object' (did you mean 'BuildCost'?)"},
        {3, "  buildCost = 500",
         "3:3: error [unknown-field] unknown field 'buildCost' in 'Object' (did you mean 'BuildCost'?)"},
        {16, "  Behavior = SlowDeathBehaviorr ModuleTag_02",
         "16:14: error [unknown-module] unknown module class 'SlowDeathBehaviorr' (did you mean 'SlowDeathBehavior'?)"},
        // The body of an unknown module is skipped to its End, whatever words it holds.
        {16, "  Behavior = SlowDeathBehaviour ModuleTag_02\n    Sound = Boom",
         "16:14: error [unknown-module] unknown module class 'SlowDeathBehaviour' (did you mean 'SlowDeathBehavior'?)"},
        {13, "  Body = SlowDeathBehavior ModuleTag_01",
         "13:10: error [module-wrong-slot] 'SlowDeathBehavior' is not a Body module"},
        {13, "  Body = ActiveBody", "13:10: error [missing-module-tag] 'ActiveBody' has no module tag"},
        {21, "  Behavior = WeaponSetUpgrade ModuleTag_02",
         "21:31: warning [duplicate-module-tag] module tag 'ModuleTag_02' is already used at line 16; the game "
         "keeps both modules, and an override by tag meets the first only"},
        // Values of each kind.
        {3, "  BuildCost = abc", "3:15: error [bad-value] int: expected a whole number, found 'abc'"},
        {3, "  BuildCost =", "3:3: error [bad-value] int: expected a whole number, found nothing"},
        {14, "    MaxHealth = lots", "14:17: error [bad-value] real: expected a number, found 'lots'"},
        {6, "  EnterGuard = Maybe", "6:16: error [bad-value] bool: expected Yes or No, found 'Maybe'"},
        {17, "    ModifierBonusPerOverkillPercent = %20",
         "17:39: error [bad-value] percent: expected a percentage such as 50%, found '%20'"},
        {4, "  EditorSorting = VEHICLES",
         "4:19: error [bad-value] enum: 'VEHICLES' is not one of EditorSortingNames (did you mean 'VEHICLE'?)"},
        {2, "  KindOf = VEHICLE SELECTABEL",
         "2:20: error [bad-value] flags: 'SELECTABEL' is not a flag of KindOfMaskType (did you mean "
         "'SELECTABLE'?)"},
        {5, "  DisplayColor = R:255 G:0", "5:18: error [bad-value] colour: expected R:n G:n B:n, found 'R:255 G:0'"},
        {26, "  ScatterTarget = X:0 Z:0.5", "26:19: error [bad-value] coordinate: expected X:n Y:n, found 'X:0 Z:0.5'"},
        {10, "    Weapon = PRIMRY Gun",
         "10:14: error [bad-value] enum: 'PRIMRY' is not one of TheWeaponSlotTypeNames (did you mean 'PRIMARY'?)"},
        {12, "  Locomotor = Walk", "12:15: error [bad-value] enum: 'Walk' is not one of TheLocomotorSetNames"},
        // References and definitions.
        {10, "    Weapon = PRIMARY Gnu",
         "10:22: warning [unresolved-reference] no Weapon named 'Gnu' is defined (did you mean 'Gun'?)"},
        {12, "  Locomotor = SET_NORMAL Wlak",
         "12:26: error [unresolved-reference] no Locomotor named 'Wlak' is defined (did you mean 'Walk'?)"},
        {18, "    FX = INITIAL FX_Bomb",
         "18:18: warning [unresolved-reference] no FXList named 'FX_Bomb' is defined (did you mean 'FX_Boom'?)"},
        {22, "    TriggeredBy = Upgrade_Armour",
         "22:19: error [unresolved-reference] no Upgrade named 'Upgrade_Armour' is defined (did you mean "
         "'Upgrade_Armor'?)"},
        {10, "    Weapon = PRIMARY gun",
         "10:22: warning [reference-case] Weapon 'gun' is defined only as 'Gun' (game.ini:1); the game compares "
         "these names with their case"},
        {End, "Weapon Gun\nEnd",
         "28:8: error [duplicate-definition] Weapon 'Gun' is defined again (first at game.ini:1); the game stops "
         "loading"},
        {End, "Object Tank\nEnd",
         "28:8: warning [duplicate-definition] Object 'Tank' is defined again (first at game.ini:13); the game "
         "reads the second into the first"},
        {End, "FXList FX_Boom\nEnd", "28:8: note [overrides] FXList 'FX_Boom' replaces the definition at game.ini:7"},
        {End, "Upgrade Upgrade_Armor\nEnd",
         "28:9: note [overrides] Upgrade 'Upgrade_Armor' adds to the definition at game.ini:5"},
        // Positions are the editor's: a lone CR breaks the editor's line, not the game's.
        {2, "  KindOf = VEHICLE\r  SELECTABEL",
         "3:3: error [bad-value] flags: 'SELECTABEL' is not a flag of KindOfMaskType (did you mean 'SELECTABLE'?)"},
    };
    for (const auto &Case : Cases)
    {
        // Game comes first, so its definitions exist when the mod file refers to them, and a
        // repeated name is reported in mod.ini rather than in game.ini.
        const TDeepReport Report = CheckFiles({Game, {"mod.ini", ModWith(Case.Line, Case.Text)}});
        EXPECT_EQ(Findings(Report), std::vector<std::string>{"mod.ini:" + Case.Expected})
            << "line " << Case.Line << ": " << Case.Text;
    }
}

TEST(DeepCheck, AnUnknownBlockIsSkippedToItsEndOrToTheNextBlock)
{
    const struct
    {
        const char *Text;
        // A list, because a skip that stops at the next block can leave an End over, which is a
        // second finding.
        std::vector<std::string> Expected;
    } Cases[] = {
        {"Objcet Tank\n  Draw = W3DModelDraw M1\n    ConditionState = A\n    End\n  End\nEnd\nWeapon Gun3\nEnd\n",
         {"mod.ini:1:1: error [unknown-block] 'Objcet' is not a block keyword (did you mean 'Object'?)"}},
        {"Objcet Tank\n  Side = A\nWeapon Gun3\nEnd\nEnd\n",
         {"mod.ini:1:1: error [unknown-block] 'Objcet' is not a block keyword (did you mean 'Object'?)",
          "mod.ini:5:1: error [stray-end] End with no open block"}},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(Findings(CheckFiles({Game, {"mod.ini", Case.Text}})), Case.Expected) << Case.Text;
}

TEST(DeepCheck, LinesTheGameReadsWithoutComplaintStayClean)
{
    const std::size_t End = CleanMod.size() + 1;
    const struct
    {
        std::size_t Line;
        const char *Text;
    } Cases[] = {
        {3, "  BuildCost 500"},                    // no '='
        {3, "  BuildCost=500"},                    // '=' without blanks
        {3, "  BuildCost = 500 ; a\rcomment\r"},   // a lone CR inside a comment
        {3, "  BuildCost = 500\rEnd"},             // the game reads that End as a word of the line
        {3, "\tBuildCost\t=\t500\x01"},            // control bytes are blanks
        {3, "  BuildCost = 500 // not a comment"}, // only ';' starts one, and the words after are ignored
        {6, "  EnterGuard = yes"},                 // Yes and No without case
        {2, "  KindOf = +vehicle -SELECTABLE"},    // flag names without case, with + and -
        {2, "  KindOf = NONE"},
        {24, "end"},                       // End without case
        {10, "    Weapon = PRIMARY None"}, // None names nothing
        {End, "CommandButton Command_Jeep\n  Command = UNIT_BUILD\n  Object Jeep\n  Upgrade = "
              "Upgrade_Veterancy_HEROIC\nEnd"},
        {End, "ObjectReskin JeepRed Jeep\n  Draw = W3DModelDraw ModuleTag_01\n  End\nEnd"},
        {End, "MusicTrack Theme\nEnd\nAudioEvent Boom\nEnd"}, // MusicTrack defines an AudioEvent
        {End, "; tesvor-check: disable unknown-field\nWeapon Gun3\n  Speed = 1\nEnd"},
        {End, "Weapon Tank\nEnd\nArmor Jeep\nEnd"}, // a name of another type is no redefinition
        {End, "GameData\nEnd\nGameData\nEnd"},      // blocks without a name are never defined again
    };
    for (const auto &Case : Cases)
    {
        const TDeepReport Report = CheckFiles({Game, {"mod.ini", ModWith(Case.Line, Case.Text)}});
        // Findings lists every severity, so a warning or a note fails the case just as an error
        // does.
        EXPECT_EQ(Findings(Report), std::vector<std::string>{}) << "line " << Case.Line << ": " << Case.Text;
    }
}

TEST(DeepCheck, PositionsAreTheEditorsWhereTheGameJoinsLines)
{
    // A NUL and a lone CR break the editor's line but not the game's; CR LF, LF CR and
    // LF NUL are one or two breaks as the editor counts them.
    const struct
    {
        // Texts with a NUL are built with an explicit length, because a string made from a plain
        // literal stops at the first NUL. In the first case that is 12 bytes up to and including
        // the NUL, 6 for "= 500" and its newline, and 20 for the EnterGuard line, 38 in all. When
        // such a text changes, its length must change with it.
        std::string Text;
        std::string Expected;
    } Cases[] = {
        {std::string("  BuildCost\0= 500\n  EnterGuard = Maybe", 38),
         "5:16: error [bad-value] bool: expected Yes or No, found 'Maybe'"},
        {"  BuildCost\r= 500\r\n  EnterGuard = Maybe",
         "5:16: error [bad-value] bool: expected Yes or No, found 'Maybe'"},
        {"  BuildCost = 500\n\r  EnterGuard = Maybe",
         "5:16: error [bad-value] bool: expected Yes or No, found 'Maybe'"},
        {std::string("  BuildCost = 500\n\0  EnterGuard = Maybe", 39),
         "4:16: error [bad-value] bool: expected Yes or No, found 'Maybe'"},
        {"  BuildCost = 500 ; a\rEnterGuard = Maybe\n  EnterGuard = Maybe",
         "5:16: error [bad-value] bool: expected Yes or No, found 'Maybe'"},
    };
    for (const auto &Case : Cases)
    {
        const TDeepReport Report = CheckFiles({Game, {"mod.ini", ModWith(3, Case.Text)}});
        EXPECT_EQ(Findings(Report), std::vector<std::string>{"mod.ini:" + Case.Expected}) << Case.Text;
    }
}

TEST(DeepCheck, NamesLookedUpAsTheLineIsReadMustBeDefinedBefore)
{
    // A weapon set finds its weapons as it is read; a command button keeps its object's
    // name and finds it later.
    const TMemoryFile Mod{"mod.ini", "Object Jeep\n  WeaponSet\n    Weapon = PRIMARY Late\n  End\nEnd\n"
                                     "CommandButton Command_Later\n  Object = Later\nEnd\n"
                                     "Weapon Late\nEnd\n"};
    // Object Later satisfies the command button although its file comes last. Weapon Gun repeats
    // the one in game.ini, which shows that definitions are also compared across files.
    const TMemoryFile Later{"later.ini", "Object Later\nEnd\nWeapon Gun\nEnd\n", true};
    EXPECT_EQ(Findings(CheckFiles({Game, Mod, Later})),
              (std::vector<std::string>{"mod.ini:3:22: warning [unresolved-reference] Weapon 'Late' is defined only "
                                        "later (mod.ini:9); the game looks it up as it reads this line",
                                        "later.ini:3:8: error [duplicate-definition] Weapon 'Gun' is defined again "
                                        "(first at game.ini:1); the game stops loading"}));
}

// The same text is checked twice, first as a map and then as an ordinary mod file. As a map it
// redefines JeepSet, Tank and SCIENCE_Jeep without even a note, and it may replace ModuleTag_01
// and remove ModuleTag_02 although the Tank in game.ini has no such modules.
TEST(DeepCheck, OverrideFilesAndBaseFiles)
{
    // map.ini may redefine a command set and add or replace modules of an object.
    const TMemoryFile Map{"map.ini",
                          "CommandSet JeepSet\n  1 = Command_Jeep\nEnd\n"
                          "Object Tank\n"
                          "  AddModule\n    Behavior = WeaponSetUpgrade ModuleTag_20\n      TriggeredBy = "
                          "Upgrade_Armor\n    End\n  End\n"
                          "  ReplaceModule ModuleTag_01\n    Body = ActiveBody ModuleTag_01\n      MaxHealth = 5\n"
                          "    End\n  End\n"
                          "  RemoveModule ModuleTag_02\n"
                          "End\n"
                          "Science SCIENCE_Jeep\nEnd\n",
                          true, true};
    const TMemoryFile Game2{
        "game2.ini",
        "CommandButton Command_Jeep\n  Command = UNIT_BUILD\nEnd\nCommandSet JeepSet\nEnd\nScience SCIENCE_Jeep\nEnd\n",
        false};
    EXPECT_EQ(Findings(CheckFiles({Game, Game2, Map})), std::vector<std::string>{});

    // Outside override mode the same command set stops the game; the base itself gets no findings.
    TMemoryFile Mod = Map;
    Mod.Path = "mod.ini";
    // The module edits inside Object Tank give no finding in this mode either; only the three
    // repeated names do.
    Mod.MapOverride = false;
    TMemoryFile BrokenGame = Game2;
    // An unknown keyword would be an error in a checked file. The expected list has no line for
    // game2.ini, so the test fails if faults of unchecked files start to be reported.
    BrokenGame.Bytes += "Objcet X\nEnd\n";
    // How a repeat is rated depends on its type: a second CommandSet or Science is an error,
    // because loading stops, while a second Object is a warning, because it is read into the
    // first.
    EXPECT_EQ(Findings(CheckFiles({Game, BrokenGame, Mod})),
              (std::vector<std::string>{"mod.ini:1:12: error [duplicate-definition] CommandSet 'JeepSet' is defined "
                                        "again (first at game2.ini:4); the game stops loading",
                                        "mod.ini:4:8: warning [duplicate-definition] Object 'Tank' is defined again "
                                        "(first at game.ini:13); the game reads the second into the first",
                                        "mod.ini:17:9: error [duplicate-definition] Science 'SCIENCE_Jeep' is defined "
                                        "again (first at game2.ini:6); the game stops loading"}));
}

} // namespace

namespace
{

// An editor's document: checked again alone and put back into the index of the others.
TEST(DeepCheck, OneFileIsCheckedAgainAndResolvedAgainstTheOthers)
{
    // Check reads one text by itself and records its facts; names defined in other files are
    // settled by Resolve, against the index. The order is therefore Check and Add for the files,
    // then Resolve, and after an edit only the changed file is checked and added again.
    const TSchemaChecker Checker(ShippedSchema());
    TFileFacts Weapons, Objects;
    Checker.Check("Weapon Gun\nEnd\n", false, Weapons);
    Checker.Check("Object Tank\n  WeaponSet\n    Weapon = PRIMARY Gun\n  End\nEnd\n", false, Objects);
    TDefinitionIndex Index(ShippedSchema());
    // The slot is a file's number within the index, and Where turns it back into a path for
    // messages. Slot 0 stays the weapon file and slot 1 the object file throughout.
    Index.Add(0, Weapons);
    Index.Add(1, Objects);
    const auto Where = [](int Slot) { return Slot == 0 ? std::string("weapons.ini") : std::string("objects.ini"); };
    std::vector<TDiagnostic> Out;
    Index.Resolve(1, Where, Out);
    EXPECT_TRUE(Out.empty());

    // The weapon renamed: the object's reference no longer resolves, and the old name is gone.
    TFileFacts Edited;
    Checker.Check("Weapon Gun2\nEnd\n", false, Edited);
    // Adding to a slot in use replaces its former facts. If the two were merged instead, Gun would
    // still be found and the object's reference would still resolve.
    Index.Add(0, Edited);
    EXPECT_EQ(Index.WithCase(ShippedSchema().FindDefinitionType("Weapon"), "Gun"), nullptr);
    Index.Resolve(1, Where, Out);
    ASSERT_EQ(Out.size(), 1u);
    EXPECT_EQ(Out[0].Message, "no Weapon named 'Gun' is defined (did you mean 'Gun2'?)");
    EXPECT_EQ(Out[0].Line, 3);
    EXPECT_EQ(Out[0].Column, 22);

    // Dropped altogether: its definitions no longer count.
    Index.Remove(0);
    // Emptied so that the count below covers the next call alone, without the finding about Gun2.
    Out.clear();
    Index.Resolve(1, Where, Out);
    ASSERT_EQ(Out.size(), 1u);
    // Gun2 went with slot 0, so no weapon is left to suggest and the message ends without a hint.
    EXPECT_EQ(Out[0].Message, "no Weapon named 'Gun' is defined");
    // Removing slot 0 must leave slot 1 as it was. Tank is still found, and its entry leads back
    // to the source: Slot names the file, and Definition is the position in that file's
    // Definitions, here the name at column 8 of "Object Tank".
    const std::vector<TDefinitionIndex::TEntry> *Tank =
        Index.WithCase(ShippedSchema().FindDefinitionType("Object"), "Tank");
    ASSERT_NE(Tank, nullptr);
    EXPECT_EQ(Tank->front().Slot, 1);
    EXPECT_EQ(Objects.Definitions[static_cast<std::size_t>(Tank->front().Definition)].Column, 8);
}

TEST(DeepCheck, ModuleTagsRepeatOnlyWithinOneObject)
{
    const TMemoryFile Mod{"mod.ini", "Object Jeep\n"
                                     "  Body = ActiveBody ModuleTag_01\n  End\n"
                                     "  Behavior = SlowDeathBehavior ModuleTag_02\n  End\n"
                                     "End\n"
                                     "Object Truck\n"
                                     "  Body = ActiveBody ModuleTag_02\n  End\n"
                                     "  Behavior = SlowDeathBehavior ModuleTag_01\n  End\n"
                                     "  Behavior = SlowDeathBehavior ModuleTag_02\n  End\n"
                                     "End\n"};
    EXPECT_EQ(Findings(CheckFiles({Mod})),
              std::vector<std::string>{"mod.ini:12:32: warning [duplicate-module-tag] module tag 'ModuleTag_02' is "
                                       "already used at line 8; the game keeps both modules, and an override by tag "
                                       "meets the first only"});
}

TEST(DeepCheck, AFieldOfAnEnclosingBlockClosesOnlyTheBlocksAboveTheInnermostOneThatKnowsIt)
{
    // Object within Object (AddModule): BuildCost belongs to the inner AddModule, whose End
    // then closes it; the outer ones and the Object still take their Ends.
    const TMemoryFile Mod{"mod.ini", "Object T\n"
                                     "  AddModule\n"
                                     "    AddModule\n"
                                     "      Body = ActiveBody B\n"
                                     "        BuildCost = 5\n"
                                     "      End\n"
                                     "    End\n"
                                     "  End\n"
                                     "End\n"
                                     "Object U\n"
                                     "  AddModule\n"
                                     "    AddModule\n"
                                     "      Body = ActiveBody B\n"
                                     "      End\n"
                                     "    Bogus = 1\n"
                                     "    End\n"
                                     "  End\n"
                                     "End\n"};
    EXPECT_EQ(Findings(CheckFiles({Mod})),
              (std::vector<std::string>{
                  "mod.ini:5:9: error [missing-end] 'ActiveBody' opened at line 4 lacks its End before 'BuildCost'",
                  "mod.ini:9:1: error [stray-end] End with no open block",
                  "mod.ini:15:5: error [unknown-field] unknown field 'Bogus' in 'AddModule'"}));
}

} // namespace
