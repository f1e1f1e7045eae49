#include "backtest/job.h"

#include "backtest/draw.h"
#include "backtest/orderedpool.h"
#include "backtest/progress.h"
#include "backtest/records.h"
#include "backtest/runhash.h"
#include "command/commandstatus.h"
#include "input/contenthash.h"
#include "input/quote.h"
#include "input/spinreader.h"
#include "system/fileidentity.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <span>
#include <thread>

namespace quendrilo::backtest {

using files::kExitFailure;
using files::kExitUsage;
using files::kProgram;

std::optional<std::uint64_t> RunControl::sessionsTotal() const
{
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    return total == kUnknown ? std::nullopt : std::optional(total);
}

std::optional<double> RunControl::shareDone() const
{
    const double share = share_.load(std::memory_order_relaxed);
    return share < 0 ? std::nullopt : std::optional(share);
}

void RunControl::noteDone(std::uint64_t sessions, std::optional<double> share)
{
    done_.store(sessions, std::memory_order_relaxed);
    share_.store(share.value_or(-1.0), std::memory_order_relaxed);
}

namespace {

unsigned jobsFor(const Common& common)
{
    if (common.jobs > 0)
        return common.jobs;
    return std::max(1u, std::thread::hardware_concurrency());
}

// Sessions go to the workers a batch at a time, a batch holding enough
// entries that handing it over costs nothing next to playing it.
constexpr std::size_t kBatchEntries = 32 * 1024;

// One session of a batch: where it comes from, and its entries in the
// batch's (or, for a simulation, how many to draw).
struct Session {
    std::size_t source = 0;
    std::uint64_t session = 0;
    std::uint64_t first = 0;
    std::size_t begin = 0;
    std::size_t count = 0;
};

struct Batch {
    std::vector<Session> sessions;
    std::vector<std::int8_t> entries;
};

struct Played {
    std::vector<Session> sessions;
    std::vector<SessionResult> results;
};

// What stops the run once it is cancelled, thrown between sessions.
struct CancelledRun {};

// Takes the played sessions in order: their records for the sink, the
// summary and the progress. The figures per entry, whose counts add up in
// any order, the workers count themselves as they play.
class Collector {
public:
    Collector(const Common& common, std::size_t longest, const std::vector<std::string>& sources,
              const std::string& run, Spins spins, const Watch& watch, Progress& progress)
        : summary_(common.settings, common.unit, common.compare), settings_(common.settings),
          sources_(sources), run_(run), spins_(spins), watch_(watch), progress_(progress)
    {
        if (watch_.perEntry)
            perEntry_.emplace(longest);
        if (watch_.perEntry && common.compare == Compare::Flat)
            flatPerEntry_.emplace(longest);
        if (watch_.records)
            appendRecordsHeader(buffer_, common.compare);
    }

    // The figures per entry to count, when asked for, the method's and the
    // flat player's: from any thread.
    PerEntryTally* perEntry() { return perEntry_ ? &*perEntry_ : nullptr; }
    PerEntryTally* flatPerEntry() { return flatPerEntry_ ? &*flatPerEntry_ : nullptr; }

    void take(const Played& played, std::optional<double> share)
    {
        for (std::size_t i = 0; i < played.sessions.size(); ++i) {
            const Session& s = played.sessions[i];
            const SessionResult& r = played.results[i];
            summary_.add(r, spins_);
            if (watch_.records) {
                appendRecord(buffer_, {sources_[s.source], s.session, s.first, run_}, r, settings_);
                if (buffer_.size() >= kChunk)
                    flush();
            }
        }
        progress_.update(summary_.sessions(), summary_.entries(), share);
        if (watch_.control)
            watch_.control->noteDone(summary_.sessions(), share);
    }

    // Hands what is left to the sink; false if it failed.
    bool flush()
    {
        if (!watch_.records || buffer_.empty())
            return sinkOk_;
        sinkOk_ = sinkOk_ && (*watch_.records)(buffer_);
        buffer_.clear();
        return sinkOk_;
    }

