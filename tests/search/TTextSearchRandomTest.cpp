// The engine against a plain search on random lines and patterns.

#include "PlainSearch.h"
#include "search/TTextSearch.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

class TRandomText
{
  public:
    explicit TRandomText(unsigned Seed) : FRandom(Seed) {}

    int Below(int Limit) { return std::uniform_int_distribution<int>(0, Limit - 1)(FRandom); }

    // Few distinct bytes, so that matches, near misses and word boundaries are common:
    // letters of both cases (ASCII and Windows-1252), a digit, the underscore, delimiters.
    std::string Line(int MaxLength)
    {
        static const std::string Alphabet = "aaAbB_1 -\xC4\xE4\x8A\x9A.";
        std::string Text(static_cast<std::size_t>(Below(MaxLength + 1)), ' ');
        for (char &C : Text)
            C = Alphabet[static_cast<std::size_t>(Below(static_cast<int>(Alphabet.size())))];
        return Text;
    }

    // Usually a piece of the line, often one of its words, with some letters' case
    // flipped, so that it matches.
    std::string Pattern(const std::string &Text, int MaxLength)
    {
        const int Length = 1 + Below(MaxLength);
        if (Below(3) == 0)
            if (std::string Word = AWord(Text); !Word.empty() && static_cast<int>(Word.size()) <= MaxLength)
                return Word;
        if (Below(4) == 0 || static_cast<int>(Text.size()) < Length)
        {
            std::string Random = Line(Length);
            return Random.empty() ? std::string("a") : Random;
        }
        std::string Piece = Text.substr(static_cast<std::size_t>(Below(static_cast<int>(Text.size()) - Length + 1)),
                                        static_cast<std::size_t>(Length));
        for (char &C : Piece)
            if (Below(3) == 0)
                C = static_cast<char>(CodePage::ToUpper(CodePage::ToLower(static_cast<unsigned char>(C))));
        return Piece;
    }

  private:
    // A run of word bytes of the text between two delimiters, or empty.
    std::string AWord(const std::string &Text)
    {
        std::vector<std::string> Words;
        std::string Current;
        for (char C : Text + " ")
            if (C == ' ' || C == '-' || C == '.')
            {
                if (!Current.empty())
                    Words.push_back(Current);
                Current.clear();
            }
            else
                Current += C;
        return Words.empty() ? std::string() : Words[static_cast<std::size_t>(Below(static_cast<int>(Words.size())))];
    }

    std::mt19937 FRandom;
};

struct TSettings
{
    bool MatchCase;
    bool WholeWord;
};

// Pattern lengths around the point where the engine changes its way of finding
// candidates (long patterns use the plain skip-table scan) and lines long enough for
// several blocks of windows.
TEST(TextSearchAgainstPlainSearch, IdenticalMatchListsOnRandomLines)
{
    const std::vector<TSettings> AllSettings = {{false, false}, {true, false}, {false, true}, {true, true}};
    struct TShape
    {
        int MaxLine;
        int MaxPattern;
        int Rounds;
    };
    const std::vector<TShape> Shapes = {{12, 3, 4000}, {80, 8, 4000}, {150, 60, 1500}};
    std::vector<TCandidateFilter> Filters;
    for (TCandidateFilter Filter : {TCandidateFilter::cfScan, TCandidateFilter::cfSse2, TCandidateFilter::cfAvx512})
        if (TTextSearch::CandidateFilterAvailable(Filter))
            Filters.push_back(Filter);
    TRandomText Random(20240611);
    for (const TSettings &Settings : AllSettings)
        for (const TShape &Shape : Shapes)
        {
            // One engine per filter, all fed the same lines and patterns.
            std::vector<std::unique_ptr<TTextSearch>> Engines;
            for (TCandidateFilter Filter : Filters)
            {
                Engines.push_back(std::make_unique<TTextSearch>());
                Engines.back()->SetCandidateFilter(Filter);
            }
            TSearchOptions Options;
            if (Settings.MatchCase)
                Options.Include(ssoMatchCase);
            if (Settings.WholeWord)
                Options.Include(ssoWholeWord);
            for (auto &Engine : Engines)
                Engine->SetOptions(Options);
            int Matches = 0;
            for (int Round = 0; Round < Shape.Rounds; ++Round)
            {
                const std::string Line = Random.Line(Shape.MaxLine);
                const std::string Pattern = Random.Pattern(Line, Shape.MaxPattern);
                // An exact-size copy, so that a read past the line fails under AddressSanitizer.
                auto Exact = std::make_unique<char[]>(Line.size() + 1);
                std::copy(Line.begin(), Line.end(), Exact.get());
                Exact[Line.size()] = 'a'; // the byte after the view is no delimiter
                const std::string_view View(Exact.get(), Line.size());

                const std::vector<int> Expected =
                    PlainSearch::FindAll(View, Pattern, Settings.MatchCase, Settings.WholeWord);
                for (auto &Engine : Engines)
                {
                    Engine->SetPattern(Pattern);
                    Engine->FindAll(View);
                    std::vector<int> Found;
                    for (int I = 0; I < Engine->GetResultCount(); ++I)
                        Found.push_back(Engine->GetResult(I));
                    ASSERT_EQ(Found, Expected)
                        << "line '" << Line << "' pattern '" << Pattern << "' case " << Settings.MatchCase << " whole "
                        << Settings.WholeWord << " filter " << static_cast<int>(Engine->GetCandidateFilter());
                    // A bounded search gives the first matches, and stops there.
                    const int Limit = Round % (static_cast<int>(Expected.size()) + 1);
                    ASSERT_EQ(Engine->FindAllUpTo(View, Limit), Limit);
                    for (int I = 0; I < Limit; ++I)
                        ASSERT_EQ(Engine->GetResult(I), Expected[static_cast<std::size_t>(I)])
                            << "line '" << Line << "' pattern '" << Pattern << "' limit " << Limit;
                }
                std::vector<int> Scanned;
                for (int P = Engines[0]->FindFirst(View); P > 0; P = Engines[0]->Next())
                    Scanned.push_back(P);
                ASSERT_EQ(Scanned, Expected) << "line '" << Line << "' pattern '" << Pattern << "'";
                Matches += static_cast<int>(Expected.size());
            }
            // The generator must give the comparison something to compare.
            EXPECT_GT(Matches, Shape.Rounds / 4);
        }
}

} // namespace
