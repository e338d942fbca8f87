// The editor control's model on a document of about 100 MiB (the corpus concatenated,
// about 3 million lines) with the editor window's highlighter attached:
//
// - ReadFile: reading the file into the control's line list, ranges scanned as each
//   line arrives.
// - TypeAndUndoInTheMiddle: one character typed in the middle row, then undone; the
//   counters type_us and undo_us give each half. Goal: 50 us or less each, including the
//   range rescan.
// - SelectAllCutUndo: select all, cut to an in-memory clipboard, undo. Goal: under 0.3 s
//   for the three together; cut_ms and undo_ms split it.
//
// Run: build-<dir>/bench/bench_editcontrol (or scripts/bench).

#include "BenchCorpus.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "editcontrol/TCustomEditControl.h"
#include "highlight/TGeneralHighlighter.h"
#include "editcontrol/TMemoryClipboard.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

using TClock = std::chrono::steady_clock;

double MicrosecondsBetween(TClock::time_point From, TClock::time_point To)
{
    return std::chrono::duration<double, std::micro>(To - From).count();
}

const std::string &DocumentPath()
{
    static const std::string Path = BenchCorpus::ConcatenatedFile(100 * BenchCorpus::MiB);
    return Path;
}

// One control with the document loaded, shared by the benchmarks that edit it (each
// leaves the text as it found it).
struct TLoadedControl
{
    TGeneralHighlighter Highlighter;
    TMemoryClipboard Clipboard;
    TCustomEditControl Control;
    TLoadedControl()
    {
        ApplyEditorWindowSettings(Highlighter);
        Control.SetHighlighter(&Highlighter);
        Control.SetClipboard(&Clipboard);
        Control.SetLinesInWindow(40);
        Control.SetCharsInWindow(120);
        Control.Lines().LoadFromFile(DocumentPath());
    }
};

TLoadedControl &Loaded()
{
    static TLoadedControl Instance;
    return Instance;
}

void ReadFile(benchmark::State &State)
{
    const std::string &Path = DocumentPath();
    const auto FileBytes = static_cast<std::int64_t>(std::filesystem::file_size(Path));
    int Lines = 0;
    for (auto _ : State)
    {
        TGeneralHighlighter Highlighter;
        ApplyEditorWindowSettings(Highlighter);
        auto Control = std::make_unique<TCustomEditControl>();
        Control->SetHighlighter(&Highlighter);
        Control->Lines().LoadFromFile(Path);
        Lines = Control->Lines().GetCount();
        State.PauseTiming(); // freeing the document is not part of reading it
        Control.reset();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(FileBytes * static_cast<std::int64_t>(State.iterations()));
    State.counters["lines"] = Lines;
    State.counters["peak_rss_MiB"] = static_cast<double>(BenchCorpus::PeakRss()) / BenchCorpus::MiB;
}
BENCHMARK(ReadFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void TypeAndUndoInTheMiddle(benchmark::State &State)
{
    TCustomEditControl &Control = Loaded().Control;
    const int Middle = Control.Lines().GetCount() / 2;
    const std::string Before(Control.Lines().Get(Middle - 1));
    double TypeMicroseconds = 0;
    double UndoMicroseconds = 0;
    for (auto _ : State)
    {
        Control.SetCaretXY(TPoint{3, Middle});
        const auto T0 = TClock::now();
        Control.ExecuteCommand(ecChar, 'x');
        const auto T1 = TClock::now();
        Control.Undo();
        const auto T2 = TClock::now();
        TypeMicroseconds += MicrosecondsBetween(T0, T1);
        UndoMicroseconds += MicrosecondsBetween(T1, T2);
    }
    if (Control.Lines().Get(Middle - 1) != Before || Control.CanUndo())
        State.SkipWithError("undo did not restore the row");
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["lines"] = Control.Lines().GetCount();
    State.counters["type_us"] = TypeMicroseconds / Iterations;
    State.counters["undo_us"] = UndoMicroseconds / Iterations;
}
BENCHMARK(TypeAndUndoInTheMiddle)->Unit(benchmark::kMicrosecond);

void SelectAllCutUndo(benchmark::State &State)
{
    TLoadedControl &Document = Loaded();
    TCustomEditControl &Control = Document.Control;
    const int Lines = Control.Lines().GetCount();
    double CutMilliseconds = 0;
    double UndoMilliseconds = 0;
    for (auto _ : State)
    {
        const auto T0 = TClock::now();
        Control.SelectAll();
        Control.CutToClipboard();
        const auto T1 = TClock::now();
        Control.Undo();
        const auto T2 = TClock::now();
        CutMilliseconds += MicrosecondsBetween(T0, T1) / 1000;
        UndoMilliseconds += MicrosecondsBetween(T1, T2) / 1000;
        State.PauseTiming();
        Document.Clipboard.Clear();
        Control.ClearUndo(); // the redo step holds the whole text; drop it between rounds
        State.ResumeTiming();
    }
    if (Control.Lines().GetCount() != Lines)
        State.SkipWithError("undo did not restore the document");
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["lines"] = Lines;
    State.counters["cut_ms"] = CutMilliseconds / Iterations;
    State.counters["undo_ms"] = UndoMilliseconds / Iterations;
    State.counters["peak_rss_MiB"] = static_cast<double>(BenchCorpus::PeakRss()) / BenchCorpus::MiB;
}
BENCHMARK(SelectAllCutUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
