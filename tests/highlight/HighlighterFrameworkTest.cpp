// Attributes, the attribute list, the listener chain with its update bracket, and which
// sender each setting of the general tokenizer announces its changes with.

#include "editorsettings/EditorWindowHighlighting.h"
#include "platform/Exceptions.h"
#include "highlight/TGeneralHighlighter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Records every notification a highlighter sends.
class TListenerLog : public TObject
{
  public:
    // The log is both the key of the hook and captured by pointer, so it must stay at the same
    // address for as long as the highlighter may notify it.
    void Hook(TCustomHighlighter &Highlighter)
    {
        Highlighter.HookAttrChangeEvent(this, [this](TObject *Sender) { Senders.push_back(Sender); });
    }
    // In order of arrival, with null senders kept as entries, so the size is the number of
    // notifications.
    std::vector<TObject *> Senders;
};

// The smallest concrete highlighter: one token per line, attributes as the test adds.
class TOneTokenHighlighter : public TCustomHighlighter
{
  public:
    using TCustomHighlighter::AddAttribute;
    THighlighterAttributes *GetDefaultAttribute(int) const override { return nullptr; }
    bool GetEol() const override { return FEol; }
    std::string GetToken() const override { return std::string(FText); }
    std::string_view GetTokenView() const override { return FText; }
    THighlighterAttributes *GetTokenAttribute() const override { return nullptr; }
    int GetTokenKind() const override { return 0; }
    int GetTokenPos() const override { return 0; }
    // The whole line is one token, so a single step reaches the end.
    void Next() override { FEol = true; }
    void SetLine(std::string_view Text, int) override
    {
        // Only the view is stored: the caller's bytes must outlive every later GetToken or
        // GetTokenView call.
        FText = Text;
        // An empty line has no token and is at its end straight away, so a loop over tokens does
        // not run at all.
        FEol = Text.empty();
    }

  private:
    std::string_view FText;
    bool FEol = true;
};

TEST(HighlighterAttributes, SettersNotifyOnlyOnChangeWithTheAttributeAsSender)
{
    THighlighterAttributes Attribute("Comment");
    std::vector<TObject *> Senders;
    // Set before any setter runs, so the checks below see every notification from the first change
    // on.
    Attribute.SetOnChange([&Senders](TObject *Sender) { Senders.push_back(Sender); });
    EXPECT_EQ(Attribute.GetBackground(), clNone);
    EXPECT_EQ(Attribute.GetForeground(), clNone);
    EXPECT_TRUE(Attribute.GetStyle().Empty());

    Attribute.SetForeground(clNone);
    Attribute.SetBackground(clNone);
    Attribute.SetStyle({});
    EXPECT_TRUE(Senders.empty()) << "equal values notify nobody";

    Attribute.SetForeground(clNavy);
    Attribute.SetBackground(clWhite);
    Attribute.SetStyle({fsBold, fsUnderline});
    // Repeats the style just set. Of the four calls in this group only three change something,
    // hence three senders.
    Attribute.SetStyle({fsBold, fsUnderline});
    EXPECT_EQ(Senders, (std::vector<TObject *>{&Attribute, &Attribute, &Attribute}));
}

TEST(HighlighterAttributes, AssignCopiesAndNotifiesOnceWhenSomethingDiffered)
{
    THighlighterAttributes Source("Number");
    Source.SetForeground(clNavy);
    Source.SetBackground(clWhite);
    Source.SetStyle({fsItalic});
    THighlighterAttributes Target("Other");
    int Calls = 0;
    Target.SetOnChange([&Calls](TObject *) { ++Calls; });

    // Name, both colours and style all differ here, yet the listener is called once for the whole
    // copy and not once per field.
    Target.Assign(Source);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Target.GetName(), "Number");
    EXPECT_EQ(Target.GetForeground(), clNavy);
    EXPECT_EQ(Target.GetBackground(), clWhite);
    EXPECT_EQ(Target.GetStyle(), TFontStyles({fsItalic}));

    Target.Assign(Source);
    EXPECT_EQ(Calls, 1) << "nothing differed";
}

