// Hostile shapes for the deep check (tesvor-cli check), each at two sizes four times apart:
// the time of the larger should be about four times that of the smaller. Checking them
// used to take time quadratic in the number of lines:
// - thousands of modules in one object, each with a nested block left without its End
//   (100,000 took 25 s);
// - thousands of modules with distinct tags in one object;
// - one object name defined thousands of times;
// - thousands of unknown fields under thousands of unclosed AddModules (20,000 took 14 s);
// - thousands of undefined names against thousands of definitions ("did you mean").
// Run: build/bench/bench_check_hostile --benchmark_min_time=0.2

#include "check/TDeepChecker.h"
#include "check/TSchema.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

const TSchema &ShippedSchema()
{
    static const TSchema Schema = [] {
        TSchema Loaded;
        Loaded.LoadFromFile(TESVOR_SCHEMA_FILE);
        return Loaded;
    }();
    return Schema;
}

std::string Numbered(const char *Format, std::int64_t Number)
{
    char Text[128];
    std::snprintf(Text, sizeof Text, Format, static_cast<long long>(Number));
    return Text;
}

// Checks Text as one mod file, definitions resolved; counts the findings.
void CheckText(benchmark::State &State, const std::string &Text)
{
    const TDeepChecker Checker(ShippedSchema());
    std::size_t Findings = 0;
    for (auto _ : State)
    {
        const TDeepReport Report = Checker.Run({TCheckSource{"hostile.ini", true, false, {}}},
                                               [&Text](std::size_t, std::string &Bytes, std::string &) {
                                                   Bytes = Text;
                                                   return true;
                                               });
        Findings = Report.Diagnostics[0].size();
        benchmark::DoNotOptimize(Findings);
    }
    State.counters["findings"] = static_cast<double>(Findings);
    State.counters["bytes"] = static_cast<double>(Text.size());
}

std::string Repeated(std::int64_t Count, const std::string &Head, const std::function<std::string(std::int64_t)> &Body,
                     const std::string &Tail)
{
    std::string Text = Head;
    for (std::int64_t Index = 0; Index < Count; ++Index)
        Text += Body(Index);
    return Text + Tail;
}

void BM_ModulesWithUnclosedNestedBlocks(benchmark::State &State)
{
    CheckText(State, Repeated(
                         State.range(0), "Object T\n",
                         [](std::int64_t Index) {
                             return Numbered("  Draw = W3DModelDraw M%lld\n  ConditionState = NONE\n", Index);
                         },
                         ""));
}
BENCHMARK(BM_ModulesWithUnclosedNestedBlocks)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ModulesWithDistinctTagsInOneObject(benchmark::State &State)
{
    CheckText(State,
              Repeated(
                  State.range(0), "Object T\n",
                  [](std::int64_t Index) { return Numbered("  Body = ActiveBody M%lld\n  End\n", Index); }, "End\n"));
}
BENCHMARK(BM_ModulesWithDistinctTagsInOneObject)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OneNameDefinedManyTimes(benchmark::State &State)
{
    CheckText(State, Repeated(
                         State.range(0), "", [](std::int64_t) { return std::string("Object T\nEnd\n"); }, ""));
}
BENCHMARK(BM_OneNameDefinedManyTimes)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UnknownFieldsUnderManyUnclosedAddModules(benchmark::State &State)
{
    const std::int64_t Count = State.range(0);
    CheckText(State, Repeated(
                         Count, "Object T\n", [](std::int64_t) { return std::string("  AddModule\n"); }, "") +
                         Repeated(
                             Count, "", [](std::int64_t) { return std::string("  Bogus = 1\n"); }, ""));
}
BENCHMARK(BM_UnknownFieldsUnderManyUnclosedAddModules)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UndefinedNamesAgainstManyDefinitions(benchmark::State &State)
{
    const std::int64_t Count = State.range(0);
    CheckText(State,
              Repeated(
                  Count, "", [](std::int64_t Index) { return Numbered("CommandSet Name%06lld\nEnd\n", Index); }, "") +
                  Repeated(
                      Count, "Object U\n",
                      [](std::int64_t Index) { return Numbered("  CommandSet = Nmae%06lld\n", Index); }, "End\n"));
}
BENCHMARK(BM_UndefinedNamesAgainstManyDefinitions)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
