// Token tables of the general tokenizer: each row is a line, the settings it is scanned
// with, the range it starts in, and the tokens (offset, length, kind) and end range it
// must give.

#include "editorsettings/EditorWindowHighlighting.h"
#include "highlight/TGeneralHighlighter.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

// Scans lines with a configured highlighter and compares the tokens, attributes and ranges it
// reports with expected ones. Each table row passes through the parameterized test: the editor
// window's settings go on first, then the row's own, then the start range, then the line, and
// tokens are pulled until the end of line. Token equality covers offset, length and kind together,
// and the stream operator makes a mismatch readable in the test output. The tests after the table
// build their own highlighter and check state that a row cannot express, such as repeated steps
// past the end or a delimiter changed between scans.
struct TToken
{
    int Offset;
    int Length;
    TtkTokenKind Kind;
    friend bool operator==(const TToken &, const TToken &) = default;
    friend std::ostream &operator<<(std::ostream &Out, const TToken &T)
    {
        return Out << "(" << T.Offset << ", " << T.Length << ", " << TokenKindName(static_cast<int>(T.Kind)) << ")";
    }
};

// Settings over the editor window's; unset fields keep the window's values.
struct TSettings
{
    std::optional<TCommentStyles> Comments;
    std::optional<TStringDelim> Delim;
    // Has no unset state, unlike the two fields above: the test writes it for every row, so false
    // switches detection off and does not mean "keep the window's value".
    bool Preprocessor = false;
};

