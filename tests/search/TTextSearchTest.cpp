/*
 * Checks the text search engine against hand-worked lines, patterns and match positions. The usual
 * order is options and pattern first, then FindAll, whose matches are read back through
 * GetResultCount and GetResult, or FindFirst and Next, which walk the same matches singly.
 * Positions count from 1, which leaves 0 free to mean no match, while result indexes count from 0.
 * Small helpers turn both ways of searching into vectors, so that one expected list can judge them
 * under whichever candidate filters the machine offers. Further tests cover the skip table, the
 * shifting of stored positions and the handing of a replacement to an editor object.
 */
#include "search/TSelTextTarget.h"
#include "search/TTextSearch.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Reads the list left by the last FindAll, so it must run before the engine searches another line.
std::vector<int> AllResults(const TTextSearch &Engine)
{
    std::vector<int> Results;
    for (int I = 0; I < Engine.GetResultCount(); ++I)
        Results.push_back(Engine.GetResult(I));
    return Results;
}

// The matches as FindFirst/Next give them, one by one.
std::vector<int> ScanResults(TTextSearch &Engine, std::string_view Text)
{
    std::vector<int> Results;
    // Position 0 ends the walk. Next takes no text: the engine itself carries the scan on from
    // FindFirst.
    for (int Position = Engine.FindFirst(Text); Position > 0; Position = Engine.Next())
        Results.push_back(Position);
    return Results;
}

// Filters the machine lacks are left out, because SetCandidateFilter would fall back to the scan
// and the scan would then be tested again under another filter's name.
std::vector<TCandidateFilter> AvailableFilters()
{
    std::vector<TCandidateFilter> Filters;
    for (TCandidateFilter Filter : {TCandidateFilter::cfScan, TCandidateFilter::cfSse2, TCandidateFilter::cfAvx512})
        if (TTextSearch::CandidateFilterAvailable(Filter))
            Filters.push_back(Filter);
    return Filters;
}

const char *FilterName(TCandidateFilter Filter)
{
    switch (Filter)
    {
    case TCandidateFilter::cfSse2:
        return "SSE2 filter";
    case TCandidateFilter::cfAvx512:
        return "AVX-512 filter";
    case TCandidateFilter::cfScan:
        break;
    }
    // Reached by cfScan through its break, and by any value outside the enumeration, so a name is
    // returned in every case.
    return "scan";
}

// Two false arguments give the empty set, which means ignoring case and accepting matches inside
// words.
TSearchOptions Options(bool MatchCase, bool WholeWord)
{
    TSearchOptions Result;
    if (MatchCase)
        Result.Include(ssoMatchCase);
    if (WholeWord)
        Result.Include(ssoWholeWord);
    return Result;
}

// Expected skip table of one pattern. A byte's shift is the pattern length minus the zero-based
// index of its last occurrence: in "abab", b last stands at index 3, so its shift is 4 - 3 = 1.
struct TShiftCase
{
    const char *Pattern;
    bool MatchCase;
    std::vector<std::pair<unsigned char, int>> Shifts; // comparison value, its shift
    // Pattern length plus one: a byte that is not in the pattern lets the window move completely
    // past it.
    int OtherShift;                                    // every other value
    // Distance from the pattern's last character back to its previous occurrence, or the pattern
    // length if there is none. "abab" gives 2, "abc" gives 3.
    int MismatchStep;
};

TEST(TextSearchShiftTable, SkipDistancesAndMismatchStep)
{
    // With case ignored, the table is keyed by lower-case values. "xAya" then has a second a at
    // index 1, so its mismatch step is 3 - 1 = 2; with case matched, A and a differ and the step
    // is the full 4.
    const std::vector<TShiftCase> Cases = {
        {"abc", true, {{'a', 3}, {'b', 2}, {'c', 1}}, 4, 3},
        {"abab", true, {{'a', 2}, {'b', 1}}, 5, 2},
        {"aaa", true, {{'a', 1}}, 4, 1},
        {"a", true, {{'a', 1}}, 2, 1},
        {"AB", false, {{'a', 2}, {'b', 1}}, 3, 2},
        {"AB", true, {{'A', 2}, {'B', 1}}, 3, 2},
        {"xAya", false, {{'x', 4}, {'y', 2}, {'a', 1}}, 5, 2},
        {"xAya", true, {{'x', 4}, {'A', 3}, {'y', 2}, {'a', 1}}, 5, 4},
        {"\xC9t\xE9", false, {{0xE9, 1}, {'t', 2}, {0xC9, 4}}, 4, 2},
    };
    for (const TShiftCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Pattern);
        TTextSearch Engine;
        Engine.SetOptions(Options(Case.MatchCase, false));
        Engine.SetPattern(Case.Pattern);
        // The table is built explicitly, as no search runs here before it is read. It depends on
        // both the case setting and the pattern, so both are set first.
        Engine.InitShiftTable();
        EXPECT_EQ(Engine.GetPatternLength(), static_cast<int>(std::string(Case.Pattern).size()));
        EXPECT_EQ(Engine.GetMismatchStep(), Case.MismatchStep);
        // All 256 values are checked, so a stray entry shows up too. For "AB" with case ignored,
        // even the capital A must have the shift 3 of an absent byte, since only folded values are
        // looked up.
        for (int Value = 0; Value < 256; ++Value)
        {
            int Expected = Case.OtherShift;
            for (const auto &[Listed, Shift] : Case.Shifts)
                if (Listed == Value)
                    Expected = Shift;
            EXPECT_EQ(Engine.GetShift(static_cast<unsigned char>(Value)), Expected) << "value " << Value;
        }
    }
}

