// The editor control widget on a document of about 3 million lines (the corpus
// concatenated to 100 MiB), offscreen: (a) setting the lines (reading the file) up to
// the first painted frame, (b) a keystroke in the middle of the document through its
// repaint, (c) a page-down through its repaint; and repainting and scrolling the far
// right of a 10 MB line, and typing on it. Goals: (a) under 1 s, (b) and (c) under 8 ms,
// a one-column scroll step on the 10 MB line under 2 ms.
//
//   bench_gui_widget [benchmark flags]       the benchmarks
//   bench_gui_widget --make-input            prints the path of the 100 MiB input
//   bench_gui_widget --load-only FILE RUNS   best load-to-first-frame time of RUNS, in
//                                            ms (bench/peers/widget.sh compares it)

#include "BenchCorpus.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "widget/TEditControl.h"
#include "highlight/TGeneralHighlighter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{

constexpr std::size_t InputBytes = 100 * BenchCorpus::MiB;
const QSize WindowSize(1000, 700);

// Counts the paints of the viewport, so a benchmark can prove that a frame was drawn.
class TPaintCounter : public QObject
{
  public:
    long Count = 0;
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// A shown control with the editor window's highlighter.
struct TEditor
{
    TGeneralHighlighter Highlighter;
    std::unique_ptr<TEditControl> Edit;
    TPaintCounter Paints;

