// Hostile input that used to take quadratic time:
// - replace-all within one long line (goal: 160,000 matches in one line in under 0.1 s;
//   match by match took 95 s), and a 1 MB line of ';' replacing every ';';
// - loading a keyword file of unsorted keywords (goal: 1,000,000 in under 1 s, growing
//   about linearly from 100,000 through 400,000; one by one did not finish in 10 minutes).
// Run: build/bench/bench_hostile --benchmark_min_time=0.2

#include "highlight/KeywordFile.h"
#include "editcontrol/TCustomEditControl.h"
#include "highlight/TKeywordList.h"
#include "search/TTextSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

void ReplaceAllInOneLine(benchmark::State &State, const std::string &Line, const std::string &Search,
                         const std::string &Replacement)
{
    int Count = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        {
            TTextSearch Engine;
            TCustomEditControl Control;
            Control.SetSearchEngine(&Engine);
            Control.Lines().Add(Line);
            State.ResumeTiming();
            Count = Control.SearchReplace(Search, Replacement, {ssoReplaceAll, ssoEntireScope});
            benchmark::DoNotOptimize(Count);
            State.PauseTiming();
        }
        State.ResumeTiming();
    }
    State.counters["matches"] = Count;
    State.counters["line bytes"] = static_cast<double>(Line.size());
}

// "ab " State.range(0) times in one line; every "ab" becomes "xyz".
void BM_ReplaceAllMatchesInOneLine(benchmark::State &State)
{
    std::string Line;
    for (std::int64_t I = 0; I < State.range(0); ++I)
        Line += "ab ";
    ReplaceAllInOneLine(State, Line, "ab", "xyz");
}
BENCHMARK(BM_ReplaceAllMatchesInOneLine)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllSemicolonsInAOneMegabyteLine(benchmark::State &State)
{
    ReplaceAllInOneLine(State, std::string(1 << 20, ';'), ";", ";");
}
BENCHMARK(BM_ReplaceAllSemicolonsInAOneMegabyteLine)->Unit(benchmark::kMillisecond);

// A keyword file of State.range(0) distinct keywords in random order, CR LF ended.
void BM_LoadUnsortedKeywords(benchmark::State &State)
{
    char Path[] = "/tmp/tesvor-bench-keywords-XXXXXX";
    const int Handle = ::mkstemp(Path);
    if (Handle < 0)
    {
        State.SkipWithError("cannot make a temporary file");
        return;
    }
    ::close(Handle);
    {
        std::vector<std::int64_t> Numbers(static_cast<std::size_t>(State.range(0)));
        for (std::size_t I = 0; I < Numbers.size(); ++I)
            Numbers[I] = static_cast<std::int64_t>(I);
        std::shuffle(Numbers.begin(), Numbers.end(), std::mt19937(16));
        std::ofstream Out(Path, std::ios::binary);
        for (const std::int64_t Number : Numbers)
            Out << "Keyword" << Number << "\r\n";
    }
    int Entries = 0;
    for (auto _ : State)
    {
        TKeywordList List;
        LoadKeywordList(List, Path);
        Entries = List.GetCount();
        benchmark::DoNotOptimize(Entries);
    }
    ::unlink(Path);
    State.counters["keywords"] = Entries;
}
BENCHMARK(BM_LoadUnsortedKeywords)->Arg(100000)->Arg(400000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
