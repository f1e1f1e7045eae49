// The spin scanner over the recorded permanences (4.06 M spins, five
// tables), read once into memory and fed in the reader's pieces: the cost
// per spin of cutting an input into spins. The tables are looked for beside
// the project, where the build says (QUENDRILO_RECORDED_TABLES); without
// them the benchmark says it skipped.
#include "input/inputreader.h"
#include "input/spinscanner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kTables[] = {"table1.txt", "table2.txt", "table5.txt", "table6.txt",
                               "table7.txt"};

// The five tables, one after the other, or nothing when one of them cannot
// be read: a figure over part of them would not be the figure.
std::optional<std::string> recordedSpins()
{
    std::string all;
    for (const char* table : kTables) {
        std::ifstream in(std::string(QUENDRILO_RECORDED_TABLES "/") + table, std::ios::binary);
        if (!in)
            return std::nullopt;
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        all += '\n';
    }
    return all;
}

void BM_SpinScanner(benchmark::State& state, const std::string& input)
{
    const std::size_t piece = quendrilo::files::InputReader::kPieceSize;
    std::vector<std::int32_t> batch;
    std::size_t spins = 0;
    for (auto _ : state) {
        quendrilo::files::SpinScanner scanner;
        spins = 0;
        for (std::size_t at = 0; at < input.size(); at += piece) {
            batch.clear();
            scanner.feed(std::string_view(input).substr(at, piece), batch);
            spins += batch.size();
        }
        batch.clear();
        scanner.finish(batch);
        spins += batch.size();
        benchmark::DoNotOptimize(batch.data());
    }
    state.counters["spins"] = double(spins);
    state.counters["per_spin"] =
        benchmark::Counter(double(state.iterations()) * double(spins),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size()));
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> recorded = recordedSpins();
    if (!recorded) {
        std::printf("the recorded tables are not at %s: skipped\n", QUENDRILO_RECORDED_TABLES);
        return 0;
    }
    const std::string& input = *recorded;
    benchmark::RegisterBenchmark("BM_SpinScanner", [&input](benchmark::State& state) {
        BM_SpinScanner(state, input);
    })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
