// Reading and writing a document of about 100 MiB (the corpus concatenated) with the
// line list, against the floors it is measured by:
//   load  <= 1.5x one read() of the whole file into a fresh buffer (BM_ReadFloor),
//   load  >= 4x faster than a naive split into std::vector<std::string> (BM_NaiveSplit),
//   save  <= 1.5x `cp` of the same file into the same folder (BM_CopyWithCp),
//   save  <= 1.2x `dd bs=1M conv=fsync` of the same bytes into the same folder
//         (BM_DdFloor: the least a durable save must do; BM_SaveVsDd pairs them),
//   peak memory of loading <= 2.0x the file size (BM_LoadMemory, in a child process).
// BM_Ratios measures all of them in one run (best of 5 each) and reports the ratios.
// SaveToFile flushes the new file to disk before renaming it over the old one; cp
// does not, so BM_CopyWithCpAndSync (cp, then sync of that one file) is shown too.

#include "BenchCorpus.h"
#include "textbuffer/TLineList.h"
#include "textbuffer/TTextFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

const std::string &SourceFile()
{
    static const std::string Path = BenchCorpus::ConcatenatedFile(100 * BenchCorpus::MiB);
    return Path;
}

std::int64_t SourceBytes()
{
    return static_cast<std::int64_t>(std::filesystem::file_size(SourceFile()));
}

// Beside the source, so cp and the save write to the same file system.
std::string TargetFile(const char *Name)
{
    return (std::filesystem::path(SourceFile()).parent_path() / Name).string();
}

// One read() of the whole file into a fresh malloc'd buffer.
void ReadWhole()
{
    const int Handle = ::open(SourceFile().c_str(), O_RDONLY | O_CLOEXEC);
    struct stat Info = {};
    ::fstat(Handle, &Info);
    const auto Size = static_cast<std::size_t>(Info.st_size);
    std::unique_ptr<char, decltype(&std::free)> Buffer(static_cast<char *>(std::malloc(Size)), &std::free);
    std::size_t Done = 0;
    while (Done < Size)
    {
        const ssize_t Got = ::read(Handle, Buffer.get() + Done, Size - Done);
        if (Got <= 0)
            break;
        Done += static_cast<std::size_t>(Got);
    }
    benchmark::DoNotOptimize(Buffer.get());
    ::close(Handle);
}

