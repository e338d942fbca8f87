// Properties every scan must have, checked on the game files of the corpus and on
// random byte lines under every combination of settings: the tokens of a line are
// non-empty, gapless and cover it exactly, each has an attribute, GetEol is reached,
// and the end range is one a scan can produce.

#include "editorsettings/EditorWindowHighlighting.h"
#include "platform/Streams.h"
#include "highlight/TGeneralHighlighter.h"
#include "textbuffer/TLineList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using TTokenRow = std::tuple<int, int, int, int>; // line, offset, length, kind

// Calls Check(H, Setting) with a fresh tokenizer in each of the 128 combinations of
// comment styles, string delimiter and preprocessor detection; Setting names the
// combination. Stops at the first fatal failure.
template <typename TCheck> void ForEverySetting(TCheck Check)
{
    for (unsigned Comments = 0; Comments < 32; ++Comments)
        for (TStringDelim Delim : {sdSingleQuote, sdDoubleQuote})
            for (bool Preprocessor : {false, true})
            {
                TGeneralHighlighter H;
                H.SetComments(TCommentStyles::FromBits(static_cast<std::uint8_t>(Comments)));
                H.SetStringDelim(Delim);
                H.SetDetectPreprocessor(Preprocessor);
                Check(H, "comments " + std::to_string(Comments) + ", delimiter " +
                             std::to_string(static_cast<int>(Delim)) + ", preprocessor " +
                             std::to_string(Preprocessor));
                if (::testing::Test::HasFatalFailure())
                    return;
            }
}

// Scans one line from the highlighter's current range and checks the invariants.
// Appends the tokens to Rows when given. Returns false after the first failure.
bool ScanAndCheck(TGeneralHighlighter &H, std::string_view Line, int LineIndex, std::vector<TTokenRow> *Rows)
{
    const std::size_t Covered = std::min(Line.size(), Line.find('\0'));
    H.SetLine(Line, LineIndex);
    std::size_t Expected = 0;
    std::size_t Steps = 0;
    while (!H.GetEol())
    {
        const std::string_view Token = H.GetTokenView();
        EXPECT_EQ(static_cast<std::size_t>(H.GetTokenPos()), Expected) << "gap or overlap in line " << LineIndex;
        EXPECT_FALSE(Token.empty()) << "empty token in line " << LineIndex;
        EXPECT_NE(H.GetTokenAttribute(), nullptr);
        EXPECT_EQ(Token, Line.substr(static_cast<std::size_t>(H.GetTokenPos()), Token.size()));
        if (testing::Test::HasFailure() || ++Steps > Covered)
            return false;
        if (Rows != nullptr)
            Rows->emplace_back(LineIndex, H.GetTokenPos(), static_cast<int>(Token.size()), H.GetTokenKind());
        Expected += Token.size();
        H.Next();
    }
    EXPECT_EQ(Expected, Covered) << "tokens do not reach the end of line " << LineIndex;
    EXPECT_EQ(static_cast<std::size_t>(H.GetTokenPos()), Covered);
    const auto Range = H.GetRange();
    EXPECT_TRUE(Range >= 1 && Range <= 4) << Range;
    return !testing::Test::HasFailure();
}

std::vector<TTokenRow> TokenizeDocument(TGeneralHighlighter &H, const TLineList &Lines)
{
    std::vector<TTokenRow> Rows;
    H.ResetRange();
    for (int I = 0; I < Lines.GetCount(); ++I)
        if (!ScanAndCheck(H, Lines.Get(I), I, &Rows))
            break;
    return Rows;
}

void LoadBytes(TLineList &Lines, const std::string &Bytes)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), Bytes.size());
    Lines.LoadFromStream(Stream);
}

std::string Join(const TLineList &Lines, const char *Break)
{
    std::string Text;
    for (int I = 0; I < Lines.GetCount(); ++I)
    {
        Text += Lines.Get(I);
        Text += Break;
    }
    return Text;
}

