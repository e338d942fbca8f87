// The block table: its rules, lookups without case, and malformed tables.

#include "CheckTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

using CheckTest::TableFromText;

TEST(BlockTable, ReadsBlocksAndNestedKeysWithoutCase)
{
    // The rules mix tabs, spaces, comments and letter case on purpose. Draw, Behavior, Turret and
    // ConditionState have no block rule and exist only because an in rule names them.
    const TBlockTable Table = TableFromText("; comment line\n"
                                            "block Object named ; trailing comment\n"
                                            "\tblock GameData\tunnamed\n"
                                            "BLOCK ReallyLowMHz LINE\n"
                                            "in Object Draw Behavior\n"
                                            "in object behavior Turret\n"
                                            "in Draw ConditionState\n");
    const int Object = Table.Find("OBJECT");
    ASSERT_GE(Object, 0);
    EXPECT_EQ(Table.Type(Object).Keyword, "Object");
    EXPECT_TRUE(Table.Type(Object).TopLevel);
    EXPECT_EQ(Table.Type(Object).Naming, TBlockNaming::bnNamed);
    EXPECT_EQ(Table.Type(Table.Find("gamedata")).Naming, TBlockNaming::bnUnnamed);
    // The rule spells it ReallyLowMHz, so the lookup differs in the case of one letter near the
    // end.
    EXPECT_EQ(Table.Type(Table.Find("ReallyLowMhz")).Naming, TBlockNaming::bnLine);

    const int Draw = Table.Find("draw");
    const int Behavior = Table.Find("Behavior");
    const int Turret = Table.Find("turret");
    ASSERT_GE(Draw, 0);
    // Being a key of an in rule makes a block known to Find but does not let it stand at the top
    // level of a file.
    EXPECT_FALSE(Table.Type(Draw).TopLevel);
    EXPECT_TRUE(Table.Opens(Object, Draw));
    EXPECT_TRUE(Table.Opens(Object, Behavior));
    EXPECT_TRUE(Table.Opens(Object, Turret)) << "a second in rule adds to the first";
    EXPECT_FALSE(Table.Opens(Draw, Behavior));
    EXPECT_TRUE(Table.Opens(Draw, Table.Find("ConditionState")));
    // A longer word that begins with a keyword is no match, just as a misspelt one is not. Unknown
    // words give -1, which callers must test before they use the result as an index.
    EXPECT_EQ(Table.Find("Objects"), -1);
    EXPECT_EQ(Table.Find("Objcet"), -1) << "same first byte and length";
    EXPECT_EQ(Table.Find(""), -1);
    EXPECT_EQ(Table.Find(std::string(200, 'a')), -1);
    // The keywords come in the order of their block rules, spelt as those rules spell them. Keys
    // known only from in rules are left out.
    EXPECT_EQ(Table.TopLevelKeywords(), (std::vector<std::string>{"Object", "GameData", "ReallyLowMHz"}));
}

TEST(BlockTable, MalformedRulesNameFileAndLine)
{
    // Message is compared whole, so the wording, the line number and the spelling of the keyword
    // all count.
    struct TCase
    {
        const char *Rules;
        const char *Message;
    };
    const TCase Cases[] = {
        {"block Object named\nblok Weapon named\n", "rules:2: unknown rule 'blok' (expected block, in or fields)"},
        {"block Object\n", "rules:1: expected: block KEYWORD named|unnamed|line"},
        {"block Object named extra\n", "rules:1: expected: block KEYWORD named|unnamed|line"},
        {"block Object nameless\n", "rules:1: 'nameless' is not named, unnamed or line"},
        {"block Object named\nblock object unnamed\n", "rules:2: block object is given twice"},
        {"block Object named\nin Object\n", "rules:2: expected: in BLOCK KEY..."},
        {"block Object named\nin Object Draw=X\n", "rules:2: 'Draw=X' is no keyword"},
        {"block Object named\nin Objcet Draw\n", "rules: 'Objcet' has a rule but is no block and no key of an in rule"},
        // A table without blocks would make every first word of every file an error.
        {"", "rules: no block rule (expected: block KEYWORD named|unnamed|line)"},
        {"; only comments\n\n  ; and blanks\n", "rules: no block rule (expected: block KEYWORD named|unnamed|line)"},
        // Blocks that nest in themselves, directly or through others, would let a file
        // open blocks without end.
        {"block A named\nin A A\n", "rules:2: 'A' nests in itself"},
        {"block A named\nin A B C\nin b a\n", "rules:3: 'A' nests in itself through 'B'"},
        {"block A named\nin A B\nin B C\nin C D\nin D B\n", "rules:5: 'B' nests in itself through 'D'"},
        {"block A named\nblock B named\nin A B\nin B A\n", "rules:4: 'A' nests in itself through 'B'"},
    };
    for (const TCase &Case : Cases)
    {
        // Only EBlockTable is caught. Any other exception leaves the test body and fails the test,
        // so a bad table must be refused with this one type.
        try
        {
            TableFromText(Case.Rules);
            ADD_FAILURE() << "accepted: " << Case.Rules;
        }
        catch (const EBlockTable &Error)
        {
            EXPECT_EQ(std::string(Error.what()), Case.Message) << Case.Rules;
        }
    }
}