// Guards against a length limit or a shift stored in one byte: 300 and 301 do not fit in eight
// bits. The r at index 150 gives 300 - 150 = 150, and the x at index 298, next to the last one,
// gives a mismatch step of 1.
TEST(TextSearchShiftTable, EveryCharacterOfALongPatternTakesPart)
{
    std::string Pattern(300, 'x');
    Pattern[0] = 'q';
    Pattern[150] = 'r';
    TTextSearch Engine;
    Engine.SetPattern(Pattern);
    Engine.InitShiftTable();
    EXPECT_EQ(Engine.GetShift('q'), 300);
    EXPECT_EQ(Engine.GetShift('r'), 150);
    EXPECT_EQ(Engine.GetShift('x'), 1);
    EXPECT_EQ(Engine.GetShift('z'), 301);
    EXPECT_EQ(Engine.GetMismatchStep(), 1);
}

struct TFindCase
{
    const char *Name;
    // Text and pattern are std::string so that they can hold NUL bytes; the cases that do so pass
    // an explicit length, since a plain literal would end at the first NUL.
    std::string Text;
    std::string Pattern;
    bool MatchCase;
    bool WholeWord;
    // Start positions in ascending order, counted from 1.
    std::vector<int> Expected;
};

TEST(TextSearchFindAll, MatchesOfOneLineWithEveryCandidateFilter)
{
    // 301 bytes with the closing mark. In the text "x" + Long300 + "x" + Long300 the first match
    // fills 2 to 302 and the second x is at 303, hence the next match at 304.
    const std::string Long300 = std::string(300, 'k') + "!";
    // An accepted match is skipped as a whole, so "aa" in "aaaa" gives 1 and 3, not 2. A candidate
    // rejected by the whole-word rule is not: in "xa a a" the "a a" at 2 follows an x and fails,
    // and the overlapping one at 4 must still be found.
    const std::vector<TFindCase> Cases = {
        {"worked example", "xxabcx", "abc", false, false, {3}},
        {"empty line", "", "a", false, false, {}},
        {"line shorter than pattern", "ab", "abc", false, false, {}},
        {"pattern is the whole line", "abc", "abc", true, true, {1}},
        {"at the very end", "xyz abc", "abc", false, false, {5}},
        {"at the very end, whole word", "xyz abc", "abc", false, true, {5}},
        {"at the start, whole word", "abc xyz", "abc", false, true, {1}},
        {"aa in aaaa", "aaaa", "aa", false, false, {1, 3}},
        {"aa in aaa", "aaa", "aa", false, false, {1}},
        {"adjacent matches", "abcabc", "abc", false, false, {1, 4}},
        {"whole word rejects and goes on", "aaa aa", "aa", false, true, {5}},
        {"window overlapping a rejected one", "xa a a", "a a", false, true, {4}},
        {"no overlap without whole words", "xa a a", "a a", false, false, {2}},
        {"case ignored, upper", "ABC", "abc", false, false, {1}},
        {"case ignored, mixed", "aBc", "abc", false, false, {1}},
        {"match case, upper", "ABC", "abc", true, false, {}},
        {"match case, mixed", "aBc abc", "abc", true, false, {5}},
        {"code page letters fold", "\xC9T\xC9 \x8A\x8C", "\xE9t\xE9 \x9A\x9C", false, false, {1}},
        {"code page letters keep case", "\xC9T\xC9", "\xE9t\xE9", true, false, {}},
        {"underscore is a word character", "a_b", "a", false, true, {}},
        {"digit is a word character", "a1", "a", false, true, {}},
        {"hyphen delimits", "a-b", "a", false, true, {1}},
        {"brackets delimit", "(a)", "a", false, true, {2}},
        {"accented letter is a word character", "a\xE9", "a", false, true, {}},
        {"line break never matches", "ab", "a\r\nb", false, false, {}},
        {"300 characters found", "x" + Long300 + "x" + Long300, Long300, true, false, {2, 304}},
        {"300 characters, case ignored", "XK" + std::string(299, 'K') + "!", Long300, false, false, {2}},
        {"NUL byte in the pattern", std::string("a\0b", 3), std::string("\0b", 2), true, false, {2}},
        {"pattern of one NUL byte", std::string("a\0b\0", 4), std::string("\0", 1), true, false, {2, 4}},
        {"matches in several blocks",
         "Name = Tank ; tank tank_x tank\tTANK tank. tank" + std::string(20, ' ') + "tank",
         "tank",
         false,
         true,
         {8, 15, 27, 32, 37, 43, 67}},
    };
    for (const TCandidateFilter Filter : AvailableFilters())
        for (const TFindCase &Case : Cases)
        {
            SCOPED_TRACE(Case.Name);
            TTextSearch Engine;
            Engine.SetCandidateFilter(Filter);
            Engine.SetOptions(Options(Case.MatchCase, Case.WholeWord));
            Engine.SetPattern(Case.Pattern);
            EXPECT_EQ(Engine.FindAll(Case.Text), static_cast<int>(Case.Expected.size())) << FilterName(Filter);
            EXPECT_EQ(AllResults(Engine), Case.Expected) << FilterName(Filter);
            // The one-by-one walk must agree with the list, rejected candidates and overlaps
            // included.
            EXPECT_EQ(ScanResults(Engine, Case.Text), Case.Expected);
            // The length is that of the pattern whatever the index, and holds even in the cases
            // without a match.
            EXPECT_EQ(Engine.GetLength(0), static_cast<int>(Case.Pattern.size()));
        }
}

