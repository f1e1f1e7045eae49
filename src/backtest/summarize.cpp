// `quendrilo summary`: the summary of a run again, from the records its
// parts wrote or from their summary states, each part once, and what is
// missing said on standard error.
#include "backtest/commands.h"
#include "backtest/parts.h"
#include "backtest/records.h"
#include "backtest/statefile.h"
#include "command/commandfiles.h"
#include "command/commandstatus.h"
#include "input/csvreader.h"
#include "input/quote.h"
#include "journal/settingslists.h"

#include <optional>
#include <ostream>
#include <string>

namespace quendrilo::backtest {

using files::kExitFailure;
using files::kExitUsage;
using files::kProgram;

namespace {

// Why a summary is not made: the message and the exit status.
struct Refusal {
    std::string message;
    // Usage unless set otherwise: only a failed read of an input gives kExitFailure here.
    int status = kExitUsage;
};

// What the options of `quendrilo summary` say that the inputs (`what`:
// "records", or "state") do not: the message, or nothing.
std::string contradiction(const SummaryOptions& options, const Settings& settings,
                          const std::string& file, const std::string& what)
{
    // The settings as text, used only to quote the recorded side in the message.
    const RunColumns written(settings);
    auto said = [&](const char* option, const std::string& given, const char* column,
                    const std::string& recorded) {
        return std::string(kProgram) + ": " + option + " " + files::quoteToken(given) + ": " +
               files::quoteName(file) + " holds the " + what + " of a run with " + column + " " +
               files::quoteToken(recorded) + " (the summary takes them from the " + what + ")";
    };
    // Only options actually given are checked; an option left out takes whatever the inputs hold.
    if (options.follow && *options.follow != settings.follow)
        return said("--follow", files::followText(*options.follow), "follow", written.follow);
    if (options.stopLoss && *options.stopLoss != settings.stopLoss) {
        // A Settings holding only the given stop-loss turns it into text the same way the recorded
        // one is, so both sides of the message match in form.
        Settings given;
        given.stopLoss = *options.stopLoss;
        return said("--stop-loss", RunColumns(given).stopLoss, "stop_loss", written.stopLoss);
    }
    return {};
}

// The summary of records, as they come: each session once, all of one run.
class FromRecords {
public:
    explicit FromRecords(const SummaryOptions& options) : options_(options) {}

    // The records of `input`, whose first piece is `first`.
    std::optional<Refusal> add(files::InputReader& input, std::string_view first)
    {
        SessionResult result;
        RecordOrigin origin;
        // Local to each input, so every file's first row is taken as its header, while reader_
        // carries on across files.
        bool headerRead = false;
        std::string refused; // the options against the records
        files::CsvReader csv([&](const std::vector<std::string>& fields,
                                 std::uint64_t) -> std::string {
            if (!headerRead) {
                headerRead = true;
                return reader_.header(fields);
            }
            // A repeat of the current header, as when two files were put one after the other, is
            // skipped.
            if (reader_.isHeader(fields))
                return {};
            // Files put one after the other, their headers not the same.
            if (RecordReader::startsAsHeader(fields))
                return reader_.header(fields);
            if (std::string wrong = reader_.record(fields, result, origin); !wrong.empty())
                return wrong;
            // The first record of all inputs fixes the summary: the settings from the header,
            // Compare::Flat if that record has flat figures, and the run that every later record
            // must share.
            if (!summary_) {
                refused =
                    contradiction(options_, *reader_.settings(), input.displayName(), "records");
                // Returning it stops the reader; refused is kept apart so that this message
                // reaches the user without the file-and-position prefix that fault gets.
                if (!refused.empty())
                    return refused;
                summary_.emplace(*reader_.settings(), options_.unit,
                                 result.flat ? Compare::Flat : Compare::None);
                run_ = origin.run;
            } else if (origin.run != run_) {
                return "run " + files::quoteToken(origin.run) + " where the records before have " +
                       files::quoteToken(run_) + ": the records of another run";
            }
            // A false result means this session of this source was already counted.
            if (!sessions_.add(origin.source, origin.session))
                return "session " + std::to_string(origin.session) + " of " +
                       files::quoteName(origin.source) +
                       " came before: the records of a session given twice";
            summary_->add(result, origin.drawn ? Spins::Drawn : Spins::Recorded);
            return {};
        });
        std::string fault;
        // Pieces are fed until the first fault or until input.next gives an empty piece, which
        // ends the input.
        for (std::string_view piece = first; fault.empty() && !piece.empty(); piece = input.next())
            if (!csv.feed(piece))
                fault = input.displayName() + ":" + csv.error();
        // A failed read outranks any parse fault and gives kExitFailure.
        if (input.failed())
            return Refusal{std::string(kProgram) + ": " + input.error(), kExitFailure};
        // finish is only called when no fault came before; it handles whatever the last piece left
        // unfinished.
        if (fault.empty() && !csv.finish())
            fault = input.displayName() + ":" + csv.error();
        if (!refused.empty())
            return Refusal{refused};
        if (!fault.empty())
            return Refusal{fault};
        return std::nullopt;
    }

    // With no records at all, the summary is that of default settings with no sessions.
    std::string text() const { return summary_ ? summary_->text() : Summary(Settings{}).text(); }
    std::string missing() const { return sessions_.missing(); }

private:
    const SummaryOptions& options_;
    RecordReader reader_;
    std::optional<Summary> summary_;
    std::string run_;
    RecordedSessions sessions_;
};

// The summary of state files: each part of one run once, their states
// added up.
class FromStates {
public:
    explicit FromStates(const SummaryOptions& options) : options_(options) {}

