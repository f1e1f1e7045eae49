// The engine's cost per spin over a full run of random non-zero spins.
#include "engine/srrt2.h"
#include "intake/rout.h"
#include "run/run.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSpins = 9990;

// Each call reseeds with the same constant, so every run with the same flag gets the same 9990
// spins; withZeros widens the range from 1..36 to 0..36.
std::vector<std::int32_t> randomSpins(bool withZeros)
{
    std::mt19937 gen(20261216);
    std::uniform_int_distribution<std::int32_t> dist(withZeros ? 0 : 1, 36);
    std::vector<std::int32_t> spins(kSpins);
    for (auto& s : spins)
        s = dist(gen);
    return spins;
}

// SETSYS alone: the classification records each spin outside the clock.
void BM_SETSYS(benchmark::State& state)
{
    const std::vector<std::int32_t> spins = randomSpins(false);
    std::unique_ptr<quendrilo::Rout> rout;
    std::unique_ptr<quendrilo::Engine> engine;
    // Each iteration builds a fresh Rout and Engine while the clock is paused. The engine is reset
    // first, while the Rout it was constructed with still exists.
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset(); // the previous run is released outside the clock
        rout = std::make_unique<quendrilo::Rout>();
        engine = std::make_unique<quendrilo::Engine>(*rout);
        // The first spin only seeds the Rout, off the clock, so 9989 spins are timed per
        // iteration.
        rout->SETALL(spins[0]);
        state.ResumeTiming();
        for (std::size_t i = 1; i < spins.size(); ++i) {
            rout->SETALL(spins[i]);
            engine->SETSYS(spins[i]);
        }
        benchmark::DoNotOptimize(engine->spinIndex());
    }
    // kIsRate with kInvert turns this count into seconds per spin. For example, 20 ms over 2
    // iterations gives 0.02 / (2 × 9989), about 1 µs.
    state.counters["per_spin"] =
        benchmark::Counter(double(state.iterations()) * (kSpins - 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SETSYS)->Unit(benchmark::kMillisecond);

// The whole pipeline with no window around it, zeros included.
class NullFront final : public quendrilo::Front {
public:
    // Emits no messages, sets a stop-loss limit of 0 and follows every number, so only the run's
    // own work is measured.
    void message(const std::string&) override {}
    std::int32_t stopLossLimit(std::int32_t) const override { return 0; }
    bool follows(std::int32_t) const override { return true; }
};

void BM_SETTEXT(benchmark::State& state)
{
    const std::vector<std::int32_t> spins = randomSpins(true);
    NullFront front;
    std::unique_ptr<quendrilo::Run> run;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous Run is destroyed by this assignment, which is still off the clock.
        run = std::make_unique<quendrilo::Run>();
        state.ResumeTiming();
        // Unlike BM_SETSYS, all 9990 spins, zeros included, are timed, so the counter divides by
        // kSpins.
        for (std::int32_t s : spins)
            run->SETTEXT(s, front);
        benchmark::DoNotOptimize(run->carnet().YT().GETCN());
    }
    state.counters["per_spin"] =
        benchmark::Counter(double(state.iterations()) * kSpins,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SETTEXT)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