TEST(HighlighterAttributes, StoredOnlyWhenDifferentFromSavedDefaults)
{
    THighlighterAttributes Attribute("Space");
    Attribute.SetStyle({fsBold});
    // Takes the current values as the defaults, so it has to follow the bold style set above; the
    // "stored" answers compare against this snapshot.
    Attribute.InternalSaveDefaultValues();
    EXPECT_FALSE(Attribute.GetFontStyleStored());
    EXPECT_FALSE(Attribute.GetForegroundColorStored());
    EXPECT_FALSE(Attribute.GetBackgroundColorStored());
    // An empty style counts as stored here because the saved default is bold: the test is for
    // difference from the snapshot, not for being non-empty.
    Attribute.SetStyle({});
    Attribute.SetForeground(clBlack);
    EXPECT_TRUE(Attribute.GetFontStyleStored());
    EXPECT_TRUE(Attribute.GetForegroundColorStored());
    EXPECT_FALSE(Attribute.GetBackgroundColorStored());
}

TEST(CustomHighlighter, BaseDefaults)
{
    TOneTokenHighlighter H;
    EXPECT_EQ(H.GetRange(), 0);
    EXPECT_FALSE(H.IsKeyword("END"));
    EXPECT_EQ(H.GetLanguageName(), "<Unknown>");
    EXPECT_TRUE(H.GetEnabled());
    EXPECT_EQ(H.GetDefaultFilter(), "");
    const TCharSet Ident = H.GetIdentChars();
    // 223 is 256 minus the 33 bytes from 0 to 32: by default everything above the blank is an
    // identifier byte.
    EXPECT_EQ(Ident.count(), 223u);
    EXPECT_FALSE(Ident.test(32));
    EXPECT_TRUE(Ident.test(33));
    EXPECT_TRUE(Ident.test(255));

    std::string Breaks;
    // Walks the bytes in ascending order, so the expected string must list the break characters by
    // byte value.
    for (std::size_t B = 0; B < 256; ++B)
        if (H.GetWordBreakChars().test(B))
            Breaks += static_cast<char>(B);
    EXPECT_EQ(Breaks, "!\"'()*+,-./:;=?[\\]^{|}");

    TCharSet Custom;
    Custom.set('x');
    H.SetWordBreakChars(Custom);
    EXPECT_EQ(H.GetWordBreakChars(), Custom);
    H.SetDefaultFilter("A|*.a");
    EXPECT_EQ(H.GetDefaultFilter(), "A|*.a");
}

TEST(CustomHighlighter, AttributeListSortedByNameAndRejectsDuplicatesIgnoringCase)
{
    TOneTokenHighlighter H;
    for (const char *Name : {"symbol", "Comment", "Key", "Alpha"})
        H.AddAttribute(std::make_unique<THighlighterAttributes>(Name));
    // Kept to show that the rejected "KEY" neither replaces nor moves the existing "Key": index 2
    // must still give this same object afterwards.
    auto *First = H.GetAttribute(2);
    try
    {
        H.AddAttribute(std::make_unique<THighlighterAttributes>("KEY"));
        FAIL() << "a second attribute named KEY was accepted";
    }
    catch (const EStringListError &Error)
    {
        EXPECT_STREQ(Error.what(), "String list does not allow duplicates");
    }
    // An assertion that stops the test, since the lines below dereference the attributes at 0 to 3
    // and an index out of range gives null.
    ASSERT_EQ(H.GetAttribCount(), 4);
    EXPECT_EQ(H.GetAttribute(0)->GetName(), "Alpha");
    EXPECT_EQ(H.GetAttribute(1)->GetName(), "Comment");
    EXPECT_EQ(H.GetAttribute(2), First);
    EXPECT_EQ(H.GetAttribute(2)->GetName(), "Key");
    EXPECT_EQ(H.GetAttribute(3)->GetName(), "symbol");
    EXPECT_EQ(H.GetAttribute(-1), nullptr);
    EXPECT_EQ(H.GetAttribute(4), nullptr);
}

TEST(CustomHighlighter, NextToEolRunsToTheEnd)
{
    TOneTokenHighlighter H;
    H.SetLine("abc", 0);
    EXPECT_FALSE(H.GetEol());
    // The stub does not override this, so the base class has to reach the end through the stub's
    // own Next and GetEol.
    H.NextToEol();
    EXPECT_TRUE(H.GetEol());
}

