// The editor control's search-and-replace driver.

#include "editcontrol/TCustomEditControl.h"
#include "search/TTextSearch.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using TLines = std::vector<std::string>;

// Drives the control's SearchReplace through tables of small documents. A find or replace case
// fills a control, places caret and selection, makes one call and compares the returned count, the
// text, the caret and the selection. Later tests add undo and redo, a prompt handler that answers
// from a list, and an engine that throws in its Replace. The returned count is of matches taken,
// so one that the handler skips or cancels counts too. Positions are one-based column and line
// pairs, and a block's end is the column behind its last character.
TSearchOptions Opts(std::initializer_list<TSearchOption> Members)
{
    return TSearchOptions(Members);
}

std::string Show(TPoint P)
{
    return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
}

// A control holding Lines with an engine attached, a window of 10 lines by 40 columns.
class TDocument
{
  public:
    explicit TDocument(const TLines &Lines)
    {
        for (const std::string &Line : Lines)
            Control.Lines().Add(Line);
        Control.SetLinesInWindow(10);
        Control.SetCharsInWindow(40);
        // SearchReplace throws without an engine, so it is attached before a test gets the
        // document.
        Control.SetSearchEngine(&Engine);
    }

    // Copies the lines, so a text read before a later edit or undo stays as it was.
    TLines Text() const
    {
        TLines Result;
        for (int I = 0; I < Control.Lines().GetCount(); ++I)
            Result.emplace_back(Control.Lines().Get(I));
        return Result;
    }

    // Anchors and mode; the caret goes to the end anchor.
    void Select(TPoint BeginAnchor, TPoint EndAnchor, TSelectionMode Mode)
    {
        // Mode and caret come before the anchors, so neither of those calls can change the
        // selection that is wanted.
        Control.SetSelectionMode(Mode);
        Control.SetCaretXY(EndAnchor);
        Control.SetSelection(BeginAnchor, EndAnchor);
    }

    // Destroyed after Engine, since members go in the reverse order of their declaration; a
    // destroyed engine takes itself out of the control, which must still exist then.
    TCustomEditControl Control;
    TTextSearch Engine;
};

struct TSelectionSetup
{
    // The anchors need not run from the top left: the column case {4,1} to {2,2} has its larger
    // column first.
    TPoint BeginAnchor;
    TPoint EndAnchor;
    TSelectionMode Mode;
};

struct TFindCase
{
    const char *Name;
    TLines Lines;
    // Set first; a Selection then moves the caret on to its end anchor.
    TPoint Caret;
    std::optional<TSelectionSetup> Selection;
    TSearchOptions Options;
    std::string Search;
    int Count;
    TPoint BlockBegin; // expected after the call
    TPoint BlockEnd;
    // Forward the caret ends behind the match, backward in front of it: a match in columns 4 and 5
    // leaves it at 6 or at 4.
    TPoint Caret2;
};