    Results results() &&
    {
        std::optional<PerEntry> perEntry;
        if (perEntry_)
            perEntry = perEntry_->figures();
        if (flatPerEntry_)
            perEntry->setFlat(flatPerEntry_->figures());
        return Results{std::move(summary_), std::move(perEntry), {}};
    }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    Summary summary_;
    std::optional<PerEntryTally> perEntry_;
    std::optional<PerEntryTally> flatPerEntry_;
    RunColumns settings_; // the run's settings as its records give them
    const std::vector<std::string>& sources_;
    const std::string& run_;
    Spins spins_;
    const Watch& watch_;
    Progress& progress_;
    std::string buffer_;
    bool sinkOk_ = true;
};

// The size of a regular file, for the share done; nothing for standard
// input, a pipe or a device.
std::optional<std::uint64_t> regularSize(const std::string& name)
{
    if (name == "-")
        return std::nullopt;
    const auto facts = files::factsOfPath(name);
    if (!facts || !facts->regular)
        return std::nullopt;
    return facts->size;
}

// A backtest's input file, as its first pass finds it.
struct Surveyed {
    InputBytes bytes;
    std::uint64_t sessions = 0; // the sessions it is cut into
};

// The sessions of a backtest: each file (or standard input) cut into
// consecutive sessions of a given size, read a piece at a time as the
// workers play the sessions before. When every file can be read twice, a
// first pass (survey()) reads them whole: their bytes for the run hash,
// their sessions for a shard; the sessions are then numbered from 0 over
// all the files, and only those of the range kept are played.
class FileSessions {
public:
    FileSessions(const std::vector<std::string>& files, std::size_t size,
                 const files::ReadFunction& standardInput)
        : files_(files), size_(size), standardInput_(standardInput)
    {
        // The whole input's size, when every file is a regular one.
        for (const std::string& name : files_) {
            const auto bytes = sizes_.emplace_back(regularSize(name));
            totalBytes_ =
                totalBytes_ && bytes ? std::optional(*totalBytes_ + *bytes) : std::nullopt;
        }
    }

    const std::vector<std::string>& names() const { return files_; }
    std::size_t longest() const { return size_; }
    static constexpr Spins kSpins = Spins::Recorded;

    // The first file that cannot be read twice (standard input, a pipe, a
    // device, or one that is not there), or nothing.
    std::optional<std::string> readOnce() const
    {
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (!sizes_[i])
                return files_[i];
        return std::nullopt;
    }

    // The first pass: reads every file whole, before any session is
    // played. What stops it (a file that cannot be read, or is refused) is
    // what playing it would have met.
    std::optional<Failure> survey()
    {
        facts_.clear();
        for (const std::string& name : files_) {
            files::InputReader input(name, standardInput_);
            files::ContentHash hash;
            input.tee([&hash](std::string_view piece) { hash.add(piece); });
            std::uint64_t entries = 0;
            const auto refused =
                files::readSpins(input, [&entries](std::span<const std::int32_t> spins) {
                    entries += spins.size();
                });
            if (auto failure = readFailure(input, refused))
                return failure;
            facts_.push_back({{hash.size(), hash.value()}, (entries + size_ - 1) / size_});
        }
        return std::nullopt;
    }

    // What the first pass found of each file.
    std::vector<InputBytes> bytes() const
    {
        std::vector<InputBytes> all;
        for (const Surveyed& f : facts_)
            all.push_back(f.bytes);
        return all;
    }
    std::uint64_t sessions() const
    {
        std::uint64_t all = 0;
        for (const Surveyed& f : facts_)
            all += f.sessions;
        return all;
    }

    // After survey(): plays only the sessions of `range`.
    void keep(SessionRange range) { kept_ = range; }

    // Hands the sessions to `submit` a batch at a time; the count of them
    // all, or why the input was refused.
    std::variant<std::uint64_t, Failure> feed(const std::function<void(Batch&&)>& submit)
    {
        std::uint64_t sessions = 0;
        std::uint64_t number = 0; // of the next session, from 0 over all the files
        Batch batch;
        batch.entries.reserve(kBatchEntries + size_);
        auto handOver = [&] {
            submit(std::move(batch));
            batch = Batch{};
            batch.entries.reserve(kBatchEntries + size_);
        };
        auto kept = [this](std::uint64_t n) { return !kept_ || kept_->holds(n); };
        for (std::size_t source = 0; source < files_.size(); ++source) {
            if (kept_ &&
                (number + facts_[source].sessions <= kept_->begin || number >= kept_->end)) {
                number += facts_[source].sessions; // none of its sessions is played
                continue;
            }
            files::InputReader input(files_[source], standardInput_);
            files::ContentHash hash;
            if (!facts_.empty())
                input.tee([&hash](std::string_view piece) { hash.add(piece); });
            Session session{source, 1, 1, batch.entries.size(), 0};
            std::uint64_t position = 0; // entries of the file so far
            bool keep = kept(number);
            auto close = [&] {
                if (keep) {
                    batch.sessions.push_back(session);
                    ++sessions;
                }
                keep = kept(++number);
                session = Session{source, session.session + 1, position + 1, 0, 0};
                if (batch.entries.size() >= kBatchEntries)
                    handOver();
                session.begin = batch.entries.size();
            };
            const auto refused = files::readSpins(input, [&](std::span<const std::int32_t> spins) {
                for (const std::int32_t n : spins) {
                    if (keep)
                        batch.entries.push_back(static_cast<std::int8_t>(n));
                    ++position;
                    if (++session.count == size_)
                        close();
                }
            });
            if (auto failure = readFailure(input, refused))
                return std::move(*failure);
            if (session.count > 0)
                close();
            // The records carry the run hash of the bytes the first pass read.
            if (!facts_.empty() && (hash.size() != facts_[source].bytes.size ||
                                    hash.value() != facts_[source].bytes.hash))
                return Failure{std::string(kProgram) + ": cannot read " +
                               files::quoteName(files_[source]) + ": it changed while it was read"};
            if (sizes_[source])
                bytesRead_ += *sizes_[source];
        }
        if (!batch.sessions.empty())
            handOver();
        return sessions;
    }