TEST(TextSearchFindAll, EndOfTheViewReadsAsNulWithoutReadingPastIt)
{
    // A buffer of exactly the line's size: reading past it fails under AddressSanitizer.
    const std::string Line = "Weapon = tank";
    // The full 13 bytes end in "tank" and the first 12 in "tan". The pattern is cut from the view
    // at offset 9, so both lengths expect one whole word at position 10, touching the end of the
    // buffer.
    for (const TCandidateFilter Filter : AvailableFilters())
        for (std::size_t Length : {Line.size(), Line.size() - 1})
        {
            auto Exact = std::make_unique<char[]>(Length);
            std::copy_n(Line.data(), Length, Exact.get());
            const std::string_view View(Exact.get(), Length);
            TTextSearch Engine;
            Engine.SetCandidateFilter(Filter);
            Engine.SetOptions({ssoWholeWord});
            Engine.SetPattern(std::string(View.substr(9)));
            EXPECT_EQ(Engine.FindAll(View), 1) << View;
            EXPECT_EQ(ScanResults(Engine, View), std::vector<int>{10}) << View;
        }
    // The view ends inside a word of the larger string: the end still counts as a delimiter.
    const std::string Larger = "Weapon tankX";
    // The first 11 bytes are "Weapon tank", where the word ends with the view. In the full string
    // an X follows it, so the same engine must then find nothing.
    for (const TCandidateFilter Filter : AvailableFilters())
    {
        TTextSearch Engine;
        Engine.SetCandidateFilter(Filter);
        Engine.SetOptions({ssoWholeWord});
        Engine.SetPattern("tank");
        EXPECT_EQ(Engine.FindAll(std::string_view(Larger).substr(0, 11)), 1) << FilterName(Filter);
        EXPECT_EQ(Engine.FindAll(Larger), 0) << FilterName(Filter);
    }
}

