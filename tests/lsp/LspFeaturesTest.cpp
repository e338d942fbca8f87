// The language features over a small workspace of two files, as a client sees them.

#include "BigArchiveWriter.h"
#include "LspTestClient.h"
#include "lsp/LspWireText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using nlohmann::json;

namespace
{

// The expected places in the tests below are counted by hand from these two texts, with lines and
// columns from 0. "Weapon " is 7 bytes long, so TankGun is defined at 0:7. A line added or removed
// here shifts the expectations. This text breaks its lines with CR LF and ObjectFile with LF, so
// positions are tested over both.
const std::string WeaponFile = "Weapon TankGun\r\n"
                               "  PrimaryDamage = 10\r\n"
                               "End\r\n"
                               "\r\n"
                               "Weapon OtherGun\r\n"
                               "End\r\n";

const std::string ObjectFile = "; tanks\n"
                               "Object Tank\n"
                               "  Draw = W3DTankDraw ModuleTag_01\n"
                               "    DefaultConditionState\n"
                               "      Model = TankModel\n"
                               "    End\n"
                               "  End\n"
                               "  WeaponSet\n"
                               "    Weapon = PRIMARY TankGun\n"
                               "  End\n"
                               "End\n"
                               "Object Tank2\n"
                               "  Behavior = FireWeaponWhenDeadBehavior ModuleTag_02\n"
                               "    DeathWeapon = TankGun\n"
                               "  End\n"
                               "End\n";

// The workspace symbols the server answers Query with, as "KEYWORD NAME".
std::vector<std::string> SymbolNames(LspTest::TClient &Client, const std::string &Query)
{
    // The order of the answer is kept, unsorted, because the tests check how the server ranks the
    // symbols as well as which ones it finds.
    std::vector<std::string> Seen;
    const json Response = Client.Request("workspace/symbol", json::object({{"query", Query}}));
    for (const json &Symbol : Response["result"])
        Seen.push_back(Symbol["containerName"].get<std::string>() + " " + Symbol["name"].get<std::string>());
    return Seen;
}

// Weapon.ini is only written to disk, while Tank.ini is also opened as a document. Lookups between
// the two therefore cross from an open text to a file the server had to read by itself.
class LspFeatures : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Both files must be on disk before the client starts on the directory, because Weapon.ini
        // is not opened and reaches the server no other way.
        std::filesystem::create_directories(Dir.Path() / "Data/INI/Object");
        Weapons = Dir.Path() / "Data/INI/Weapon.ini";
        Objects = Dir.Path() / "Data/INI/Object/Tank.ini";
        TestSupport::WriteFileBytes(Weapons, WeaponFile);
        TestSupport::WriteFileBytes(Objects, ObjectFile);
        Client.Start(Dir.Path());
        Client.Open(Objects, ObjectFile);
    }

    // "FILE:LINE:COLUMN" for each location, FILE relative to the workspace.
    std::vector<std::string> Places(const json &Locations)
    {
        // A null result iterates as an empty one, so a request that finds nothing gives an empty
        // list whether the server answers null or [].
        std::vector<std::string> Seen;
        for (const json &Location : Locations)
        {
            const std::string Uri = Location["uri"];
            const std::string Root = LspTest::Uri(Dir.Path()) + "/";
            // rfind with position 0 tests whether the URI starts with the root. If it does, the
            // root and its slash are dropped; a URI outside the workspace is kept whole, so a
            // wrong place shows up in full in the failure text.
            Seen.push_back(Uri.substr(Uri.rfind(Root, 0) == 0 ? Root.size() : 0) + ":" +
                           Location["range"]["start"]["line"].dump() + ":" +
                           Location["range"]["start"]["character"].dump());
        }
        // The sort is by text, not by number: "Tank.ini:13:18" comes before "Tank.ini:8:21"
        // because '1' is less than '8'. Expected lists have to be written in that order.
        std::sort(Seen.begin(), Seen.end());
        return Seen;
    }

    // Members are destroyed in reverse order, so the client goes before the directory it was
    // started on.
    TestSupport::TTempDir Dir;
    std::filesystem::path Weapons, Objects;
    LspTest::TClient Client;
};

// The response must hold result.items, the object form of a completion answer. A bare array of
// items, which the protocol also permits, would not fit here.
std::vector<std::string> Labels(const json &Completion)
{
    std::vector<std::string> Seen;
    for (const json &Item : Completion["result"]["items"])
        Seen.push_back(Item["label"]);
    return Seen;
}

