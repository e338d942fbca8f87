// Edits that would make a line longer than the limit, or the text longer than the
// largest line count, are refused before anything changes. The limits are lowered in
// the sanitizer build of scripts/test; with the real ones the test would need
// gigabytes.

#include "EditControlTestSupport.h"
#include "TTextSearch.h"
#include "LoweredLimits.h"
#include "TextLimits.h"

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
