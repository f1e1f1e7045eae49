#include "backtest/commands.h"

#include "backtest/progress.h"
#include "backtest/statefile.h"
#include "command/commandfiles.h"
#include "command/commandstatus.h"
#include "input/quote.h"
#include "output/outputfile.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace quendrilo::backtest {

using files::kExitFailure;
using files::kExitUsage;
using files::kProgram;

namespace {

// Whether an output the options name is standard output ("-"): the
// summary then goes to standard error.
bool toStandardOutput(const std::optional<std::string>& path)
{
    return path && *path == "-";
}

// Runs `body` with the sink of the file at `path`, when one is asked for:
// the file is written all or nothing, and left as it was unless the body
// gives results. Standard output ("-") takes the bytes as they come. A
// failure of the body (or of a file it writes) goes on as it is; a failure
// of this file's sink is said here.
Outcome intoFile(const std::optional<std::string>& path, bool force, std::ostream& out,
                 const std::function<Outcome(const files::Sink*)>& body)
{
    if (!path)
        return body(nullptr);
    if (toStandardOutput(path)) {
        const files::Sink sink = [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
        };
        Outcome outcome = body(&sink);
        // Whatever is still held goes now: records that could not be
        // written fail the run before its summary, however few they are.
        if (std::holds_alternative<Results>(outcome) && !out.flush())
            outcome = Failure{};
        if (auto* failure = std::get_if<Failure>(&outcome); failure && failure->message.empty())
            failure->message = files::standardOutputFailureText(out);
        return outcome;
    }
    std::optional<Outcome> outcome;
    bool sinkFailed = false;
    std::string error;
    const files::WriteStatus status = files::writeFileAtomically(
        *path,
        [&](const files::Sink& sink) {
            const files::Sink watched = [&](std::string_view piece) {
                sinkFailed = sinkFailed || !sink(piece);
                return !sinkFailed;
            };
            outcome = body(&watched);
            return std::holds_alternative<Results>(*outcome);
        },
        {.force = force}, error);
    if (status == files::WriteStatus::Written)
        return std::move(*outcome);
    if (outcome && !sinkFailed && !std::holds_alternative<Results>(*outcome))
        return std::move(*outcome);
    return Failure{files::writeFailureText(status, error)};
}

// The files a command writes, and the options that name them.
std::vector<files::CommandOutput> outputsOf(const Common& common)
{
    std::vector<files::CommandOutput> outputs;
    for (const auto& [option, output] :
         {std::pair{"--csv", &common.csv}, std::pair{"--per-entry", &common.perEntry},
          std::pair{"--state", &common.state}})
        if (*output)
            outputs.push_back({option, **output});
    return outputs;
}

// Whether the summary goes to standard error: when standard output takes
// records, figures per entry or the summary's state.
bool summaryAside(const Common& common)
{
    return toStandardOutput(common.csv) || toStandardOutput(common.perEntry) ||
           toStandardOutput(common.state);
}

// Plays a run with the output files the options ask for: the records,
// written as the sessions are taken, and the figures per entry and the
// summary's state, written once they are all taken. The files are checked first: an output that is
// an input, or another program's file, is refused before anything is read.
Outcome playIntoFiles(const Common& common, const std::vector<std::string>& inputs,
                      std::ostream& out, std::FILE* progress,
                      const std::function<Outcome(const Watch&)>& play)
{
    const std::vector<files::CommandOutput> outputs = outputsOf(common);
    files::CommandFiles checked;
    checked.inputs = inputs;
    checked.outputs = outputs;
    checked.force = common.force;
    checked.resultsToStandardOutput = true; // the summary, if nothing else
    checked.resultsToStandardError = summaryAside(common);
    if (const auto refusal = files::checkCommandFiles(checked))
        return Failure{refusal->message, refusal->status};
    std::vector<std::string> outputNames;
    for (const files::CommandOutput& output : outputs)
        outputNames.push_back(output.name);
    return intoFile(common.csv, common.force, out, [&](const files::Sink* records) {
        return intoFile(common.perEntry, common.force, out, [&](const files::Sink* perEntry) {
            return intoFile(common.state, common.force, out, [&](const files::Sink* state) {
                Watch watch;
                watch.records = records;
                watch.perEntry = perEntry != nullptr;
                watch.progressLine = progressTerminal(progress, outputNames);
                Outcome outcome = play(watch);
                const auto* results = std::get_if<Results>(&outcome);
                if (results && perEntry && !(*perEntry)(results->perEntry->csv()))
                    return Outcome(Failure{});
                if (results && state &&
                    !(*state)(stateText(results->part, results->summary.state())))
                    return Outcome(Failure{});
                return outcome;
            });
        });
    });
}

// The end of a command: its summary under `heading` on standard output
// (standard error when an output went there), or why it failed on
// standard error.
int report(const Common& common, const Outcome& outcome, const std::string& heading,
           std::ostream& out, std::ostream& err)
{
    if (const auto* failure = std::get_if<Failure>(&outcome)) {
        if (!failure->message.empty())
            err << failure->message << '\n';
        return failure->status;
    }
    if (!std::holds_alternative<Results>(outcome))
        return kExitFailure; // cancelled: the command line never cancels
    const bool aside = summaryAside(common);
    (aside ? err : out) << heading << '\n' << std::get<Results>(outcome).summary.text();
    return aside ? files::standardStreamsStatus(out, err) : files::standardOutputStatus(out, err);
}

std::string counted(std::uint64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the heading adds for a shard: ", shard I of N: sessions A to B of
// M" (numbered from 1 over the whole run), or nothing.
std::string shardHeading(const Outcome& outcome)
{
    const auto* results = std::get_if<Results>(&outcome);
    if (!results || !results->part.shard)
        return {};
    const RunPart& part = results->part;
    const std::string of = std::to_string(part.sessions.value_or(0));
    return ", " + shardText(*part.shard) + ": " +
           (part.range.size() == 0 ? "none of the " + of + " sessions"
                                   : "sessions " + std::to_string(part.range.begin + 1) + " to " +
                                         std::to_string(part.range.end) + " of " + of);
}

} // namespace

int runBacktest(const BacktestOptions& options, const files::ReadFunction& standardInput,
                std::ostream& out, std::ostream& err, std::FILE* progress)
{
    const Outcome outcome =
        playIntoFiles(options.common, options.files, out, progress, [&](const Watch& watch) {
            return playBacktest(options, standardInput, watch);
        });
    const std::string heading =
        "Backtest of " + files::quoteNames(options.files) + " in sessions of " +
        counted(static_cast<std::uint64_t>(options.session), "entry", "entries") +
        shardHeading(outcome);
    return report(options.common, outcome, heading, out, err);
}

int runSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err,
                std::FILE* progress)
{
    const std::uint64_t seed = options.seed ? *options.seed : seedFromClock();
    const Outcome outcome =
        playIntoFiles(options.common, {}, out, progress,
                      [&](const Watch& watch) { return playSimulation(options, seed, watch); });
    std::string heading = "Simulation of " + counted(options.sessions, "session", "sessions") +
                          " of " +
                          counted(static_cast<std::uint64_t>(options.spins), "entry", "entries") +
                          " drawn at random, seed " + std::to_string(seed);
    if (options.firstSession)
        heading += ", sessions " + std::to_string(*options.firstSession) + " to " +
                   std::to_string(*options.firstSession + options.sessions - 1);
    heading += shardHeading(outcome);
    return report(options.common, outcome, heading, out, err);
}

} // namespace quendrilo::backtest
