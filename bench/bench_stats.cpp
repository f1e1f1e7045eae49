// Rebuilding the statistics of a full run from its entries, as the window
// does after an undo.
#include "stats/runstats.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kEntries = 9990;

void BM_RebuildStats(benchmark::State& state)
{
    std::mt19937 gen(20261216);
    std::uniform_int_distribution<std::int32_t> dist(0, 36);
    std::vector<std::int32_t> entries(kEntries);
    for (auto& e : entries)
        e = dist(gen);
    for (auto _ : state) {
        const auto stats = quendrilo::stats::RunStats::of(entries);
        benchmark::DoNotOptimize(stats.entries());
    }
    state.counters["per_entry"] =
        benchmark::Counter(double(state.iterations()) * kEntries,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RebuildStats)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