TEST_F(LspFeatures, DefinitionAcrossFilesFromAValueAndFromTheDefinitionItself)
{
    const struct
    {
        int Line, Column;
        std::vector<std::string> Expected;
    } Cases[] = {
        {8, 24, {"Data/INI/Weapon.ini:0:7"}}, // Weapon = PRIMARY TankG|un
        {8, 21, {"Data/INI/Weapon.ini:0:7"}}, // at the name's first byte
        {13, 18, {"Data/INI/Weapon.ini:0:7"}},
        {1, 9, {"Data/INI/Object/Tank.ini:1:7"}}, // the name of the block line
        {8, 15, {}},                              // PRIMARY names nothing
        {3, 0, {}},                               // blanks
        {400, 400, {}},                           // past the end
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(Places(Client.At("textDocument/definition", Objects, Case.Line, Case.Column)["result"]),
                  Case.Expected)
            << Case.Line << ":" << Case.Column;
}

TEST_F(LspFeatures, ReferencesAndRename)
{
    // This asks from the definition in a file that is not open, while the request below asks from
    // a use in the open one. Both must arrive at the same weapon.
    const json References =
        Client.At("textDocument/references", Weapons, 0, 8, {{"context", {{"includeDeclaration", true}}}});
    const std::vector<std::string> Expected = {"Data/INI/Object/Tank.ini:13:18", "Data/INI/Object/Tank.ini:8:21",
                                               "Data/INI/Weapon.ini:0:7"};
    EXPECT_EQ(Places(References["result"]), Expected);
    const json WithoutDeclaration =
        Client.At("textDocument/references", Objects, 8, 22, {{"context", {{"includeDeclaration", false}}}});
    // Without the declaration, Weapon.ini:0:7 drops out of the three places and the two uses in
    // Tank.ini remain.
    EXPECT_EQ(Places(WithoutDeclaration["result"]).size(), 2u);

    // OtherGun is the second weapon of Weapon.ini, so renaming TankGun to it would merge two
    // definitions. The refusal has to name the weapon that is in the way.
    const json Refused = Client.At("textDocument/rename", Objects, 8, 22, {{"newName", "OtherGun"}});
    // The key is asserted first because reading a missing key from a const json is undefined
    // behaviour, not an exception.
    ASSERT_TRUE(Refused.contains("error")) << Refused.dump();
    EXPECT_NE(Refused["error"]["message"].get<std::string>().find("OtherGun"), std::string::npos);
    // A name ends at a blank, so "Bad Name" could not be read back as one name and is refused
    // although nothing is called that.
    EXPECT_TRUE(Client.At("textDocument/rename", Objects, 8, 22, {{"newName", "Bad Name"}}).contains("error"));

    const json Rename = Client.At("textDocument/rename", Objects, 8, 22, {{"newName", "BigGun"}});
    ASSERT_TRUE(Rename.contains("result")) << Rename.dump();
    // The edits are grouped by file URI: two for the uses in Tank.ini and one for the definition
    // in Weapon.ini.
    const json &Changes = Rename["result"]["changes"];
    ASSERT_EQ(Changes.size(), 2u);
    const json &InObjects = Changes[LspTest::Uri(Objects)];
    ASSERT_EQ(InObjects.size(), 2u);
    EXPECT_EQ(InObjects[0]["newText"], "BigGun");
    EXPECT_EQ(InObjects[0]["range"],
              json::parse(R"({"start":{"line":8,"character":21},"end":{"line":8,"character":28}})"));
    EXPECT_EQ(Changes[LspTest::Uri(Weapons)][0]["range"]["start"], json::parse(R"({"line":0,"character":7})"));
}

// Names as the checker reads them: a field value is a reference only where the schema
// says it names a definition of a type, and it names one of that type alone, compared
// as the game compares names of that type (weapons with their case, mapped images
// without). A search of the text for the word finds too much.
class LspTypedReferences : public ::testing::Test
{
  protected:
    // The same word is planted in several roles: Gun is a weapon, an armor and a model, "gun"
    // differs from the weapon by case alone, and BADGE is the mapped image Badge in another case.
    // No document is opened in this fixture, so its tests are answered from the files on disk.
    void SetUp() override
    {
        std::filesystem::create_directories(Dir.Path() / "Data/INI/Object");
        std::filesystem::create_directories(Dir.Path() / "Data/INI/MappedImages/HandCreated");
        Write("Data/INI/Weapon.ini", "Weapon Gun\nEnd\n");
        Write("Data/INI/Armor.ini", "Armor Gun\nEnd\nArmor Plate\nEnd\n");
        Write("Data/INI/MappedImages/HandCreated/Images.ini", "MappedImage Badge\nEnd\n");
        Write("Data/INI/CommandButton.ini", "CommandButton Button_A\n  ButtonImage = BADGE\nEnd\n");
        // The places the tests count in this text are the armor at 2:12, the weapon slot at 5:21,
        // the model at 9:14, the lower-case "gun" at 13:18 and the second DeathWeapon at 16:18.
        Write("Data/INI/Object/Tank.ini", "Object Tank\n"
                                          "  ArmorSet\n"
                                          "    Armor = Gun\n"
                                          "  End\n"
                                          "  WeaponSet\n"
                                          "    Weapon = PRIMARY Gun\n"
                                          "  End\n"
                                          "  Draw = W3DModelDraw ModuleTag_01\n"
                                          "    DefaultConditionState\n"
                                          "      Model = Gun\n"
                                          "    End\n"
                                          "  End\n"
                                          "  Behavior = FireWeaponWhenDeadBehavior ModuleTag_02\n"
                                          "    DeathWeapon = gun\n"
                                          "  End\n"
                                          "  Behavior = FireWeaponWhenDeadBehavior ModuleTag_03\n"
                                          "    DeathWeapon = Gun\n"
                                          "  End\n"
                                          "End\n");
        Client.Start(Dir.Path());
    }

    void Write(const std::string &Name, const std::string &Text)
    {
        TestSupport::WriteFileBytes(Dir.Path() / Name, Text);
    }

    // "FILE:LINE:COLUMN-END" for each location or edit, FILE relative to the workspace.
    std::vector<std::string> Places(const json &Locations, const std::string &Uri = {})
    {
        std::vector<std::string> Seen;
        for (const json &Location : Locations)
        {
            // A location carries its own URI. An edit of a rename does not, since its file is the
            // key it is stored under, so the caller passes that key in.
            const std::string Where = Uri.empty() ? Location["uri"].get<std::string>() : Uri;
            const json &Range = Location["range"];
            // The 1 skips the slash after the root. The prefix is cut off unchecked, so each URI
            // must lie in the workspace. The end is given by its column alone, as a name does not
            // span lines.
            Seen.push_back(Where.substr(LspTest::Uri(Dir.Path()).size() + 1) + ":" + Range["start"]["line"].dump() +
                           ":" + Range["start"]["character"].dump() + "-" + Range["end"]["character"].dump());
        }
        std::sort(Seen.begin(), Seen.end());
        return Seen;
    }

    TestSupport::TTempDir Dir;
    LspTest::TClient Client;
};

TEST_F(LspTypedReferences, ReferencesAndDefinitionFollowTheSchemasTypesAndTheGamesCase)
{
    const std::vector<std::string> GunWeapon = {"Data/INI/Object/Tank.ini:16:18-21", "Data/INI/Object/Tank.ini:5:21-24",
                                                "Data/INI/Weapon.ini:0:7-10"};
    // BADGE begins at column 16, after two blanks and the 14 bytes of "ButtonImage = ". It counts
    // as a use of Badge because mapped images compare without case.
    const std::vector<std::string> Badge = {"Data/INI/CommandButton.ini:1:16-21",
                                            "Data/INI/MappedImages/HandCreated/Images.ini:0:12-17"};
    const struct
    {
        const char *Name;
        std::string File;
        int Line, Column;
        std::vector<std::string> References, Definitions;
    } Cases[] = {
        {"the weapon's definition", "Data/INI/Weapon.ini", 0, 8, GunWeapon, {"Data/INI/Weapon.ini:0:7-10"}},
        {"a weapon slot's weapon", "Data/INI/Object/Tank.ini", 5, 22, GunWeapon, {"Data/INI/Weapon.ini:0:7-10"}},
        {"a reference at its end", "Data/INI/Object/Tank.ini", 16, 21, GunWeapon, {"Data/INI/Weapon.ini:0:7-10"}},
        {"an armor of the same name",
         "Data/INI/Object/Tank.ini",
         2,
         13,
         {"Data/INI/Armor.ini:0:6-9", "Data/INI/Object/Tank.ini:2:12-15"},
         {"Data/INI/Armor.ini:0:6-9"}},
        {"another case names no weapon", "Data/INI/Object/Tank.ini", 13, 19, {"Data/INI/Object/Tank.ini:13:18-21"}, {}},
        {"a model is no reference", "Data/INI/Object/Tank.ini", 9, 15, {}, {}},
        {"a mapped image of another case",
         "Data/INI/CommandButton.ini",
         1,
         17,
         Badge,
         {"Data/INI/MappedImages/HandCreated/Images.ini:0:12-17"}},
    };
    // Both requests are sent from the same position, so the two answers must agree on which type
    // the name there has.
    for (const auto &Case : Cases)
    {
        const std::filesystem::path Path = Dir.Path() / Case.File;
        EXPECT_EQ(Places(Client.At("textDocument/references", Path, Case.Line, Case.Column,
                                   {{"context", {{"includeDeclaration", true}}}})["result"]),
                  Case.References)
            << Case.Name;
        EXPECT_EQ(Places(Client.At("textDocument/definition", Path, Case.Line, Case.Column)["result"]),
                  Case.Definitions)
            << Case.Name;
    }
}

TEST_F(LspTypedReferences, RenameEditsTheReferencesOfTheTypeAndRefusesOnlyANameOfThatType)
{
    const std::filesystem::path Weapons = Dir.Path() / "Data/INI/Weapon.ini";
    // An armor is named Plate, no weapon: the weapon may take the name.
    const json Rename = Client.At("textDocument/rename", Weapons, 0, 8, {{"newName", "Plate"}});
    ASSERT_TRUE(Rename.contains("result")) << Rename.dump();
    std::vector<std::string> Edits;
    // The keys of changes are the file URIs, which Places needs to turn an edit into a place.
    for (const auto &[Uri, FileEdits] : Rename["result"]["changes"].items())
    {
        for (const json &Edit : FileEdits)
            EXPECT_EQ(Edit["newText"], "Plate");
        const std::vector<std::string> Seen = Places(FileEdits, Uri);
        Edits.insert(Edits.end(), Seen.begin(), Seen.end());
    }
    // Places sorts within one file only. The joined list needs a sort of its own before it can be
    // compared with Expected.
    std::sort(Edits.begin(), Edits.end());
    const std::vector<std::string> Expected = {"Data/INI/Object/Tank.ini:16:18-21", "Data/INI/Object/Tank.ini:5:21-24",
                                               "Data/INI/Weapon.ini:0:7-10"};
    // Exactly the weapon's three places are edited. An edit to the armor, the model or "gun" would
    // make the list longer.
    EXPECT_EQ(Edits, Expected);

    // The same new name is now asked for the armor Gun, from its use at 2:13. Armor.ini already
    // defines an armor Plate, so what was free for a weapon is taken here.
    const json Taken =
        Client.At("textDocument/rename", Dir.Path() / "Data/INI/Object/Tank.ini", 2, 13, {{"newName", "Plate"}});
    ASSERT_TRUE(Taken.contains("error")) << Taken.dump();
    EXPECT_NE(Taken["error"]["message"].get<std::string>().find("Armor 'Plate' already exists"), std::string::npos)
        << Taken.dump();
}

TEST_F(LspTypedReferences, WorkspaceSymbolsCompareNamesAsTheGameDoes)
{
    const auto Names = [&](const std::string &Query) { return SymbolNames(Client, Query); };
    const struct
    {
        // Two traces of the case rule: "a" finds Badge, Plate and Tank but not Button_A, which has
        // only a capital A. "A" finds Button_A, and Badge as well, since a mapped image ignores
        // case, but not Plate or Tank. The type is not searched: "A" does not bring up the armors.
        std::string Query;
        // Exact names, then prefixes, then the rest; by name, then in reading order.
        std::vector<std::string> Expected;
    } Cases[] = {
        {"Gun", {"Weapon Gun", "Armor Gun"}},
        {"gun", {}},
        {"un", {"Weapon Gun", "Armor Gun"}},
        {"Tank", {"Object Tank"}},
        {"tank", {}},
        {"badge", {"MappedImage Badge"}}, // mapped images compare without case
        {"ADG", {"MappedImage Badge"}},
        {"Button_", {"CommandButton Button_A"}},
        {"button_", {}},
        {"a", {"MappedImage Badge", "Armor Plate", "Object Tank"}},
        {"A", {"MappedImage Badge", "CommandButton Button_A"}},
    };
    // For "Gun" both hits are exact and have the same name, so the order falls to the order of
    // reading, in which Weapon.ini comes before Armor.ini.
    for (const auto &Case : Cases)
        EXPECT_EQ(Names(Case.Query), Case.Expected) << Case.Query;
}

// The outline must follow the nesting of the blocks: a draw module holds its condition state as a
// child, and the objects are the roots. The folding ranges are a flat list of the same blocks.
TEST_F(LspFeatures, OutlineNestsModulesAndFoldsEveryBlock)
{
    const json Symbols =
        Client.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", LspTest::Uri(Objects)}}}});
    const json &Result = Symbols["result"];
    ASSERT_EQ(Result.size(), 2u) << Symbols.dump();
    EXPECT_EQ(Result[0]["name"], "Tank");
    EXPECT_EQ(Result[0]["range"]["end"]["line"], 10);
    ASSERT_EQ(Result[0]["children"].size(), 2u);
    // A module is named by its class and its tag, and the field that introduces it goes into the
    // detail. The tag keeps two modules of one class apart in the outline.
    EXPECT_EQ(Result[0]["children"][0]["name"], "W3DTankDraw ModuleTag_01");
    EXPECT_EQ(Result[0]["children"][0]["detail"], "Draw");
    EXPECT_EQ(Result[0]["children"][0]["children"][0]["name"], "DefaultConditionState");
    EXPECT_EQ(Result[0]["children"][1]["name"], "WeaponSet");
    EXPECT_EQ(Result[1]["children"][0]["name"], "FireWeaponWhenDeadBehavior ModuleTag_02");

    const json Folding =
        Client.Request("textDocument/foldingRange", {{"textDocument", {{"uri", LspTest::Uri(Objects)}}}});
    std::vector<std::pair<int, int>> Ranges;
    for (const json &Range : Folding["result"])
        Ranges.emplace_back(Range["startLine"], Range["endLine"]);
    // Ranges come in the order of their first lines, an outer block before those inside it. Both
    // lines belong to the block: {3, 5} is DefaultConditionState with its End.
    const std::vector<std::pair<int, int>> Expected = {{1, 10}, {2, 6}, {3, 5}, {7, 9}, {11, 15}, {12, 14}};
    EXPECT_EQ(Ranges, Expected);
}

// Object and weapon names compare with their case in the game.
// Only ';' starts a comment for the game: "End//weapons" is no End and "Tank//Mk2" is a
// whole name, so the weapon set runs to the next End and the object to the one after.
TEST_F(LspFeatures, OutlineAndCompletionReadTheLinesAsTheGameDoes)
{
    // This file is not written to disk; the outline, the folding and the completion all work from
    // the opened text.
    const std::filesystem::path Path = Dir.Path() / "Data/INI/Object/Slashes.ini";
    Client.Open(Path, "Object Tank//Mk2\n"
                      "  WeaponSet ; guns\n"
                      "    Weapon = PRIMARY TankGun\n"
                      "  End//weapons\n"
                      "    \n"
                      "End\n"
                      "End\n"
                      "Object Jeep;Mk1\n"
                      "End\n");
    const json Symbols =
        Client.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", LspTest::Uri(Path)}}}});
    const json &Result = Symbols["result"];
    ASSERT_EQ(Result.size(), 2u) << Symbols.dump();
    EXPECT_EQ(Result[0]["name"], "Tank//Mk2");
    // A ';' ends the name even with no blank before it, so "Jeep;Mk1" is the object Jeep.
    EXPECT_EQ(Result[1]["name"], "Jeep");
    ASSERT_EQ(Result[0]["children"].size(), 1u) << Symbols.dump();
    EXPECT_EQ(Result[0]["children"][0]["name"], "WeaponSet");

    const json Folding = Client.Request("textDocument/foldingRange", {{"textDocument", {{"uri", LspTest::Uri(Path)}}}});
    std::vector<std::pair<int, int>> Ranges;
    for (const json &Range : Folding["result"])
        Ranges.emplace_back(Range["startLine"], Range["endLine"]);
    const std::vector<std::pair<int, int>> Expected = {{0, 6}, {1, 5}, {7, 8}};
    EXPECT_EQ(Ranges, Expected);

    // The blank line after "End//weapons" stands in the weapon set.
    const std::vector<std::string> Fields = Labels(Client.At("textDocument/completion", Path, 4, 4));
    EXPECT_NE(std::find(Fields.begin(), Fields.end(), "Weapon"), Fields.end());
    EXPECT_EQ(std::find(Fields.begin(), Fields.end(), "KindOf"), Fields.end());
}

TEST_F(LspFeatures, WorkspaceSymbolsByPartOfTheName)
{
    const auto Names = [&](const std::string &Query) { return SymbolNames(Client, Query); };
    EXPECT_EQ(Names("Tank2"), std::vector<std::string>{"Object Tank2"});
    // The exact name leads, then the two names that begin with the query, by name: '2' sorts
    // before 'G', so Tank2 comes before TankGun.
    EXPECT_EQ(Names("Tank"), (std::vector<std::string>{"Object Tank", "Object Tank2", "Weapon TankGun"}));
    // Neither name starts with Gun, so both rank alike and the name decides. OtherGun comes first
    // although TankGun is defined first in the file.
    EXPECT_EQ(Names("Gun"), (std::vector<std::string>{"Weapon OtherGun", "Weapon TankGun"}));
    EXPECT_TRUE(Names("tank2").empty());
    EXPECT_TRUE(Names("TANK").empty());
    EXPECT_TRUE(Names("gun").empty());
    EXPECT_TRUE(Names("nothing").empty());
}

TEST_F(LspFeatures, CompletionOffersBlockKeywordsAtTheTopLevelAndEndInsideABlock)
{
    Client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", LspTest::Uri(Objects)}, {"version", 2}}},
                   {"contentChanges",
                    {{{"range", json::parse(R"({"start":{"line":16,"character":0},"end":{"line":16,"character":0}})")},
                      {"text", "Wea"}}}}});
    const std::vector<std::string> TopLevel = Labels(Client.At("textDocument/completion", Objects, 16, 3));
    EXPECT_NE(std::find(TopLevel.begin(), TopLevel.end(), "Weapon"), TopLevel.end());
    // Object does not begin with the typed "Wea" and is expected all the same: the server offers
    // what fits the place and leaves narrowing by the typed letters to the client.
    EXPECT_NE(std::find(TopLevel.begin(), TopLevel.end(), "Object"), TopLevel.end());
    // Position 9:2 stands before the End of the weapon set. A definition cannot begin inside a
    // block, so Object must be missing there.
    const std::vector<std::string> Inside = Labels(Client.At("textDocument/completion", Objects, 9, 2));
    EXPECT_NE(std::find(Inside.begin(), Inside.end(), "End"), Inside.end());
    EXPECT_EQ(std::find(Inside.begin(), Inside.end(), "Object"), Inside.end());
}

