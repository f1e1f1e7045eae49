/*
 * Builds a run's canonical text in the line order that runhash.h sets out, and hashes it into the
 * run hash. head() writes the text's version and the command. Each runText() overload then adds
 * its own lines, and appendPlay() adds the settings both commands share. A backtest then adds one
 * line per input file. Any change to a line's spelling or place changes every run hash.
 */
#include "backtest/runhash.h"

#include "backtest/records.h"
#include "input/contenthash.h"
#include "intake/pairs.h"

namespace quendrilo::backtest {

namespace {

// One "key value" line, LF-ended; the key may itself hold a blank, as "quendrilo run" does.
void line(std::string& text, std::string_view key, const std::string& value)
{
    text.append(key).append(" ").append(value).append("\n");
}

// An unset rule is written "none", never 0, so no rule and a rule of 0 give different hashes.
std::string ruleText(const std::optional<std::int64_t>& rule)
{
    return rule ? std::to_string(*rule) : "none";
}

// The lines both commands share, after the command's own.
void appendPlay(std::string& text, std::int32_t entries, const Common& common)
{
    line(text, "entries", std::to_string(entries));
    std::string follow, stopLoss;
    for (int p = 1; p <= kPairCount; ++p) {
        const std::string key(pairFacts(p).key);
        // follow names only the followed pairs, comma-joined in pair order; stop-loss names every
        // pair with its limit, 0 included, so a limit on an unfollowed pair still changes the
        // hash.
        if (common.settings.follow[p])
            follow += (follow.empty() ? "" : ",") + key;
        stopLoss += (p == 1 ? "" : ",") + key + "=" + std::to_string(common.settings.stopLoss[p]);
    }
    line(text, "follow", follow.empty() ? "none" : follow);
    line(text, "stop-loss", stopLoss);
    line(text, "bankroll", ruleText(common.rules.bankroll));
    line(text, "table-max", ruleText(common.rules.tableMax));
    line(text, "target", ruleText(common.rules.target));
    line(text, "quit-on-alarm", common.rules.quitOnAlarm ? "yes" : "no");
    if (common.compare == Compare::Flat)
        line(text, "compare", "flat");
    line(text, "records", std::to_string(kRecordsVersion));
}

std::string head(std::string_view command)
{
    std::string text;
    line(text, "quendrilo run", std::to_string(kRunTextVersion));
    line(text, "command", std::string(command));
    return text;
}

} // namespace

std::string runText(const SimulateOptions& options, std::uint64_t seed)
{
    std::string text = head("simulate");
    // A run cut by its first session has no fixed count, so "open" stands in the line instead.
    line(text, "sessions", options.firstSession ? "open" : std::to_string(options.sessions));
    line(text, "seed", std::to_string(seed));
    appendPlay(text, options.spins, options.common);
    return text;
}

std::string runText(const BacktestOptions& options, const std::vector<InputBytes>& files)
{
    std::string text = head("backtest");
    appendPlay(text, options.session, options.common);
    // Files go in the order given, each as its length and content hash; its name never enters the
    // text.
    for (const InputBytes& file : files)
        line(text, "file", std::to_string(file.size) + " " + files::hashText(file.hash));
    return text;
}

std::string runHash(std::string_view runText)
{
    return files::hashText(files::contentHash(runText));
}

} // namespace quendrilo::backtest