TEST(TokenizerInvariants, EveryCorpusFileWithEditorSettingsAndWithAllCommentForms)
{
    TESVOR_REQUIRE_CORPUS();
    const auto Files = TestSupport::CorpusFiles();
    ASSERT_FALSE(Files.empty());
    TGeneralHighlighter Editor;
    ApplyEditorWindowSettings(Editor);
    TGeneralHighlighter AllForms;
    AllForms.SetComments({csAnsiStyle, csPasStyle, csCStyle, csAsmStyle});
    AllForms.SetDetectPreprocessor(true);
    long long Tokens = 0;
    for (const auto &File : Files)
    {
        SCOPED_TRACE(File.string());
        TLineList Lines;
        Lines.LoadFromFile(File.string());
        const auto Rows = TokenizeDocument(Editor, Lines);
        ASSERT_FALSE(HasFailure());
        Tokens += static_cast<long long>(Rows.size());
        // With the editor window's settings no construct continues to the next line.
        Editor.ResetRange();
        for (int I = 0; I < Lines.GetCount(); ++I)
        {
            Editor.SetLine(Lines.Get(I), I);
            Editor.NextToEol();
            ASSERT_EQ(Editor.GetRange(), static_cast<TCustomHighlighter::TRange>(rsUnKnown)) << "line " << I;
        }
        TokenizeDocument(AllForms, Lines);
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_GT(Tokens, 0);
}

TEST(TokenizerInvariants, LfAndCrLfVersionsOfEveryCorpusFileGiveTheSameTokens)
{
    TESVOR_REQUIRE_CORPUS();
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    H.SetComments({csAnsiStyle, csPasStyle, csCStyle, csBasStyle}); // ranges that flow between lines
    for (const auto &File : TestSupport::CorpusFiles())
    {
        SCOPED_TRACE(File.string());
        TLineList Original;
        Original.LoadFromFile(File.string());
        TLineList Lf, CrLf, Cr;
        LoadBytes(Lf, Join(Original, "\n"));
        LoadBytes(CrLf, Join(Original, "\r\n"));
        LoadBytes(Cr, Join(Original, "\r"));
        const auto Expected = TokenizeDocument(H, Original);
        ASSERT_EQ(TokenizeDocument(H, Lf), Expected);
        ASSERT_EQ(TokenizeDocument(H, CrLf), Expected);
        ASSERT_EQ(TokenizeDocument(H, Cr), Expected);
    }
}

// Bytes weighted towards the ones that start or end constructs.
std::string RandomLine(std::mt19937 &Random)
{
    static const std::string Special = "\"'#$(){}*/;.:xXeE0919_aZ \t\r\n\x7F\x80\xFF";
    std::string Line(Random() % 40, ' ');
    for (char &C : Line)
        C = Random() % 3 == 0 ? static_cast<char>(Random() % 256) : Special[Random() % Special.size()];
    return Line;
}

TEST(TokenizerInvariants, RandomLinesUnderEverySettingCombination)
{
    std::mt19937 Random(20261215);
    std::vector<std::string> Lines(400);
    for (std::string &Line : Lines)
        Line = RandomLine(Random);
    ForEverySetting([&](TGeneralHighlighter &H, const std::string &Setting) {
        for (std::size_t I = 0; I < Lines.size(); ++I)
        {
            H.SetRange(static_cast<TCustomHighlighter::TRange>(1 + I % 4));
            ASSERT_TRUE(ScanAndCheck(H, Lines[I], static_cast<int>(I), nullptr)) << Setting;
        }
    });
}

// A scan started inside the line at a token of a full scan, in the range that was
// current before that token, gives the full scan's remaining tokens and its end range.
TEST(TokenizerInvariants, AScanStartedAtAnyTokenContinuesTheFullScan)
{
    struct TToken
    {
        int Position;
        std::string_view Text;
        int Kind;
        TCustomHighlighter::TRange RangeBefore;
        bool operator==(const TToken &) const = default;
    };
    auto Scan = [](TGeneralHighlighter &H, std::string_view Line, TCustomHighlighter::TRange Range, int From) {
        std::vector<TToken> Tokens;
        H.SetRange(Range);
        EXPECT_TRUE(H.SetLineFrom(Line, 0, From));
        while (!H.GetEol())
        {
            Tokens.push_back({H.GetTokenPos(), H.GetTokenView(), H.GetTokenKind(), Range});
            Range = H.GetRange();
            H.Next();
        }
        return std::make_pair(Tokens, H.GetRange());
    };
    std::mt19937 Random(20261216);
    std::vector<std::string> Lines(60);
    for (std::string &Line : Lines)
        Line = RandomLine(Random);
    Lines.push_back("Object Foo { (* x *) } \"a b\" 'c' #12 $1F 1.5e3 (. /* */ ; tail");
    ForEverySetting([&](TGeneralHighlighter &H, const std::string &Setting) {
        for (std::size_t I = 0; I < Lines.size(); ++I)
        {
            const auto [Full, EndRange] = Scan(H, Lines[I], static_cast<TCustomHighlighter::TRange>(1 + I % 4), 0);
            for (std::size_t T = 0; T < Full.size(); ++T)
            {
                const auto [Rest, RestEndRange] = Scan(H, Lines[I], Full[T].RangeBefore, Full[T].Position);
                ASSERT_TRUE(std::equal(Rest.begin(), Rest.end(), Full.begin() + static_cast<long>(T), Full.end()))
                    << "line " << I << " from token " << T << ", " << Setting;
                ASSERT_EQ(RestEndRange, EndRange);
            }
        }
    });
}

// Writes down the tokens a scan hands over.
struct TRecorder : TCustomHighlighter::TTokenSink
{
    std::vector<std::tuple<const char *, std::size_t, const THighlighterAttributes *>> Tokens;
    void Token(std::string_view Text, const THighlighterAttributes *Attribute) override
    {
        Tokens.emplace_back(Text.data(), Text.size(), Attribute);
    }
};

} // namespace