// A line typed into the document; the completion at its end.
TEST_F(LspFeatures, CompletionKnowsFieldsModulesValuesAndNamesOfTheRightType)
{
    // The line number picks the block: a line inserted before 7 stands in the object, behind the
    // draw module. One before 14 stands in the FireWeaponWhenDeadBehavior and one before 5 in the
    // DefaultConditionState. Absent holds labels that are right elsewhere, so a server that offers
    // everything fails.
    const struct
    {
        const char *Name;
        int Line;          // a new line is inserted before this one
        std::string Typed; // the cursor is at its end
        // Both lists are samples, not the full answer; labels in neither list are ignored. VEHICLE
        // is expected even where the line already has it, so flags in use are not filtered out.
        std::vector<std::string> Present, Absent;
    } Cases[] = {
        {"fields of the object", 7, "  Kind", {"KindOf", "BuildCost", "CommandSet", "End"}, {"DeathWeapon", "Model"}},
        {"fields of a module", 14, "    Dea", {"DeathWeapon"}, {"KindOf"}},
        {"fields of a nested block of a draw module", 5, "      Mo", {"Model"}, {"KindOf"}},
        {"module classes after Behavior =",
         7,
         "  Behavior = Slow",
         {"SlowDeathBehavior", "FireWeaponWhenDeadBehavior"},
         {"W3DTankDraw"}},
        {"module classes after Draw =", 7, "  Draw = ", {"W3DTankDraw", "W3DModelDraw"}, {"SlowDeathBehavior"}},
        {"no class for the module tag", 7, "  Behavior = SlowDeathBehavior Mod", {}, {"SlowDeathBehavior"}},
        {"enum values", 7, "  EditorSorting = ", {"VEHICLE", "INFANTRY"}, {"Tank"}},
        {"flag values", 7, "  KindOf = VEHICLE ", {"VEHICLE", "SELECTABLE"}, {}},
        {"names of the reference's type", 14, "    DeathWeapon = ", {"TankGun", "OtherGun"}, {"Tank", "Tank2"}},
    };
    for (const auto &Case : Cases)
    {
        // A fresh client starts each case from the unchanged ObjectFile. With a shared one, lines
        // inserted by earlier cases would shift the line numbers of the later ones.
        LspTest::TClient Fresh;
        Fresh.Start(Dir.Path());
        Fresh.Open(Objects, ObjectFile);
        // The typed text brings its own line break, so the old line moves down intact. Some cases
        // begin a module without an End of its own, so completion has to work in a text whose
        // blocks do not balance.
        Fresh.Notify("textDocument/didChange", {{"textDocument", {{"uri", LspTest::Uri(Objects)}, {"version", 2}}},
                                                {"contentChanges",
                                                 {{{"range",
                                                    {{"start", {{"line", Case.Line}, {"character", 0}}},
                                                     {"end", {{"line", Case.Line}, {"character", 0}}}}},
                                                   {"text", Case.Typed + "\n"}}}}});
        // The typed texts are plain ASCII, so their size in bytes is also the cursor's column.
        const std::vector<std::string> Seen =
            Labels(Fresh.At("textDocument/completion", Objects, Case.Line, static_cast<int>(Case.Typed.size())));
        for (const std::string &Label : Case.Present)
            EXPECT_NE(std::find(Seen.begin(), Seen.end(), Label), Seen.end()) << Case.Name << ": " << Label;
        for (const std::string &Label : Case.Absent)
            EXPECT_EQ(std::find(Seen.begin(), Seen.end(), Label), Seen.end()) << Case.Name << ": " << Label;
    }
}