// What a first attempt would do: read the file, then copy each line into its own string.
std::size_t NaiveSplit()
{
    const std::string Bytes = BenchCorpus::ReadAll(SourceFile());
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    for (std::size_t I = 0; I < Bytes.size(); ++I)
    {
        const char Byte = Bytes[I];
        if (Byte != '\r' && Byte != '\n' && Byte != '\0')
            continue;
        Lines.emplace_back(Bytes, Start, I - Start);
        if (Byte == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n')
            ++I;
        Start = I + 1;
    }
    if (Start < Bytes.size())
        Lines.emplace_back(Bytes, Start, Bytes.size() - Start);
    return Lines.size();
}

void Run(const std::string &Command)
{
    if (std::system(Command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", Command.c_str());
}

void CopyWithCp()
{
    Run("cp '" + SourceFile() + "' '" + TargetFile("tesvor-bench-cp.ini") + "'");
}

void CopyWithCpAndSync()
{
    const std::string Target = TargetFile("tesvor-bench-cp.ini");
    Run("cp '" + SourceFile() + "' '" + Target + "' && sync '" + Target + "'");
}

// The floor of a durable save: the same bytes written in 1 MiB blocks and flushed.
void CopyWithDd()
{
    Run("dd if='" + SourceFile() + "' of='" + TargetFile("tesvor-bench-dd.ini") + "' bs=1M conv=fsync status=none");
}

void BM_ReadFloor(benchmark::State &State)
{
    for (auto _ : State)
        ReadWhole();
    State.SetBytesProcessed(State.iterations() * SourceBytes());
}

void BM_LoadFromFile(benchmark::State &State)
{
    for (auto _ : State)
    {
        auto List = std::make_unique<TLineList>();
        List->LoadFromFile(SourceFile());
        benchmark::DoNotOptimize(List->GetCount());
        State.PauseTiming();
        List.reset();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(State.iterations() * SourceBytes());
}

void BM_NaiveSplit(benchmark::State &State)
{
    for (auto _ : State)
        benchmark::DoNotOptimize(NaiveSplit());
    State.SetBytesProcessed(State.iterations() * SourceBytes());
}

void BM_SaveToFile(benchmark::State &State)
{
    TLineList List;
    List.LoadFromFile(SourceFile());
    const std::string Target = TargetFile("tesvor-bench-save.ini");
    for (auto _ : State)
        List.SaveToFile(Target);
    State.SetBytesProcessed(State.iterations() * SourceBytes());
    std::filesystem::remove(Target);
}

// The same writing without the temporary file, the flush to disk and the rename: what
// the safe replacement costs on top.
void BM_WriteInPlaceNoDiskFlush(benchmark::State &State)
{
    TLineList List;
    List.LoadFromFile(SourceFile());
    const std::string Target = TargetFile("tesvor-bench-save.ini");
    for (auto _ : State)
    {
        TFileStream Stream(Target, TFileStream::fmCreate);
        TTextFileWriter Writer(Stream, List.GetFileFormat());
        for (int I = 0; I < List.GetCount(); ++I)
            Writer.WriteLine(List.Get(I));
        Writer.Flush();
    }
    State.SetBytesProcessed(State.iterations() * SourceBytes());
    std::filesystem::remove(Target);
}

void BM_CopyWithCp(benchmark::State &State)
{
    for (auto _ : State)
        CopyWithCp();
    State.SetBytesProcessed(State.iterations() * SourceBytes());
    std::filesystem::remove(TargetFile("tesvor-bench-cp.ini"));
}

void BM_CopyWithCpAndSync(benchmark::State &State)
{
    for (auto _ : State)
        CopyWithCpAndSync();
    State.SetBytesProcessed(State.iterations() * SourceBytes());
    std::filesystem::remove(TargetFile("tesvor-bench-cp.ini"));
}

void BM_DdFloor(benchmark::State &State)
{
    for (auto _ : State)
        CopyWithDd();
    State.SetBytesProcessed(State.iterations() * SourceBytes());
    std::filesystem::remove(TargetFile("tesvor-bench-dd.ini"));
}

double Seconds(const std::function<void()> &Action)
{
    const auto Start = std::chrono::steady_clock::now();
    Action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// User plus system CPU seconds of this process (Who = RUSAGE_SELF) or of its waited-for
// children (RUSAGE_CHILDREN).
double CpuSeconds(int Who)
{
    struct rusage Usage = {};
    ::getrusage(Who, &Usage);
    const auto Of = [](const timeval &Time) { return static_cast<double>(Time.tv_sec) + Time.tv_usec * 1e-6; };
    return Of(Usage.ru_utime) + Of(Usage.ru_stime);
}

// Save and dd in turn (each pair in alternating order), so both see the same machine;
// the median of the pairs' ratios is the figure, the best of each is shown beside it.
// The CPU time of each (dd's as a child, with its shell) is shown too: on a busy
// machine the wall time of the one that needs more CPU grows with the load.
void BM_SaveVsDd(benchmark::State &State)
{
    TLineList List;
    List.LoadFromFile(SourceFile());
    const std::string Target = TargetFile("tesvor-bench-save.ini");
    const auto Save = [&] { List.SaveToFile(Target); };
    for (auto _ : State)
    {
        std::vector<double> Ratios;
        double BestSave = 1e300;
        double BestDd = 1e300;
        double SaveCpu = 0;
        double DdCpu = 0;
        for (int Pair = 0; Pair < 9; ++Pair)
        {
            double SaveTime = 0;
            double DdTime = 0;
            const double SelfBefore = CpuSeconds(RUSAGE_SELF);
            const double ChildrenBefore = CpuSeconds(RUSAGE_CHILDREN);
            if (Pair % 2 == 0)
            {
                SaveTime = Seconds(Save);
                DdTime = Seconds(CopyWithDd);
            }
            else
            {
                DdTime = Seconds(CopyWithDd);
                SaveTime = Seconds(Save);
            }
            SaveCpu += CpuSeconds(RUSAGE_SELF) - SelfBefore;
            DdCpu += CpuSeconds(RUSAGE_CHILDREN) - ChildrenBefore;
            BestSave = std::min(BestSave, SaveTime);
            BestDd = std::min(BestDd, DdTime);
            Ratios.push_back(SaveTime / DdTime);
        }
        std::sort(Ratios.begin(), Ratios.end());
        State.counters["save_ms"] = BestSave * 1e3;
        State.counters["dd_ms"] = BestDd * 1e3;
        State.counters["save_x_dd"] = Ratios[Ratios.size() / 2]; // goal <= 1.2
        State.counters["save_x_dd_min"] = Ratios.front();
        State.counters["save_x_dd_max"] = Ratios.back();
        State.counters["save_cpu_ms"] = SaveCpu * 1e3 / static_cast<double>(Ratios.size());
        State.counters["dd_cpu_ms"] = DdCpu * 1e3 / static_cast<double>(Ratios.size());
    }
    std::filesystem::remove(Target);
    std::filesystem::remove(TargetFile("tesvor-bench-dd.ini"));
}

struct TMemoryFigures
{
    double GrowthRatio = 0; // resident growth after loading / file size
    double PeakRatio = 0;   // peak resident growth while loading / file size
};

// Loads the file in a fresh child process, so that nothing this process allocated
// before hides or adds to the figures.
TMemoryFigures MeasureLoadMemory()
{
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return {};
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        ::close(Pipe[0]);
        const std::size_t Before = BenchCorpus::CurrentRss();
        TLineList List;
        List.LoadFromFile(SourceFile());
        const std::size_t After = BenchCorpus::CurrentRss();
        const std::size_t Peak = BenchCorpus::PeakRss();
        const double Size = static_cast<double>(SourceBytes());
        const TMemoryFigures Figures{static_cast<double>(After - Before) / Size,
                                     static_cast<double>(Peak - Before) / Size};
        if (::write(Pipe[1], &Figures, sizeof Figures) != sizeof Figures)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(Pipe[1]);
    TMemoryFigures Figures;
    if (::read(Pipe[0], &Figures, sizeof Figures) != sizeof Figures)
        Figures = {};
    ::close(Pipe[0]);
    ::waitpid(Child, nullptr, 0);
    return Figures;
}

void BM_LoadMemory(benchmark::State &State)
{
    TMemoryFigures Figures;
    for (auto _ : State)
        Figures = MeasureLoadMemory();
    State.counters["rss_growth_x_file"] = Figures.GrowthRatio;
    State.counters["peak_growth_x_file"] = Figures.PeakRatio;
}

double BestSeconds(const std::function<void()> &Action, int Runs = 5)
{
    double Best = 1e300;
    for (int I = 0; I < Runs; ++I)
    {
        const auto Start = std::chrono::steady_clock::now();
        Action();
        Best = std::min(Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    }
    return Best;
}

void BM_Ratios(benchmark::State &State)
{
    for (auto _ : State)
    {
        const double Floor = BestSeconds(ReadWhole);
        const double Load = BestSeconds([] {
            TLineList List;
            List.LoadFromFile(SourceFile());
        });
        const double Naive = BestSeconds([] { NaiveSplit(); }, 3);
        TLineList List;
        List.LoadFromFile(SourceFile());
        const std::string Target = TargetFile("tesvor-bench-save.ini");
        const double Save = BestSeconds([&] { List.SaveToFile(Target); });
        const double Cp = BestSeconds(CopyWithCp);
        const double CpSync = BestSeconds(CopyWithCpAndSync);
        const double Dd = BestSeconds(CopyWithDd);
        std::filesystem::remove(Target);
        std::filesystem::remove(TargetFile("tesvor-bench-cp.ini"));
        std::filesystem::remove(TargetFile("tesvor-bench-dd.ini"));
        const TMemoryFigures Memory = MeasureLoadMemory();
        State.counters["load_ms"] = Load * 1e3;
        State.counters["load_x_read"] = Load / Floor;  // goal <= 1.5
        State.counters["naive_x_load"] = Naive / Load; // goal >= 4
        State.counters["save_ms"] = Save * 1e3;
        State.counters["save_x_cp"] = Save / Cp; // goal <= 1.5
        State.counters["save_x_cp_sync"] = Save / CpSync;
        State.counters["save_x_dd"] = Save / Dd;          // goal <= 1.2
        State.counters["peak_x_file"] = Memory.PeakRatio; // goal <= 2.0
    }
}

BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_NaiveSplit)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WriteInPlaceNoDiskFlush)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DdFloor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveVsDd)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