// A match must lie wholly on the searched side of the caret: forward it may begin at the caret,
// backward it may end there. With "ab ab" and the caret at 5, the backward search passes the match
// ending at 6 and takes the one from 1 to 3.
TEST(SearchReplaceFind, SelectsTheMatchTakenFromTheCaretOrInTheArea)
{
    const TLines Two = {"ab ab", "ab ab"};
    // Backward matches are those of a scan from the left: in "aaa" the pattern "aa" matches at 1
    // only, so the "aa" at 2 is not taken although it ends at the caret. In the first column case
    // the bounds are 2 and 4: in "abab" both matches cross a bound, from 1 to 3 and from 3 to 5,
    // while in "xab" the match from 2 to 4 fits.
    const std::vector<TFindCase> Cases = {
        {"forward: a match beginning at the caret", {"ab ab"}, {4, 1}, {}, {}, "ab", 1, {4, 1}, {6, 1}, {6, 1}},
        {"forward: one beginning before the caret is passed",
         {"xab ab"},
         {3, 1},
         {},
         {},
         "ab",
         1,
         {5, 1},
         {7, 1},
         {7, 1}},
        {"forward: to a later line", {"ab", "x ab"}, {2, 1}, {}, {}, "ab", 1, {3, 2}, {5, 2}, {5, 2}},
        {"backward: a match ending at the caret",
         {"ab ab"},
         {6, 1},
         {},
         {ssoBackwards},
         "ab",
         1,
         {4, 1},
         {6, 1},
         {4, 1}},
        {"backward: one ending after the caret is passed",
         {"ab ab"},
         {5, 1},
         {},
         {ssoBackwards},
         "ab",
         1,
         {1, 1},
         {3, 1},
         {1, 1}},
        {"backward: matches do not overlap", {"aaa"}, {4, 1}, {}, {ssoBackwards}, "aa", 1, {1, 1}, {3, 1}, {1, 1}},
        {"backward: to an earlier line", {"ab x", "x"}, {2, 2}, {}, {ssoBackwards}, "ab", 1, {1, 1}, {3, 1}, {1, 1}},
        {"entire scope forward: the document's first match",
         Two,
         {4, 2},
         {},
         {ssoEntireScope},
         "ab",
         1,
         {1, 1},
         {3, 1},
         {3, 1}},
        {"entire scope backward: the document's last match",
         Two,
         {1, 1},
         {},
         {ssoEntireScope, ssoBackwards},
         "ab",
         1,
         {4, 2},
         {6, 2},
         {4, 2}},
        {"nothing after the caret", Two, {5, 2}, {}, {}, "ab", 0, {5, 2}, {5, 2}, {5, 2}},
        {"case and whole words reach the engine",
         {"Tank tanks tank"},
         {1, 1},
         {},
         {ssoMatchCase, ssoWholeWord},
         "tank",
         1,
         {12, 1},
         {16, 1},
         {16, 1}},
        {"selected only, nothing selected: from the caret",
         Two,
         {2, 1},
         {},
         {ssoSelectedOnly},
         "ab",
         1,
         {4, 1},
         {6, 1},
         {6, 1}},
        {"stream selection: its start limits the first line",
         Two,
         {1, 1},
         TSelectionSetup{{2, 1}, {3, 2}, smNormal},
         {ssoSelectedOnly},
         "ab",
         1,
         {4, 1},
         {6, 1},
         {6, 1}},
        {"stream selection: its end limits the last line",
         Two,
         {1, 1},
         TSelectionSetup{{5, 1}, {5, 2}, smNormal},
         {ssoSelectedOnly, ssoBackwards},
         "ab",
         1,
         {1, 2},
         {3, 2},
         {1, 2}},
        {"stream selection: the caret plays no part",
         Two,
         {1, 1},
         TSelectionSetup{{1, 1}, {4, 2}, smNormal},
         {ssoSelectedOnly},
         "ab",
         1,
         {1, 1},
         {3, 1},
         {3, 1}},
        {"line selection covers whole lines",
         Two,
         {1, 1},
         TSelectionSetup{{4, 1}, {2, 2}, smLine},
         {ssoSelectedOnly, ssoBackwards},
         "ab",
         1,
         {4, 2},
         {6, 2},
         {4, 2}},
        {"column selection: both columns bound every line",
         {"abab", "xab"},
         {1, 1},
         TSelectionSetup{{4, 1}, {2, 2}, smColumn},
         {ssoSelectedOnly},
         "ab",
         1,
         {2, 2},
         {4, 2},
         {4, 2}},
        {"column selection without width: every match of its lines",
         {"x ab", "ab"},
         {1, 1},
         TSelectionSetup{{3, 1}, {3, 2}, smColumn},
         {ssoSelectedOnly},
         "ab",
         1,
         {3, 1},
         {5, 1},
         {5, 1}},
        {"empty document", {}, {1, 1}, {}, {ssoEntireScope}, "ab", 0, {1, 1}, {1, 1}, {1, 1}},
    };
    for (const TFindCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TDocument Doc(Case.Lines);
        Doc.Control.MoveCaretAndSelection(Case.Caret, false);
        if (Case.Selection)
            Doc.Select(Case.Selection->BeginAnchor, Case.Selection->EndAnchor, Case.Selection->Mode);
        const TPoint OldBegin = Doc.Control.GetBlockBegin();
        const TPoint OldEnd = Doc.Control.GetBlockEnd();
        // No option asks for replacing, so "zz" must not reach the text; the return is 1 for a
        // match selected and 0 for none.
        EXPECT_EQ(Doc.Control.SearchReplace(Case.Search, "zz", Case.Options), Case.Count);
        EXPECT_EQ(Doc.Text(), Case.Lines);
        if (Case.Count == 0 && Case.Selection)
        {
            EXPECT_EQ(Doc.Control.GetBlockBegin(), OldBegin);
            EXPECT_EQ(Doc.Control.GetBlockEnd(), OldEnd);
            continue;
        }
        EXPECT_EQ(Show(Doc.Control.GetBlockBegin()), Show(Case.BlockBegin));
        EXPECT_EQ(Show(Doc.Control.GetBlockEnd()), Show(Case.BlockEnd));
        EXPECT_EQ(Show(Doc.Control.GetCaretXY()), Show(Case.Caret2));
    }
}