TEST(TextSearchFindAll, EmptyPatternRaisesEveryTimeUntilAPatternIsSet)
{
    TTextSearch Engine;
    Engine.SetPattern("b");
    // Two matches are stored first, so that the count of 0 checked later shows that the failing
    // search dropped them.
    ASSERT_EQ(Engine.FindAll("abcb"), 2);
    Engine.SetPattern("");
    for (int Attempt = 0; Attempt < 2; ++Attempt)
    {
        // Caught by hand rather than with EXPECT_THROW, because the message text is checked as
        // well.
        try
        {
            Engine.FindAll("abc");
            ADD_FAILURE() << "no exception";
        }
        catch (const Exception &Error)
        {
            EXPECT_STREQ(Error.what(), "Pattern is empty");
        }
        EXPECT_EQ(Engine.GetResultCount(), 0); // emptied before the failure
        // Setting the same empty pattern again must not count as a valid pattern: the second
        // attempt has to raise just like the first.
        Engine.SetPattern("");
    }
    EXPECT_THROW(Engine.FindFirst("abc"), Exception);
    // The failures leave no lasting state; a usable pattern makes the engine work again at once.
    Engine.SetPattern("c");
    EXPECT_EQ(Engine.FindAll("abc"), 1);
    EXPECT_EQ(Engine.GetResult(0), 3);
}

TEST(TextSearchFindAll, ResultsOutOfRangeAreZeroAndBelongToTheLastLine)
{
    TTextSearch Engine;
    Engine.SetPattern("ab");
    ASSERT_EQ(Engine.FindAll("ab ab ab"), 3);
    EXPECT_EQ(Engine.GetResult(-1), 0);
    EXPECT_EQ(Engine.GetResult(3), 0);
    EXPECT_EQ(Engine.GetResult(2), 7);
    // A shorter list replaces the longer one. Index 1 was valid for the previous line and must now
    // read as 0, not as the old position 4.
    ASSERT_EQ(Engine.FindAll("xab"), 1);
    EXPECT_EQ(AllResults(Engine), std::vector<int>{2});
    EXPECT_EQ(Engine.GetResult(1), 0);
    EXPECT_EQ(Engine.FindAll("zzz"), 0);
    EXPECT_EQ(Engine.GetResult(0), 0);
}

TEST(TextSearchFindAll, SettingsChangeTheScanOnlyWhenTheyDiffer)
{
    TTextSearch Engine;
    Engine.SetPattern("Ab");
    EXPECT_EQ(Engine.FindAll("ab AB"), 2);
    Engine.SetOptions({ssoMatchCase, ssoBackwards, ssoPrompt}); // other options are ignored
    EXPECT_TRUE(Engine.GetSensitive());
    EXPECT_FALSE(Engine.GetWholeWordOnly());
    EXPECT_EQ(Engine.FindAll("ab AB Ab"), 1);
    // The match-case rule set above stays in force when the pattern is set again.
    Engine.SetPattern(std::string("Ab")); // equal text: nothing changes
    EXPECT_EQ(Engine.FindAll("Ab Ab"), 2);
    // SetOptions replaces the whole set, so leaving out ssoMatchCase turns case matching off
    // again. Both "ab" and "AB" now count, while the start of "abc" is no whole word.
    Engine.SetOptions({ssoWholeWord});
    EXPECT_EQ(Engine.FindAll("ab AB abc"), 2);
    Engine.SetPattern("abc");
    EXPECT_EQ(Engine.GetPattern(), "abc");
    EXPECT_EQ(Engine.FindAll("ab AB abc"), 1);
}

// Case folding must belong to the engine and not be shared between engines. The searches alternate
// over several rounds, so a rule leaking from one engine to another would change a later count.
TEST(TextSearchFindAll, EnginesWithDifferentCaseSettingsKeepTheirOwnRule)
{
    TTextSearch Sensitive;
    TTextSearch Insensitive;
    Sensitive.SetOptions({ssoMatchCase});
    Insensitive.SetOptions({});
    Sensitive.SetPattern("Tank");
    Insensitive.SetPattern("Tank");
    // The last word has an accented capital in place of the a. Folding case does not strip
    // accents, so even the insensitive engine stops at three matches.
    const std::string Line = "tank TANK Tank t\xC4nk";
    for (int Round = 0; Round < 3; ++Round)
    {
        EXPECT_EQ(Sensitive.FindAll(Line), 1);
        EXPECT_EQ(Sensitive.GetResult(0), 11);
        EXPECT_EQ(ScanResults(Sensitive, Line), std::vector<int>{11});
        EXPECT_EQ(Insensitive.FindAll(Line), 3);
        EXPECT_EQ(ScanResults(Insensitive, Line), (std::vector<int>{1, 6, 11}));
        // A third engine switching back and forth in between disturbs neither.
        TTextSearch Switching;
        Switching.SetPattern("x");
        // The case rule changes here without a new SetPattern call, so the engine must adapt the
        // pattern it already holds: "x" finds "X" only after the switch back.
        Switching.SetSensitive(true);
        Switching.FindAll("X");
        Switching.SetSensitive(false);
        EXPECT_EQ(Switching.FindAll("X"), 1);
    }
}

