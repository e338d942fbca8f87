// The resolution of references and redefinitions against the definitions of every file:
// repeated definitions name the one just before them, and the "did you mean" search
// stops at its budget of comparisons and starts again when the names change.

#include "check/TDefinitionIndex.h"
#include "check/TSchema.h"
#include "check/TSchemaChecker.h"
#include "ShippedSchema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TFileFacts FactsOf(const std::string &Text)
{
    TFileFacts Facts;
    TSchemaChecker(ShippedSchema()).Check(Text, false, Facts);
    return Facts;
}

// "LINE: MESSAGE" of every finding of the resolution of Slot, files named "f<slot>.ini".
std::vector<std::string> Resolved(const TDefinitionIndex &Index, int Slot)
{
    std::vector<TDiagnostic> Out;
    Index.Resolve(
        Slot, [](int Other) { return "f" + std::to_string(Other) + ".ini"; }, Out);
    std::vector<std::string> Lines;
    for (const TDiagnostic &Diagnostic : Out)
        Lines.push_back(std::to_string(Diagnostic.Line) + ": " + Diagnostic.Message);
    return Lines;
}

TEST(DefinitionIndex, EachRepeatedDefinitionNamesTheOneBeforeIt)
{
    const TFileFacts First = FactsOf("Object Tank\nEnd\nObject Jeep\nEnd\n");
    const TFileFacts Second = FactsOf("Object Tank\nEnd\nObject Tank\nEnd\nObject Jeep\nEnd\nObject Tank\nEnd\n");
    TDefinitionIndex Index(ShippedSchema());
    Index.Add(0, First);
    Index.Add(1, Second);
    const std::string Again = " is defined again (first at ";
    const std::string Reads = "); the game reads the second into the first";
    EXPECT_EQ(Resolved(Index, 0), std::vector<std::string>{});
    EXPECT_EQ(Resolved(Index, 1), (std::vector<std::string>{
                                      "1: Object 'Tank'" + Again + "f0.ini:1" + Reads,
                                      "3: Object 'Tank'" + Again + "f1.ini:1" + Reads,
                                      "5: Object 'Jeep'" + Again + "f0.ini:3" + Reads,
                                      "7: Object 'Tank'" + Again + "f1.ini:3" + Reads,
                                  }));
}

TEST(DefinitionIndex, HintsStopAtTheBudgetAndComeBackWhenTheNamesChange)
{
    // Three command sets: every hint compares an unknown name with all three.
    const TFileFacts Sets = FactsOf("CommandSet SetAlpha\nEnd\nCommandSet SetBravo\nEnd\nCommandSet SetDelta\nEnd\n");
    const TFileFacts Users = FactsOf("Object Jeep\n"
                                     "  CommandSet = SetAlpah\n"
                                     "  CommandSet = SetBravv\n"
                                     "  CommandSet = SetDelat\n"
                                     "End\n");
    const std::string Hinted[] = {"2: no CommandSet named 'SetAlpah' is defined (did you mean 'SetAlpha'?)",
                                  "3: no CommandSet named 'SetBravv' is defined (did you mean 'SetBravo'?)",
                                  "4: no CommandSet named 'SetDelat' is defined (did you mean 'SetDelta'?)"};
    const std::string Bare[] = {"2: no CommandSet named 'SetAlpah' is defined",
                                "3: no CommandSet named 'SetBravv' is defined",
                                "4: no CommandSet named 'SetDelat' is defined"};
    struct TCase
    {
        std::size_t Budget;
        std::vector<std::string> Expected;
    };
    const TCase Cases[] = {
        {TDefinitionIndex::DefaultHintComparisons, {Hinted[0], Hinted[1], Hinted[2]}},
        {9, {Hinted[0], Hinted[1], Hinted[2]}},
        {8, {Hinted[0], Hinted[1], Bare[2]}},
        {3, {Hinted[0], Bare[1], Bare[2]}},
        {2, {Bare[0], Bare[1], Bare[2]}},
        {0, {Bare[0], Bare[1], Bare[2]}},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE("budget " + std::to_string(Case.Budget));
        TDefinitionIndex Index(ShippedSchema(), Case.Budget);
        Index.Add(0, Sets);
        Index.Add(1, Users);
        EXPECT_EQ(Resolved(Index, 1), Case.Expected);
        // Spent: asking again gives no more hints than the budget left.
        const bool Plenty = Case.Budget == TDefinitionIndex::DefaultHintComparisons;
        const std::vector<std::string> AllBare{Bare[0], Bare[1], Bare[2]};
        EXPECT_EQ(Resolved(Index, 1), Plenty ? Case.Expected : AllBare);
        // A file read again changes the names: the budget is whole again.
        Index.Add(1, Users);
        EXPECT_EQ(Resolved(Index, 1), Case.Expected);
    }
}

} // namespace
