#include "replay/replay.h"

#include "command/commandfiles.h"
#include "command/commandstatus.h"
#include "journal/journaltext.h"
#include "output/csv.h"
#include "output/outputfile.h"
#include "run/run.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quendrilo::replay {

using files::kExitFailure;
using files::kExitOk;
using files::kExitUsage;
using files::kProgram;

namespace {

// The replay's stand-in for the window: the follow flags and limits are
// the command line's, until a settings line of the input replaces them,
// as a change of the window's controls does; every message becomes a line
// kept for standard error, written once the whole input is accepted. They
// are few: a message comes only with an entry that writes a notebook row,
// or with the capacity stop, after which the run takes no more entries.
class ReplayFront final : public Front {
public:
    explicit ReplayFront(const Settings& settings) : settings_(settings) {}

    void setEntry(std::size_t entry) { entry_ = entry; }
    void setSettings(const Settings& settings) { settings_ = settings; }
    const std::vector<std::string>& lines() const { return lines_; }

    void message(const std::string& text) override
    {
        lines_.push_back("spin " + std::to_string(entry_) + ": " + text + '\n');
    }
    std::int32_t stopLossLimit(std::int32_t p) const override { return settings_.stopLoss[p]; }
    bool follows(std::int32_t p) const override { return settings_.follow[p]; }

private:
    Settings settings_;
    std::vector<std::string> lines_;
    std::size_t entry_ = 0;
};

} // namespace

int runReplay(const Options& options, const files::ReadFunction& standardInput, std::ostream& out,
              std::ostream& err)
{
    // The notebook goes to standard output without --carnet, or with "-".
    const std::optional<std::string> carnet =
        options.carnet && *options.carnet != "-" ? options.carnet : std::nullopt;
    // The notebook goes to standard output, unless a file is named; the
    // alarms and the capacity message go to standard error.
    files::CommandFiles checked;
    checked.inputs = {options.input};
    if (carnet)
        checked.outputs.push_back({"--carnet", *carnet});
    checked.force = options.force;
    checked.resultsToStandardOutput = !carnet;
    checked.resultsToStandardError = true;
    if (const auto refusal = files::checkCommandFiles(checked)) {
        if (!refusal->message.empty())
            err << refusal->message << '\n';
        return refusal->status;
    }

    files::InputReader input(options.input, standardInput);
    Run run;
    ReplayFront front(options.settings);
    std::size_t entry = 0; // the entries played
    std::uint64_t read = 0;
    const auto refused = files::readJournal(
        input,
        [&](std::span<const std::int32_t> spins) {
            // Once the capacity stop has fired the run takes no more
            // entries: the rest of the input is only checked.
            read += spins.size();
            for (std::size_t i = 0; i < spins.size() && !run.closeRequested(); ++i) {
                front.setEntry(++entry);
                run.SETTEXT(spins[i], front);
            }
        },
        [&](const Settings& settings) { front.setSettings(settings); });
    if (input.failed()) {
        err << kProgram << ": " << input.error() << '\n';
        return kExitFailure;
    }
    if (refused) {
        err << files::refusalText(input.displayName(), *refused) << '\n';
        return kExitUsage;
    }
    for (const std::string& line : front.lines())
        err << line;
    if (run.closeRequested())
        err << kProgram << ": " << Run::capacityStopText(entry, read) << '\n';
    err.flush();

    const auto produce = [&run](const files::Sink& sink) {
        return files::writeCarnetCsv(run.carnet(), sink);
    };
    if (carnet) {
        std::string error;
        const files::WriteStatus status =
            files::writeFileAtomically(*carnet, produce, {.force = options.force}, error);
        if (status != files::WriteStatus::Written) {
            err << files::writeFailureText(status, error) << '\n';
            return kExitFailure;
        }
        return err ? kExitOk : kExitFailure; // the alarms were lost
    }
    // The sink fails only when `out` has failed, which its status says.
    produce([&out](std::string_view piece) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return static_cast<bool>(out);
    });
    return files::standardStreamsStatus(out, err);
}

} // namespace quendrilo::replay
