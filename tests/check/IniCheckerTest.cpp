// The per-file checker on hand-made files: one case per message, the lines that must
// not raise one, and recovery after an error.

#include "CheckTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using CheckTest::CheckText;
using CheckTest::ErrorLines;

// Parsed once, on the first call, and kept for the whole run. A report stores a block's type as an
// index into the table it was checked against, so the tests must look that index up in this same
// table, as RecordsTopLevelDefinitions does.
const TBlockTable &SmallTable()
{
    // The rules overlap on purpose. Weapon opens a top-level block, yet the cases below also use
    // it as a field. Draw and ConditionState open blocks just inside the parents listed here.
    // FireWeapon opens a block in OCL, and the fields line turns it back into a plain field inside
    // DeliverPayload. Renaming or dropping a rule changes what several cases mean.
    static const TBlockTable Table = CheckTest::TableFromText("block Object named\n"
                                                              "block Weapon named\n"
                                                              "block FXList named\n"
                                                              "block GameData unnamed\n"
                                                              "block ReallyLowMHz line\n"
                                                              "in Object Draw Behavior\n"
                                                              "in Draw ConditionState\n"
                                                              "in FXList ParticleSystem\n"
                                                              "block OCL named\n"
                                                              "in OCL DeliverPayload FireWeapon\n"
                                                              "fields DeliverPayload FireWeapon\n");
    return Table;
}

// One text with the complete list of errors it must give, shared by the two tests that follow.
struct TCase
{
    // Printed when the comparison fails, since the texts are hard to tell apart in test output.
    const char *Name;
    const char *Text;
    // Written as line:column: message, in the order found, with both numbers counted from 1. An
    // empty list demands that the text raises no error.
    std::vector<std::string> Errors;
};