TEST(SearchReplaceFind, RepeatedSearchesWalkToTheEndWithoutWrapping)
{
    for (const bool Backwards : {false, true})
    {
        TDocument Doc({"ab x ab", "", "xxab", "ab"});
        // Each search starts from the caret the last one left: behind the match going forward, in
        // front of it going backward. The backward walk begins at (3,4), the end of the last "ab",
        // so that this match counts too.
        Doc.Control.MoveCaretAndSelection(Backwards ? TPoint{3, 4} : TPoint{1, 1}, false);
        const TSearchOptions Options = Backwards ? Opts({ssoBackwards}) : Opts({});
        std::vector<std::string> Taken;
        while (Doc.Control.SearchReplace("ab", "", Options) == 1)
        {
            Taken.push_back(Show(Doc.Control.GetBlockBegin()));
            // There are 4 matches; the limit ends the test if a search wraps round, which would
            // otherwise loop for ever.
            ASSERT_LT(Taken.size(), 10u);
        }
        const std::vector<std::string> Forward = {"(1,1)", "(6,1)", "(3,3)", "(1,4)"};
        EXPECT_EQ(Taken, Backwards ? std::vector<std::string>(Forward.rbegin(), Forward.rend()) : Forward);
        // The failed search leaves the last match selected.
        EXPECT_EQ(Show(Doc.Control.GetBlockBegin()), Taken.back());
        EXPECT_TRUE(Doc.Control.GetSelAvail());
    }
}

TEST(SearchReplaceFind, FailuresAndEmptySearchText)
{
    TCustomEditControl Control;
    Control.Lines().Add("ab");
    try
    {
        // The missing engine is reported even for an empty search text, so that check comes before
        // the one for empty text.
        Control.SearchReplace("", "", {});
        ADD_FAILURE() << "no exception";
    }
    catch (const EEditControlError &Error)
    {
        EXPECT_STREQ(Error.what(), "No search engine has been assigned");
    }
    {
        // The inner block ends the engine's life while the control lives on, which the checks
        // behind it depend on.
        TTextSearch Engine;
        Control.SetSearchEngine(&Engine);
        std::vector<TTransientType> Transients;
        Control.OnPaintTransient = [&](TObject *, TTransientType Type) { Transients.push_back(Type); };
        Engine.SetPattern("unchanged");
        EXPECT_EQ(Control.SearchReplace("", "x", {ssoReplaceAll}), 0);
        EXPECT_EQ(Engine.GetPattern(), "unchanged"); // nothing reaches the engine
        EXPECT_TRUE(Transients.empty());
        EXPECT_EQ(Control.SearchReplace("b", "x", {}), 1);
        // One call paints around its work once: ttBefore, then ttAfter.
        EXPECT_EQ(Transients, (std::vector<TTransientType>{ttBefore, ttAfter}));
    }
    // The destroyed engine left the property.
    EXPECT_EQ(Control.GetSearchEngine(), nullptr);
    EXPECT_THROW(Control.SearchReplace("b", "", {}), EEditControlError);
}

struct TReplaceCase
{
    const char *Name;
    TLines Lines;
    TPoint Caret;
    std::optional<TSelectionSetup> Selection;
    TSearchOptions Options;
    std::string Search;
    std::string Replace;
    TLines Expected;
    int Count;
    // Behind the last replacement made, which for a backward replace-all is the one nearest the
    // start of the document; unmoved if nothing was found.
    TPoint CaretAfter;
};