TEST(BlockTable, KeysSharedAndRepeatedAcrossRulesNestWithoutCycles)
{
    // The same key under several blocks, a chain, and rules given twice are no cycle.
    const TBlockTable Table = TableFromText("block Object named\nblock Weapon named\n"
                                            "in Object Draw Behavior Draw\nin Weapon Draw\nin object DRAW\n"
                                            "in Draw ConditionState\nin Behavior ConditionState\n"
                                            "fields Draw Behavior Behavior\nfields Draw behavior\n");
    // Nesting may share keys as long as it does not turn back on itself: Object and Weapon both
    // open Draw, and both Draw and Behavior lead to ConditionState.
    const int Object = Table.Find("Object");
    const int Draw = Table.Find("Draw");
    const int Behavior = Table.Find("Behavior");
    // Draw is named three times for Object, in two spellings, and still appears once. The order is
    // that of the first mention.
    EXPECT_EQ(Table.Type(Object).Opens, (std::vector<int>{Draw, Behavior}));
    // Three mentions of Behavior over two fields rules also end up as one entry.
    EXPECT_EQ(Table.Type(Draw).Fields, (std::vector<int>{Behavior}));
    EXPECT_TRUE(Table.Opens(Table.Find("Weapon"), Draw));
    EXPECT_TRUE(Table.Opens(Behavior, Table.Find("ConditionState")));
    EXPECT_TRUE(Table.IsField(Draw, Behavior));
    // Both relations have a direction: Behavior is a field of Draw but not the reverse, and Object
    // opens Draw without Draw opening Object.
    EXPECT_FALSE(Table.IsField(Behavior, Draw));
    EXPECT_FALSE(Table.Opens(Draw, Object));
}

TEST(BlockTable, MissingFileFailsAndKeepsTheTable)
{
    TBlockTable Table = TableFromText("block Object named\n");
    // A load that fails must throw before it touches the rules already held, so the table from the
    // line above is still usable afterwards.
    EXPECT_THROW(Table.LoadFromFile("/nonexistent/Blocks.dat"), EBlockTable);
    EXPECT_GE(Table.Find("Object"), 0);
}

TEST(BlockTable, ShippedTableListsEachTopLevelKeywordOnce)
{
    const TBlockTable &Table = CheckTest::ShippedTable();
    const std::vector<std::string> Keywords = Table.TopLevelKeywords();
    // The keywords are put in lower case before they go in, because lookups ignore case: Object
    // and OBJECT would be the same block given twice.
    std::set<std::string> Lower;
    // Keyword is a copy, so changing its case leaves Keywords as spelt for the searches below,
    // which do compare case.
    for (std::string Keyword : Keywords)
    {
        std::transform(Keyword.begin(), Keyword.end(), Keyword.begin(), ::tolower);
        EXPECT_TRUE(Lower.insert(Keyword).second) << Keyword;
    }
    // This is a sample, not the full list, so blocks can be added to the table without a change
    // here. Losing or respelling one of these fails the test.
    for (const char *Expected : {"Object", "Weapon", "ParticleSystem", "MappedImage", "ObjectCreationList", "Upgrade",
                                 "Science", "CommandSet", "Locomotor", "Armor", "FXList", "GameData"})
        EXPECT_NE(std::find(Keywords.begin(), Keywords.end(), Expected), Keywords.end()) << Expected;
    const int Object = Table.Find("Object");
    for (const char *Key : {"Draw", "Body", "Behavior", "ArmorSet", "WeaponSet"})
        EXPECT_TRUE(Table.Opens(Object, Table.Find(Key))) << Key;
    // ConditionState is two levels below Object, so this checks that the table also nests inside a
    // block that is itself nested.
    EXPECT_TRUE(Table.Opens(Table.Find("Draw"), Table.Find("ConditionState")));
}

} // namespace
