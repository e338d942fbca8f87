// Replace-all on random documents. Without prompting the driver rebuilds whole lines;
// with prompting, answered "replace" every time, it replaces match by match as the
// algorithm is written. Both must leave the same text, count, caret, selection and view.

#include "PlainSearch.h"
#include "editcontrol/TCustomEditControl.h"
#include "search/TTextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// Generates random documents, carets, selections and options from a fixed seed and puts them
// through the control's replace-all. The first test runs one scenario in two separate controls,
// unprompted and prompted, compares a snapshot of each, then undoes the unprompted run. The second
// test narrows the scenario to the entire document and compares text and count with a replacement
// built from PlainSearch::FindAll. A snapshot has to be taken after SearchReplace has returned,
// which holds because that call is the argument of Outcome.
struct TOutcome
{
    int Count = 0;
    std::vector<std::string> Lines;
    TPoint Caret;
    TPoint BlockBegin;
    TPoint BlockEnd;
    int TopLine = 0;
    int LeftChar = 0;
    bool operator==(const TOutcome &) const = default;
};

// Lets GoogleTest print both outcomes when they differ; the brackets around a line make empty
// lines and blanks at the ends visible.
std::ostream &operator<<(std::ostream &Out, const TOutcome &O)
{
    Out << "count " << O.Count << " caret (" << O.Caret.X << "," << O.Caret.Y << ") block (" << O.BlockBegin.X << ","
        << O.BlockBegin.Y << ")-(" << O.BlockEnd.X << "," << O.BlockEnd.Y << ") top " << O.TopLine << " left "
        << O.LeftChar << " lines";
    for (const std::string &Line : O.Lines)
        Out << " [" << Line << "]";
    return Out;
}

struct TScenario
{
    std::vector<std::string> Lines;
    TPoint Caret;
    bool Selected = false;
    TPoint BeginAnchor, EndAnchor;
    TSelectionMode Mode = smNormal;
    TSearchOptions Options;
    std::string Search;
    std::string Replace;
};

// One scenario set up in a control and engine of its own, so that two runs share neither text nor
// undo history.
class TRun
{
  public:
    explicit TRun(const TScenario &S)
    {
        for (const std::string &Line : S.Lines)
            Control.Lines().Add(Line);
        // A window of 4 lines by 12 columns is smaller than many of the documents, which reach 29
        // lines of 23 characters, so that replacing can scroll and the view is worth comparing.
        Control.SetLinesInWindow(4);
        Control.SetCharsInWindow(12);
        Control.SetSearchEngine(&Engine);
        Control.SetSelectionMode(S.Mode);
        Control.MoveCaretAndSelection(S.Caret, false);
        if (S.Selected)
        {
            Control.SetCaretXY(S.EndAnchor);
            // The anchors are set last, so that placing the caret cannot change them.
            Control.SetSelection(S.BeginAnchor, S.EndAnchor);
        }
    }

    TOutcome Outcome(int Count) const
    {
        TOutcome O;
        O.Count = Count;
        for (int I = 0; I < Control.Lines().GetCount(); ++I)
            O.Lines.emplace_back(Control.Lines().Get(I));
        O.Caret = Control.GetCaretXY();
        O.BlockBegin = Control.GetBlockBegin();
        O.BlockEnd = Control.GetBlockEnd();
        O.TopLine = Control.GetTopLine();
        O.LeftChar = Control.GetLeftChar();
        return O;
    }

    // Declared before Engine and so destroyed after it: the control is still there when the engine
    // goes.
    TCustomEditControl Control;
    TTextSearch Engine;
};

// The order of the draws is part of the result: an added or moved draw changes this scenario and
// the later ones from the same generator.
TScenario RandomScenario(std::mt19937 &Random)
{
    const auto Below = [&Random](int Limit) { return std::uniform_int_distribution<int>(0, Limit - 1)(Random); };
    // The blank separates words while '_' belongs to them, and the letters occur in both cases, so
    // that the whole-word and case options can change the result.
    static const std::string Alphabet = "aab AB_";
    TScenario S;
    const int LineCount = Below(30);
    for (int I = 0; I < LineCount; ++I)
    {
        std::string Line(static_cast<std::size_t>(Below(24)), ' ');
        for (char &C : Line)
            C = Alphabet[static_cast<std::size_t>(Below(static_cast<int>(Alphabet.size())))];
        S.Lines.push_back(Line);
    }
    const auto RandomPoint = [&]() {
        // Below needs a limit of at least 1, hence the max: an empty document gives (1,1).
        // Otherwise the column goes up to Length + 1, the place behind the last character.
        const int Y = 1 + Below(std::max(1, LineCount));
        const int Length = LineCount == 0 ? 0 : static_cast<int>(S.Lines[static_cast<std::size_t>(Y - 1)].size());
        return TPoint{1 + Below(Length + 1), Y};
    };
    S.Caret = RandomPoint();
    S.Selected = Below(3) == 0;
    S.BeginAnchor = RandomPoint();
    S.EndAnchor = RandomPoint();
    S.Mode = static_cast<TSelectionMode>(Below(3));
    static const std::vector<std::string> Searches = {"a", "ab", "b a", "aa", "A"};
    static const std::vector<std::string> Replacements = {"", "x", "ab", "aab", "xyzxyz", "b\na"};
    S.Search = Searches[static_cast<std::size_t>(Below(static_cast<int>(Searches.size())))];
    S.Replace = Replacements[static_cast<std::size_t>(Below(static_cast<int>(Replacements.size())))];
    // ssoPrompt is left out of the draws because the comparing test adds it to one of its two
    // runs.
    S.Options = {ssoReplaceAll};
    for (TSearchOption Option : {ssoMatchCase, ssoWholeWord, ssoBackwards, ssoEntireScope, ssoSelectedOnly, ssoReplace})
        if (Below(2) == 0)
            S.Options.Include(Option);
    return S;
}

