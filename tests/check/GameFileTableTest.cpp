// The table of the files the game reads: the shipped table places the game's files as
// the game reads them, and a malformed rule is refused with its line.

#include "check/TGameFileTable.h"

#include <gtest/gtest.h>

namespace
{

// Checks how TGameFileTable turns a game path into the index of a rule, which both selects the
// entry in Rules and gives the place in the reading order. The first test queries the shipped
// table, loaded through ShippedTable. The second loads a few lines, then feeds malformed ones to
// the same table object, so each refusal must also leave the earlier rules in place.
const TGameFileTable &ShippedTable()
{
    // Loaded on the first call and then shared. If loading throws, the static stays uninitialised
    // and the next call tries again.
    static const TGameFileTable Table = [] {
        TGameFileTable Loaded;
        Loaded.LoadFromFile(TESVOR_GAME_FILES_FILE);
        return Loaded;
    }();
    return Table;
}

TEST(GameFileTable, ShippedTablePlacesTheGamesFiles)
{
    const TGameFileTable &Table = ShippedTable();
    struct TCase
    {
        const char *GamePath;
        const char *RulePath; // nullptr: no rule
        TGameFileRole Role;
    };
    const TCase Cases[] = {
        {"Data\\INI\\Weapon.ini", "Data\\INI\\Weapon.ini", TGameFileRole::Read},
        {"data\\ini\\WEAPON.INI", "Data\\INI\\Weapon.ini", TGameFileRole::Read},
        {"Data/INI/multiplayer.ini", "Data\\INI\\Multiplayer.ini", TGameFileRole::Read},
        {"Data\\INI\\Object\\AmericaVehicle.ini", "Data\\INI\\Object", TGameFileRole::Read},
        {"Data\\INI\\Object\\America\\Vehicles\\Tank.ini", "Data\\INI\\Object", TGameFileRole::Read},
        {"Data\\INI\\MappedImages\\TextureSize_512\\SAUserInterface512.ini", "Data\\INI\\MappedImages\\TextureSize_512",
         TGameFileRole::Read},
        {"Data\\INI\\GameDataDebug.ini", "Data\\INI\\GameDataDebug.ini", TGameFileRole::DebugOnly},
        {"Data\\INI\\CommandMapDemo.ini", "Data\\INI\\CommandMapDemo.ini", TGameFileRole::DebugOnly},
        {"Data\\INI\\MemoryPools.ini", "Data\\INI\\MemoryPools.ini", TGameFileRole::NotRead},
        // A folder rule covers what lies below it, not names that merely start alike.
        {"Data\\INI\\ObjectCreationList.ini", "Data\\INI\\ObjectCreationList.ini", TGameFileRole::Read},
        {"Data\\INI\\Object", nullptr, TGameFileRole::NotRead},
        {"Data\\INI\\ObjectX\\a.ini", nullptr, TGameFileRole::NotRead},
        {"Data\\INI\\Default\\ButtonSets.ini", nullptr, TGameFileRole::NotRead},
        {"Data\\INI\\MappedImages\\TextureSize_256\\a.ini", nullptr, TGameFileRole::NotRead},
        {"Data\\INI\\Weapon.ini.bak", nullptr, TGameFileRole::NotRead},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.GamePath);
        const int Rule = Table.Find(Case.GamePath);
        // Rows without a rule end here, so the Role written in them is not compared.
        if (Case.RulePath == nullptr)
        {
            EXPECT_EQ(Rule, -1);
            continue;
        }
        // Stops the test before the cast below would turn -1 into a huge index.
        ASSERT_GE(Rule, 0);
        // The rule keeps the table's spelling, so "data\ini\WEAPON.INI" still leads to
        // "Data\INI\Weapon.ini".
        EXPECT_EQ(Table.Rules()[static_cast<std::size_t>(Rule)].Path, Case.RulePath);
        EXPECT_EQ(Table.Rules()[static_cast<std::size_t>(Rule)].Role, Case.Role);
    }
    // The order fixes which definition is read last: game data first, objects before the
    // command sets that name them.
    EXPECT_EQ(Table.Find("Data\\INI\\Default\\GameData.ini"), 0);
    // A missing rule gives -1 and would pass as the smaller side, but the rows above have already
    // shown that these two rules exist.
    EXPECT_LT(Table.Find("Data\\INI\\Weapon.ini"), Table.Find("Data\\INI\\Object\\a.ini"));
    EXPECT_LT(Table.Find("Data\\INI\\Object\\a.ini"), Table.Find("Data\\INI\\CommandSet.ini"));
}

TEST(GameFileTable, FirstRuleCountsAndMalformedRulesAreRefused)
{
    TGameFileTable Table;
    // Three rules come out of five lines: the comment and the empty line add none. The last line
    // also covers tabs, forward slashes and a carriage return left at its end.
    Table.LoadFromLines({"; comment", "", "folder Data\\INI\\Object   ; objects",
                         "file Data\\INI\\Object\\Old.ini never", "\tfile\tData/INI/Debug.ini\tdebug\r"},
                        "t.dat");
    ASSERT_EQ(Table.Rules().size(), 3u);
    // The folder rule at 0 already covers Old.ini, so its own "never" at 1 has no effect. An
    // exception has to stand above the folder it belongs to.
    EXPECT_EQ(Table.Find("Data\\INI\\Object\\Old.ini"), 0);
    EXPECT_EQ(Table.Rules()[2].Role, TGameFileRole::DebugOnly);
    EXPECT_EQ(Table.Find("DATA\\INI\\DEBUG.INI"), 2);

    struct TCase
    {
        std::vector<std::string_view> Lines;
        const char *Error;
    };
    const TCase Cases[] = {
        {{"file"}, "t.dat:1: expected: file PATH [read|debug|never]"},
        {{"", "folder Data\\INI\\Object read extra"}, "t.dat:2: expected: folder PATH [read|debug|never]"},
        {{"files Data\\INI\\Weapon.ini"}, "t.dat:1: unknown rule 'files' (expected file or folder)"},
        {{"file Art\\Weapon.ini"}, "t.dat:1: 'Art\\Weapon.ini' does not start with Data\\INI"},
        {{"file Data\\INIs\\Weapon.ini"}, "t.dat:1: 'Data\\INIs\\Weapon.ini' does not start with Data\\INI"},
        {{"file Data\\INI\\Weapon.ini sometimes"}, "t.dat:1: 'sometimes' is not read, debug or never"},
        {{"; only comments"}, "t.dat: no file or folder rule"},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Error);
        try
        {
            Table.LoadFromLines(Case.Lines, "t.dat");
            // Reached only when the malformed lines were accepted.
            ADD_FAILURE() << "loaded";
        }
        catch (const EGameFileTable &Error)
        {
            EXPECT_EQ(Error.Message(), Case.Error);
        }
        // A refused table leaves the loaded one as it was.
        EXPECT_EQ(Table.Rules().size(), 3u);
    }
    // A file that cannot be opened raises the same exception type as a bad rule, so a caller can
    // handle both in one place.
    EXPECT_THROW(Table.LoadFromFile("/nonexistent/GameFiles.dat"), EGameFileTable);
}

} // namespace