    static std::span<const std::int8_t> entries(const Batch& batch, const Session& session,
                                                std::vector<std::int8_t>& /*scratch*/)
    {
        return std::span(batch.entries).subspan(session.begin, session.count);
    }

    // The sessions taken of those kept, or the files read whole so far of
    // all of them.
    std::optional<double> done(const Played& played)
    {
        taken_ += played.sessions.size();
        if (kept_ && kept_->size() > 0)
            return static_cast<double>(taken_) / static_cast<double>(kept_->size());
        if (!totalBytes_ || *totalBytes_ == 0)
            return std::nullopt;
        return static_cast<double>(bytesRead_) / static_cast<double>(*totalBytes_);
    }

private:
    static std::optional<Failure> readFailure(const files::InputReader& input,
                                              const std::optional<files::ReadError>& refused)
    {
        if (input.failed())
            return Failure{std::string(kProgram) + ": " + input.error()};
        if (refused)
            return Failure{files::refusalText(input.displayName(), *refused), kExitUsage};
        return std::nullopt;
    }

    const std::vector<std::string>& files_;
    std::size_t size_;
    const files::ReadFunction& standardInput_;
    std::vector<std::optional<std::uint64_t>> sizes_; // of the regular files
    std::optional<std::uint64_t> totalBytes_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::vector<Surveyed> facts_; // after survey()
    std::optional<SessionRange> kept_;
    std::uint64_t taken_ = 0;
};

// The sessions of a simulation: each drawn, on the worker that plays it,
// from its own generator.
class DrawnSessions {
public:
    DrawnSessions(std::uint64_t seed, std::uint64_t first, std::uint64_t sessions,
                  std::size_t spins)
        : names_{"seed:" + std::to_string(seed)}, seed_(seed), first_(first), sessions_(sessions),
          spins_(spins)
    {
    }

    const std::vector<std::string>& names() const { return names_; }
    std::size_t longest() const { return spins_; }
    static constexpr Spins kSpins = Spins::Drawn;
    std::uint64_t total() const { return sessions_; }

    std::variant<std::uint64_t, Failure> feed(const std::function<void(Batch&&)>& submit) const
    {
        const std::uint64_t perBatch = std::max<std::uint64_t>(1, kBatchEntries / spins_);
        const std::uint64_t last = first_ + sessions_ - 1;
        for (std::uint64_t i = first_; i <= last;) {
            Batch batch;
            for (std::uint64_t n = 0; n < perBatch && i <= last; ++n, ++i)
                batch.sessions.push_back(Session{0, i, (i - 1) * spins_ + 1, 0, spins_});
            submit(std::move(batch));
        }
        return sessions_;
    }

    std::span<const std::int8_t> entries(const Batch& /*batch*/, const Session& session,
                                         std::vector<std::int8_t>& scratch) const
    {
        SessionDraw draw(seed_, session.session - 1);
        scratch.resize(session.count);
        for (std::int8_t& n : scratch)
            n = draw.next();
        return scratch;
    }