TEST(GeneralHighlighterAttributes, NamesStylesOrderAndDefaultIndexes)
{
    TGeneralHighlighter H;
    // The list order is alphabetical by name. The key attribute is called "Reserved Word", which
    // puts it between "Preprocessor" and "Space".
    const char *const Names[] = {"Comment",       "Identifier", "Number", "Preprocessor",
                                 "Reserved Word", "Space",      "String", "Symbol"};
    ASSERT_EQ(H.GetAttribCount(), 8);
    for (int I = 0; I < 8; ++I)
    {
        EXPECT_EQ(H.GetAttribute(I)->GetName(), Names[I]);
        EXPECT_EQ(H.GetAttribute(I)->GetForeground(), clNone);
        EXPECT_EQ(H.GetAttribute(I)->GetBackground(), clNone);
    }
    EXPECT_EQ(H.GetCommentAttri()->GetStyle(), TFontStyles({fsItalic}));
    EXPECT_EQ(H.GetKeyAttri()->GetStyle(), TFontStyles({fsBold}));
    EXPECT_TRUE(H.GetIdentifierAttri()->GetStyle().Empty());

    // The default indexes follow their own order, not the list's: index 2 is the key attribute
    // here but "Number" in the sorted list. The number and preprocessor attributes have no default
    // index, so 6 already gives null.
    const THighlighterAttributes *Expected[] = {H.GetCommentAttri(), H.GetIdentifierAttri(), H.GetKeyAttri(),
                                                H.GetStringAttri(),  H.GetSpaceAttri(),      H.GetSymbolAttri()};
    for (int Index = 0; Index < 6; ++Index)
        EXPECT_EQ(H.GetDefaultAttribute(Index), Expected[Index]) << Index;
    EXPECT_EQ(H.GetDefaultAttribute(-1), nullptr);
    EXPECT_EQ(H.GetDefaultAttribute(6), nullptr);
    EXPECT_EQ(H.GetLanguageName(), "General");
}

