// The language server on the whole corpus, in process (no pipes): start to the first
// diagnostics of an opened file, a keystroke in the 2.8 MB ParticleSystem.ini to its new
// diagnostics (in a block, and in a definition's name), definition and completion
// answers, and resident memory once the corpus is indexed. Goals: < 0.5 s, < 20 ms,
// < 5 ms, < 3x the corpus size.

#include "BenchCorpus.h"
#include "lsp/LspWireText.h"
#include "lsp/TLspServer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

using nlohmann::json;

namespace
{

const std::string Corpus = TESVOR_CORPUS_DIR;
const std::string BigFile = Corpus + "/rotr/Data/INI/ParticleSystem.ini";
const std::string ObjectFile = Corpus + "/zerohour/Data/INI/Object/AmericaVehicle.ini";

std::shared_ptr<const TLspTables> Tables()
{
    static const std::shared_ptr<const TLspTables> Loaded = [] {
        auto Made = std::make_shared<TLspTables>();
        Made->Load(TESVOR_DATA_DIR "/Schema.dat");
        return Made;
    }();
    return Loaded;
}

// A server on the corpus with one file open; counts what it sends.
struct TBenchServer
{
    std::size_t Published = 0;
    std::unique_ptr<TLspServer> Server;
    int NextId = 1;

    explicit TBenchServer(bool LoadTablesEachTime)
    {
        TLspServerOptions Options;
        if (!LoadTablesEachTime)
            Options.Tables = Tables();
        Options.SchemaPath = TESVOR_DATA_DIR "/Schema.dat";
        Options.Debounce = std::chrono::milliseconds(0);
        Server = std::make_unique<TLspServer>(
            [this](const std::string &Body) { Published += Body.find("publishDiagnostics") != std::string::npos; },
            Options);
        Send({{"jsonrpc", "2.0"},
              {"id", NextId++},
              {"method", "initialize"},
              {"params", {{"rootUri", LspWireText::PathToUri(Corpus)}, {"capabilities", json::object()}}}});
    }
    void Send(const json &Message)
    {
        Server->Receive(Message.dump());
        Server->Drain();
    }
    void Open(const std::string &Path)
    {
        Send({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params",
               {{"textDocument",
                 {{"uri", LspWireText::PathToUri(Path)},
                  {"version", 1},
                  {"text", LspWireText::ToWire(BenchCorpus::ReadAll(Path))}}}}}});
    }
    void Request(const std::string &Method, const std::string &Path, int Line, int Column)
    {
        Send({{"jsonrpc", "2.0"},
              {"id", NextId++},
              {"method", Method},
              {"params",
               {{"textDocument", {{"uri", LspWireText::PathToUri(Path)}}},
                {"position", {{"line", Line}, {"character", Column}}}}}});
    }
};

std::size_t CorpusBytes()
{
    std::size_t Bytes = 0;
    for (const auto &Entry : std::filesystem::recursive_directory_iterator(Corpus))
        if (Entry.is_regular_file())
            Bytes += Entry.file_size();
    return Bytes;
}

void BM_StartToFirstDiagnostics(benchmark::State &State)
{
    for (auto _ : State)
    {
        TBenchServer Bench(true);
        Bench.Open(ObjectFile);
        if (Bench.Published != 1)
            State.SkipWithError("no diagnostics published");
    }
}
BENCHMARK(BM_StartToFirstDiagnostics)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeystrokeInBigFileToDiagnostics(benchmark::State &State)
{
    TBenchServer Bench(false);
    Bench.Open(BigFile);
    long long Version = 1;
    const std::string Uri = LspWireText::PathToUri(BigFile);
    for (auto _ : State)
    {
        // Type a blank and take it back: the text stays the same size from round to round.
        const bool Insert = Version % 2 == 1;
        const json Range = {{"start", {{"line", 1000}, {"character", 0}}},
                            {"end", {{"line", 1000}, {"character", Insert ? 0 : 1}}}};
        Bench.Send({{"jsonrpc", "2.0"},
                    {"method", "textDocument/didChange"},
                    {"params",
                     {{"textDocument", {{"uri", Uri}, {"version", ++Version}}},
                      {"contentChanges", {{{"range", Range}, {"text", Insert ? " " : ""}}}}}}});
        Bench.Server->FlushDiagnostics();
    }
    State.counters["publications"] = static_cast<double>(Bench.Published);
}
BENCHMARK(BM_KeystrokeInBigFileToDiagnostics)->Unit(benchmark::kMillisecond);

// Typing at the end of a definition's name in the middle of the big file: every keystroke
// changes the file's set of names, so the index takes them again.
void BM_KeystrokeInADefinitionName(benchmark::State &State)
{
    TBenchServer Bench(false);
    Bench.Open(BigFile);
    const std::string Text = BenchCorpus::ReadAll(BigFile);
    const std::size_t Header = Text.find("\nParticleSystem ", Text.size() / 2) + 1;
    const TLspTextDocument Document(Text);
    const TLspPosition End = Document.Position(Text.find_first_of("\r\n", Header));
    long long Version = 1;
    const std::string Uri = LspWireText::PathToUri(BigFile);
    for (auto _ : State)
    {
        const bool Insert = Version % 2 == 1;
        const json Range = {{"start", {{"line", End.Line}, {"character", End.Column}}},
                            {"end", {{"line", End.Line}, {"character", End.Column + (Insert ? 0 : 1)}}}};
        Bench.Send({{"jsonrpc", "2.0"},
                    {"method", "textDocument/didChange"},
                    {"params",
                     {{"textDocument", {{"uri", Uri}, {"version", ++Version}}},
                      {"contentChanges", {{{"range", Range}, {"text", Insert ? "x" : ""}}}}}}});
        Bench.Server->FlushDiagnostics();
    }
    State.counters["publications"] = static_cast<double>(Bench.Published);
}
BENCHMARK(BM_KeystrokeInADefinitionName)->Unit(benchmark::kMillisecond);

// The Crusader's weapon set names CrusaderTankGun (in Weapon.ini); the line is found once.
void BM_Answers(benchmark::State &State, const char *Method)
{
    TBenchServer Bench(false);
    Bench.Open(ObjectFile);
    const std::string Text = BenchCorpus::ReadAll(ObjectFile);
    const std::size_t At = Text.find("PRIMARY CrusaderTankGun");
    const TLspTextDocument Document(Text);
    const TLspPosition Position = Document.Position(At + 8);
    for (auto _ : State)
        Bench.Request(Method, ObjectFile, Position.Line, Position.Column + 2);
}
BENCHMARK_CAPTURE(BM_Answers, Definition, "textDocument/definition")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Answers, Completion, "textDocument/completion")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Answers, Hover, "textDocument/hover")->Unit(benchmark::kMicrosecond);

void BM_ResidentMemory(benchmark::State &State)
{
    const std::size_t Before = BenchCorpus::CurrentRss();
    std::unique_ptr<TBenchServer> Bench;
    for (auto _ : State)
        Bench = std::make_unique<TBenchServer>(false);
    const std::size_t After = BenchCorpus::CurrentRss();
    State.counters["corpus_MiB"] = static_cast<double>(CorpusBytes()) / BenchCorpus::MiB;
    State.counters["rss_MiB"] = static_cast<double>(After) / BenchCorpus::MiB;
    State.counters["rss_growth_MiB"] = static_cast<double>(After - std::min(After, Before)) / BenchCorpus::MiB;
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