TEST(SearchReplaceAllRandom, LineRebuildingEqualsMatchByMatchReplacing)
{
    std::mt19937 Random(7031);
    int Replaced = 0;
    for (int Round = 0; Round < 3000; ++Round)
    {
        const TScenario S = RandomScenario(Random);
        TRun Fast(S);
        const TOutcome FastOutcome = Fast.Outcome(Fast.Control.SearchReplace(S.Search, S.Replace, S.Options));

        TRun Slow(S);
        int Asked = 0;
        Slow.Control.OnReplaceText = [&Asked](TObject *, const std::string &, const std::string &, int, int,
                                              TReplaceAction &Action) {
            ++Asked;
            Action = TReplaceAction::raReplace;
        };
        TSearchOptions Prompted = S.Options;
        Prompted.Include(ssoPrompt);
        const TOutcome SlowOutcome = Slow.Outcome(Slow.Control.SearchReplace(S.Search, S.Replace, Prompted));
        ASSERT_EQ(FastOutcome, SlowOutcome) << "round " << Round << " search '" << S.Search << "' replace '"
                                            << S.Replace << "' options " << int(S.Options.ToBits());
        // The handler was asked once per counted match, which shows that the prompted run did go
        // match by match.
        ASSERT_EQ(Asked, SlowOutcome.Count);
        Replaced += FastOutcome.Count;

        // One undo step takes the whole replace-all back.
        Fast.Control.Undo();
        ASSERT_EQ(Fast.Outcome(0).Lines, S.Lines) << "round " << Round;
        // Filling the control in the constructor made no undo step either, so nothing may be left.
        ASSERT_EQ(Fast.Control.CanUndo(), false);
    }
    EXPECT_GT(Replaced, 3000);
}

TEST(SearchReplaceAllRandom, WholeDocumentEqualsAPlainReplaceOfEachLine)
{
    std::mt19937 Random(99);
    for (int Round = 0; Round < 1000; ++Round)
    {
        TScenario S = RandomScenario(Random);
        S.Selected = false;
        S.Options = {ssoReplaceAll, ssoEntireScope};
        // The two options run through their four combinations: rounds 0 to 3 give case only,
        // neither, both, whole words only.
        const bool MatchCase = Round % 2 == 0;
        const bool WholeWord = Round % 4 >= 2;
        if (MatchCase)
            S.Options.Include(ssoMatchCase);
        if (WholeWord)
            S.Options.Include(ssoWholeWord);
        std::vector<std::string> Expected;
        int ExpectedCount = 0;
        for (const std::string &Line : S.Lines)
        {
            std::string Result;
            std::size_t Copied = 0;
            for (int Position : PlainSearch::FindAll(Line, S.Search, MatchCase, WholeWord))
            {
                Result += Line.substr(Copied, static_cast<std::size_t>(Position - 1) - Copied) + S.Replace;
                Copied = static_cast<std::size_t>(Position - 1) + S.Search.size();
                ++ExpectedCount;
            }
            Result += Line.substr(Copied);
            // A replacement with a line break makes rows of the rebuilt line.
            std::size_t Start = 0;
            // The line "a a" with "a" by "b\na" becomes "b\na b\na" and gives the rows "b", "a b"
            // and "a"; the part behind the last break, perhaps empty, is added after the loop.
            for (std::size_t Break = Result.find('\n'); Break != std::string::npos; Break = Result.find('\n', Start))
            {
                Expected.push_back(Result.substr(Start, Break - Start));
                Start = Break + 1;
            }
            Expected.push_back(Result.substr(Start));
        }
        TRun Run(S);
        const TOutcome Outcome = Run.Outcome(Run.Control.SearchReplace(S.Search, S.Replace, S.Options));
        ASSERT_EQ(Outcome.Lines, Expected) << "round " << Round;
        ASSERT_EQ(Outcome.Count, ExpectedCount) << "round " << Round;
    }
}

} // namespace
