// The spin scanner over the recorded permanences (4.06 M spins, five
// tables), read once into memory and fed in the reader's pieces: the cost
// per spin of cutting an input into spins.
#include "files/inputreader.h"
#include "files/spinscanner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kTables[] = {"table1.txt", "table2.txt", "table5.txt", "table6.txt",
                               "table7.txt"};
constexpr const char* kFolder = "/work/shared/data/wiesbaden/";

std::string recordedSpins()
{
    std::string all;
    for (const char* table : kTables) {
        std::ifstream in(std::string(kFolder) + table, std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        all += '\n';
    }
    return all;
}

void BM_SpinScanner(benchmark::State& state)
{
    const std::string input = recordedSpins();
    if (input.size() < 1000) {
        state.SkipWithError("the recorded spins are not there");
        return;
    }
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
BENCHMARK(BM_SpinScanner)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
