#include "backtest/commands.h"

#include "backtest/draw.h"
#include "backtest/orderedpool.h"
#include "backtest/progress.h"
#include "backtest/records.h"
#include "backtest/session.h"
#include "backtest/summary.h"
#include "files/commandfiles.h"
#include "files/commandstatus.h"
#include "files/outputfile.h"
#include "files/quote.h"
#include "files/spinreader.h"

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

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

// Whether the records go to standard output (--csv -), the summary then
// to standard error.
bool csvToStandardOutput(const Common& common)
{
    return common.csv && *common.csv == "-";
}

// Where the records go: the command's --csv, and its standard output.
struct CsvOutput {
    const Common& common;
    std::ostream& out;
};

// Runs `body` with the CSV sink when a CSV file was asked for, writing the
// file all or nothing; a failure of the body leaves the file as it was.
// Records for standard output go to it as they come.
std::optional<Failure>
withCsv(const CsvOutput& csv, const std::function<std::optional<Failure>(const files::Sink*)>& body)
{
    const Common& common = csv.common;
    if (!common.csv)
        return body(nullptr);
    if (csvToStandardOutput(common)) {
        const files::Sink sink = [&out = csv.out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
        };
        auto failure = body(&sink);
        if (failure && failure->message.empty())
            failure->message = std::string(kProgram) + ": cannot write standard output";
        return failure;
    }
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

// The size of a regular file, for the progress line's time left; nothing
// for standard input, a pipe or a device.
std::optional<std::uint64_t> regularSize(const std::string& name)
{
    struct stat st {};
    if (name == "-" || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

// The sessions of a backtest: each file (or standard input) cut into
// consecutive sessions of a given size, read a piece at a time as the
// workers play the sessions before.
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

    std::optional<Failure> feed(const std::function<void(Batch&&)>& submit)
    {
        Batch batch;
        batch.entries.reserve(kBatchEntries + size_);
        auto handOver = [&] {
            submit(std::move(batch));
            batch = Batch{};
            batch.entries.reserve(kBatchEntries + size_);
        };
        for (std::size_t source = 0; source < files_.size(); ++source) {
            files::InputReader input(files_[source], standardInput_);
            Session session{source, 1, 1, batch.entries.size(), 0};
            std::uint64_t position = 0; // entries of the file so far
            auto close = [&] {
                batch.sessions.push_back(session);
                session = Session{source, session.session + 1, position + 1, 0, 0};
                if (batch.entries.size() >= kBatchEntries)
                    handOver();
                session.begin = batch.entries.size();
            };
            const auto refused = files::readSpins(input, [&](std::span<const std::int32_t> spins) {
                for (const std::int32_t n : spins) {
                    batch.entries.push_back(static_cast<std::int8_t>(n));
                    ++position;
                    if (++session.count == size_)
                        close();
                }
            });
            if (input.failed())
                return Failure{std::string(kProgram) + ": " + input.error()};
            if (refused)
                return Failure{files::refusalText(input.displayName(), *refused), kExitUsage};
            if (session.count > 0)
                close();
            if (sizes_[source])
                bytesRead_ += *sizes_[source];
        }
        if (!batch.sessions.empty())
            handOver();
        return std::nullopt;
    }

    static std::span<const std::int8_t> entries(const Batch& batch, const Session& session,
                                                std::vector<std::int8_t>& /*scratch*/)
    {
        return std::span(batch.entries).subspan(session.begin, session.count);
    }

    // The files read whole so far, of all of them.
    std::optional<double> done(const Played& /*played*/) const
    {
        if (!totalBytes_ || *totalBytes_ == 0)
            return std::nullopt;
        return static_cast<double>(bytesRead_) / static_cast<double>(*totalBytes_);
    }

private:
    const std::vector<std::string>& files_;
    std::size_t size_;
    const files::ReadFunction& standardInput_;
    std::vector<std::optional<std::uint64_t>> sizes_;
    std::optional<std::uint64_t> totalBytes_ = 0;
    std::uint64_t bytesRead_ = 0;
};

// The sessions of a simulation: each drawn, on the worker that plays it,
// from its own generator.
class DrawnSessions {
public:
    DrawnSessions(std::uint64_t seed, std::uint64_t sessions, std::size_t spins)
        : names_{"seed:" + std::to_string(seed)}, seed_(seed), sessions_(sessions), spins_(spins)
    {
    }

    const std::vector<std::string>& names() const { return names_; }

    std::optional<Failure> feed(const std::function<void(Batch&&)>& submit) const
    {
        const std::uint64_t perBatch = std::max<std::uint64_t>(1, kBatchEntries / spins_);
        for (std::uint64_t i = 1; i <= sessions_;) {
            Batch batch;
            for (std::uint64_t n = 0; n < perBatch && i <= sessions_; ++n, ++i)
                batch.sessions.push_back(Session{0, i, (i - 1) * spins_ + 1, 0, spins_});
            submit(std::move(batch));
        }
        return std::nullopt;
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
        return static_cast<double>(played.sessions.back().session) / static_cast<double>(sessions_);
    }

private:
    std::vector<std::string> names_;
    std::uint64_t seed_;
    std::uint64_t sessions_;
    std::size_t spins_;
};

// Plays every session `source` feeds, each through a fresh run on the
// workers, and takes them in order: their records go to the CSV file (all
// or nothing), their summary adds them up, and the progress line on
// `progressTo` follows them. What a source has:
//   names()          the sources the records name;
//   feed(submit)     hands the sessions to `submit` a batch at a time, in
//                    order, or fails;
//   entries(batch, session, scratch)
//                    a session's entries, on the worker that plays it;
//   done(played)     the share of the whole done once `played` is taken.
template <typename Source>
std::variant<Summary, Failure> runSessions(const Common& common, Source& source, std::ostream& out,
                                           std::FILE* progressTo)
{
    Progress progress(progressTo, common.csv);
    std::optional<Summary> summary;
    const CsvOutput csv{common, out};
    const auto failure = withCsv(csv, [&](const files::Sink* sink) -> std::optional<Failure> {
        Collector collector(common.settings, source.names(), sink, progress);
        const Settings& settings = common.settings;
        OrderedPool<Batch, Played> pool(
            jobsFor(common),
            [&source, &settings](Batch& batch) {
                Played played{std::move(batch.sessions), {}};
                played.results.reserve(played.sessions.size());
                std::vector<std::int8_t> scratch;
                for (const Session& s : played.sessions)
                    played.results.push_back(
                        playSession(source.entries(batch, s, scratch), settings));
                return played;
            },
            [&](Played& played) { collector.take(played, source.done(played)); });
        if (auto failed = source.feed([&pool](Batch&& batch) { pool.submit(std::move(batch)); }))
            return failed;
        pool.finish();
        if (!collector.flush())
            return Failure{}; // the file writer says why
        summary = collector.summary();
        return std::nullopt;
    });
    if (summary)
        progress.finish(summary->sessions(), summary->entries());
    if (failure)
        return *failure;
    return *summary;
}

// The end of a command: its summary under `heading` on standard output
// (standard error when the records went there), or why it failed on
// standard error.
int report(const Common& common, const std::variant<Summary, Failure>& outcome,
           const std::string& heading, std::ostream& out, std::ostream& err)
{
    if (const auto* failure = std::get_if<Failure>(&outcome)) {
        err << failure->message << '\n';
        return failure->status;
    }
    (csvToStandardOutput(common) ? err : out) << heading << '\n'
                                              << std::get<Summary>(outcome).text();
    return files::standardOutputStatus(out, err);
}

// The command's files checked before any is read; its exit status if they
// are refused.
std::optional<int> refusedFiles(const Common& common, const std::vector<std::string>& inputs,
                                std::ostream& err)
{
    const auto refusal = files::checkCommandFiles({inputs, common.csv, common.force});
    if (!refusal)
        return std::nullopt;
    err << refusal->message << '\n';
    return refusal->status;
}

std::string sessionsText(std::int32_t entries)
{
    return entries == 1 ? "1 entry" : std::to_string(entries) + " entries";
}

} // namespace

int runBacktest(const BacktestOptions& options, const files::ReadFunction& standardInput,
                std::ostream& out, std::ostream& err, std::FILE* progress)
{
    if (const auto refused = refusedFiles(options.common, options.files, err))
        return *refused;
    FileSessions source(options.files, static_cast<std::size_t>(options.session), standardInput);
    std::string heading = "Backtest of ";
    for (std::size_t i = 0; i < options.files.size(); ++i)
        heading += (i > 0 ? ", " : "") + files::quoteName(options.files[i]);
    heading += " in sessions of " + sessionsText(options.session);
    return report(options.common, runSessions(options.common, source, out, progress), heading, out,
                  err);
}

int runSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err,
                std::FILE* progress)
{
    if (const auto refused = refusedFiles(options.common, {}, err))
        return *refused;
    const std::uint64_t seed = options.seed ? *options.seed : seedFromClock();
    const DrawnSessions source(seed, options.sessions, static_cast<std::size_t>(options.spins));
    const std::string heading = "Simulation of " + std::to_string(options.sessions) +
                                " sessions of " + sessionsText(options.spins) +
                                " drawn at random, seed " + std::to_string(seed);
    return report(options.common, runSessions(options.common, source, out, progress), heading, out,
                  err);
}

std::uint64_t seedFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

} // namespace quendrilo::backtest