    TEditor()
    {
        ApplyEditorWindowSettings(Highlighter);
        Edit = std::make_unique<TEditControl>();
        Edit->SetHighlighter(&Highlighter);
        Edit->SetCaretBlinkInterval(0);
        Edit->resize(WindowSize);
        Edit->show();
        QApplication::processEvents();
        Edit->viewport()->installEventFilter(&Paints);
    }
    ~TEditor()
    {
        Edit->viewport()->removeEventFilter(&Paints);
        Edit->SetHighlighter(nullptr);
    }
};

// Reads the file into a shown control and paints the first frame; nanoseconds.
long long LoadToFirstFrame(TEditor &Editor, const std::string &Path)
{
    const long PaintsBefore = Editor.Paints.Count;
    QElapsedTimer Timer;
    Timer.start();
    Editor.Edit->Lines().LoadFromFile(Path);
    Editor.Edit->UpdateCaret();
    Editor.Edit->viewport()->repaint();
    const long long Elapsed = Timer.nsecsElapsed();
    if (Editor.Paints.Count == PaintsBefore)
    {
        std::fprintf(stderr, "no frame was painted\n");
        std::exit(1);
    }
    return Elapsed;
}

void SendKey(TEditControl &Edit, int Key, const QString &Text = QString())
{
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(&Edit, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(&Edit, &Release);
}

// The loaded 100 MiB document, shared by the benchmarks that edit or move in it.
TEditor &LoadedEditor()
{
    static TEditor *Editor = [] {
        auto *Loaded = new TEditor;
        Loaded->Edit->Lines().LoadFromFile(BenchCorpus::ConcatenatedFile(InputBytes));
        Loaded->Edit->UpdateCaret();
        Loaded->Edit->setFocus();
        // Let the work queued after the first frame (the pass over the line lengths for
        // the horizontal scroll range) finish before anything is timed.
        QElapsedTimer Settle;
        Settle.start();
        while (Settle.elapsed() < 2000)
            QApplication::processEvents();
        return Loaded;
    }();
    return *Editor;
}

void BM_LoadToFirstFrame(benchmark::State &State)
{
    const std::string Path = BenchCorpus::ConcatenatedFile(InputBytes);
    int Lines = 0;
    for (auto _ : State)
    {
        TEditor Editor;
        State.SetIterationTime(static_cast<double>(LoadToFirstFrame(Editor, Path)) / 1e9);
        Lines = Editor.Edit->Lines().GetCount();
    }
    State.counters["lines"] = Lines;
    State.counters["peak_rss_MiB"] = static_cast<double>(BenchCorpus::PeakRss()) / BenchCorpus::MiB;
}
BENCHMARK(BM_LoadToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Types a character in the middle of the document and paints what changed.
void BM_KeystrokeInTheMiddle(benchmark::State &State)
{
    TEditor &Editor = LoadedEditor();
    TEditControl &Edit = *Editor.Edit;
    const int Middle = Edit.Lines().GetCount() / 2;
    Edit.SetCaretXY({1, Middle});
    QApplication::processEvents();
    const long PaintsBefore = Editor.Paints.Count;
    for (auto _ : State)
    {
        SendKey(Edit, Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
    }
    if (Editor.Paints.Count - PaintsBefore < static_cast<long>(State.iterations()))
        State.SkipWithError("a keystroke was not painted");
    State.counters["lines"] = Edit.Lines().GetCount();
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Unit(benchmark::kMillisecond);

// Page Down from the middle of the document, painting the new page each time.
void BM_PageDown(benchmark::State &State)
{
    TEditor &Editor = LoadedEditor();
    TEditControl &Edit = *Editor.Edit;
    const int Middle = Edit.Lines().GetCount() / 2;
    Edit.SetCaretXY({1, Middle});
    QApplication::processEvents();
    const long PaintsBefore = Editor.Paints.Count;
    for (auto _ : State)
    {
        SendKey(Edit, Qt::Key_PageDown);
        QApplication::processEvents();
    }
    if (Editor.Paints.Count - PaintsBefore < static_cast<long>(State.iterations()))
        State.SkipWithError("a page was not painted");
    State.counters["top_line"] = Edit.GetTopLine();
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond);

// A 10 MB line of short tokens (no comment, so a scan really walks about 2 million
// tokens from the line's start) with the view near its end.
struct TLongLineEditor : TEditor
{
    TLongLineEditor()
    {
        std::string Line;
        Line.reserve(10'000'000);
        while (Line.size() < 10'000'000)
            Line += "Armor = Tank_Armor 100 \"note\" 1.5 ";
        for (int I = 0; I < 40; ++I)
            Edit->Lines().Add(I == 0 ? Line : std::string("Object TankAlpha"));
        Edit->SetLeftChar(9'999'000);
        QApplication::processEvents();
    }
};

// Repainting the unchanged view (a caret blink, an expose): the visible runs are kept.
void BM_LongLineRepaint(benchmark::State &State)
{
    TLongLineEditor Editor;
    for (auto _ : State)
        Editor.Edit->viewport()->repaint();
    State.counters["left_char"] = Editor.Edit->GetLeftChar();
}
BENCHMARK(BM_LongLineRepaint)->Unit(benchmark::kMillisecond);

// One column of horizontal scrolling: the scan from a restart point near the view, one
// frame.
void BM_LongLineScrollStep(benchmark::State &State)
{
    TLongLineEditor Editor;
    int Step = 1;
    for (auto _ : State)
    {
        Editor.Edit->horizontalScrollBar()->setValue(Editor.Edit->horizontalScrollBar()->value() + Step);
        Step = -Step;
        Editor.Edit->viewport()->repaint();
    }
    State.counters["left_char"] = Editor.Edit->GetLeftChar();
}
BENCHMARK(BM_LongLineScrollStep)->Unit(benchmark::kMillisecond);

// Typing on the 10 MB line with the caret (and the view) at its end or in its middle,
// each keystroke through its repaint.
void LongLineTyping(benchmark::State &State, double Where)
{
    TLongLineEditor Editor;
    TEditControl &Edit = *Editor.Edit;
    Edit.setFocus();
    const auto Length = static_cast<int>(Edit.Lines().Get(0).size());
    Edit.SetCaretXY({static_cast<int>(Length * Where) + 1, 1});
    QApplication::processEvents();
    const long PaintsBefore = Editor.Paints.Count;
    for (auto _ : State)
    {
        SendKey(Edit, Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
    }
    if (Editor.Paints.Count - PaintsBefore < static_cast<long>(State.iterations()))
        State.SkipWithError("a keystroke was not painted");
    State.counters["left_char"] = Edit.GetLeftChar();
}

void BM_LongLineTypeAtEnd(benchmark::State &State)
{
    LongLineTyping(State, 1.0);
}
BENCHMARK(BM_LongLineTypeAtEnd)->Unit(benchmark::kMillisecond);

void BM_LongLineTypeInTheMiddle(benchmark::State &State)
{
    LongLineTyping(State, 0.5);
}
BENCHMARK(BM_LongLineTypeInTheMiddle)->Unit(benchmark::kMillisecond);

int LoadOnly(const char *Path, int Runs)
{
    long long Best = -1;
    int Lines = 0;
    for (int Run = 0; Run < Runs; ++Run)
    {
        TEditor Editor;
        const long long Elapsed = LoadToFirstFrame(Editor, Path);
        Best = Best < 0 ? Elapsed : std::min(Best, Elapsed);
        Lines = Editor.Edit->Lines().GetCount();
    }
    std::printf("editcontrol_load_ms %.1f lines %d\n", static_cast<double>(Best) / 1e6, Lines);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 2 && std::strcmp(argv[1], "--make-input") == 0)
    {
        std::printf("%s\n", BenchCorpus::ConcatenatedFile(InputBytes).c_str());
        return 0;
    }
    QApplication App(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--load-only") == 0)
        return LoadOnly(argv[2], argc >= 4 ? std::max(1, std::atoi(argv[3])) : 3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