TEST(SearchReplaceReplace, TextCountAndCaret)
{
    const TSearchOptions All = {ssoReplace, ssoReplaceAll};
    // Later matches move with the text. With "ab" by "x" in "ab ab ab" the matches at 1, 4 and 7
    // are replaced at 1, 3 and 5, and the caret ends at 6. The end of a stream selection moves
    // too: from 6 to 7 after the first "xyz", so the second match, now 5 to 7, still fits. A
    // column area keeps its end at 6, so there the same match is out and each line gets one
    // replacement.
    const std::vector<TReplaceCase> Cases = {
        {"'a' by 'aa' replaces each original 'a' once",
         {"a a", "aa", "", "ba"},
         {1, 1},
         {},
         All,
         "a",
         "aa",
         {"aa aa", "aaaa", "", "baa"},
         5,
         {4, 4}},
        {"'ab' by 'x': later positions corrected by the offset",
         {"ab ab ab"},
         {1, 1},
         {},
         All,
         "ab",
         "x",
         {"x x x"},
         3,
         {6, 1}},
        {"longer replacement", {"ab ab ab"}, {1, 1}, {}, All, "ab", "wxyz", {"wxyz wxyz wxyz"}, 3, {15, 1}},
        {"empty replacement", {"ab-ab", "ab"}, {1, 1}, {}, All, "ab", "", {"-", ""}, 3, {1, 2}},
        {"from the middle: earlier matches stay",
         {"ab ab", "ab ab"},
         {3, 1},
         {},
         All,
         "ab",
         "x",
         {"ab x", "x x"},
         3,
         {4, 2}},
        {"replace-all also without ssoReplace", {"ab ab"}, {1, 1}, {}, {ssoReplaceAll}, "ab", "x", {"x x"}, 2, {4, 1}},
        {"backward replace-all up to the caret",
         {"ab ab", "ab ab"},
         {3, 2},
         {},
         {ssoReplaceAll, ssoBackwards},
         "ab",
         "xyz",
         {"xyz xyz", "xyz ab"},
         3,
         {4, 1}},
        {"single replacement at the caret", {"ab ab"}, {4, 1}, {}, {ssoReplace}, "ab", "xyz", {"ab xyz"}, 1, {7, 1}},
        {"single replacement on a later line",
         {"ab ab", "ab"},
         {5, 1},
         {},
         {ssoReplace},
         "ab",
         "",
         {"ab ab", ""},
         1,
         {1, 2}},
        {"single backward replacement",
         {"ab ab"},
         {4, 1},
         {},
         {ssoReplace, ssoBackwards},
         "ab",
         "x",
         {"x ab"},
         1,
         {2, 1}},
        {"selection end moves with longer replacements",
         {"ab ab ab"},
         {1, 1},
         TSelectionSetup{{1, 1}, {6, 1}, smNormal},
         All + Opts({ssoSelectedOnly}),
         "ab",
         "xyz",
         {"xyz xyz ab"},
         2,
         {8, 1}},
        {"selection end moves with shorter replacements",
         {"ab ab ab"},
         {1, 1},
         TSelectionSetup{{1, 1}, {6, 1}, smNormal},
         All + Opts({ssoSelectedOnly}),
         "ab",
         "",
         {"  ab"},
         2,
         {2, 1}},
        {"column area keeps its columns",
         {"ab ab ab", "ab ab ab"},
         {1, 1},
         TSelectionSetup{{1, 1}, {6, 2}, smColumn},
         All + Opts({ssoSelectedOnly}),
         "ab",
         "xyz",
         {"xyz ab ab", "xyz ab ab"},
         2,
         {4, 2}},
        {"line area covers the whole lines",
         {"ab ab", "ab ab", "ab"},
         {1, 1},
         TSelectionSetup{{4, 1}, {2, 2}, smLine},
         All + Opts({ssoSelectedOnly}),
         "ab",
         "x",
         {"x x", "x x", "ab"},
         4,
         {4, 2}},
        {"nothing found", {"ab"}, {1, 1}, {}, All, "zz", "x", {"ab"}, 0, {1, 1}},
        {"replacement with a line break: later matches follow the rest of the line",
         {"ab ab", "ab"},
         {1, 1},
         {},
         All,
         "ab",
         "x\ny",
         {"x", "y x", "y", "x", "y"},
         3,
         {2, 5}},
        {"CR LF replacement: the selection's end follows too",
         {"ab ab ab"},
         {1, 1},
         TSelectionSetup{{1, 1}, {6, 1}, smNormal},
         All + Opts({ssoSelectedOnly}),
         "ab",
         "x\r\ny",
         {"x", "y x", "y ab"},
         2,
         {2, 3}},
        {"backward replacement with a line break",
         {"ab ab"},
         {6, 1},
         {},
         {ssoReplaceAll, ssoBackwards},
         "ab",
         "x\ny",
         {"x", "y x", "y"},
         2,
         {2, 2}},
    };
    for (const TReplaceCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TDocument Doc(Case.Lines);
        Doc.Control.MoveCaretAndSelection(Case.Caret, false);
        if (Case.Selection)
            Doc.Select(Case.Selection->BeginAnchor, Case.Selection->EndAnchor, Case.Selection->Mode);
        EXPECT_EQ(Doc.Control.SearchReplace(Case.Search, Case.Replace, Case.Options), Case.Count);
        EXPECT_EQ(Doc.Text(), Case.Expected);
        EXPECT_EQ(Show(Doc.Control.GetCaretXY()), Show(Case.CaretAfter));
        if (Case.Count > 0)
        {
            EXPECT_FALSE(Doc.Control.GetSelAvail());
        }
        // No paint lock may outlast the call.
        EXPECT_EQ(Doc.Control.GetPaintLock(), 0);
    }
}