    std::optional<Refusal> add(files::InputReader& input, std::string_view first)
    {
        const std::string name = input.displayName();
        std::string text;
        // The whole file is collected before parsing; the size check after each piece refuses an
        // oversized file without reading the rest.
        for (std::string_view piece = first; !piece.empty(); piece = input.next()) {
            text += piece;
            if (text.size() > kMaxStateBytes)
                return Refusal{name + ": more than the " + std::to_string(kMaxStateBytes) +
                               " bytes a summary state holds: not one this program wrote"};
        }
        if (input.failed())
            return Refusal{std::string(kProgram) + ": " + input.error(), kExitFailure};
        StateFile state;
        if (std::string wrong = readState(text, state); !wrong.empty())
            return Refusal{name + ": " + wrong};
        // A reference into state, which is valid up to the move on the first state, where it is no
        // longer used.
        const Settings& settings = state.summary.settings;
        if (std::string refused = contradiction(options_, settings, name, "state");
            !refused.empty())
            return Refusal{refused};
        // Done before summing, so a refused part adds nothing to summed_.
        if (std::string wrong = parts_.add(state.part, name); !wrong.empty())
            return Refusal{std::string(kProgram) + ": " + wrong};
        // The first state becomes the sum as it is; later ones must match its settings and whether
        // it has flat figures before they are added.
        if (!summed_) {
            summed_ = std::move(state.summary);
            return std::nullopt;
        }
        if (settings.follow != summed_->settings.follow ||
            settings.stopLoss != summed_->settings.stopLoss)
            return Refusal{name + ": the state of a run with other settings than the states "
                                  "before (follow and stop-loss): not one this program wrote"};
        if (state.summary.flat.has_value() != summed_->flat.has_value())
            return Refusal{name +
                           (state.summary.flat
                                ? ": the flat player's figures (--compare flat), where the "
                                  "states before have none"
                                : ": no figures of the flat player, where the states before "
                                  "have them (--compare flat)") +
                           ": the states of two runs, one with --compare flat and one without"};
        // A false result means a count would overflow.
        if (!summed_->add(state.summary))
            return Refusal{name + ": the states add up past what a summary counts"};
        return std::nullopt;
    }

    std::string text() const
    {
        return summed_ ? Summary(*summed_, options_.unit).text() : Summary(Settings{}).text();
    }
    std::string missing() const { return parts_.missing(); }

private:
    const SummaryOptions& options_;
    RunParts parts_;
    std::optional<SummaryState> summed_;
};

} // namespace

int runSummary(const SummaryOptions& options, const files::ReadFunction& standardInput,
               std::ostream& out, std::ostream& err)
{
    // A file given twice would count its sessions twice.
    files::CommandFiles checked;
    checked.inputs = options.files;
    checked.resultsToStandardOutput = true;
    // The message may be empty; the status is returned either way.
    if (const auto refusal = files::checkCommandFiles(checked)) {
        if (!refusal->message.empty())
            err << refusal->message << '\n';
        return refusal->status;
    }
    // Records or states, told by their first bytes: the one or the other.
    FromRecords records(options);
    FromStates states(options);
    std::optional<std::string> recordsFile, stateFile;
    for (const std::string& name : options.files) {
        files::InputReader input(name, standardInput);
        // Only the first piece is read here, to tell the file's kind.
        const std::string_view first = input.next();
        if (input.failed()) {
            err << kProgram << ": " << input.error() << '\n';
            return kExitFailure;
        }
        if (first.empty()) {
            err << input.displayName()
                << ": empty: not the records of a backtest or a simulation\n";
            return kExitUsage;
        }
        // A first piece that is only the start of kStateStart still counts as a state, so
        // readState gets to say what is wrong with it.
        const bool state = isStateStart(first) || files::kStateStart.starts_with(first);
        std::optional<std::string>& kind = state ? stateFile : recordsFile;
        // Each kind remembers its first file, for the message if kinds are mixed.
        if (!kind)
            kind = name;
        // The mix is refused as soon as the second kind appears, before that file is read further.
        if (recordsFile && stateFile) {
            err << kProgram << ": " << files::quoteName(*stateFile) << " is a summary state and "
                << files::quoteName(*recordsFile)
                << " records: a summary is of the one or the other\n";
            return kExitUsage;
        }
        // The first refusal ends the command; nothing has been written to out by then.
        const auto refusal = state ? states.add(input, first) : records.add(input, first);
        if (refusal) {
            err << refusal->message << '\n';
            return refusal->status;
        }
    }
    out << "Summary of " << files::quoteNames(options.files) << '\n'
        << (stateFile ? states.text() : records.text());
    // A failed write to standard output ends here, before anything missing is reported.
    if (const int status = files::standardOutputStatus(out, err); status != files::kExitOk)
        return status;
    // Missing sessions or parts do not hold back the summary, which is already written; they give
    // kExitIncomplete.
    const std::string missing = stateFile ? states.missing() : records.missing();
    if (missing.empty())
        return files::kExitOk;
    err << kProgram << ": " << missing << '\n';
    return files::kExitIncomplete;
}

} // namespace quendrilo::backtest
