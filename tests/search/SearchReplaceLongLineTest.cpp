// Replace-all within one long line: the line is rebuilt once however many matches it
// holds (match by match, each replacement moved the rest of the line: 80,000 matches
// took 22 s, 160,000 took 95 s).

#include "PlainSearch.h"
#include "TCustomEditControl.h"
#include "TTextSearch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace
{

TEST(SearchReplaceLongLine, ManyMatchesInOneLineAreReplacedInLinearTime)
{
    struct TCase
    {
        const char *Name;
        std::string Line;
        std::string Search;
        std::string Replacement;
        int Matches;
    };
    std::string Words;
    for (int I = 0; I < 160000; ++I)
        Words += "ab ";
    const std::vector<TCase> Cases = {
        {"160,000 words made longer", Words, "ab", "xyz", 160000},
        {"a 1 MB line of ';' replacing every ';'", std::string(1 << 20, ';'), ";", ";", 1 << 20},
        {"160,000 words removed", Words, "ab", "", 160000},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TCustomEditControl Control;
        TTextSearch Engine;
        Control.SetSearchEngine(&Engine);
        Control.Lines().Add("before");
        Control.Lines().Add(Case.Line);
        const auto Start = std::chrono::steady_clock::now();
        const int Count = Control.SearchReplace(Case.Search, Case.Replacement, {ssoReplaceAll, ssoEntireScope});
        const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        EXPECT_LT(Seconds, 5.0);
        EXPECT_EQ(Count, Case.Matches);

        std::string Expected;
        std::size_t Copied = 0;
        for (const int Position : PlainSearch::FindAll(Case.Line, Case.Search, false, false))
        {
            Expected += Case.Line.substr(Copied, static_cast<std::size_t>(Position - 1) - Copied) + Case.Replacement;
            Copied = static_cast<std::size_t>(Position - 1) + Case.Search.size();
        }
        Expected += Case.Line.substr(Copied);
        EXPECT_TRUE(Control.Lines().Get(1) == Expected);
        // The caret stands after the last replacement, nothing selected.
        const TPoint End{static_cast<int>(Expected.size() - (Case.Line.size() - Copied)) + 1, 2};
        EXPECT_EQ(Control.GetCaretXY(), End);
        EXPECT_FALSE(Control.GetSelAvail());
        Control.Undo();
        EXPECT_TRUE(Control.Lines().Get(1) == Case.Line) << "one undo step";
        Control.SetSearchEngine(nullptr);
    }
}

} // namespace
