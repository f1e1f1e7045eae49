#include "backtest/commands.h"

#include "backtest/draw.h"
#include "backtest/orderedpool.h"
#include "backtest/progress.h"
#include "backtest/records.h"
#include "backtest/session.h"
#include "backtest/summary.h"
#include "files/commandstatus.h"
#include "files/outputfile.h"
#include "files/quote.h"
#include "files/spinreader.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

#include <sys/stat.h>

namespace quendrilo::backtest {

using files::kExitFailure;
using files::kExitUsage;
using files::kProgram;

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

// What a command fails with: a message for standard error and its status.
struct Failure {
    std::string message;
    int status = kExitFailure;
};

// Takes the played sessions in order: their records for the CSV file, the
// summary and the progress line.
class Collector {
public:
    Collector(const Settings& settings, const std::vector<std::string>& sources,
              const files::Sink* sink, Progress& progress)
        : summary_(settings), sources_(sources), sink_(sink), progress_(progress)
    {
        if (sink_)
            appendRecordsHeader(buffer_);
    }

    void take(const Played& played, std::optional<double> share)
    {
        for (std::size_t i = 0; i < played.sessions.size(); ++i) {
            const Session& s = played.sessions[i];
            const SessionResult& r = played.results[i];
            summary_.add(r);
            if (sink_) {
                appendRecord(buffer_, {sources_[s.source], s.session, s.first}, r);
                if (buffer_.size() >= kChunk)
                    flush();
            }
        }
        progress_.update(summary_.sessions(), summary_.entries(), share);
    }

    // Hands what is left to the sink; false if it failed.
    bool flush()
    {
        if (!sink_ || buffer_.empty())
            return sinkOk_;
        sinkOk_ = sinkOk_ && (*sink_)(buffer_);
        buffer_.clear();
        return sinkOk_;
    }

