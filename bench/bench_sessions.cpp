// What a session costs besides its spins, simulated and backtested, in one
// process on one job: the same number of spins played in sessions of 20
// and in sessions of 5000, the difference in time over the difference in
// sessions. The four runs are taken in turn, round after round, and each
// keeps its best time: what the code costs, less what other work on the
// machine took from it.
//
//   bench_sessions ROUNDS FILE...   (the files are backtested; the
//                                    simulation draws as many spins)
#include "backtest/job.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

using namespace quendrilo;

namespace {

constexpr std::int32_t kShort = 20;
constexpr std::int32_t kLong = 5000;

struct Timed {
    double best = std::numeric_limits<double>::infinity();
    std::uint64_t sessions = 0;
    std::uint64_t entries = 0;
};

void time(Timed& t, const std::function<backtest::Outcome()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    const backtest::Outcome outcome = run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto* results = std::get_if<backtest::Results>(&outcome);
    if (!results) {
        std::fprintf(stderr, "bench_sessions: the run failed\n");
        std::exit(1);
    }
    t.best = std::min(t.best, seconds);
    t.sessions = results->summary.sessions();
    t.entries = results->summary.entries();
}

// Microseconds a session, besides its spins.
double fixedCost(const Timed& shorter, const Timed& longer)
{
    return (shorter.best - longer.best) * 1e6 /
           static_cast<double>(shorter.sessions - longer.sessions);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_sessions ROUNDS FILE...\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    backtest::BacktestOptions backtest;
    backtest.files.assign(argv + 2, argv + argc);
    backtest.common.jobs = 1;
    const files::ReadFunction noInput = [](char*, std::size_t) -> std::ptrdiff_t { return 0; };

    Timed btShort, btLong, simShort, simLong;
    auto playBacktest = [&](std::int32_t session) {
        backtest.session = session;
        return backtest::playBacktest(backtest, noInput, {});
    };
    auto playSimulation = [&](std::int32_t spins, std::uint64_t entries) {
        backtest::SimulateOptions o;
        o.spins = spins;
        o.sessions = entries / static_cast<std::uint64_t>(spins);
        o.common.jobs = 1;
        return backtest::playSimulation(o, 1, {});
    };
    for (int round = 0; round < rounds; ++round) {
        time(btShort, [&] { return playBacktest(kShort); });
        time(btLong, [&] { return playBacktest(kLong); });
        // As many spins as the files hold, to the nearest long session.
        const std::uint64_t entries = btShort.entries / kLong * kLong;
        time(simShort, [&] { return playSimulation(kShort, entries); });
        time(simLong, [&] { return playSimulation(kLong, entries); });
    }
    std::printf("backtest: %llu spins in %llu sessions %.3f s, in %llu sessions %.3f s\n",
                static_cast<unsigned long long>(btShort.entries),
                static_cast<unsigned long long>(btShort.sessions), btShort.best,
                static_cast<unsigned long long>(btLong.sessions), btLong.best);
    std::printf("simulation: %llu spins in %llu sessions %.3f s, in %llu sessions %.3f s\n",
                static_cast<unsigned long long>(simShort.entries),
                static_cast<unsigned long long>(simShort.sessions), simShort.best,
                static_cast<unsigned long long>(simLong.sessions), simLong.best);
    std::printf("a session besides its spins (best of %d): simulation %.2f us, backtest %.2f us\n",
                rounds, fixedCost(simShort, simLong), fixedCost(btShort, btLong));
}