TEST_F(LspFeatures, HoverOnAFieldGivesItsKindAndValuesOrTarget)
{
    // The cursor is on the field's name, columns 4 to 15, and not on its value, so the hover
    // describes the field. For a reference that includes the type it must name.
    const std::string DeathWeapon = Client.At("textDocument/hover", Objects, 13, 6)["result"]["contents"]["value"];
    EXPECT_NE(DeathWeapon.find("reference (Weapon)"), std::string::npos) << DeathWeapon;
    const std::string Model = Client.At("textDocument/hover", Objects, 4, 7)["result"]["contents"]["value"];
    EXPECT_NE(Model.find("string"), std::string::npos) << Model;
}

TEST_F(LspFeatures, HoverNamesTheDefinitionsTypeFileAndLine)
{
    const json Hover = Client.At("textDocument/hover", Objects, 8, 23);
    const std::string Text = Hover["result"]["contents"]["value"];
    EXPECT_NE(Text.find("Weapon **TankGun**"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Weapon.ini:1"), std::string::npos) << Text;
    // The range is that of the hovered name, which starts at 21, not the position that was asked
    // for, 23.
    EXPECT_EQ(Hover["result"]["range"]["start"]["character"], 21);
    EXPECT_TRUE(Client.At("textDocument/hover", Objects, 0, 3)["result"].is_null()) << "a comment";
}

TEST_F(LspFeatures, DiagnosticsFollowTheNewestTextWithCodesAndRelatedPlaces)
{
    // Each diagnostic becomes "LINE:CODE" in the server's order, which makes the whole list
    // comparable at once: one diagnostic too many fails as surely as a missing one.
    const auto Codes = [](const json &Diagnostics) {
        std::vector<std::string> Seen;
        for (const json &Diagnostic : Diagnostics)
            Seen.push_back(Diagnostic["range"]["start"]["line"].dump() + ":" + Diagnostic["code"].get<std::string>());
        return Seen;
    };
    // A text without problems must be answered with an empty list, not left without an answer.
    EXPECT_EQ(Client.Diagnostics(Objects), json::array());
    // Lose the End of the weapon set: the object lacks its End where the next one begins.
    Client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", LspTest::Uri(Objects)}, {"version", 2}}},
                   {"contentChanges",
                    {{{"range", json::parse(R"({"start":{"line":9,"character":0},"end":{"line":10,"character":0}})")},
                      {"text", ""}}}}});
    EXPECT_EQ(Codes(Client.Diagnostics(Objects)), std::vector<std::string>{"10:missing-end"});
    // Put it back: the diagnostic goes.
    Client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", LspTest::Uri(Objects)}, {"version", 3}}},
                   {"contentChanges",
                    {{{"range", json::parse(R"({"start":{"line":9,"character":0},"end":{"line":9,"character":0}})")},
                      {"text", "  End\n"}}}}});
    // The inserted line restores ObjectFile byte for byte. The empty list has to be published,
    // because a client keeps showing the last diagnostics it was sent for a file.
    EXPECT_EQ(Client.Diagnostics(Objects), json::array());

    // A file read after Weapon.ini defines TankGun again: the diagnostic points there too.
    const std::filesystem::path Later = Dir.Path() / "Data/INI/Zz.ini";
    // Zz.ini exists only as an opened document and still takes its place in the reading order,
    // after Weapon.ini. That is why the later definition carries the diagnostic and the earlier
    // one is the related place.
    Client.Open(Later, "Weapon TankGun\nEnd\n");
    const json Duplicate = Client.Diagnostics(Later);
    EXPECT_EQ(Codes(Duplicate), std::vector<std::string>{"0:duplicate-definition"}) << Duplicate.dump();
    ASSERT_EQ(Duplicate.size(), 1u);
    EXPECT_EQ(Duplicate[0]["range"]["start"]["character"], 7);
    const json &Related = Duplicate[0]["relatedInformation"];
    ASSERT_EQ(Related.size(), 1u) << Duplicate.dump();
    EXPECT_EQ(Related[0]["location"]["uri"], LspTest::Uri(Weapons));
    EXPECT_EQ(Related[0]["location"]["range"]["start"], json::parse(R"({"line":0,"character":7})"));
    // References to an undefined weapon have the checker's code.
    Client.Notify(
        "textDocument/didChange",
        {{"textDocument", {{"uri", LspTest::Uri(Later)}, {"version", 2}}},
         {"contentChanges",
          {{{"text",
             "Object Z\n  Behavior = FireWeaponWhenDeadBehavior M\n    DeathWeapon = NoSuchGun\n  End\nEnd\n"}}}}});
    EXPECT_EQ(Codes(Client.Diagnostics(Later)), std::vector<std::string>{"2:unresolved-reference"});
}

