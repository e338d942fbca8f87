// Edits that would make a line longer than the limit, or the text longer than the
// largest line count, are refused before anything changes. The limits are lowered in
// the sanitizer build of scripts/test; with the real ones the test would need
// gigabytes.

#include "EditControlTestSupport.h"
#include "search/TTextSearch.h"
#include "LoweredLimits.h"
#include "textbuffer/TextLimits.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EditTest;

namespace
{

struct TLimitCase
{
    const char *Name;
    TRows Rows;
    TPoint SelFrom; // the caret, and the selection's start
    TPoint SelTo;   // equal to SelFrom: nothing selected
    std::function<void(TCustomEditControl &)> Edit;
    int Line; // the line named in the refusal; 0: the edit is allowed
};

void Select(TCustomEditControl &Control, TPoint From, TPoint To)
{
    Control.SetCaretXY(To);
    Control.SetSelection(From, To);
}

TEST(LineLimitEdit, EditsPastTheLimitAreRefusedWithTheTextUnchanged)
{
    REQUIRE_LOWERED(TextLimits::MaxLineBytes);
    const int L = static_cast<int>(TextLimits::MaxLineBytes);
    const std::string Almost(TextLimits::MaxLineBytes - 1, 'x');
    const std::string Full(TextLimits::MaxLineBytes, 'x');
    const std::string Half(TextLimits::MaxLineBytes / 2 + 1, 'y');
    const auto Type = [](char Char) {
        return [Char](TCustomEditControl &Control) { Control.ExecuteCommand(ecChar, Char); };
    };
    const auto Paste = [](std::string Text) {
        return [Text](TCustomEditControl &Control) {
            Control.GetClipboard()->SetText(Text);
            Control.ExecuteCommand(ecPaste, 0);
        };
    };
    const auto SetSelText = [](std::string Text) {
        return [Text](TCustomEditControl &Control) { Control.SetSelText(Text); };
    };
    const auto Command = [](TEditCommand Which) {
        return [Which](TCustomEditControl &Control) { Control.ExecuteCommand(Which, 0); };
    };
    const auto ReplaceAll = [](std::string Search, std::string Replacement) {
        return [Search, Replacement](TCustomEditControl &Control) {
            TTextSearch Engine;
            Control.SetSearchEngine(&Engine);
            Control.SearchReplace(Search, Replacement, {ssoReplaceAll, ssoEntireScope});
            Control.SetSearchEngine(nullptr);
        };
    };
    const std::vector<TLimitCase> Cases = {
        {"typing the last byte that fits", {"a", Almost}, {L, 2}, {L, 2}, Type('z'), 0},
        {"typing into a full line", {"a", Full}, {1, 2}, {1, 2}, Type('z'), 2},
        {"typing in overwrite mode replaces a byte",
         {Full},
         {1, 1},
         {1, 1},
         [](TCustomEditControl &Control) {
             Control.SetInsertMode(false);
             Control.ExecuteCommand(ecChar, 'z');
         },
         0},
        {"pasting two bytes", {Almost}, {L, 1}, {L, 1}, Paste("zz"), 1},
        {"pasting rows whose first row passes", {Almost}, {L, 1}, {L, 1}, Paste("zz\r\nq"), 1},
        {"pasting rows whose last row joins a tail that passes", {"a", Almost}, {1, 2}, {1, 2}, Paste("q\nzz"), 3},
        {"pasting rows that each fit", {Almost}, {3, 1}, {3, 1}, Paste("z\nq"), 0},
        {"Delete at a row's end joins a row that makes it pass",
         {Half, Half},
         {L / 2 + 2, 1},
         {L / 2 + 2, 1},
         Command(ecDeleteChar),
         1},
        {"Backspace at a row's start joins it to a row that makes it pass",
         {"a", Half, Half},
         {1, 3},
         {1, 3},
         Command(ecDeleteLastChar),
         2},
        {"typing over a selection that joins rows", {Half, Half}, {L / 2 + 1, 1}, {2, 2}, Type('z'), 1},
        {"replacing a selection that joins rows", {Half, Half}, {L / 2 + 2, 1}, {1, 2}, SetSelText("zz"), 1},
        {"replacing a selection that joins rows and still fits", {Half, Half}, {3, 1}, {1, 2}, SetSelText("zz"), 0},
        {"replace-all that lengthens a line past the limit",
         {"ab", Almost},
         {1, 1},
         {1, 1},
         ReplaceAll("xx", "xxx"),
         2},
        {"replace-all of one match past the limit", {Almost}, {1, 1}, {1, 1}, ReplaceAll("x", "xyz"), 1},
        {"replace-all that shortens", {Full}, {1, 1}, {1, 1}, ReplaceAll("xx", "x"), 0},
    };
    for (const TLimitCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TCustomEditControl Control;
        TMemoryClipboard Clipboard;
        Control.SetClipboard(&Clipboard);
        SetRows(Control, Case.Rows);
        Select(Control, Case.SelFrom, Case.SelTo);
        const TPoint Caret = Control.GetCaretXY();
        if (Case.Line == 0)
        {
            EXPECT_NO_THROW(Case.Edit(Control));
            EXPECT_TRUE(Control.GetModified());
            for (const std::string &Row : Rows(Control))
                EXPECT_LE(Row.size(), TextLimits::MaxLineBytes);
            continue;
        }
        try
        {
            Case.Edit(Control);
            ADD_FAILURE() << "the edit went through";
        }
        catch (const ETextLimit &Error)
        {
            EXPECT_EQ(Error.Message(), "Line " + std::to_string(Case.Line) + " would be longer than " +
                                           std::to_string(TextLimits::MaxLineBytes) + " bytes");
        }
        EXPECT_EQ(Rows(Control), Case.Rows);
        EXPECT_FALSE(Control.GetModified());
        EXPECT_FALSE(Control.CanUndo());
        EXPECT_EQ(Control.GetCaretXY(), Caret);
    }
}

struct TReplaceLimitCase
{
    const char *Name;
    std::string Line;
    const char *Search;
    const char *Replacement;
    TSearchOptions Options;
    int SelFrom; // the selected columns of the line; equal: nothing selected
    int SelTo;
    bool Refused;
};

// A replace that would make line 1 longer than the limit: refused with the limit's
// message, the line as it was and the control unmodified.
void ExpectReplaceRefused(TCustomEditControl &Control, const std::string &Search, const std::string &Replacement,
                          const TSearchOptions &Options, const std::string &Line)
{
    try
    {
        Control.SearchReplace(Search, Replacement, Options);
        ADD_FAILURE() << "the replace went through";
    }
    catch (const ETextLimit &Error)
    {
        EXPECT_EQ(Error.Message(),
                  "Line 1 would be longer than " + std::to_string(TextLimits::MaxLineBytes) + " bytes");
    }
    EXPECT_EQ(Control.Lines().Get(0), Line);
    EXPECT_FALSE(Control.GetModified());
}

// The new length is known from the number of matches, so a replace-all is refused as
// soon as the matches found pass it, before the line's every match is collected: a
// line of the limit's size with a one-byte pattern would otherwise hold millions.
TEST(LineLimitEdit, ReplaceAllIsRefusedWithoutCollectingEveryMatch)
{
    REQUIRE_LOWERED(TextLimits::MaxLineBytes);
    const std::size_t Max = TextLimits::MaxLineBytes;
    const int L = static_cast<int>(Max);
    // 1000 matches of "a" after a prefix, so that doubling each gives Max + Delta bytes
    // (Delta 1000: a full line).
    const auto Doubled = [Max](int Delta) { return std::string(Max - 2000 + Delta, 'x') + std::string(1000, 'a'); };
    const TSearchOptions All{ssoReplaceAll, ssoEntireScope};
    const TSearchOptions Back{ssoReplaceAll, ssoEntireScope, ssoBackwards};
    const TSearchOptions Selected{ssoReplaceAll, ssoSelectedOnly};
    const std::vector<TReplaceLimitCase> Cases = {
        {"growing to one byte under the limit", Doubled(-1), "a", "aa", All, 1, 1, false},
        {"growing to exactly the limit", Doubled(0), "a", "aa", All, 1, 1, false},
        {"growing to one byte over the limit", Doubled(1), "a", "aa", All, 1, 1, true},
        {"growing to one byte over, backwards", Doubled(1), "a", "aa", Back, 1, 1, true},
        {"a match in every byte of a nearly full line", std::string(Max - 1, 'a'), "a", "aa", All, 1, 1, true},
        {"the same backwards", std::string(Max - 1, 'a'), "a", "aaaaaaaa", Back, 1, 1, true},
        {"shrinking a full line", Doubled(1000), "aa", "a", All, 1, 1, false},
        {"same length on a full line", Doubled(1000), "a", "b", All, 1, 1, false},
        // More matches lie before the selection than the line has room for; the five
        // inside fit.
        {"growing inside a selection at the end of a long line", Doubled(990), "a", "aa", Selected, L - 14, L - 9,
         false},
        {"growing inside a selection past the limit", Doubled(990), "a", "aa", Selected, L - 24, L - 9, true},
    };
    for (const TReplaceLimitCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TTextSearch Engine;
        TCustomEditControl Control;
        Control.SetSearchEngine(&Engine);
        SetRows(Control, {Case.Line});
        if (Case.SelFrom != Case.SelTo)
            Select(Control, TPoint{Case.SelFrom, 1}, TPoint{Case.SelTo, 1});
        const std::string Search = Case.Search;
        const std::string Replacement = Case.Replacement;
        const std::size_t Grows = Replacement.size() - Search.size();
        if (!Case.Refused)
        {
            EXPECT_NO_THROW(Control.SearchReplace(Search, Replacement, Case.Options));
            EXPECT_TRUE(Control.GetModified());
            EXPECT_LE(Control.Lines().Get(0).size(), Max);
            EXPECT_NE(Control.Lines().Get(0), Case.Line);
            continue;
        }
        ExpectReplaceRefused(Control, Search, Replacement, Case.Options, Case.Line);
        // Where the area takes the whole line: the matches that fit and the first that
        // does not, no more.
        if (Case.SelFrom == Case.SelTo)
        {
            const std::size_t Fitting = (Max - Case.Line.size()) / Grows;
            EXPECT_LE(static_cast<std::size_t>(Engine.GetResultCount()), Fitting + 1);
        }
    }
}

// A replace-all that goes match by match (asking before each replacement, or on a
// read-only control) is refused as soon as replacing every match of a line would pass
// the limit, before a match is collected or a question asked: a line of the limit's
// size with a one-byte pattern would otherwise hold millions of them.
TEST(LineLimitEdit, ReplaceAllMatchByMatchIsRefusedBeforeCollectingEveryMatch)
{
    REQUIRE_LOWERED(TextLimits::MaxLineBytes);
    const std::size_t Max = TextLimits::MaxLineBytes;
    // Ten matches of "a", so that doubling each gives Max + Delta bytes: each replacement
    // asked for moves the rest of a line of the limit's size.
    const auto Doubled = [Max](int Delta) { return std::string(Max - 20 + Delta, 'x') + std::string(10, 'a'); };
    const TSearchOptions Asked{ssoReplaceAll, ssoEntireScope, ssoPrompt};
    const TSearchOptions AskedBack{ssoReplaceAll, ssoEntireScope, ssoPrompt, ssoBackwards};
    struct TCase
    {
        const char *Name;
        std::string Line;
        const char *Replacement;
        TSearchOptions Options;
        bool ReadOnly;
        bool Refused;
    };
    const std::vector<TCase> Cases = {
        {"asked, growing to exactly the limit", Doubled(0), "aa", Asked, false, false},
        {"asked, growing to one byte over the limit", Doubled(1), "aa", Asked, false, true},
        {"asked, backwards, one byte over", Doubled(1), "aa", AskedBack, false, true},
        {"asked, a match in every byte of a nearly full line", std::string(Max - 1, 'a'), "aaaaaaa", Asked, false,
         true},
        {"read-only: nothing grows", Doubled(1), "aa", {ssoReplaceAll, ssoEntireScope}, true, false},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TTextSearch Engine;
        TCustomEditControl Control;
        Control.SetSearchEngine(&Engine);
        SetRows(Control, {Case.Line});
        Control.SetReadOnly(Case.ReadOnly);
        int Questions = 0;
        Control.OnReplaceText = [&Questions](TObject *, const std::string &, const std::string &, int, int,
                                             TReplaceAction &Action) {
            ++Questions;
            Action = TReplaceAction::raReplace;
        };
        const std::string Search = "a";
        const std::string Replacement = Case.Replacement;
        if (!Case.Refused)
        {
            EXPECT_NO_THROW(Control.SearchReplace(Search, Replacement, Case.Options));
            EXPECT_EQ(Control.GetModified(), !Case.ReadOnly);
            EXPECT_LE(Control.Lines().Get(0).size(), Max);
            continue;
        }
        ExpectReplaceRefused(Control, Search, Replacement, Case.Options, Case.Line);
        EXPECT_EQ(Questions, 0);
        const std::size_t Fitting = (Max - Case.Line.size()) / (Replacement.size() - Search.size());
        EXPECT_LE(static_cast<std::size_t>(Engine.GetResultCount()), Fitting + 1);
    }
}

TEST(LineLimitEdit, PastingMoreRowsThanTheLimitIsRefused)
{
    REQUIRE_LOWERED(TextLimits::MaxLineCount);
    TCustomEditControl Control;
    SetRows(Control, {"a", "b"});
    Control.SetCaretXY(TPoint{2, 1});
    const std::string Rows(TextLimits::MaxLineCount - 1, '\n'); // one row too many with the two there
    try
    {
        Control.SetSelText(Rows);
        ADD_FAILURE() << "the edit went through";
    }
    catch (const ETextLimit &Error)
    {
        EXPECT_EQ(Error.Message(),
                  "The text would have more than " + std::to_string(TextLimits::MaxLineCount) + " lines");
    }
    EXPECT_EQ(Joined(Control), "a|b");
    Control.SetSelText(std::string(TextLimits::MaxLineCount - 2, '\n'));
    EXPECT_EQ(static_cast<std::size_t>(Control.Lines().GetCount()), TextLimits::MaxLineCount);
}

} // namespace
