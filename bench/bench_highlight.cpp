// The general tokenizer with the editor window's settings over a document of about
// 100 MiB (the corpus concatenated) held in a line list: every line scanned through
// the scanning interface as the exporter and the painter drive it (SetLine, then
// GetEol / GetTokenAttribute / Next), the range flowing from line to line.
// Bytes per second counts every byte of every line, per second of this process's CPU
// time (the library's default), which on a machine shared with other work is the figure
// that reflects the code; wall time is printed beside it. Goal: 400 MB/s or more.
//
// Heap allocations are counted by replacing the global operator new: the scan itself
// must make none per token (allocs/token stays 0); GetToken returns a copy, which
// allocates only for tokens longer than the string's inline buffer; IsKeyword makes
// none for identifiers of ordinary length.

#include "BenchCorpus.h"
#include "BenchDocument.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "highlight/TGeneralHighlighter.h"
#include "textbuffer/TLineList.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace
{
std::atomic<std::int64_t> Allocations{0};
}

// None of the replacements is inlined: inlined, the malloc in new and the free in
// delete look like mismatched pairs to the compiler's allocation checks.
[[gnu::noinline]] void *operator new(std::size_t Size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *Memory = std::malloc(Size == 0 ? 1 : Size))
        return Memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void *Memory) noexcept
{
    std::free(Memory);
}
[[gnu::noinline]] void operator delete(void *Memory, std::size_t) noexcept
{
    std::free(Memory);
}

namespace
{

// Scans every line; returns the number of tokens. Highlighter is the abstract class,
// so every call goes through the virtual interface the clients use.
std::int64_t ScanDocument(TCustomHighlighter &Highlighter, const TLineList &Lines)
{
    std::int64_t Tokens = 0;
    const int Count = Lines.GetCount();
    Highlighter.ResetRange();
    for (int Index = 0; Index < Count; ++Index)
    {
        Highlighter.SetLine(Lines.Get(Index), Index);
        while (!Highlighter.GetEol())
        {
            benchmark::DoNotOptimize(Highlighter.GetTokenAttribute());
            ++Tokens;
            Highlighter.Next();
        }
    }
    return Tokens;
}

void BM_ScanDocument(benchmark::State &State)
{
    const TBenchDocument &Doc = BenchDocument();
    TGeneralHighlighter Highlighter;
    ApplyEditorWindowSettings(Highlighter);
    std::int64_t Tokens = 0;
    std::int64_t AllocationsDuringScan = 0;
    for (auto _ : State)
    {
        const std::int64_t Before = Allocations.load(std::memory_order_relaxed);
        Tokens = ScanDocument(Highlighter, Doc.Lines);
        AllocationsDuringScan = Allocations.load(std::memory_order_relaxed) - Before;
        benchmark::DoNotOptimize(Tokens);
    }
    State.SetBytesProcessed(State.iterations() * Doc.TextBytes);
    State.counters["lines"] = Doc.Lines.GetCount();
    State.counters["tokens"] = static_cast<double>(Tokens);
    State.counters["allocs/token"] = static_cast<double>(AllocationsDuringScan) / static_cast<double>(Tokens);
}
BENCHMARK(BM_ScanDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The exporter's loop, which also takes a copy of each token's bytes.
void BM_ScanDocumentWithTokenCopies(benchmark::State &State)
{
    const TBenchDocument &Doc = BenchDocument();
    TGeneralHighlighter Highlighter;
    ApplyEditorWindowSettings(Highlighter);
    TCustomHighlighter &Scanner = Highlighter;
    std::int64_t Tokens = 0;
    std::int64_t AllocationsDuringScan = 0;
    for (auto _ : State)
    {
        const std::int64_t Before = Allocations.load(std::memory_order_relaxed);
        Tokens = 0;
        Scanner.ResetRange();
        for (int Index = 0; Index < Doc.Lines.GetCount(); ++Index)
        {
            Scanner.SetLine(Doc.Lines.Get(Index), Index);
            for (; !Scanner.GetEol(); Scanner.Next(), ++Tokens)
            {
                benchmark::DoNotOptimize(Scanner.GetTokenAttribute());
                const std::string Token = Scanner.GetToken();
                benchmark::DoNotOptimize(Token.data());
            }
        }
        AllocationsDuringScan = Allocations.load(std::memory_order_relaxed) - Before;
    }
    State.SetBytesProcessed(State.iterations() * Doc.TextBytes);
    State.counters["tokens"] = static_cast<double>(Tokens);
    State.counters["allocs/token"] = static_cast<double>(AllocationsDuringScan) / static_cast<double>(Tokens);
}
BENCHMARK(BM_ScanDocumentWithTokenCopies)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// IsKeyword on identifiers of the game's files, keywords and others.
void BM_IsKeyword(benchmark::State &State)
{
    TGeneralHighlighter Highlighter;
    ApplyEditorWindowSettings(Highlighter);
    const std::vector<std::string> Words = {"Object",       "End",         "AmericaTankCrusader",       "Side",
                                            "upgrade",      "DisplayName", "Upgrade_AmericaTOWMissile", "Behavior",
                                            "ModuleTag_02", "WeaponSet"};
    std::int64_t Calls = 0;
    std::int64_t AllocationsDuringCalls = 0;
    for (auto _ : State)
    {
        const std::int64_t Before = Allocations.load(std::memory_order_relaxed);
        for (const std::string &Word : Words)
            benchmark::DoNotOptimize(Highlighter.IsKeyword(Word));
        AllocationsDuringCalls += Allocations.load(std::memory_order_relaxed) - Before;
        Calls += static_cast<std::int64_t>(Words.size());
    }
    State.SetItemsProcessed(Calls);
    State.counters["allocs/call"] = static_cast<double>(AllocationsDuringCalls) / static_cast<double>(Calls);
}
BENCHMARK(BM_IsKeyword);

} // namespace

BENCHMARK_MAIN();