// The checker counts lines as the editor does (a NUL ends one); the protocol does not.
TEST_F(LspFeatures, DiagnosticsStandOnTheProtocolsLines)
{
    const struct
    {
        const char *Name;
        // The texts with a NUL are built with an explicit length, 28 and 32 bytes, because a
        // string made from the bare literal would stop at the NUL. The length must be corrected
        // whenever such a text is edited.
        std::string Text;
        int Line, Column;
    } Cases[] = {
        {"LF", "Weapon A\nEnd\nOjbect B\nEnd\n", 2, 0},
        {"CR LF", "Weapon A\r\nEnd\r\n  Ojbect B\r\nEnd\r\n", 2, 2},
        {"lone CR in a comment: a line of its own for both", "Weapon A ; x\ry\nEnd\n Ojbect B\nEnd\n", 3, 1},
        {"NUL after a break", std::string("Weapon A\r\n\0End\nOjbect B\nEnd\n", 28), 2, 0},
        {"NUL inside a line", std::string("Weapon A ; x\0y\nEnd\nOjbect B\nEnd\n", 32), 2, 0},
        {"no break at the end", "Weapon A\nEnd\nOjbect", 2, 0},
    };
    for (const auto &Case : Cases)
    {
        const std::filesystem::path Path = Dir.Path() / "Data/INI/Lines.ini";
        // Document text travels as UTF-8 in JSON, so the file's bytes are converted first. All
        // cases open the same path, each with its own text.
        Client.Open(Path, LspWireText::ToWire(Case.Text));
        const json Diagnostics = Client.Diagnostics(Path);
        // Exactly one diagnostic is required before its position is read, so an extra one caused
        // by a misread line break fails here with the full list.
        ASSERT_EQ(Diagnostics.size(), 1u) << Case.Name << ": " << Diagnostics.dump();
        EXPECT_EQ(Diagnostics[0]["code"], "unknown-block") << Case.Name;
        EXPECT_EQ(Diagnostics[0]["range"]["start"]["line"], Case.Line) << Case.Name;
        EXPECT_EQ(Diagnostics[0]["range"]["start"]["character"], Case.Column) << Case.Name;
    }
}