TEST(HighlighterNotification, AttributeChangeReachesListenersInOrderWithAttributeAsSender)
{
    TGeneralHighlighter H;
    std::vector<std::string> Calls;
    // Plain objects that serve only as keys, one per listener, for hooking and unhooking.
    TObject First, Second;
    H.HookAttrChangeEvent(&First, [&Calls](TObject *) { Calls.push_back("first"); });
    H.HookAttrChangeEvent(&Second, [&Calls](TObject *) { Calls.push_back("second"); });
    TListenerLog Log;
    Log.Hook(H);

    H.GetStringAttri()->SetForeground(clNavy);
    EXPECT_EQ(Calls, (std::vector<std::string>{"first", "second"}));
    // Outside an update bracket the sender is the changed attribute itself, so a listener can tell
    // which one it was.
    EXPECT_EQ(Log.Senders, std::vector<TObject *>{H.GetStringAttri()});

    H.GetStringAttri()->SetForeground(clNavy);
    EXPECT_EQ(Log.Senders.size(), 1u) << "an equal value sends nothing";

    H.UnhookAttrChangeEvent(&First);
    H.GetSpaceAttri()->SetStyle({fsBold});
    // Only "second" is added: removing the first listener leaves the others hooked and in order.
    EXPECT_EQ(Calls, (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_EQ(Log.Senders.back(), H.GetSpaceAttri());
}

TEST(HighlighterNotification, ListenerMayUnhookItselfWhileCalled)
{
    TGeneralHighlighter H;
    TObject Self;
    int SelfCalls = 0;
    // Removes its own entry while the notification is still being delivered. A walk that lost its
    // place at that moment would skip the log, which is hooked after it.
    H.HookAttrChangeEvent(&Self, [&](TObject *) {
        ++SelfCalls;
        H.UnhookAttrChangeEvent(&Self);
    });
    TListenerLog Log;
    Log.Hook(H);
    H.SetEnabled(false);
    // The second change finds the self-removing listener gone, so its count stays at 1 while the
    // log reaches 2.
    H.SetEnabled(true);
    EXPECT_EQ(SelfCalls, 1);
    EXPECT_EQ(Log.Senders.size(), 2u) << "the listener after the removed one still hears both";
}

TEST(HighlighterNotification, UpdateBracketsCollapseChangesIntoOneFromTheHighlighter)
{
    TGeneralHighlighter H;
    TListenerLog Log;
    Log.Hook(H);

    H.BeginUpdate();
    // Brackets nest: the depth is 2 here, the first EndUpdate brings it to 1 and sends nothing,
    // and the second brings it to 0 and sends the pending change.
    H.BeginUpdate();
    H.GetCommentAttri()->SetForeground(clNavy);
    H.GetKeyAttri()->SetStyle({});
    H.EndUpdate();
    EXPECT_TRUE(Log.Senders.empty()) << "the outer bracket is still open";
    H.EndUpdate();
    // Two attributes changed inside the bracket, so no single one can stand as sender; listeners
    // get the highlighter once.
    EXPECT_EQ(Log.Senders, std::vector<TObject *>{&H});

    H.EndUpdate();
    EXPECT_EQ(Log.Senders.size(), 1u) << "EndUpdate without BeginUpdate sends nothing";

    H.BeginUpdate();
    H.EndUpdate();
    EXPECT_EQ(Log.Senders.size(), 1u) << "a bracket without a change sends nothing";

    // An unmatched EndUpdate must not leave the counter negative.
    H.GetCommentAttri()->SetForeground(clBlack);
    // The change arrives at once and not at some later EndUpdate, which shows that the surplus
    // call above left no trace.
    EXPECT_EQ(Log.Senders.size(), 2u);
}

struct TSettingCase
{
    const char *Name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work only
    // on the highlighter passed in.
    void (*Change)(TGeneralHighlighter &);
    // NullSender is not the same as Nothing: a notification is sent, but its sender is a null
    // pointer, so listeners must not dereference the sender unchecked.
    enum TExpected
    {
        Nothing,
        NullSender,
        HighlighterSender
    } Expected;
};

TEST(HighlighterNotification, SenderOfEachSetting)
{
    const TSettingCase Cases[] = {
        {"Enabled changed", [](TGeneralHighlighter &H) { H.SetEnabled(false); }, TSettingCase::HighlighterSender},
        {"Enabled equal", [](TGeneralHighlighter &H) { H.SetEnabled(true); }, TSettingCase::Nothing},
        {"DetectPreprocessor changed", [](TGeneralHighlighter &H) { H.SetDetectPreprocessor(true); },
         TSettingCase::HighlighterSender},
        {"DetectPreprocessor equal", [](TGeneralHighlighter &H) { H.SetDetectPreprocessor(false); },
         TSettingCase::Nothing},
        {"Comments changed", [](TGeneralHighlighter &H) { H.SetComments({csAnsiStyle}); },
         TSettingCase::HighlighterSender},
        {"Comments equal", [](TGeneralHighlighter &H) { H.SetComments({}); }, TSettingCase::NullSender},
        {"StringDelim changed", [](TGeneralHighlighter &H) { H.SetStringDelim(sdDoubleQuote); }, TSettingCase::Nothing},
        {"IdentifierChars", [](TGeneralHighlighter &H) { H.SetIdentifierChars("abc"); }, TSettingCase::Nothing},
        {"DefaultFilter", [](TGeneralHighlighter &H) { H.SetDefaultFilter("X|*.x"); }, TSettingCase::Nothing},
        {"KeyWords written",
         [](TGeneralHighlighter &H) {
             TStringList List;
             List.Add("a");
             H.SetKeyWords(List);
         },
         TSettingCase::NullSender},
        {"KeyWords filled through the list", [](TGeneralHighlighter &H) { H.GetKeyWords().Add("x"); },
         TSettingCase::Nothing},
    };
    for (const TSettingCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new highlighter for each case, because "changed" and "equal" are measured against the
        // constructor's values: enabled, no preprocessor detection, no comment styles.
        TGeneralHighlighter H;
        TListenerLog Log;
        Log.Hook(H);
        Case.Change(H);
        switch (Case.Expected)
        {
        case TSettingCase::Nothing:
            EXPECT_TRUE(Log.Senders.empty());
            break;
        case TSettingCase::NullSender:
            // A list with one null entry, which differs from the empty list expected for Nothing.
            EXPECT_EQ(Log.Senders, std::vector<TObject *>{nullptr});
            break;
        case TSettingCase::HighlighterSender:
            EXPECT_EQ(Log.Senders, std::vector<TObject *>{&H});
            break;
        }
    }
}

TEST(HighlighterNotification, SettingChangeInsideBracketArrivesFromTheHighlighter)
{
    TGeneralHighlighter H;
    TListenerLog Log;
    Log.Hook(H);
    H.BeginUpdate();
    TStringList List;
    // Even an empty list counts as a change. Unbracketed, writing keywords notifies with a null
    // sender; inside the bracket the same write is held back and arrives from the highlighter.
    H.SetKeyWords(List);
    EXPECT_TRUE(Log.Senders.empty());
    H.EndUpdate();
    EXPECT_EQ(Log.Senders, std::vector<TObject *>{&H});
}

TEST(GeneralHighlighterSettings, IdentifierCharsReadBackAscending)
{
    TGeneralHighlighter H;
    EXPECT_EQ(H.GetIdentChars().count(), 223u);
    // The set drops the repeated 'A' and forgets the order given: '0' is 48, 'A' 65 and 'z' 122,
    // so "0Az" comes back.
    H.SetIdentifierChars("zA0A");
    EXPECT_EQ(H.GetIdentifierChars(), "0Az");
    EXPECT_EQ(H.GetIdentChars().count(), 3u);
    // The tokenizer's identifiers do not depend on the set.
    H.SetLine("a_b", 0);
    EXPECT_EQ(H.GetTokenID(), tkIdentifier);
    // '_' is not among the three characters set above, yet the token still runs across it.
    EXPECT_EQ(H.GetToken(), "a_b");
}

TEST(GeneralHighlighterSettings, EditorWindowSettings)
{
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    EXPECT_EQ(H.GetDefaultFilter(), "INI (*.ini)|*.ini|All (*.*) |*.*");
    EXPECT_EQ(H.GetComments(), TCommentStyles({csBasStyle}));
    EXPECT_FALSE(H.GetDetectPreprocessor());
    EXPECT_EQ(H.GetStringDelim(), sdDoubleQuote);
    EXPECT_EQ(H.GetCommentAttri()->GetForeground(), clNavy);
    EXPECT_EQ(H.GetNumberAttri()->GetForeground(), clNavy);
    EXPECT_EQ(H.GetStringAttri()->GetForeground(), clNavy);
    EXPECT_EQ(H.GetKeyAttri()->GetForeground(), clNone);
    // The saved defaults are the constructor's: the window's colours count as stored.
    EXPECT_TRUE(H.GetCommentAttri()->GetForegroundColorStored());
    EXPECT_FALSE(H.GetKeyAttri()->GetFontStyleStored());
    for (int I = 0; I < H.GetAttribCount(); ++I)
        EXPECT_EQ(H.GetAttribute(I)->GetBackground(), clNone);

    const std::string Ident = H.GetIdentifierChars();
    // 195 is 10 digits, 56 characters from 'A' to '~' and the 129 bytes from 127 to 255.
    EXPECT_EQ(Ident.size(), 195u);
    EXPECT_EQ(Ident.substr(0, 10), "0123456789");
    EXPECT_EQ(Ident.substr(10, 56), "ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`abcdefghijklmnopqrstuvwxyz~");
    // The cast is needed where char is signed, since bytes above 127 would compare as negative.
    // Index 66 must be 127 and the last index, 194, must be 255.
    for (std::size_t I = 66; I < Ident.size(); ++I)
        EXPECT_EQ(static_cast<unsigned char>(Ident[I]), 127 + (I - 66));

    // Stops the test on a wrong count before the entries are read by index. They are upper case
    // and in sorted order.
    ASSERT_EQ(H.GetKeyWords().GetCount(), 3);
    EXPECT_EQ(H.GetKeyWords().Get(0), "END");
    EXPECT_EQ(H.GetKeyWords().Get(1), "OBJECT");
    EXPECT_EQ(H.GetKeyWords().Get(2), "UPGRADE");

    // Word bytes for next/previous word: identifier bytes not in the word-break set.
    std::string WordBytes;
    for (std::size_t B = 0; B < 128; ++B)
        if (H.GetIdentChars().test(B) && !H.GetWordBreakChars().test(B))
            WordBytes += static_cast<char>(B);
    // '^' is an identifier byte but also a word break, so it drops out here, while '_', '`', '~'
    // and byte 127 remain parts of words.
    EXPECT_EQ(WordBytes, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_`abcdefghijklmnopqrstuvwxyz~\x7F");
}

} // namespace
