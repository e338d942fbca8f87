// Replace-all within one long line: the line is rebuilt once however many matches it
// holds (match by match, each replacement moved the rest of the line: 80,000 matches
// took 22 s, 160,000 took 95 s). The test counts the line's replacements in the line
// list rather than timing them; bench_hostile measures the time.

#include "PlainSearch.h"
#include "textbuffer/TLineList.h"
#include "editcontrol/TCustomEditControl.h"
#include "search/TTextSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{

TEST(SearchReplaceLongLine, ManyMatchesInOneLineRebuildTheLineOnce)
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
    // Replaces all in a control holding "before" and Line; gives the count and how often
    // the line list replaced the second line's text. Every change of a line's text reaches
    // the list's put handler; the control's own handler still runs behind the count.
    struct TReplaced
    {
        int Count;
        int LinePuts;
    };
    const auto ReplaceAll = [](TCustomEditControl &Control, const std::string &Line, const TCase &Case) {
        Control.Lines().Add("before");
        Control.Lines().Add(Line);
        TReplaced Result{0, 0};
        const TLineList::TIndexTextEvent ControlHandler = Control.Lines().OnPutted;
        Control.Lines().OnPutted = [&](int Index, std::string_view Text) {
            Result.LinePuts += Index == 1;
            if (ControlHandler)
                ControlHandler(Index, Text);
        };
        Result.Count = Control.SearchReplace(Case.Search, Case.Replacement, {ssoReplaceAll, ssoEntireScope});
        Control.Lines().OnPutted = ControlHandler;
        return Result;
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TTextSearch Engine;
        // The same replace-all on a line with two matches: the long line's text must be
        // replaced as often, not once per match.
        TCustomEditControl Short;
        Short.SetSearchEngine(&Engine);
        const TReplaced Few = ReplaceAll(Short, Case.Search + Case.Search, Case);
        Short.SetSearchEngine(nullptr);
        ASSERT_EQ(Few.Count, 2);

        TCustomEditControl Control;
        Control.SetSearchEngine(&Engine);
        const TReplaced Many = ReplaceAll(Control, Case.Line, Case);
        EXPECT_EQ(Many.Count, Case.Matches);
        EXPECT_EQ(Many.LinePuts, Few.LinePuts) << "the line is rebuilt once, not once per match";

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