TEST(TextSearchFindAll, NewEnginesUseTheBestFilterAndUnavailableOnesFallBackToTheScan)
{
    TTextSearch Engine;
    EXPECT_EQ(Engine.GetCandidateFilter(), TTextSearch::BestCandidateFilter());
    EXPECT_TRUE(TTextSearch::CandidateFilterAvailable(TTextSearch::BestCandidateFilter()));
    for (TCandidateFilter Filter : {TCandidateFilter::cfScan, TCandidateFilter::cfSse2, TCandidateFilter::cfAvx512})
    {
        // Asking for an unavailable filter is no error; the getter reports the scan that is used
        // in its place. The expected value depends on the machine, so the test holds with or
        // without the wider instruction sets.
        Engine.SetCandidateFilter(Filter);
        EXPECT_EQ(Engine.GetCandidateFilter(),
                  TTextSearch::CandidateFilterAvailable(Filter) ? Filter : TCandidateFilter::cfScan);
    }
}

TEST(TextSearchScan, FindFirstAndNextWalkTheMatchesAndFinish)
{
    TTextSearch Engine;
    Engine.SetPattern("ab");
    const std::string Line = "ab xab ab";
    EXPECT_EQ(Engine.FindFirst(Line), 1);
    // Finding a match does not finish the scan, not even the last one at 8. Only the call that
    // returns 0 does, and further calls keep returning 0.
    EXPECT_FALSE(Engine.GetFinished());
    EXPECT_EQ(Engine.Next(), 5);
    EXPECT_EQ(Engine.Next(), 8);
    EXPECT_EQ(Engine.Next(), 0);
    EXPECT_TRUE(Engine.GetFinished());
    EXPECT_EQ(Engine.Next(), 0);
    // A line shorter than the pattern finishes at once, and the new FindFirst replaces the earlier
    // scan.
    EXPECT_EQ(Engine.FindFirst("a"), 0);
    EXPECT_TRUE(Engine.GetFinished());
    EXPECT_EQ(Engine.Next(), 0);
}

// Delta is subtracted, so a negative one moves positions forward. The comparison with First is
// strict: with First 4, the match at 4 stays and those at 7 and 10 move.
TEST(TextSearchFixResults, ShiftsOnlyPositionsAfterFirst)
{
    struct TCase
    {
        int First;
        int Delta;
        std::vector<int> Expected;
    };
    const std::vector<TCase> Cases = {
        {4, 2, {1, 4, 5, 8}},   // 7 and 10 move back by 2
        {0, -1, {2, 5, 8, 11}}, // every position moves forward
        {10, 3, {1, 4, 7, 10}}, // none is greater than 10
        {4, 0, {1, 4, 7, 10}},  // no change
    };
    for (const TCase &Case : Cases)
    {
        TTextSearch Engine;
        Engine.SetPattern("ab");
        // The matches are at 1, 4, 7 and 10, the starting point for the expected lists above.
        ASSERT_EQ(Engine.FindAll("ab ab ab ab"), 4);
        Engine.FixResults(Case.First, Case.Delta);
        EXPECT_EQ(AllResults(Engine), Case.Expected) << Case.First << " " << Case.Delta;
    }
    TTextSearch Empty;
    // With no stored results the call must do nothing, even on an engine that never had a pattern.
    Empty.FixResults(0, 5);
    EXPECT_EQ(Empty.GetResultCount(), 0);
}

// Replace takes a plain object pointer and needs the object to be a TSelTextTarget too, hence the
// two bases.
class TRecordingEditor : public TObject, public TSelTextTarget
{
  public:
    // Stores a copy, since the view need not stay valid after the call.
    void SetSelTextExternal(std::string_view Text) override { Received.emplace_back(Text); }
    std::vector<std::string> Received;
};

TEST(TextSearchReplace, HandsTheReplacementToTheEditor)
{
    TTextSearch Engine;
    TRecordingEditor Editor;
    Engine.Replace("new", &Editor);
    // An empty replacement must still reach the editor, as a call with empty text. Replace needs
    // neither a pattern nor a match beforehand.
    Engine.Replace("", &Editor);
    EXPECT_EQ(Editor.Received, (std::vector<std::string>{"new", ""}));

    // An object without the TSelTextTarget interface and a null pointer are refused with the same
    // exception.
    TObject NotAnEditor;
    EXPECT_THROW(Engine.Replace("x", &NotAnEditor), EEditControlError);
    EXPECT_THROW(Engine.Replace("x", nullptr), EEditControlError);
}

} // namespace
