#pragma once

#include "backtest/shard.h"
#include "command/commandstatus.h"
#include "figures/money.h"
#include "figures/perentry.h"
#include "figures/summary.h"
#include "input/inputreader.h"
#include "output/csv.h"
#include "play/session.h"
#include "run/run.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quendrilo::backtest {

// Backtests and simulations as a caller runs them on a thread of its own
// (the command line, or a window): the options, what the caller watches
// and how it stops a run, and what a run gives back.

// The longest session: a run of this many entries never meets the
// capacity stop.
inline constexpr std::int32_t kMaxSession = Run::LIMIT;
// The most sessions a simulation plays; the largest bankroll and target,
// in units; the largest table maximum (a net stake is 32-bit).
inline constexpr std::uint64_t kMaxSessions = 1'000'000'000'000;
inline constexpr std::int64_t kMaxUnits = 1'000'000'000'000;
inline constexpr std::int32_t kMaxTableMax = INT32_MAX;

// What a backtest and a simulation share. The files named here are the
// command line's to write; a run itself hands its records to a sink.
struct Common {
    Settings settings;
    StopRules rules;                     // what ends a session early
    Compare compare = Compare::None;     // a flat player beside the method
    std::optional<MoneyUnit> unit;       // the summary's text gives money figures too
    unsigned jobs = 0;                   // worker threads; 0: the machine's hardware threads
    std::optional<std::string> csv;      // where the per-session records go
    std::optional<std::string> perEntry; // where the figures per entry go
    std::optional<std::string> state;    // where the summary's state goes (statefile.h)
    bool force = false;                  // replace a read-only output file
};

struct BacktestOptions {
    std::vector<std::string> files; // "-" is standard input
    std::int32_t session = kMaxSession;
    // Plays only this shard of the sessions the files are cut into, counted
    // over all the files in their order; the files must then be regular
    // ones, which are read twice.
    std::optional<Shard> shard;
    Common common;
};

struct SimulateOptions {
    std::uint64_t sessions = 0;
    std::int32_t spins = 0;
    std::optional<std::uint64_t> seed; // from the clock if unset
    // Plays only this shard of the M sessions (not with firstSession).
    std::optional<Shard> shard;
    // The number of the first session: sessions K to K + M - 1 are the
    // same as those of one run of K + M - 1 sessions with the same seed
    // (1 when not given). A run so cut does not know the whole it is a
    // part of: its run hash leaves M out.
    std::optional<std::uint64_t> firstSession;
    Common common;
};

// What a run tells whoever watches it, and how they stop it: read and
// asked from any thread while the run goes on.
class RunControl {
public:
    // Asks the run to stop: it plays no session after the ones it is
    // playing, and gives back Cancelled.
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    // The sessions taken so far, in their order.
    std::uint64_t sessionsDone() const { return done_.load(std::memory_order_relaxed); }
    // The sessions of the whole run: known from the start for a
    // simulation, and for a backtest once its input is all cut into
    // sessions.
    std::optional<std::uint64_t> sessionsTotal() const;
    // The share of the whole done, 0 to 1, where it can be told (a
    // backtest of regular files tells it by the bytes read).
    std::optional<double> shareDone() const;

    // The run's side.
    void noteTotal(std::uint64_t sessions) { total_.store(sessions, std::memory_order_relaxed); }
    void noteDone(std::uint64_t sessions, std::optional<double> share);

private:
    static constexpr std::uint64_t kUnknown = UINT64_MAX;
    std::atomic<bool> cancelled_ = false;
    std::atomic<std::uint64_t> done_ = 0;
    std::atomic<std::uint64_t> total_ = kUnknown;
    std::atomic<double> share_ = -1.0;
};

// What a caller asks of a run besides its options.
struct Watch {
    // Takes the records as CSV, header first, a piece at a time: the bytes
    // --csv writes. What it took from a run that failed or was cancelled
    // is to be dropped.
    const files::Sink* records = nullptr;
    // Gathers the figures per entry (PerEntry).
    bool perEntry = false;
    RunControl* control = nullptr;
    // A terminal to draw the progress line on (nothing when it is not one).
    std::FILE* progressLine = nullptr;
    // Called on each worker thread as it starts, before it plays anything
    // (a window lowers the thread's priority there).
    std::function<void()> workerStarted;
};

// Which part of which run a run played: what its records and its summary
// belong to.
struct RunPart {
    // The run hash (runhash.h) its records carry; empty when a backtest's
    // input cannot be read before it is played (standard input, a pipe).
    std::string hash;
    // The run's sessions, M; nothing for a simulation cut by firstSession,
    // which does not know its whole.
    std::optional<std::uint64_t> sessions;
    std::optional<Shard> shard;
    // The sessions played, numbered from 0 over the whole run.
    SessionRange range;
};

// What a run gives back: its summary (its figures readable as numbers),
// when asked for its figures per entry, and the part of the run it was.
struct Results {
    Summary summary;
    std::optional<PerEntry> perEntry;
    RunPart part;
};

// Why a run failed: a message for standard error (empty when the records
// sink failed, which says why itself) and the command's exit status.
struct Failure {
    std::string message;
    int status = files::kExitFailure;
};

// A run stopped by RunControl::cancel(): no results.
struct Cancelled {};

using Outcome = std::variant<Results, Failure, Cancelled>;

// Cuts each file into consecutive sessions of `session` entries (the last
// one may be shorter) and plays each (or those of `shard`) through a fresh
// run, on `common.jobs` worker threads, taking the sessions in their
// order. `standardInput` is what "-" reads. When every input is a regular
// file, a first pass reads them all for the run hash and the count of
// sessions, and refuses a bad input before any session is played.
Outcome playBacktest(const BacktestOptions& options, const files::ReadFunction& standardInput,
                     const Watch& watch);

// Plays sessions firstSession to firstSession + sessions - 1 (or those of
// `shard`) of `spins` uniformly drawn entries, session i drawn from a
// generator of its own seeded from `seed` and i.
Outcome playSimulation(const SimulateOptions& options, std::uint64_t seed, const Watch& watch);

// The seed a simulation takes when none is given.
std::uint64_t seedFromClock();

} // namespace quendrilo::backtest