    bool sinkOk() const { return sinkOk_; }
    const Summary& summary() const { return summary_; }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    Summary summary_;
    const std::vector<std::string>& sources_;
    const files::Sink* sink_;
    Progress& progress_;
    std::string buffer_;
    bool sinkOk_ = true;
};

// Runs `body` with the CSV sink when a CSV file was asked for, writing the
// file all or nothing; a failure of the body leaves the file as it was.
std::optional<Failure>
withCsv(const Common& common, const std::function<std::optional<Failure>(const files::Sink*)>& body)
{
    if (!common.csv)
        return body(nullptr);
    std::optional<Failure> failure;
    std::string error;
    const files::WriteStatus status = files::writeFileAtomically(
        *common.csv,
        [&](const files::Sink& sink) {
            failure = body(&sink);
            return !failure;
        },
        {.force = common.force}, error);
    if (failure && !failure->message.empty())
        return failure;
    if (status == files::WriteStatus::Written)
        return std::nullopt;
    return Failure{files::writeFailureText(status, error)};
}

int finish(const std::optional<Failure>& failure, const std::string& report, std::ostream& out,
           std::ostream& err)
{
    if (failure) {
        err << failure->message << '\n';
        return failure->status;
    }
    out << report;
    return files::standardOutputStatus(out, err);
}

// The size of a regular file, for the progress line's time left; nothing
// for standard input, a pipe or a device.
std::optional<std::uint64_t> regularSize(const std::string& name)
{
    struct stat st {};
    if (name == "-" || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string sessionsText(std::int32_t entries)
{
    return entries == 1 ? "1 entry" : std::to_string(entries) + " entries";
}

} // namespace

int runBacktest(const BacktestOptions& options, const files::ReadFunction& standardInput,
                std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& sources = options.files;
    const auto sessionSize = static_cast<std::size_t>(options.session);

    // The whole input's size, when every source is a regular file.
    std::vector<std::optional<std::uint64_t>> sizes;
    std::optional<std::uint64_t> totalBytes = 0;
    for (const std::string& name : sources) {
        const auto size = sizes.emplace_back(regularSize(name));
        totalBytes = totalBytes && size ? std::optional(*totalBytes + *size) : std::nullopt;
    }

    Progress progress(stderr);
    std::optional<Summary> summary;
    const auto failure =
        withCsv(options.common, [&](const files::Sink* sink) -> std::optional<Failure> {
            Collector collector(options.common.settings, sources, sink, progress);
            std::uint64_t bytesRead = 0;
            auto share = [&]() -> std::optional<double> {
                if (!totalBytes || *totalBytes == 0)
                    return std::nullopt;
                return static_cast<double>(bytesRead) / static_cast<double>(*totalBytes);
            };
            const Settings& settings = options.common.settings;
            OrderedPool<Batch, Played> pool(
                jobsFor(options.common),
                [&settings](Batch& batch) {
                    Played played{std::move(batch.sessions), {}};
                    played.results.reserve(played.sessions.size());
                    for (const Session& s : played.sessions)
                        played.results.push_back(playSession(
                            std::span(batch.entries).subspan(s.begin, s.count), settings));
                    return played;
                },
                [&](Played& played) { collector.take(played, share()); });

            Batch batch;
            auto submit = [&] {
                pool.submit(std::move(batch));
                batch = Batch{};
                batch.entries.reserve(kBatchEntries + sessionSize);
            };
            batch.entries.reserve(kBatchEntries + sessionSize);
            for (std::size_t source = 0; source < sources.size(); ++source) {
                files::InputReader input(sources[source], standardInput);
                Session session{source, 1, 1, batch.entries.size(), 0};
                std::uint64_t position = 0; // entries of the source so far
                auto close = [&] {
                    batch.sessions.push_back(session);
                    session = Session{source, session.session + 1, position + 1, 0, 0};
                    if (batch.entries.size() >= kBatchEntries)
                        submit();
                    session.begin = batch.entries.size();
                };
                const auto refused =
                    files::readSpins(input, [&](std::span<const std::int32_t> spins) {
                        for (const std::int32_t n : spins) {
                            batch.entries.push_back(static_cast<std::int8_t>(n));
                            ++position;
                            if (++session.count == sessionSize)
                                close();
                        }
                    });
                if (input.failed())
                    return Failure{std::string(kProgram) + ": " + input.error()};
                if (refused)
                    return Failure{files::refusalText(input.displayName(), *refused), kExitUsage};
                if (session.count > 0)
                    close();
                if (sizes[source])
                    bytesRead += *sizes[source];
            }
            if (!batch.sessions.empty())
                submit();
            pool.finish();
            if (!collector.flush())
                return Failure{}; // the file writer says why
            summary = collector.summary();
            return std::nullopt;
        });
    if (summary)
        progress.finish(summary->sessions(), summary->entries());

    std::string report;
    if (!failure) {
        report = "Backtest of ";
        for (std::size_t i = 0; i < sources.size(); ++i)
            report += (i > 0 ? ", " : "") + files::quoteName(sources[i]);
        report += " in sessions of " + sessionsText(options.session) + "\n" + summary->text();
    }
    return finish(failure, report, out, err);
}

int runSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err)
{
    const std::uint64_t seed = options.seed ? *options.seed : seedFromClock();
    const std::vector<std::string> sources{"seed:" + std::to_string(seed)};
    const auto spins = static_cast<std::size_t>(options.spins);

    Progress progress(stderr);
    std::optional<Summary> summary;
    const auto failure =
        withCsv(options.common, [&](const files::Sink* sink) -> std::optional<Failure> {
            Collector collector(options.common.settings, sources, sink, progress);
            const Settings& settings = options.common.settings;
            OrderedPool<Batch, Played> pool(
                jobsFor(options.common),
                [&](Batch& batch) {
                    Played played{std::move(batch.sessions), {}};
                    played.results.reserve(played.sessions.size());
                    std::vector<std::int8_t> entries(spins);
                    for (const Session& s : played.sessions) {
                        SessionDraw draw(seed, s.session - 1);
                        for (std::int8_t& n : entries)
                            n = draw.next();
                        played.results.push_back(playSession(entries, settings));
                    }
                    return played;
                },
                [&](Played& played) {
                    collector.take(played, static_cast<double>(played.sessions.back().session) /
                                               static_cast<double>(options.sessions));
                });
            const std::uint64_t perBatch = std::max<std::uint64_t>(1, kBatchEntries / spins);
            for (std::uint64_t i = 1; i <= options.sessions;) {
                Batch batch;
                for (std::uint64_t n = 0; n < perBatch && i <= options.sessions; ++n, ++i)
                    batch.sessions.push_back(Session{0, i, (i - 1) * spins + 1, 0, spins});
                pool.submit(std::move(batch));
            }
            pool.finish();
            if (!collector.flush())
                return Failure{};
            summary = collector.summary();
            return std::nullopt;
        });
    if (summary)
        progress.finish(summary->sessions(), summary->entries());

    std::string report;
    if (!failure)
        report = "Simulation of " + std::to_string(options.sessions) + " sessions of " +
                 sessionsText(options.spins) + " drawn at random, seed " + std::to_string(seed) +
                 "\n" + summary->text();
    return finish(failure, report, out, err);
}

std::uint64_t seedFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

} // namespace quendrilo::backtest