// The caret goes behind the inserted text, here to (2,2) after "y", so the next call starts there
// and finds the second "ab" on the new line; the third call finds nothing further on.
TEST(SearchReplaceReplace, RepeatedSingleReplacementsWithALineBreakWalkOn)
{
    TDocument Doc({"ab ab"});
    EXPECT_EQ(Doc.Control.SearchReplace("ab", "x\ny", {ssoReplace}), 1);
    EXPECT_EQ(Doc.Text(), (TLines{"x", "y ab"}));
    EXPECT_EQ(Show(Doc.Control.GetCaretXY()), "(2,2)");
    EXPECT_EQ(Doc.Control.SearchReplace("ab", "x\ny", {ssoReplace}), 1);
    EXPECT_EQ(Doc.Text(), (TLines{"x", "y x", "y"}));
    EXPECT_EQ(Doc.Control.SearchReplace("ab", "x\ny", {ssoReplace}), 0);
}

TEST(SearchReplaceReplace, ReplaceAllAndSingleReplacementAreOneUndoStepEach)
{
    const TLines Original = {"ab ab", "x", "ab"};
    struct TCase
    {
        const char *Name;
        TSearchOptions Options;
        TLines After;
        const char *CaretAfterUndo; // a replace-all's step begins before the first match is
                                    // selected, a single replacement's once it is
    };
    // The single replacement first selects the match in columns 1 and 2, which puts the caret at
    // 3, and its undo goes back to that (3,1). The replace-all cases go back to (1,1), where the
    // caret stood before the call.
    const std::vector<TCase> Cases = {
        {"replace-all", {ssoReplaceAll}, {"x x", "x", "x"}, "(1,1)"},
        {"backward replace-all", {ssoReplaceAll, ssoBackwards, ssoEntireScope}, {"x x", "x", "x"}, "(1,1)"},
        {"single replacement", {ssoReplace}, {"x ab", "x", "ab"}, "(3,1)"},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TDocument Doc(Original);
        // Adding the lines left no undo step, so the checks below concern only the step of
        // SearchReplace.
        ASSERT_FALSE(Doc.Control.CanUndo());
        Doc.Control.SearchReplace("ab", "x", Case.Options);
        EXPECT_EQ(Doc.Text(), Case.After);
        // Kept to check that redo restores the caret as well as the text.
        const TPoint CaretAfter = Doc.Control.GetCaretXY();
        EXPECT_TRUE(Doc.Control.GetModified());
        Doc.Control.Undo();
        EXPECT_EQ(Doc.Text(), Original);
        EXPECT_FALSE(Doc.Control.CanUndo());
        EXPECT_FALSE(Doc.Control.GetModified());
        EXPECT_EQ(Show(Doc.Control.GetCaretXY()), Case.CaretAfterUndo);
        Doc.Control.Redo();
        EXPECT_EQ(Doc.Text(), Case.After);
        EXPECT_EQ(Show(Doc.Control.GetCaretXY()), Show(CaretAfter));
    }
}

// Answers given in turn; after the last one the handler leaves Action alone.
struct TPromptCase
{
    const char *Name;
    TSearchOptions Options;
    std::vector<TReplaceAction> Answers;
    std::string Expected;
    // Matches taken, whatever the answer: replace, replace, cancel gives 3.
    int Count;
    // Columns in the text as it is when asked: each "xyz" put in for "ab" moves the following
    // matches by 1, so two replacements make the columns 1, 5 and 9 instead of 1, 4 and 7.
    std::vector<int> AskedColumns;
    // A replacement made on the answer raReplace is a step of its own; the matches replaced from
    // raReplaceAll on share one.
    int UndoStepsToOriginal;
    bool SelectionLeft; // the last match taken stays selected
};