// ScanLine hands over the tokens of the loop GetEol, GetTokenView, GetTokenAttribute,
// Next: the same bytes, the same attributes, from wherever the scan stands, and the
// same end range, both through the tokenizer's own loop and the base class's.
TEST(TokenizerInvariants, ScanLineGivesTheTokensOfTheTokenLoop)
{
    std::mt19937 Random(12);
    std::vector<std::string> Lines(300);
    for (std::string &Line : Lines)
        Line = RandomLine(Random);
    for (unsigned Comments = 0; Comments < 32; ++Comments)
    {
        TGeneralHighlighter H;
        H.SetComments(TCommentStyles::FromBits(static_cast<std::uint8_t>(Comments)));
        H.SetDetectPreprocessor(Comments % 2 == 0);
        TCustomHighlighter::TRange Range = 4;
        for (std::size_t I = 0; I < Lines.size(); ++I)
        {
            const std::size_t Skip = I % 3; // tokens read one by one before the scan
            TRecorder Loop;
            H.SetRange(Range);
            H.SetLine(Lines[I], 0);
            for (std::size_t Done = 0; !H.GetEol(); H.Next(), ++Done)
                if (Done >= Skip)
                    Loop.Tokens.emplace_back(H.GetTokenView().data(), H.GetTokenView().size(), H.GetTokenAttribute());
            const TCustomHighlighter::TRange End = H.GetRange();
            for (const bool Base : {false, true})
            {
                TRecorder Scanned;
                H.SetRange(Range);
                H.SetLine(Lines[I], 0);
                for (std::size_t Done = 0; Done < Skip && !H.GetEol(); ++Done)
                    H.Next();
                if (Base)
                    H.TCustomHighlighter::ScanLine(Scanned);
                else
                    H.ScanLine(Scanned);
                ASSERT_EQ(Scanned.Tokens, Loop.Tokens)
                    << "comments " << Comments << ", line " << I << ", base " << Base;
                EXPECT_TRUE(H.GetEol());
                EXPECT_EQ(H.GetRange(), End);
            }
            Range = End;
        }
    }
}

// ScanLineBefore hands over the tokens of ScanLine that start before the end offset and
// leaves the first token from there current: a scan that goes on from it gives the rest.
TEST(TokenizerInvariants, ScanLineBeforeStopsAtTheFirstTokenFromTheEnd)
{
    std::mt19937 Random(31);
    for (int LineNumber = 0; LineNumber < 400; ++LineNumber)
    {
        const std::string Line = RandomLine(Random);
        TGeneralHighlighter H;
        H.SetComments(TCommentStyles::FromBits(static_cast<std::uint8_t>(LineNumber % 32)));
        TRecorder Whole;
        H.ResetRange();
        H.SetLine(Line, 0);
        H.ScanLine(Whole);
        for (const std::size_t End : {std::size_t{0}, std::size_t{1}, Line.size() / 3, Line.size(), Line.size() + 9})
            for (const bool Base : {false, true})
            {
                TRecorder Before;
                H.ResetRange();
                H.SetLine(Line, 0);
                if (Base)
                    H.TCustomHighlighter::ScanLineBefore(Before, End);
                else
                    H.ScanLineBefore(Before, End);
                const std::string Case =
                    "line " + std::to_string(LineNumber) + ", end " + std::to_string(End) + (Base ? ", base" : "");
                ASSERT_LE(Before.Tokens.size(), Whole.Tokens.size()) << Case;
                EXPECT_TRUE(std::equal(Before.Tokens.begin(), Before.Tokens.end(), Whole.Tokens.begin())) << Case;
                for (const auto &Token : Before.Tokens)
                    EXPECT_LT(static_cast<std::size_t>(std::get<0>(Token) - Line.data()), End) << Case;
                EXPECT_TRUE(H.GetEol() || static_cast<std::size_t>(H.GetTokenPos()) >= End) << Case;
                H.ScanLine(Before);
                EXPECT_EQ(Before.Tokens, Whole.Tokens) << Case;
            }
    }
}
