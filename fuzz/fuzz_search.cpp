// The search engine against a plain search. Input: one byte of options (bit 0 match
// case, bit 1 whole words), one byte of pattern length, the pattern, then lines
// separated by LF. Each line is searched from an exact-size buffer, so a read past it
// is caught; FindAll and the FindFirst/Next scan must both give the plain search's list.

#include "../tests/search/PlainSearch.h"
#include "search/TTextSearch.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    if (Size < 2)
        return 0;
    const bool MatchCase = (Data[0] & 1) != 0;
    const bool WholeWord = (Data[0] & 2) != 0;
    const std::size_t PatternLength = Data[1] % 80 + 1;
    if (Size < 2 + PatternLength)
        return 0;
    const std::string Pattern(reinterpret_cast<const char *>(Data + 2), PatternLength);
    const std::string_view Rest(reinterpret_cast<const char *>(Data + 2 + PatternLength), Size - 2 - PatternLength);

    TSearchOptions Options;
    if (MatchCase)
        Options.Include(ssoMatchCase);
    if (WholeWord)
        Options.Include(ssoWholeWord);
    // One engine per candidate filter this processor runs; the first one is the scan.
    std::vector<std::unique_ptr<TTextSearch>> Engines;
    for (TCandidateFilter Filter : {TCandidateFilter::cfScan, TCandidateFilter::cfSse2, TCandidateFilter::cfAvx512})
        if (TTextSearch::CandidateFilterAvailable(Filter))
        {
            Engines.push_back(std::make_unique<TTextSearch>());
            Engines.back()->SetCandidateFilter(Filter);
            Engines.back()->SetOptions(Options);
            Engines.back()->SetPattern(Pattern);
        }

    std::size_t LineStart = 0;
    while (LineStart <= Rest.size())
    {
        std::size_t LineEnd = Rest.find('\n', LineStart);
        if (LineEnd == std::string_view::npos)
            LineEnd = Rest.size();
        const std::string_view Source = Rest.substr(LineStart, LineEnd - LineStart);
        auto Exact = std::make_unique<char[]>(Source.size());
        std::copy(Source.begin(), Source.end(), Exact.get());
        const std::string_view Line(Exact.get(), Source.size());

        const std::vector<int> Expected = PlainSearch::FindAll(Line, Pattern, MatchCase, WholeWord);
        for (auto &Engine : Engines)
        {
            const int Count = Engine->FindAll(Line);
            if (Count != static_cast<int>(Expected.size()) || Engine->GetResultCount() != Count)
                std::abort();
            for (int I = 0; I < Count; ++I)
                if (Engine->GetResult(I) != Expected[static_cast<std::size_t>(I)])
                    std::abort();
        }
        TTextSearch &Scan = *Engines.front();
        std::size_t Index = 0;
        for (int Position = Scan.FindFirst(Line); Position > 0; Position = Scan.Next())
            if (Index >= Expected.size() || Expected[Index++] != Position)
                std::abort();
        if (Index != Expected.size())
            std::abort();
        LineStart = LineEnd + 1;
    }
    return 0;
}