TEST(SearchReplacePrompt, AnswersDecideEachMatch)
{
    using enum TReplaceAction;
    const TSearchOptions PromptAll = {ssoReplace, ssoReplaceAll, ssoPrompt};
    const TSearchOptions PromptOne = {ssoReplace, ssoPrompt};
    // Skip, replace, replace-all asks at 1, at 4 and at 7 + 1 = 8, then no more. All five matches
    // count, the skipped one included, and undo needs two steps: one for the matches from 8 on,
    // one for the match at 4. Without ssoReplaceAll the first match ends the call, unless the
    // answer raReplaceAll turns it into a replace-all.
    const std::vector<TPromptCase> Cases = {
        {"untouched Action cancels at the first match", PromptAll, {}, "ab ab ab ab ab", 1, {1}, 0, true},
        {"skip, replace, then replace-all",
         PromptAll,
         {raSkip, raReplace, raReplaceAll},
         "ab xyz xyz xyz xyz",
         5,
         {1, 4, 8},
         2,
         false},
        {"replace twice, then cancel",
         PromptAll,
         {raReplace, raReplace, raCancel},
         "xyz xyz ab ab ab",
         3,
         {1, 5, 9},
         2,
         true},
        {"every match replaced when asked",
         PromptAll,
         {raReplace, raReplace, raReplace, raReplace, raReplace},
         "xyz xyz xyz xyz xyz",
         5,
         {1, 5, 9, 13, 17},
         5,
         false},
        {"single replacement: skip ends the call", PromptOne, {raSkip}, "ab ab ab ab ab", 1, {1}, 0, true},
        {"single replacement: replace", PromptOne, {raReplace}, "xyz ab ab ab ab", 1, {1}, 1, false},
        {"single replacement turned into replace-all",
         PromptOne,
         {raReplaceAll},
         "xyz xyz xyz xyz xyz",
         5,
         {1},
         1,
         false},
    };
    const std::string Original = "ab ab ab ab ab";
    for (const TPromptCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TDocument Doc({Original});
        std::vector<int> Asked;
        std::size_t Next = 0;
        // Runs inside SearchReplace, so its checks see the control in the middle of the call.
        Doc.Control.OnReplaceText = [&](TObject *Sender, const std::string &ASearch, const std::string &AReplace,
                                        int Line, int Column, TReplaceAction &Action) {
            EXPECT_EQ(Sender, &Doc.Control);
            EXPECT_EQ(ASearch, "ab");
            EXPECT_EQ(AReplace, "xyz");
            EXPECT_EQ(Line, 1);
            // Action arrives as raCancel, so a handler that does not set it ends the call.
            EXPECT_EQ(Action, raCancel);
            // The match asked about is selected.
            EXPECT_EQ(Doc.Control.GetSelText(), "ab");
            Asked.push_back(Column);
            // Answers are used up in order; once Next has reached their number, a further question
            // keeps raCancel.
            if (Next < Case.Answers.size())
                Action = Case.Answers[Next++];
        };
        EXPECT_EQ(Doc.Control.SearchReplace("ab", "xyz", Case.Options), Case.Count);
        EXPECT_EQ(Doc.Text(), TLines{Case.Expected});
        EXPECT_EQ(Asked, Case.AskedColumns);
        EXPECT_EQ(Doc.Control.GetSelAvail(), Case.SelectionLeft);
        EXPECT_EQ(Doc.Control.GetPaintLock(), 0);
        for (int Step = 0; Step < Case.UndoStepsToOriginal; ++Step)
        {
            // Before each step the text must still differ from the original, and after the last
            // nothing may be left to undo; together these make the number of steps exact.
            EXPECT_NE(Doc.Text(), TLines{Original}) << "step " << Step;
            Doc.Control.Undo();
        }
        EXPECT_EQ(Doc.Text(), TLines{Original});
        EXPECT_FALSE(Doc.Control.CanUndo());
    }
}

