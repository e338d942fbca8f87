// The schema: the shipped file's answers, a file extended by hand, and malformed lines.

#include "check/TSchema.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Loaded on the first call and shared afterwards. It is handed out const, so a test cannot change
// what another one sees; tests that load their own lines make a TSchema of their own.
const TSchema &Shipped()
{
    static const TSchema Schema = [] {
        TSchema Loaded;
        Loaded.LoadFromFile(TESVOR_SCHEMA_FILE);
        return Loaded;
    }();
    return Schema;
}

// Compares exactly, case included.
bool Contains(const std::vector<std::string> &Names, const std::string &Name)
{
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

TEST(Schema, ShippedFileAnswersWhatTheCheckerAndEditorsAsk)
{
    const TSchema &Schema = Shipped();
    // ButtonSet and ChildObject must be missing here.
    const std::vector<std::string> Keywords = Schema.TopLevelKeywords();
    EXPECT_TRUE(Contains(Keywords, "Object"));
    EXPECT_TRUE(Contains(Keywords, "MapData"));
    EXPECT_FALSE(Contains(Keywords, "ButtonSet"));
    EXPECT_FALSE(Contains(Keywords, "ChildObject"));
    // Lookups by name answer with an index, and -1 stands for not found.
    EXPECT_EQ(Schema.FindBlock("object"), -1) << "keywords keep their case";

    // ObjectReskin and the audio blocks define the types the game files them under.
    const auto TypeOf = [&](const char *Keyword) {
        // Goes from keyword to block, from the block to the index of its definition type, and from
        // there to the type's name. Several keywords can share one type, so an ObjectReskin and an
        // Object of the same name count as the same thing defined twice.
        return Schema.DefinitionType(Schema.Block(Schema.FindBlock(Keyword)).DefinitionType).Name;
    };
    EXPECT_EQ(TypeOf("ObjectReskin"), "Object");
    EXPECT_EQ(TypeOf("MusicTrack"), "AudioEvent");
    EXPECT_EQ(TypeOf("DialogEvent"), "AudioEvent");
    EXPECT_EQ(TypeOf("Weapon"), "Weapon");
    EXPECT_TRUE(Schema.DefinitionType(Schema.FindDefinitionType("MappedImage")).NoCase);
    // The three types stand for three outcomes of a second definition: an error for Weapon, the
    // later one replacing the earlier for FXList, and both merged for Upgrade.
    EXPECT_EQ(Schema.DefinitionType(Schema.FindDefinitionType("Weapon")).Redefinition, TRedefinition::rdError);
    EXPECT_EQ(Schema.DefinitionType(Schema.FindDefinitionType("FXList")).Redefinition, TRedefinition::rdReplace);
    EXPECT_EQ(Schema.DefinitionType(Schema.FindDefinitionType("Upgrade")).Redefinition, TRedefinition::rdMerge);
    // A generated rule gives a type and a prefix, so names of this kind are recognised without
    // being listed one by one.
    EXPECT_TRUE(Schema.IsGenerated(Schema.FindDefinitionType("Upgrade"), "Upgrade_Veterancy_HEROIC"));

    // Fields with kinds and targets; inherited fields of module classes; any-name fields.
    const int Weapon = Schema.FindOwner("Weapon");
    // Stops here if the owner is unknown, before its index is used for lookups.
    ASSERT_GE(Weapon, 0);
    const TSchemaField *Damage = Schema.FindField(Weapon, "PrimaryDamage");
    ASSERT_NE(Damage, nullptr);
    EXPECT_EQ(Damage->Kind, TValueKind::vkReal);
    // Field names keep their case, unlike the values of a list: "primary" and "vehicle" are found
    // below in small letters.
    EXPECT_EQ(Schema.FindField(Weapon, "primarydamage"), nullptr);
    // The owner of a nested block is named by its parent and its key, joined by a slash. Weapon is
    // a field in this place although it is also a top-level keyword.
    const TSchemaField *Set = Schema.FindField(Schema.FindOwner("Object/WeaponSet"), "Weapon");
    ASSERT_NE(Set, nullptr);
    // The layout has one rule for each word of the value. In "Weapon = PRIMARY Gun" the first word
    // must be in the list, and the second must name a Weapon.
    ASSERT_EQ(Set->Layout.size(), 2u);
    EXPECT_EQ(Set->Layout[0].Kind, TLayoutRule::TKind::lrName);
    EXPECT_TRUE(Schema.ListHas(Set->Layout[0].List, "primary"));
    EXPECT_EQ(Set->Layout[1].Kind, TLayoutRule::TKind::lrOne);
    EXPECT_EQ(Schema.DefinitionType(Set->Layout[1].Type).Name, "Weapon");
    const TSchemaField *KindOf = Schema.FindField(Schema.FindOwner("Object"), "KindOf");
    ASSERT_NE(KindOf, nullptr);
    EXPECT_EQ(KindOf->Kind, TValueKind::vkFlags);
    EXPECT_TRUE(Schema.ListHas(KindOf->List, "vehicle"));
    // A value has to match as a whole; a known value with a letter added is not enough.
    EXPECT_FALSE(Schema.ListHas(KindOf->List, "VEHICLES"));
    // This owner accepts whatever field name is asked for, so the lookup must not return null.
    EXPECT_NE(Schema.FindField(Schema.FindOwner("Object/UnitSpecificSounds"), "AnyNameAtAll"), nullptr);
    EXPECT_TRUE(Schema.FindField(Schema.FindOwner("GameData"), "BaseStatsDir")->DebugOnly);

    // Modules and nested blocks.
    const std::vector<std::string> Bodies = Schema.ModuleClassesFor("Body");
    EXPECT_TRUE(Contains(Bodies, "ActiveBody"));
    EXPECT_FALSE(Contains(Bodies, "W3DModelDraw"));
    // Object's Behavior may hold different module classes, so no single owner can be returned.
    // Callers have to tell three answers apart: this marker, an owner's index, and -1 for a key
    // that opens no block.
    EXPECT_EQ(Schema.NestedOwner(Schema.FindOwner("Object"), "Behavior"), TSchema::NestedModule);
    // W3DTankDraw takes the nested block over from W3DModelDraw, so the owner found carries the
    // other class's name.
    EXPECT_EQ(Schema.NestedOwner(Schema.FindOwner("W3DTankDraw"), "ConditionState"),
              Schema.FindOwner("W3DModelDraw/ConditionState"));
    EXPECT_EQ(Schema.NestedOwner(Schema.FindOwner("ShellMenuScheme"), "LinePart"),
              Schema.FindOwner("ShellMenuScheme/LinePart"));
    // KindOf is a field of Object, not a nested block.
    EXPECT_EQ(Schema.NestedOwner(Schema.FindOwner("Object"), "KindOf"), -1);
}

// Starts from an empty schema, so whatever is found below comes from these lines alone.
TEST(Schema, LinesAddedByHandExtendIt)
{
    TSchema Schema;
    // The first line ends in CR LF and has a comment behind the rule, and both must be dropped. In
    // the Berths layout, '_' passes over one word, "Object*" covers the remaining words as
    // Objects, and "Crane:Upgrade" expects an Upgrade behind the key "Crane:".
    Schema.LoadFromText("block Shipyard named ; a mod's block\r\n"
                        "field Shipyard Dock ref Object\n"
                        "field Shipyard Berths other _,Object*,Crane:Upgrade\n"
                        "module DockBehavior Behavior\n"
                        "nested Shipyard Behavior *\n"
                        "enum Sizes Small Large\n"
                        "field DockBehavior Size enum Sizes\n",
                        "mod.dat");
    const int Shipyard = Schema.FindBlock("Shipyard");
    ASSERT_GE(Shipyard, 0);
    EXPECT_EQ(Schema.Block(Shipyard).Form, TBlockForm::bfNamed);
    const TSchemaField *Berths = Schema.FindField(Schema.Block(Shipyard).Owner, "Berths");
    ASSERT_NE(Berths, nullptr);
    ASSERT_EQ(Berths->Layout.size(), 3u);
    EXPECT_EQ(Berths->Layout[0].Kind, TLayoutRule::TKind::lrSkip);
    EXPECT_EQ(Berths->Layout[1].Kind, TLayoutRule::TKind::lrRest);
    EXPECT_EQ(Berths->Layout[2].Kind, TLayoutRule::TKind::lrKeyed);
    // The colon stays part of the key, as it is written in the value.
    EXPECT_EQ(Berths->Layout[2].Key, "Crane:");
    EXPECT_EQ(Schema.ModuleClassesFor("Behavior"), std::vector<std::string>{"DockBehavior"});
    // The list was written with "Large", so finding LARGE shows that lists added by hand ignore
    // case too.
    EXPECT_TRUE(Schema.ListHas(Schema.FindField(Schema.FindModule("DockBehavior"), "Size")->List, "LARGE"));
}

TEST(Schema, MalformedLinesNameTheirLine)
{
    const struct
    {
        const char *Text;
        // Compared in full. For "_,,X" the message ends after the colon and its blank, because the
        // layout word at fault is the empty one between the commas.
        const char *Error;
    } Cases[] = {
        {"block Object\n", "x.dat:1: expected: block KEYWORD named|unnamed|line"},
        {"; c\nfield Object KindOf flags\n", "x.dat:2: expected: field OWNER FIELD flags TARGET"},
        {"field Object Speed quick\n", "x.dat:1: unknown kind: quick"},
        {"module Tank Wheels\n", "x.dat:1: not a module key: Wheels"},
        {"field A B other X:\n", "x.dat:1: bad layout word: X:"},
        {"blocks A named\n", "x.dat:1: unknown rule: blocks"},
        {"block A named\nblock B sideways\n", "x.dat:2: expected: block KEYWORD named|unnamed|line"},
        {"defines A\n", "x.dat:1: expected: defines KEYWORD TYPE"},
        {"nocase\n", "x.dat:1: expected: nocase TYPE"},
        {"redefine Object keep\n", "x.dat:1: expected: redefine TYPE error|warning|replace|merge"},
        {"unresolved Object never\n", "x.dat:1: expected: unresolved TYPE error|warning"},
        {"generated Object\n", "x.dat:1: expected: generated TYPE PREFIX"},
        {"module Tank\n", "x.dat:1: expected: module CLASS KEY..."},
        {"nested Object Body\n", "x.dat:1: expected: nested OWNER KEY NESTED"},
        {"field Object Speed\n", "x.dat:1: expected: field OWNER FIELD KIND [TARGET] [now]"},
        {"field Object Speed real Fast\n", "x.dat:1: expected: field OWNER FIELD real"},
        {"field Object Armor ref now\n", "x.dat:1: expected: field OWNER FIELD ref TARGET"},
        {"field A B other _,,X\n", "x.dat:1: bad layout word: "},
        {"debug Object\n", "x.dat:1: expected: debug OWNER FIELD"},
        {"enum Sizes\n", "x.dat:1: expected: enum LIST VALUE..."},
    };
    for (const auto &Case : Cases)
    {
        // A new schema for each case, so rules accepted before an error do not reach the next one.
        TSchema Schema;
        try
        {
            Schema.LoadFromText(Case.Text, "x.dat");
            // Reached when the text was accepted; without this, a case that throws nothing would
            // pass unnoticed.
            ADD_FAILURE() << Case.Text;
        }
        catch (const ESchema &Error)
        {
            EXPECT_EQ(std::string(Error.what()), Case.Error);
        }
    }
    TSchema Schema;
    // A file that cannot be opened raises the same exception type as a malformed line, so a caller
    // can handle both in one place.
    EXPECT_THROW(Schema.LoadFromFile("/nonexistent/Schema.dat"), ESchema);
}

} // namespace