TEST_F(LspFeatures, ChangesPublishOnlyTheNewestTextAfterThePause)
{
    // The pause is far longer than the test takes, so no change can be published just because time
    // went by.
    LspTest::TClient Slow(std::chrono::seconds(60));
    Slow.Start(Dir.Path());
    Slow.Open(Objects, ObjectFile);
    EXPECT_EQ(Slow.PublishedVersions(), std::vector<long long>{1}) << "an opened document is checked at once";
    // Each change replaces the whole text and leaves a different object, so the version that is
    // published at the end tells which text was checked.
    for (int Version = 2; Version <= 5; ++Version)
        Slow.Notify("textDocument/didChange",
                    {{"textDocument", {{"uri", LspTest::Uri(Objects)}, {"version", Version}}},
                     {"contentChanges", {{{"text", "Object X" + std::to_string(Version) + "\n"}}}}});
    EXPECT_EQ(Slow.PublishedVersions(), std::vector<long long>{1}) << "changes wait for the pause";
    ASSERT_TRUE(Slow.Server().NextDue().has_value());
    // The test hands the server the due time as the present time, so the pause ends without any
    // waiting. NextDue must hold a value before it is read, hence the assertion above.
    Slow.Server().Tick(*Slow.Server().NextDue());
    // Versions 2 to 4 are skipped for good: one check covers all the changes that piled up during
    // the pause.
    EXPECT_EQ(Slow.PublishedVersions(), (std::vector<long long>{1, 5}));
    // Version 5 is "Object X5" with no End, so this code shows that the new text was checked and
    // not the one first opened.
    EXPECT_EQ(Slow.Diagnostics(Objects)[0]["code"], "missing-end");
}