    std::optional<double> done(const Played& played) const
    {
        return static_cast<double>(played.sessions.back().session - first_ + 1) /
               static_cast<double>(sessions_);
    }

private:
    std::vector<std::string> names_;
    std::uint64_t seed_;
    std::uint64_t first_;
    std::uint64_t sessions_;
    std::size_t spins_;
};

// Plays every session `source` feeds, each through a fresh run on the
// workers, and takes them in order. What a source has:
//   names()          the sources the records name;
//   longest()        the entries of its longest session;
//   kSpins           whether its spins are recorded or drawn;
//   feed(submit)     hands the sessions to `submit` a batch at a time, in
//                    order, and returns how many there were, or fails;
//   entries(batch, session, scratch)
//                    a session's entries, on the worker that plays it;
//   done(played)     the share of the whole done once `played` is taken.
template <typename Source>
Outcome playSessions(const Common& common, Source& source, const std::string& run,
                     const Watch& watch)
{
    RunControl* control = watch.control;
    auto stopIfCancelled = [control] {
        if (control && control->cancelled())
            throw CancelledRun{};
    };
    Progress progress(watch.progressLine);
    Collector collector(common, source.longest(), source.names(), run, Source::kSpins, watch,
                        progress);
    const Settings& settings = common.settings;
    const StopRules& rules = common.rules;
    PerEntryTally* const perEntry = collector.perEntry();
    PerEntryTally* const flatPerEntry = collector.flatPerEntry();
    // The figures per entry count each balance as it comes.
    struct Counter final : BalanceWatcher {
        PerEntryTally* tally = nullptr;
        PerEntryTally* flat = nullptr;
        void balance(std::size_t entry, std::int64_t total) override { tally->count(entry, total); }
        void flatBalance(std::size_t entry, std::int64_t total) override
        {
            flat->count(entry, total);
        }
    } counter;
    counter.tally = perEntry;
    counter.flat = flatPerEntry;
    try {
        OrderedPool<Batch, Played> pool(
            jobsFor(common),
            [&](Batch& batch) {
                Played played{std::move(batch.sessions), {}};
                played.results.reserve(played.sessions.size());
                std::vector<std::int8_t> scratch;
                for (const Session& s : played.sessions) {
                    stopIfCancelled();
                    const SessionResult& r = played.results.emplace_back(
                        playSession(source.entries(batch, s, scratch), settings, rules,
                                    perEntry ? &counter : nullptr, common.compare));
                    if (perEntry)
                        perEntry->end(static_cast<std::size_t>(r.entries), r.totalFinal);
                    if (flatPerEntry) {
                        // Played to the session's end, or to the entry that ended it.
                        const std::size_t flatPlayed =
                            r.flat->ended > 0 ? static_cast<std::size_t>(r.flat->ended) : s.count;
                        flatPerEntry->end(flatPlayed, r.flat->final);
                    }
                }
                return played;
            },
            [&](Played& played) { collector.take(played, source.done(played)); },
            watch.workerStarted);
        auto fed = source.feed([&](Batch&& batch) {
            stopIfCancelled();
            pool.submit(std::move(batch));
        });
        if (auto* failure = std::get_if<Failure>(&fed))
            return std::move(*failure);
        if (control)
            control->noteTotal(std::get<std::uint64_t>(fed));
        pool.finish();
        stopIfCancelled();
    } catch (const CancelledRun&) {
        return Cancelled{};
    }
    if (!collector.flush())
        return Failure{}; // the sink says why
    Results results = std::move(collector).results();
    progress.finish(results.summary.sessions(), results.summary.entries());
    return results;
}

} // namespace

Outcome playBacktest(const BacktestOptions& options, const files::ReadFunction& standardInput,
                     const Watch& watch)
{
    FileSessions source(options.files, static_cast<std::size_t>(options.session), standardInput);
    RunPart part;
    part.shard = options.shard;
    if (const auto once = source.readOnce()) {
        // Read once, as it is played: no run hash, and no shard.
        if (options.shard) {
            errno = 0;
            if (!files::factsOfPath(*once))
                return Failure{std::string(kProgram) + ": cannot read " + files::quoteName(*once) +
                               ": " + std::strerror(errno)};
            return Failure{std::string(kProgram) + ": cannot cut " + files::quoteName(*once) +
                               " into shards: it is not a regular file, and a shard reads its "
                               "files twice",
                           kExitUsage};
        }
    } else {
        if (auto failure = source.survey())
            return std::move(*failure);
        part.hash = runHash(runText(options, source.bytes()));
        part.sessions = source.sessions();
        part.range = options.shard ? sessionsOf(*options.shard, *part.sessions)
                                   : SessionRange{0, *part.sessions};
        source.keep(part.range);
        if (watch.control)
            watch.control->noteTotal(part.range.size());
    }
    Outcome outcome = playSessions(options.common, source, part.hash, watch);
    if (auto* results = std::get_if<Results>(&outcome)) {
        if (!part.sessions) {
            part.sessions = results->summary.sessions();
            part.range = {0, *part.sessions};
        }
        results->part = std::move(part);
    }
    return outcome;
}

Outcome playSimulation(const SimulateOptions& options, std::uint64_t seed, const Watch& watch)
{
    RunPart part;
    part.hash = runHash(runText(options, seed));
    part.shard = options.shard;
    if (options.firstSession) {
        const std::uint64_t first = *options.firstSession - 1;
        part.range = {first, first + options.sessions};
    } else {
        part.sessions = options.sessions;
        part.range = options.shard ? sessionsOf(*options.shard, options.sessions)
                                   : SessionRange{0, options.sessions};
    }
    DrawnSessions source(seed, part.range.begin + 1, part.range.size(),
                         static_cast<std::size_t>(options.spins));
    if (watch.control)
        watch.control->noteTotal(source.total());
    Outcome outcome = playSessions(options.common, source, part.hash, watch);
    if (auto* results = std::get_if<Results>(&outcome))
        results->part = std::move(part);
    return outcome;
}

std::uint64_t seedFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

} // namespace quendrilo::backtest
