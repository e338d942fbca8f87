// The search engine over a document of about 100 MiB (the corpus concatenated) held
// in a line list: FindAll on every line, as the search-and-replace driver calls it.
// Bytes per second counts every byte of every line searched. Goal: 2 GB/s or more.
// bench/peers/search.sh times grep -c -F on the same file for comparison.

#include "BenchCorpus.h"
#include "BenchDocument.h"
#include "editcontrol/TCustomEditControl.h"
#include "textbuffer/TLineList.h"
#include "search/TTextSearch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace
{

// An 8-letter word of the game's files: about 38,000 times in the 41 MB corpus.
constexpr const char *SearchWord = "Behavior";

void BM_FindAllLines(benchmark::State &State)
{
    const TBenchDocument &Doc = BenchDocument();
    TTextSearch Engine;
    TSearchOptions Options;
    if (State.range(0) != 0)
        Options.Include(ssoMatchCase);
    if (State.range(1) != 0)
        Options.Include(ssoWholeWord);
    Engine.SetOptions(Options);
    Engine.SetPattern(SearchWord);
    const int Count = Doc.Lines.GetCount();
    std::int64_t Matches = 0;
    for (auto _ : State)
    {
        Matches = 0;
        for (int Index = 0; Index < Count; ++Index)
            Matches += Engine.FindAll(Doc.Lines.Get(Index));
        benchmark::DoNotOptimize(Matches);
    }
    State.SetBytesProcessed(State.iterations() * Doc.TextBytes);
    State.counters["lines"] = Count;
    State.counters["matches"] = static_cast<double>(Matches);
}
BENCHMARK(BM_FindAllLines)
    ->ArgNames({"match_case", "whole_word"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// This thread's processor time: on a shared machine the wall clock also counts the
// time other processes hold the processor.
double ThreadCpuSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// Replace-all of a common word over the whole document, without prompting, as the
// editor's Replace All does it (screen updates suspended, one undo step), and the undo
// of it. Goal: under one second each. The document is read again before each
// measured pair of steps; reading it is not measured.
void BM_ReplaceAllAndUndo(benchmark::State &State)
{
    const std::string File = BenchCorpus::ConcatenatedFile(100 * BenchCorpus::MiB);
    double ReplaceSeconds = 0;
    double UndoSeconds = 0;
    double ReplaceCpuSeconds = 0;
    double UndoCpuSeconds = 0;
    int Replacements = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        auto Control = std::make_unique<TCustomEditControl>();
        TTextSearch Engine;
        Control->SetSearchEngine(&Engine);
        Control->Lines().LoadFromFile(File);
        State.ResumeTiming();

        const auto Start = std::chrono::steady_clock::now();
        const double StartCpu = ThreadCpuSeconds();
        Replacements = Control->SearchReplace("End", "Finish", {ssoReplaceAll, ssoEntireScope, ssoMatchCase});
        const auto Replaced = std::chrono::steady_clock::now();
        const double ReplacedCpu = ThreadCpuSeconds();
        Control->Undo();
        const auto Undone = std::chrono::steady_clock::now();
        const double UndoneCpu = ThreadCpuSeconds();
        ReplaceSeconds += std::chrono::duration<double>(Replaced - Start).count();
        UndoSeconds += std::chrono::duration<double>(Undone - Replaced).count();
        ReplaceCpuSeconds += ReplacedCpu - StartCpu;
        UndoCpuSeconds += UndoneCpu - ReplacedCpu;

        State.PauseTiming();
        Control.reset();
        State.ResumeTiming();
    }
    State.counters["replacements"] = Replacements;
    State.counters["replace_s"] = ReplaceSeconds / static_cast<double>(State.iterations());
    State.counters["undo_s"] = UndoSeconds / static_cast<double>(State.iterations());
    State.counters["replace_cpu_s"] = ReplaceCpuSeconds / static_cast<double>(State.iterations());
    State.counters["undo_cpu_s"] = UndoCpuSeconds / static_cast<double>(State.iterations());
}
BENCHMARK(BM_ReplaceAllAndUndo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor under the figures above: reaching every line's text and length.
void BM_VisitLines(benchmark::State &State)
{
    const TBenchDocument &Doc = BenchDocument();
    const int Count = Doc.Lines.GetCount();
    for (auto _ : State)
    {
        std::int64_t Sum = 0;
        for (int Index = 0; Index < Count; ++Index)
        {
            const std::string_view Line = Doc.Lines.Get(Index);
            Sum += static_cast<std::int64_t>(Line.size()) + (Line.empty() ? 0 : Line.back());
        }
        benchmark::DoNotOptimize(Sum);
    }
    State.SetBytesProcessed(State.iterations() * Doc.TextBytes);
}
BENCHMARK(BM_VisitLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
