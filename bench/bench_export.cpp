// HTML export of a document of about 100 MiB (the corpus concatenated) held in a line
// list, with the editor window's exporter and highlighter settings, in process: the
// lines are loaded once, outside the measured time. Bytes per second counts the
// document's bytes (the line breaks the exporter writes included: each line counts
// its bytes plus two). Goals: 300 MB/s or more; peak memory of the process at most
// 4 times the output's size.
//
// Two cases:
// - ExportAll/reused: one exporter exports again and again, as an editor window does;
//   the buffer's pages are already touched after the first export.
// - ExportAll/fresh: a new exporter for every export, so every export pays the first
//   touch of fresh memory for its whole output (what tesvor-cli does once).
//
// Measured on the 2-core development machine, shared (load 1.1 to 1.2, other work
// taking part of both cores; three runs), 107 MB in, 144 MB out: reused 562 to 592 ms
// (181 to 190 MB/s), fresh 624 to 691 ms (155 to 172 MB/s); peak RSS 312 MB, 2.17
// times the output, the loaded document included. On a quieter day the same export
// took 374 ms reused: the machine's speed varies with the other work on it, so compare
// figures of the same minute only.

#include "BenchCorpus.h"
#include "BenchDocument.h"
#include "editorsettings/EditorWindowExport.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "highlight/TGeneralHighlighter.h"
#include "export/THTMLExporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{

// Loaded once per program.
TBenchDocument &Document()
{
    return BenchDocument();
}

void Report(benchmark::State &State, std::size_t OutputBytes)
{
    const double MB = 1e6;
    State.SetBytesProcessed(State.iterations() * Document().FileBytes);
    State.counters["in_MB"] = static_cast<double>(Document().FileBytes) / MB;
    State.counters["out_MB"] = static_cast<double>(OutputBytes) / MB;
    State.counters["peak_rss_MB"] = static_cast<double>(BenchCorpus::PeakRss()) / MB;
    State.counters["peak/out"] = static_cast<double>(BenchCorpus::PeakRss()) / static_cast<double>(OutputBytes);
}

void ExportReused(benchmark::State &State)
{
    TBenchDocument &Doc = Document();
    TGeneralHighlighter Highlighter;
    ApplyEditorWindowSettings(Highlighter);
    THTMLExporter Exporter;
    ApplyEditorWindowExportSettings(Exporter, &Highlighter);
    Exporter.ExportAll(&Doc.Lines); // touches the buffer's pages once, untimed
    for (auto _ : State)
    {
        Exporter.ExportAll(&Doc.Lines);
        benchmark::DoNotOptimize(Exporter.GetBufferSize());
    }
    Report(State, Exporter.GetBufferSize());
}

void ExportFresh(benchmark::State &State)
{
    TBenchDocument &Doc = Document();
    TGeneralHighlighter Highlighter;
    ApplyEditorWindowSettings(Highlighter);
    std::size_t OutputBytes = 0;
    for (auto _ : State)
    {
        auto Exporter = std::make_unique<THTMLExporter>();
        ApplyEditorWindowExportSettings(*Exporter, &Highlighter);
        Exporter->ExportAll(&Doc.Lines);
        OutputBytes = Exporter->GetBufferSize();
        State.PauseTiming(); // giving the memory back is not part of the export
        Exporter.reset();
        State.ResumeTiming();
    }
    Report(State, OutputBytes);
}

} // namespace

// The fresh case runs first, so its peak memory is not that of a reused buffer plus a
// fresh one.
BENCHMARK(ExportFresh)->Name("ExportAll/fresh")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ExportReused)->Name("ExportAll/reused")->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