TEST_F(LspFeatures, AFileChangedOnDiskIsReadAgain)
{
    // The definition is found first, so the empty answer further down can only come from the
    // changed file.
    EXPECT_TRUE(Places(Client.At("textDocument/definition", Objects, 8, 22)["result"]).size() == 1);
    TestSupport::WriteFileBytes(Weapons, "Weapon OtherGun\nEnd\n");
    // The file is not open, so this notification is what tells the server to look at the disk
    // again. In the protocol, type 2 means changed and type 3 deleted.
    Client.Notify("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", LspTest::Uri(Weapons)}, {"type", 2}}}}});
    EXPECT_TRUE(Places(Client.At("textDocument/definition", Objects, 8, 22)["result"]).empty());
    std::filesystem::remove(Weapons);
    Client.Notify("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", LspTest::Uri(Weapons)}, {"type", 3}}}}});
    // OtherGun was still defined in the rewritten file, so an empty answer shows that a deleted
    // file's definitions are dropped.
    EXPECT_TRUE(Client.Request("workspace/symbol", json::object({{"query", "OtherGun"}}))["result"].empty());
}

TEST_F(LspFeatures, EveryByteOfTheCodePageComesBackAsItWasRead)
{
    std::string Bytes = "Object Caf\xE9\n  ; ";
    // The counter is an int because a byte-sized one could not reach 256 to end the loop. Of the
    // 255 values, LF and CR are left out since they would break the comment's line, which leaves
    // 253.
    for (int Byte = 1; Byte < 256; ++Byte)
        if (Byte != '\n' && Byte != '\r')
            Bytes.push_back(static_cast<char>(Byte));
    Bytes += "\nEnd\n";
    const std::filesystem::path Path = Dir.Path() / "Data/INI/Bytes.ini";
    Client.Open(Path, LspWireText::ToWire(Bytes));
    // The text arrived as UTF-8 and must be held as the file's single bytes, or saving and
    // counting columns would go wrong for names like this one.
    EXPECT_EQ(Client.Server().Workspace().Document(LspTest::Uri(Path))->Text.Bytes(), Bytes);
    // Columns count bytes: the name after "Café" on the End line is found at its byte column.
    const json Symbols =
        Client.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", LspTest::Uri(Path)}}}});
    // Going out, the byte E9 becomes the two bytes C3 A9, the UTF-8 form of the same letter.
    EXPECT_EQ(Symbols["result"][0]["name"], "Caf\xC3\xA9");
    EXPECT_EQ(Symbols["result"][0]["range"]["end"], json::parse(R"({"line":2,"character":3})"));
    // An edit after the 253 bytes of the comment lands at its byte column.
    Client.Notify(
        "textDocument/didChange",
        {{"textDocument", {{"uri", LspTest::Uri(Path)}, {"version", 2}}},
         {"contentChanges",
          {{{"range", json::parse(R"({"start":{"line":1,"character":257},"end":{"line":1,"character":257}})")},
            {"text", "\xE2\x82\xAC"}}}}});
    std::string Expected = Bytes;
    // Column 257 is the end of the comment line: 4 bytes of "  ; " and the 253 that follow. The
    // euro sign is sent as three UTF-8 bytes and must be stored as the one byte 80, just before
    // the line break in front of End.
    Expected.insert(Expected.find("\nEnd"), "\x80");
    EXPECT_EQ(Client.Server().Workspace().Document(LspTest::Uri(Path))->Text.Bytes(), Expected);
}

} // namespace