TEST(SearchReplacePrompt, WithoutAHandlerEveryMatchIsReplacedAsItsOwnStep)
{
    TDocument Doc({"ab ab", "ab"});
    // With no OnReplaceText set, the prompt option acts as if each question were answered with
    // raReplace.
    EXPECT_EQ(Doc.Control.SearchReplace("ab", "x", {ssoReplaceAll, ssoPrompt}), 3);
    EXPECT_EQ(Doc.Text(), (TLines{"x x", "x"}));
    Doc.Control.Undo();
    EXPECT_EQ(Doc.Text(), (TLines{"x x", "ab"}));
    Doc.Control.Undo();
    Doc.Control.Undo();
    EXPECT_EQ(Doc.Text(), (TLines{"ab ab", "ab"}));
}

// An engine whose Replace fails from a given call on.
class TFailingEngine : public TTextSearch
{
  public:
    // FailAt counts calls from 1, so 1 lets no replacement through.
    explicit TFailingEngine(int FailAt) : FFailAt(FailAt) {}
    void Replace(const std::string &AReplace, TObject *AEditor) override
    {
        // Counts the call and throws before the base class runs, so the match of a failing call
        // stays in the text.
        if (++FCalls >= FFailAt)
            throw Exception("replace failed");
        TTextSearch::Replace(AReplace, AEditor);
    }

  private:
    int FFailAt;
    int FCalls = 0;
};

TEST(SearchReplaceFailure, AnExceptionStillClosesPaintLockAndUndoBlock)
{
    struct TCase
    {
        const char *Name;
        TSearchOptions Options;
        int FailAt;          // the engine's Replace call that fails
        bool HandlerThrows;  // the prompt handler fails instead
        TLines AfterFailure; // replacements made before stay
    };
    // In the prompted engine case call 1 has made "x ab" when call 2 throws. In the handler case
    // the exception comes at the first question, before any replacement, so the text is the
    // original and the engine's limit of 100 is not reached.
    const std::vector<TCase> Cases = {
        // Unprompted, the lines are rebuilt whole and only the last match goes through
        // the engine's Replace.
        {"engine fails at the last match of a replace-all", {ssoReplaceAll}, 1, false, {"x x", "x", "x ab"}},
        // With ssoPrompt and no handler every match goes through the engine.
        {"engine fails at the second match of a prompted replace-all",
         {ssoReplaceAll, ssoPrompt},
         2,
         false,
         {"x ab", "ab", "ab ab"}},
        {"handler fails in a prompted replace-all", {ssoReplaceAll, ssoPrompt}, 100, true, {"ab ab", "ab", "ab ab"}},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TCustomEditControl Control;
        // Declared after Control, so it is destroyed first, while the control it is attached to
        // still exists.
        TFailingEngine Engine(Case.FailAt);
        Control.SetSearchEngine(&Engine);
        for (const char *Line : {"ab ab", "ab", "ab ab"})
            Control.Lines().Add(Line);
        std::vector<TTransientType> Transients;
        Control.OnPaintTransient = [&](TObject *, TTransientType Type) { Transients.push_back(Type); };
        if (Case.HandlerThrows)
            Control.OnReplaceText = [](TObject *, const std::string &, const std::string &, int, int,
                                       TReplaceAction &) { throw Exception("handler failed"); };
        EXPECT_THROW(Control.SearchReplace("ab", "x", Case.Options), Exception);
        TLines Text;
        for (int I = 0; I < Control.Lines().GetCount(); ++I)
            Text.emplace_back(Control.Lines().Get(I));
        EXPECT_EQ(Text, Case.AfterFailure);
        EXPECT_EQ(Control.GetPaintLock(), 0);
        // The ttAfter belonging to ttBefore is sent even though the call ends by an exception.
        EXPECT_EQ(Transients, (std::vector<TTransientType>{ttBefore, ttAfter}));

        // The undo block was closed: an edit made now is a step of its own.
        Control.MoveCaretAndSelection({1, 1}, false);
        // Had the block stayed open, this edit would have joined it, and the first Undo would have
        // taken back the replacements too.
        Control.SetSelText("new ");
        Control.Undo();
        EXPECT_EQ(Control.Lines().Get(0), Case.AfterFailure[0]);
        // Takes back the replacements made before the failure, all in one step. Where the handler
        // failed there were none, and the text already is the original.
        Control.Undo();
        EXPECT_EQ(Control.Lines().Get(0), "ab ab");
        EXPECT_EQ(Control.Lines().Get(2), "ab ab");
    }
}

} // namespace
