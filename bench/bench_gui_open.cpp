// Opening a 100 MiB game file (the corpus concatenated) in an editor window through
// the window's Open command, offscreen: the file dialog is answered at once, then the
// window is created (with its keyword file), the file read and the window painted (with
// the ranges of the rows shown), up to the first painted frame. Goal: under 0.5 s. The
// rest of the ranges and the object index follow in idle time: idle_ms is the time from
// the command to the idle event loop with both done, outside the measured time. Closing the window must give the memory
// back: the counters show the resident size before opening, with the document, and after the window is destroyed.
// rss_open_x_file is the whole process's resident size with the document open over the file's size (goal: at most 1.8);
// doc_x_file counts only what opening added. Measured (2 cores, load 2): 210 to 260 ms; resident 178.4 MiB with
// the document open (1.78x the file): the file 100.1, Qt before opening 32.7, line records 24.8 (8 bytes a line),
// flags and range indexes 6.2, the object tree of 27,000 entries about 10.

#include "BenchCorpus.h"
#include "editor/TEditorForm.h"
#include "editor/TEditorHost.h"
#include "editor/TFileDialog.h"
#include "editor/TUserDialogs.h"

#include "widget/TEditControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <malloc.h>

namespace
{

constexpr std::size_t InputBytes = 100 * BenchCorpus::MiB;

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

// Answers every file dialog with one path.
class TFixedAnswer : public TUserDialogs
{
  public:
    QString Path;
    bool RunFileDialog(QWidget *, TFileDialog &Dialog) override
    {
        Dialog.SetFileName(Path);
        return true;
    }
    TSaveChangesAnswer AskSaveChanges(QWidget *, const QString &) override { return TSaveChangesAnswer::scaDiscard; }
    bool AskYesNo(QWidget *, const QString &) override { return false; }
};

// The frame's part in opening: a client area that takes the new windows.
class TBenchFrame : public TEditorHost
{
  public:
    QMdiArea Area;
    TPaintCounter Paints;

    TBenchFrame()
    {
        Area.resize(1000, 700);
        Area.show();
    }
    void SetStatusPanelText(int, const QString &) override {}
    TEditorForm *NewEditorForm() override
    {
        auto *Form = new TEditorForm(this);
        Area.addSubWindow(Form);
        Form->EditControl().viewport()->installEventFilter(&Paints);
        EditorForm = Form;
        Form->showMaximized();
        return Form;
    }
};

std::size_t TrimmedRss()
{
    malloc_trim(0);
    return BenchCorpus::CurrentRss();
}

void BM_OpenThroughOpenCommand(benchmark::State &State)
{
    TFixedAnswer Answer;
    Answer.Path = QString::fromStdString(BenchCorpus::ConcatenatedFile(InputBytes));
    TUserDialogs::SetInstance(&Answer);
    TBenchFrame Frame;
    // One window stays open, as the user's would: its Open command opens the big file.
    TEditorForm *Opener = Frame.NewEditorForm();
    QApplication::processEvents();
    const double RssBefore = static_cast<double>(TrimmedRss());
    double RssOpen = 0, RssClosed = 0, Entries = 0, Lines = 0, IdleMs = 0;
    for (auto _ : State)
    {
        const auto Start = std::chrono::steady_clock::now();
        const long PaintsBefore = Frame.Paints.Count;
        Opener->Open1Click();
        TEditorForm *Opened = EditorForm;
        if (Frame.Paints.Count == PaintsBefore) // no frame drawn yet: draw it now
            Opened->EditControl().viewport()->repaint();
        State.PauseTiming();
        if (Frame.Paints.Count == PaintsBefore)
            State.SkipWithError("the opened window was never painted");
        while (Opened->ObjectIndexPending() || Opened->EditControl().RangeScanPending())
            QApplication::processEvents();
        IdleMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
        Lines = Opened->EditControl().Lines().GetCount();
        Entries = Opened->ObjectView()->topLevelItem(0)->childCount();
        RssOpen = static_cast<double>(BenchCorpus::CurrentRss());
        delete Opened;
        QApplication::processEvents();
        RssClosed = static_cast<double>(TrimmedRss());
        State.ResumeTiming();
    }
    State.counters["MiB"] = static_cast<double>(InputBytes) / BenchCorpus::MiB;
    State.counters["lines"] = Lines;
    State.counters["objects"] = Entries;
    State.counters["idle_ms"] = IdleMs;
    State.counters["rss_before_MiB"] = RssBefore / BenchCorpus::MiB;
    State.counters["rss_open_MiB"] = RssOpen / BenchCorpus::MiB;
    State.counters["rss_closed_MiB"] = RssClosed / BenchCorpus::MiB;
    const auto FileBytes = static_cast<double>(std::filesystem::file_size(Answer.Path.toStdString()));
    State.counters["rss_open_x_file"] = RssOpen / FileBytes;
    State.counters["doc_x_file"] = (RssOpen - RssBefore) / FileBytes;
    State.counters["peak_MiB"] = static_cast<double>(BenchCorpus::PeakRss()) / BenchCorpus::MiB;
    delete Opener;
    TUserDialogs::SetInstance(nullptr);
}
BENCHMARK(BM_OpenThroughOpenCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