namespace
{

// A mod opened as the workspace over the game given as a base: the base's definitions
// answer, and a saved text replaces the document's.
TEST(LspBase, DefinitionsOfTheBaseAnswerAndSavedTextCounts)
{
    // The game and the mod lie side by side and only the mod is the workspace, so GameGun can be
    // found through the base alone.
    TestSupport::TTempDir Dir;
    std::filesystem::create_directories(Dir.Path() / "game/Data/INI");
    std::filesystem::create_directories(Dir.Path() / "mod/Data/INI/Object");
    TestSupport::WriteFileBytes(Dir.Path() / "game/Data/INI/Weapon.ini", "Weapon GameGun\nEnd\n");
    const std::filesystem::path Mod = Dir.Path() / "mod/Data/INI/Object/Mod.ini";
    const std::string Text =
        "Object M\n  Behavior = FireWeaponWhenDeadBehavior T\n    DeathWeapon = GameGun\n  End\nEnd\n";
    TestSupport::WriteFileBytes(Mod, Text);
    LspTest::TClient Client;
    Client.Start(Dir.Path() / "mod", {{"base", {(Dir.Path() / "game").string()}}});
    Client.Open(Mod, Text);
    // An empty list means GameGun was resolved; without the base's definitions this would be an
    // unresolved-reference.
    EXPECT_EQ(Client.Diagnostics(Mod), json::array());
    const json Definition = Client.At("textDocument/definition", Mod, 2, 20);
    ASSERT_EQ(Definition["result"].size(), 1u) << Definition.dump();
    EXPECT_EQ(Definition["result"][0]["uri"], LspTest::Uri(Dir.Path() / "game/Data/INI/Weapon.ini"));

    // The saved text differs from the opened one and no change was sent before it. The server must
    // take it over as the document's text, and the check must run on it: the object now lacks its
    // End.
    Client.Notify("textDocument/didSave",
                  {{"textDocument", {{"uri", LspTest::Uri(Mod)}}}, {"text", "Object M\n  Side = x\n"}});
    EXPECT_EQ(Client.Server().Workspace().Document(LspTest::Uri(Mod))->Text.Bytes(), "Object M\n  Side = x\n");
    EXPECT_EQ(Client.Diagnostics(Mod)[0]["code"], "missing-end");
}

// Gives the codes without their lines. at() throws when a diagnostic has no code, so such a
// diagnostic fails the test.
std::vector<std::string> CodesOf(const json &Diagnostics)
{
    std::vector<std::string> Codes;
    for (const json &Diagnostic : Diagnostics)
        Codes.push_back(Diagnostic.at("code").get<std::string>());
    return Codes;
}

// The server reads the files as the game does: a mod file at a game path of the base
// replaces the base's file, so the definitions they share are no duplicates and the
// mod's answer; a file the game never reads gets only the note that says so.
TEST(LspBase, AModFileReplacesTheBaseFileAtTheSameGamePath)
{
    TestSupport::TTempDir Dir;
    std::filesystem::create_directories(Dir.Path() / "game/Data/INI/Object");
    std::filesystem::create_directories(Dir.Path() / "mod/Data/ini");
    TestSupport::WriteFileBytes(Dir.Path() / "game/Data/INI/Weapon.ini", "Weapon Gun\nEnd\nWeapon OldGun\nEnd\n");
    TestSupport::WriteFileBytes(Dir.Path() / "game/Data/INI/Object/Tank.ini",
                                "Object Tank\n  Behavior = FireWeaponWhenDeadBehavior T\n    DeathWeapon = Gun\n"
                                "  End\nEnd\n");
    // The path differs from the base's Data/INI/Weapon.ini in case alone, so the replacement works
    // only if game paths are compared without case.
    const std::filesystem::path Weapons = Dir.Path() / "mod/Data/ini/WEAPON.ini";
    const std::string Text = "Weapon Gun\n  PrimaryDamage = 20\nEnd\n";
    TestSupport::WriteFileBytes(Weapons, Text);
    // This file defines Gun once more. As the game does not read it, that must neither count as a
    // duplicate nor answer a definition request.
    const std::filesystem::path Unread = Dir.Path() / "mod/Data/ini/Notes.ini";
    TestSupport::WriteFileBytes(Unread, "Weapon Gun\nEnd\n");
    LspTest::TClient Client;
    Client.Start(Dir.Path() / "mod",
                 {{"base", {(Dir.Path() / "game").string()}}, {"gameFiles", LspTest::GameFilesFile()}});

    Client.Open(Weapons, Text);
    // Gun is defined in the base's file too. An empty list shows that the base's file was replaced
    // and not read next to the mod's.
    EXPECT_EQ(Client.Diagnostics(Weapons), json::array());
    Client.Open(Unread, "Weapon Gun\nEnd\n");
    EXPECT_EQ(CodesOf(Client.Diagnostics(Unread)), std::vector<std::string>{"not-read"});

    const std::filesystem::path Tank = Dir.Path() / "game/Data/INI/Object/Tank.ini";
    // The request comes from a base file that is not open and lies outside the workspace. Its
    // reference to Gun must still lead to the mod's definition.
    const json Definition = Client.At("textDocument/definition", Tank, 2, 19);
    ASSERT_EQ(Definition["result"].size(), 1u) << Definition.dump();
    EXPECT_EQ(Definition["result"][0]["uri"], LspTest::Uri(Weapons));
    // The replaced file's definitions are gone with it.
    const json Symbols = Client.Request("workspace/symbol", {{"query", "OldGun"}});
    EXPECT_EQ(Symbols["result"], json::array()) << Symbols.dump();
}

// A .big archive given as a base lends its definitions as the check command's bases do:
// references to them resolve, and definition, hover and completion know them, at the
// archive's path followed by the member's.
TEST(LspBase, TheDefinitionsOfABigArchiveCount)
{
    TestSupport::TTempDir Dir;
    std::filesystem::create_directories(Dir.Path() / "mod/Data/INI/Object");
    const std::filesystem::path Archive = Dir.Path() / "INIZH.big";
    // The member's name is stored with backslashes, while the places the server reports use
    // forward slashes, as Member below expects.
    TestSupport::WriteFileBytes(Archive,
                                CheckTest::BigArchiveBytes({{"Data\\INI\\Weapon.ini", "Weapon BigGun\r\nEnd\r\n"}}));
    const std::filesystem::path Mod = Dir.Path() / "mod/Data/INI/Object/Mod.ini";
    const std::string Text = "Object M\n"
                             "  Behavior = FireWeaponWhenDeadBehavior T\n"
                             "    DeathWeapon = BigGun\n"
                             "  End\n"
                             "  Behavior = FireWeaponWhenDeadBehavior U\n"
                             "    DeathWeapon = SmallGun\n"
                             "  End\n"
                             "End\n";
    TestSupport::WriteFileBytes(Mod, Text);
    LspTest::TClient Client;
    Client.Start(Dir.Path() / "mod", {{"base", {Archive.string()}}, {"gameFiles", LspTest::GameFilesFile()}});
    Client.Open(Mod, Text);

    const json Diagnostics = Client.Diagnostics(Mod);
    ASSERT_EQ(Diagnostics.size(), 1u) << Diagnostics.dump();
    EXPECT_EQ(Diagnostics[0]["code"], "unresolved-reference");
    EXPECT_EQ(Diagnostics[0]["range"]["start"]["line"], 5);

    // A member has no file of its own on disk. Its URI is the archive's with the member's path
    // added, as if the archive were a directory.
    const std::string Member = LspTest::Uri(Archive) + "/Data/INI/Weapon.ini";
    const json Definition = Client.At("textDocument/definition", Mod, 2, 20);
    ASSERT_EQ(Definition["result"].size(), 1u) << Definition.dump();
    EXPECT_EQ(Definition["result"][0]["uri"], Member);
    EXPECT_EQ(Definition["result"][0]["range"]["start"], json::parse(R"({"line":0,"character":7})"));

    const std::string Hover = Client.At("textDocument/hover", Mod, 2, 20)["result"]["contents"]["value"];
    EXPECT_NE(Hover.find("Weapon **BigGun**, " + Archive.string() + "/Data/INI/Weapon.ini:1"), std::string::npos)
        << Hover;

    const json References =
        Client.At("textDocument/references", Mod, 2, 20, {{"context", {{"includeDeclaration", true}}}});
    std::vector<std::string> Uris;
    for (const json &Location : References["result"])
        Uris.push_back(Location["uri"]);
    // Sorted, the archive's URI comes first: both share the directory, and the 'I' of INIZH.big is
    // less than the 'm' of mod.
    std::sort(Uris.begin(), Uris.end());
    EXPECT_EQ(Uris, (std::vector<std::string>{Member, LspTest::Uri(Mod)})) << References.dump();

    // Column 18 is where the value begins, right after "DeathWeapon = ". The SmallGun already
    // standing there must not keep BigGun from being offered.
    const json Completion = Client.At("textDocument/completion", Mod, 5, 18);
    std::vector<std::string> Seen;
    for (const json &Item : Completion["result"]["items"])
        Seen.push_back(Item["label"]);
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), "BigGun"), Seen.end()) << Completion.dump();
}

} // namespace