struct TTokenCase
{
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and made of
    // letters and digits.
    const char *Name;
    std::string Line;
    std::vector<TToken> Tokens;
    TSettings Settings{};
    TRangeState StartRange = rsUnKnown;
    // A row whose line leaves a block comment open must give this explicitly. The fields are
    // filled by position, so such a row also has to spell out its settings and start range.
    TRangeState EndRange = rsUnKnown;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// row would be shown as raw bytes.
void PrintTo(const TTokenCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

constexpr auto C = tkComment;
constexpr auto I = tkIdentifier;
constexpr auto K = tkKey;
constexpr auto N = tkNumber;
constexpr auto P = tkPreprocessor;
constexpr auto S = tkSpace;
constexpr auto Str = tkString;
constexpr auto Sym = tkSymbol;
// An ordinary expected kind, not a failure marker: '=' gives a one-byte token of it, and
// neighbours are not merged, so the two full stops in "1..5" are two tokens.
constexpr auto U = tkUnknown;

// An empty style set is still a set value, so it replaces the window's styles, whereas the {} in
// SingleQuote leaves them alone. These constants must stay above TokenCases: objects at namespace
// scope are initialized from top to bottom, and the table copies them.
const TSettings NoComments{TCommentStyles{}, {}, false};
const TSettings Ansi{TCommentStyles{csAnsiStyle}, {}, false};
const TSettings Pas{TCommentStyles{csPasStyle}, {}, false};
const TSettings CStyle{TCommentStyles{csCStyle}, {}, false};
const TSettings Asm{TCommentStyles{csAsmStyle}, {}, false};
const TSettings SingleQuote{{}, sdSingleQuote, false};
const TSettings Preprocessor{{}, {}, true};

// clang-format off: one row per case
const std::vector<TTokenCase> TokenCases = {
    // The editor window's worked examples.
    {"ObjectLine", "Object AmericaTankCrusader", {{0, 6, K}, {6, 1, S}, {7, 19, I}}},
    {"AssignmentWithComment",
     "  Side = America ; comment",
     {{0, 2, S}, {2, 4, I}, {6, 1, S}, {7, 1, U}, {8, 1, S}, {9, 7, I}, {16, 1, S}, {17, 9, C}}},
    {"KeywordInsideValue",
     "  DisplayName = OBJECT:Crusader",
     {{0, 2, S}, {2, 11, I}, {13, 1, S}, {14, 1, U}, {15, 1, S}, {16, 6, K}, {22, 1, U}, {23, 8, I}}},
    {"KeywordAnyCase", "End", {{0, 3, K}}},
    {"NumberThenPercent",
     "  Value = 12.5%",
     {{0, 2, S}, {2, 5, I}, {7, 1, S}, {8, 1, U}, {9, 1, S}, {10, 4, N}, {14, 1, U}}},
    {"DoubleQuotedString",
     "  Tooltip = \"Heavy tank\" ; note",
     {{0, 2, S}, {2, 7, I}, {9, 1, S}, {10, 1, U}, {11, 1, S}, {12, 12, Str}, {24, 1, S}, {25, 6, C}}},
    {"SlashSlashComment", "  // old value", {{0, 2, S}, {2, 12, C}}},
    {"ApostropheIsUnknown",
     "  Name = Crusader's",
     {{0, 2, S}, {2, 4, I}, {6, 1, S}, {7, 1, U}, {8, 1, S}, {9, 8, I}, {17, 1, U}, {18, 1, I}}},
    {"HexNumbers", "$FF 0x1F 0X1F", {{0, 3, N}, {3, 1, S}, {4, 4, N}, {8, 1, S}, {9, 1, N}, {10, 3, I}}},
    {"NumberForms",
     "1..5 12.5.3 1.0e-3 3DModel",
     {{0, 1, N},
      {1, 1, U},
      {2, 1, U},
      {3, 1, N},
      {4, 1, S},
      {5, 6, N},
      {11, 1, S},
      {12, 4, N},
      {16, 1, U},
      {17, 1, N},
      {18, 1, S},
      {19, 1, N},
      {20, 6, I}}},
    {"KeywordMustBeWholeIdentifier",
     "Upgrade_AmericaTOWMissile upgrade Objects",
     {{0, 25, I}, {25, 1, S}, {26, 7, K}, {33, 1, S}, {34, 7, I}}},

    // Edge cases.
    {"EmptyLine", "", {}},
    {"EmptyLineKeepsOpenComment", "", {}, Ansi, rsAnsi, rsAnsi},
    {"SlashSlashWithoutCommentStyles", "a//b", {{0, 1, I}, {1, 3, C}}, NoComments},
    {"LoneSlashBetweenIdentifiers", "a/b", {{0, 1, I}, {1, 1, Sym}, {2, 1, I}}, NoComments},
    {"SlashAtEndOfLine", "a/", {{0, 1, I}, {1, 1, Sym}}},
    {"WindowSettingsOpenNoBlockComment",
     "(*x*){y}/*z*/",
     {{0, 1, Sym},
      {1, 1, U},
      {2, 1, I},
      {3, 1, U},
      {4, 1, U},
      {5, 1, Sym},
      {6, 1, I},
      {7, 1, U},
      {8, 1, Sym},
      {9, 1, U},
      {10, 1, I},
      {11, 1, U},
      {12, 1, Sym}}},
    {"ApostropheUnderDoubleQuote", "'a'", {{0, 1, U}, {1, 1, I}, {2, 1, U}}},
    {"DoubleQuoteUnderSingleQuote",
     "\"a\" 'b'",
     {{0, 1, U}, {1, 1, I}, {2, 1, U}, {3, 1, S}, {4, 3, Str}},
     SingleQuote},
    {"TripleDelimiters", "\"\"\"abc\"\"\"", {{0, 7, Str}, {7, 2, Str}}},
    {"EmptyString", "\"\"", {{0, 2, Str}}},
    {"ThreeDelimitersAlone", "\"\"\"", {{0, 3, Str}}},
    {"DoubledDelimiterIsNoEscape", "\"a\"\"b\"", {{0, 3, Str}, {3, 3, Str}}},
    {"UnterminatedString", "\"abc ; x", {{0, 8, Str}}},
    {"HashAlone", "#", {{0, 1, Str}}},
    {"HashWithDigits", "#13 x", {{0, 3, Str}, {3, 1, S}, {4, 1, I}}},
    {"HashBeforeLetters", "#ab", {{0, 1, Str}, {1, 2, I}}},
    {"PreprocessorLine", "#13 x ; y", {{0, 9, P}}, Preprocessor},
    {"PreprocessorAfterIndent", "  #define", {{0, 2, S}, {2, 7, P}}, Preprocessor},
    {"HighBytesAreUnknown",
     "ab\xE9"
     "cd\x7F\xFF",
     {{0, 2, I}, {2, 1, U}, {3, 2, I}, {5, 1, U}, {6, 1, U}}},
    {"TabInsideBlanks",
     " \t \x01\x1F"
     "a",
     {{0, 5, S}, {5, 1, I}}},
    {"CrLfIsOneToken", "a\r\nb", {{0, 1, I}, {1, 2, S}, {3, 1, I}}},
    {"LfCrIsTwoTokens", "a\n\rb", {{0, 1, I}, {1, 1, S}, {2, 1, S}, {3, 1, I}}},
    {"SpaceRunStopsAtLf", "  \n", {{0, 2, S}, {2, 1, S}}},
    {"NumberWithX", "12x", {{0, 3, N}}},
    {"HexAfterX", "0x1Fg", {{0, 4, N}, {4, 1, I}}},
    {"UpperXEndsNumber", "0X", {{0, 1, N}, {1, 1, I}}},
    {"NumberEndingInFullStop", "1.", {{0, 2, N}}},
    {"DollarAlone", "$G", {{0, 1, N}, {1, 1, I}}},
    {"UnderscoreStartsIdentifier", "_a1 9", {{0, 3, I}, {3, 1, S}, {4, 1, N}}},
    {"SemicolonSymbolWithoutLineComments", "a;b", {{0, 1, I}, {1, 1, Sym}, {2, 1, I}}, NoComments},
    {"SemicolonCommentUnderAsm", "a;b", {{0, 1, I}, {1, 2, C}}, Asm},
    {"SemicolonAloneAtEnd", ";", {{0, 1, C}}},
    {"SemicolonCommentRunsThroughLf", ";a\nb", {{0, 4, C}}},
    {"SlashCommentStopsAtCr", "//a\rb", {{0, 3, C}, {3, 1, S}, {4, 1, I}}},

    // Block comments.
    {"AnsiOpenerAloneStaysOpen", "(*)", {{0, 3, C}}, Ansi, rsUnKnown, rsAnsi},
    {"AnsiClosedOnLine", "(*a*) b", {{0, 5, C}, {5, 1, S}, {6, 1, I}}, Ansi},
    {"AnsiParenDot", "(.x(", {{0, 2, Sym}, {2, 1, I}, {3, 1, Sym}}, Ansi},
    {"AnsiContinues", "still *) x", {{0, 8, C}, {8, 1, S}, {9, 1, I}}, Ansi, rsAnsi},
    {"AnsiContinuationClosesAtOnce", "*)", {{0, 2, C}}, Ansi, rsAnsi},
    {"AnsiContinuesToEnd", "a ; b", {{0, 5, C}}, Ansi, rsAnsi, rsAnsi},
    {"CStyleSlashStarSlashIsComplete", "/*/ a", {{0, 3, C}, {3, 1, S}, {4, 1, I}}, CStyle},
    {"CStyleOpenAtEnd", "x /* y", {{0, 1, I}, {1, 1, S}, {2, 4, C}}, CStyle, rsUnKnown, rsCStyle},
    {"CStyleContinues", "y */z", {{0, 4, C}, {4, 1, I}}, CStyle, rsCStyle},
    {"CStyleStopsAtLf", "/*a\nb", {{0, 3, C}, {3, 1, S}, {4, 1, C}}, CStyle, rsUnKnown, rsCStyle},
    {"CStyleNotEnabledSlashStar", "/*", {{0, 1, Sym}, {1, 1, U}}, Ansi},
    {"PasClosedOnLine", "{a} b", {{0, 3, C}, {3, 1, S}, {4, 1, I}}, Pas},
    {"PasOpenAtEnd", "{a", {{0, 2, C}}, Pas, rsUnKnown, rsPasStyle},
    {"PasClosingBraceAtOffsetZero", "}abc", {{0, 1, C}, {1, 3, I}}, Pas, rsPasStyle},
    {"RangeContinuationIgnoresCommentSettings", "x}y", {{0, 2, C}, {2, 1, I}}, NoComments, rsPasStyle},
    {"LineCommentInsideOpenRangeIsComment", "; *) ;c", {{0, 4, C}, {4, 1, S}, {5, 2, C}}, Asm, rsAnsi},
};
// clang-format on

class TokenTable : public testing::TestWithParam<TTokenCase>
{
};

TEST_P(TokenTable, TokensAndEndRange)
{
    const TTokenCase &Case = GetParam();
    TGeneralHighlighter Highlighter;
    // Must come before the row's settings: it sets the comment styles and the delimiter itself and
    // would overwrite them.
    ApplyEditorWindowSettings(Highlighter);
    if (Case.Settings.Comments)
        Highlighter.SetComments(*Case.Settings.Comments);
    if (Case.Settings.Delim)
        Highlighter.SetStringDelim(*Case.Settings.Delim);
    Highlighter.SetDetectPreprocessor(Case.Settings.Preprocessor);

    // The range has to be in place before SetLine, which already scans the first token. "*)"
    // started in rsAnsi is one comment token of length 2 that closes the range; started in
    // rsUnKnown it would not continue a comment.
    Highlighter.SetRange(static_cast<TCustomHighlighter::TRange>(Case.StartRange));
    Highlighter.SetLine(Case.Line, 0);
    std::vector<TToken> Tokens;
    // A token covers at least one byte, so a line of n bytes needs at most n steps. The guard
    // allows n + 1, so a tokenizer that stops advancing fails the end-of-line check below and does
    // not loop forever.
    for (std::size_t Guard = 0; !Highlighter.GetEol() && Guard <= Case.Line.size(); ++Guard)
    {
        Tokens.push_back(
            {Highlighter.GetTokenPos(), static_cast<int>(Highlighter.GetToken().size()), Highlighter.GetTokenID()});
        // Holds for tkUnknown tokens too: every token before the end of line can be painted.
        EXPECT_NE(Highlighter.GetTokenAttribute(), nullptr);
        Highlighter.Next();
    }
    EXPECT_TRUE(Highlighter.GetEol());
    EXPECT_EQ(Highlighter.GetTokenAttribute(), nullptr) << "the end-of-line token has no attribute";
    EXPECT_EQ(Tokens, Case.Tokens);
    EXPECT_EQ(Highlighter.GetRange(), static_cast<TCustomHighlighter::TRange>(Case.EndRange));
}

// The generator replaces the default numeric suffix with the row's name, so a single row can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(GeneralTokenizer, TokenTable, testing::ValuesIn(TokenCases),
                         [](const testing::TestParamInfo<TTokenCase> &Info) { return std::string(Info.param.Name); });

TEST(GeneralTokenizer, AttributesFollowTokenKinds)
{
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    // Needed for the "#x" row: with detection off, '#' starts a string token.
    H.SetDetectPreprocessor(true);
    const struct
    {
        const char *Line;
        // Compared by address, so two attributes with equal colours are still told apart. The rows
        // for '/' and '=' expect the same object: tkSymbol and tkUnknown share the symbol
        // attribute.
        THighlighterAttributes *Expected;
    } Rows[] = {
        {";c", H.GetCommentAttri()},   {"abc", H.GetIdentifierAttri()},  {"end", H.GetKeyAttri()},
        {"12", H.GetNumberAttri()},    {"#x", H.GetPreprocessorAttri()}, {" ", H.GetSpaceAttri()},
        {"\"s\"", H.GetStringAttri()}, {"/", H.GetSymbolAttri()},        {"=", H.GetSymbolAttri()},
    };
    for (const auto &Row : Rows)
    {
        H.ResetRange();
        H.SetLine(Row.Line, 0);
        EXPECT_EQ(H.GetTokenAttribute(), Row.Expected) << Row.Line;
    }
}

TEST(GeneralTokenizer, EndOfLineTokenStaysCurrent)
{
    TGeneralHighlighter H;
    const std::string Line = "ab";
    // The line number 7 has no effect on positions: the end token sits at offset 2, the length of
    // the text.
    H.SetLine(Line, 7);
    H.Next();
    ASSERT_TRUE(H.GetEol());
    EXPECT_EQ(H.GetTokenPos(), 2);
    for (int Repeat = 0; Repeat < 3; ++Repeat)
    {
        H.Next();
        EXPECT_TRUE(H.GetEol());
        EXPECT_EQ(H.GetTokenPos(), 2);
        EXPECT_EQ(H.GetToken(), "");
    }
}

TEST(GeneralTokenizer, EmbeddedNulEndsTheLine)
{
    TGeneralHighlighter H;
    // The explicit length keeps all five bytes; built from the literal alone, the string would
    // stop at the NUL and the test would prove nothing. Scanning ends at offset 2, so "cd" never
    // becomes a token.
    const std::string Line("ab\0cd", 5);
    H.SetLine(Line, 0);
    EXPECT_EQ(H.GetToken(), "ab");
    H.Next();
    EXPECT_TRUE(H.GetEol());
    EXPECT_EQ(H.GetTokenPos(), 2);
}

TEST(GeneralTokenizer, DefaultViewScansAsEmptyLine)
{
    TGeneralHighlighter H;
    // A default view has a null data pointer and length 0, so this also covers a line with no
    // storage behind it.
    H.SetLine(std::string_view(), 0);
    EXPECT_TRUE(H.GetEol());
}

// The dispatch table is rebuilt whole: the old delimiter goes back to tkUnknown.
TEST(GeneralTokenizer, ChangingStringDelimRebuildsWholeTable)
{
    TGeneralHighlighter H;
    // Gives the kind of the first token only. H is captured by reference, so each call uses the
    // delimiter set at that moment.
    auto FirstKind = [&H](const char *Line) {
        H.ResetRange();
        H.SetLine(Line, 0);
        return H.GetTokenID();
    };
    EXPECT_EQ(H.GetStringDelim(), sdSingleQuote);
    EXPECT_EQ(FirstKind("'a'"), tkString);
    EXPECT_EQ(FirstKind("\"a\""), tkUnknown);
    H.SetStringDelim(sdDoubleQuote);
    EXPECT_EQ(H.GetStringDelim(), sdDoubleQuote);
    EXPECT_EQ(FirstKind("'a'"), tkUnknown);
    EXPECT_EQ(FirstKind("\"a\""), tkString);
    // Going back checks the other direction: the double quote must lose its string role as the
    // apostrophe did before.
    H.SetStringDelim(sdSingleQuote);
    EXPECT_EQ(FirstKind("'a'"), tkString);
    EXPECT_EQ(FirstKind("\"a\""), tkUnknown);
}

// Ranges stored per line are 1..4: any other value (the 0 of a line never scanned
// among them) starts a line as rsUnKnown and never comes back out.
TEST(GeneralTokenizer, RangeValuesOutsideOpenCommentsScanAsNormal)
{
    TGeneralHighlighter H;
    H.SetComments({csAnsiStyle, csPasStyle, csCStyle});
    const struct
    {
        TCustomHighlighter::TRange In;
        // The results match a range cut to its low byte: 0x101 gives 1 and 0x7FFFFF04 gives 4,
        // while -1 and 255 both give 255, which lies outside 1..4 and so becomes 4.
        TCustomHighlighter::TRange Out;
    } Rows[] = {{-1, 4}, {0, 4}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {0x101, 1}, {0x7FFFFF04, 4}, {255, 4}};
    for (const auto &Row : Rows)
    {
        H.SetRange(Row.In);
        H.SetLine("", 0);
        EXPECT_EQ(H.GetRange(), Row.Out) << Row.In;
        // Set again because the empty line has already replaced the raw value with its normalized
        // one.
        H.SetRange(Row.In);
        H.SetLine("x", 0);
        // With ranges 1 to 3 the "x" continues an open comment; with 4 it is scanned as ordinary
        // text.
        EXPECT_EQ(H.GetTokenID(), Row.Out == 4 ? tkIdentifier : tkComment) << Row.In;
    }
    H.SetRange(2);
    H.ResetRange();
    EXPECT_EQ(H.GetRange(), 4);
}

TEST(GeneralTokenizer, GetTokenCopiesTheTokenBytes)
{
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    const std::string Line = "  Armor = \"a b\" ; x";
    std::string Rebuilt;
    H.SetLine(Line, 0);
    while (!H.GetEol())
    {
        EXPECT_EQ(H.GetToken(), H.GetTokenView());
        EXPECT_EQ(H.GetToken(), Line.substr(static_cast<std::size_t>(H.GetTokenPos()), H.GetToken().size()));
        Rebuilt += H.GetToken();
        H.Next();
    }
    // Tokens joined in order must give back the line, which rules out gaps, overlaps and dropped
    // bytes, blanks included.
    EXPECT_EQ(Rebuilt, Line);
}

} // namespace