// The lists are compared whole, so a follow-up error that the checker should have kept back fails
// a case just as a lost one does.
TEST(IniChecker, ReportsEachFaultAtItsLine)
{
    const TCase Cases[] = {
        {"clean file: comments, blank lines, any indentation, End in any case and before a comment",
         "; header\r\n"
         "// also a comment\r\n"
         "Object Tank ; the name ends at a comment\r\n"
         "Side = America\r\n"
         "  Draw = W3DModelDraw ModuleTag_01\r\n"
         "    ConditionState = NONE\r\n"
         "    END\r\n"
         "  ENd;-----\r\n"
         "\tBehavior=AIUpdate ModuleTag_02\r\n"
         "  End//comment\r\n"
         "End\r\n"
         "\r\n"
         "GameData\r\n"
         "End\r\n"
         "ReallyLowMHz = 600\r\n"
         "FXList FX_A\r\n"
         "  ParticleSystem\r\n"
         "  End\r\n"
         "End",
         {}},
        {"a top-level keyword followed by '=' is a field",
         "Object Tank\n  Weapon = PRIMARY Gun\n  Object = X\nEnd\n",
         {}},
        {"a nested key outside its parent is a field", "Weapon Gun\n  Draw = Nothing\nEnd\n", {}},
        {"End with no open block", "Object Tank\nEnd\n  End\n", {"3:3: End with no open block"}},
        {"block open at the end of the file",
         "Weapon Gun\nEnd\nObject Tank\n  Side = A\n",
         {"3:1: 'Object Tank' is not closed by End before the end of the file"}},
        {"nested block open at the end of the file",
         "Object Tank\n  Draw = W3DModelDraw M1\n    ConditionState = NONE\n",
         {"1:1: 'Object Tank' is not closed by End before the end of the file (its 'ConditionState' block at line 3 "
          "is open too)"}},
        {"misspelt top-level keyword",
         "Objcet Tank\n  Side = A\nEnd\nWeapon Gun\nEnd\n",
         {"1:1: 'Objcet' is not a block keyword"}},
        {"missing End above a top-level keyword",
         "Object Tank\n  Side = A\n\n  Weapon Gun\n  Range = 5\nEnd\n",
         {"4:3: 'Weapon' begins a block inside 'Object Tank' opened at line 1 (missing End?)"}},
        {"missing End of a nested block",
         "Object Tank\n  Behavior = X M1\n  Side = A\nEnd\nWeapon Gun\nEnd\n",
         {"5:1: 'Weapon' begins a block inside 'Object Tank' opened at line 1 (missing End?)"}},
        {"missing End of a nested block before a sibling",
         "Object Tank\n  Draw = W3DModelDraw M1\n    ConditionState = A\n      Model = A\n    ConditionState = B\n"
         "    End\n  End\nEnd\n",
         {"5:5: 'ConditionState' begins a block inside 'ConditionState' opened at line 3 (missing End?)"}},
        {"missing End of a module before the next module",
         "Object Tank\n  Behavior = X M1\n  Draw = W3DModelDraw M2\n  End\nEnd\n",
         {"3:3: 'Draw' begins a block inside 'Behavior' opened at line 2 (missing End?)"}},
        {"a fields rule keeps a key of the enclosing block a field",
         "OCL X\n  DeliverPayload\n    FireWeapon = Yes\n  End\n  FireWeapon\n  End\nEnd\n",
         {}},
        {"block keyword without its name",
         "Object ; no name\nEnd\nObject=\nEnd\n",
         {"1:1: 'Object' needs a name", "3:1: 'Object' needs a name"}},
        {"a line that starts with '=' at the top level", "= 5\n", {"1:1: '=' is not a block keyword"}},
        {"an End too many, then a block left open",
         "Object Tank\nEnd\nEnd\nWeapon Gun\n",
         {"3:1: End with no open block", "4:1: 'Weapon Gun' is not closed by End before the end of the file"}},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
    for (const TCase &Case : Cases)
        EXPECT_EQ(ErrorLines(CheckText(SmallTable(), Case.Text)), Case.Errors) << Case.Name;
}

TEST(IniChecker, OneFaultGivesOneError)
{
    // An End too early leaves fields, nested blocks and the real End behind it: the
    // checker skips that region up to its End instead of reporting each line.
    const TCase Cases[] = {
        {"an End too early",
         "Object Tank\n  Side = A\nEnd\n  Speed = 3\n  Behavior = X M1\n    A = 1\n  End\nEnd\n"
         "Weapon Gun\nEnd\n",
         {"4:3: 'Speed' is not a block keyword"}},
        {"a misspelt block with nested blocks",
         "Objcet Tank\n  Draw = W3DModelDraw M1\n    ConditionState = A\n"
         "    End\n  End\nEnd\nWeapon Gun\nEnd\n",
         {"1:1: 'Objcet' is not a block keyword"}},
        {"a misspelt block reports nothing inside it",
         "Objcet Tank\n  Draw = W3DModelDraw M1\n    ConditionState = A\n    ConditionState = B\n    End\n  End\n"
         "End\nWeapon Gun\nEnd\n",
         {"1:1: 'Objcet' is not a block keyword"}},
        {"a skipped region ends at the next top-level keyword",
         "Objcet Tank\n  Side = A\nWeapon Gun\nEnd\nEnd\n",
         {"1:1: 'Objcet' is not a block keyword", "5:1: End with no open block"}},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(ErrorLines(CheckText(SmallTable(), Case.Text)), Case.Errors) << Case.Name;
}

// Nested blocks such as Behavior and ParticleSystem leave no definition, which is why thirteen
// lines give five.
TEST(IniChecker, RecordsTopLevelDefinitions)
{
    const TFileReport Report = CheckText(SmallTable(), "Object Tank\xe9 ; c\r\n"
                                                       "  Behavior = X M1\r\n"
                                                       "  End\r\n"
                                                       "End\r"
                                                       "  GameData\n"
                                                       "End\n"
                                                       "ReallyLowMHz = 600\n"
                                                       "FXList FX_A\n"
                                                       "  ParticleSystem\n"
                                                       "  End\n"
                                                       "End\n"
                                                       "Object = Gun\n"
                                                       "End");
    // ASSERT, because the loop below indexes Expected by the report's count, and a sixth
    // definition would read past the table.
    ASSERT_EQ(Report.Definitions.size(), 5u);
    const struct
    {
        int Line;
        int Column;
        const char *Type;
        // Empty for an unnamed block and for a line block: the 600 after ReallyLowMHz is a value,
        // not a name. For "Object = Gun" the '=' counts as a separator, so the name is Gun.
        const char *Name;
    } Expected[] = {{1, 1, "Object", "Tank\xe9"},
                    {5, 3, "GameData", ""},
                    {7, 1, "ReallyLowMHz", ""},
                    {8, 1, "FXList", "FX_A"},
                    {12, 1, "Object", "Gun"}};
    for (std::size_t Index = 0; Index < Report.Definitions.size(); ++Index)
    {
        const TDefinition &Definition = Report.Definitions[Index];
        EXPECT_EQ(Definition.Line, Expected[Index].Line);
        EXPECT_EQ(Definition.Column, Expected[Index].Column);
        EXPECT_EQ(SmallTable().Type(Definition.Type).Keyword, Expected[Index].Type);
        // A definition does not answer for its own name; the report it came from does, so the two
        // must be kept together.
        EXPECT_EQ(Report.Name(Definition), Expected[Index].Name);
    }
    EXPECT_TRUE(Report.Errors.empty());
    // The key ignores case and keeps types apart.
    const TFileReport Other = CheckText(SmallTable(), "object TANK\xc9\nEnd\nWeapon Tank\xe9\nEnd\n");
    // Folding goes beyond ASCII: bytes C9 and E9 are the capital and small form of one accented
    // letter in Windows-1252. The keyword is given in lower case here as well, and still finds the
    // same type.
    EXPECT_EQ(Other.Definitions[0].Key, Report.Definitions[0].Key);
    // The name is spelt exactly as in the first report, so the type alone makes the keys differ.
    EXPECT_NE(Other.Definitions[1].Key, Report.Definitions[0].Key);
}

} // namespace
