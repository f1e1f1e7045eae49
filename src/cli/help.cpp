#include "cli/help.h"

#include "command/commandstatus.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::cli {

namespace {

using files::kProgram;

// What the help says of a command besides its options.
struct CommandText {
    std::string_view name;    // the command; empty for the program itself
    std::string_view summary; // its line in the program's list of commands
    std::string_view alias;   // another usage line, or nothing
    std::string_view intro;   // what it does, before its options
    std::string_view notes;   // after its options
};

// The notes shared by backtest and simulate. wordsOf splits only at spaces, so the whole text is
// one wrapped paragraph, and a quoted phrase such as 'quendrilo summary' is kept on one line.
constexpr std::string_view kRecords =
    "Each record of OUT (CSV, header first) gives the session's source (the file name as given, "
    "or seed:S), its number, the position of its first entry, the entries played and the notebook "
    "rows; for each pair and for the total of the followed pairs the balance after the last entry "
    "played (_final) and the lowest after any entry (_low, 0 if never below), as the engine holds "
    "them, with what a zero took (the notebook shows a zero's loss on no row); for each pair the "
    "highest net stake (_max_stake) and the entry of its first stop-loss message (_alarm, empty if "
    "none, one past the last entry played if it would have come next); then the units staked per "
    "pair and in total (_staked: at every entry played, the stake of the pair's open net bet; a "
    "bet that a zero took stays open, and the entry that settles it counts it again), "
    "total_max_stake, the entry after which a rule ended the session (ended, empty if none), the "
    "rule (end_reason: saturated, target, bankroll, table_max or alarm; saturated when a followed "
    "pair's balance or stake reached the 32-bit bounds, whatever the options), "
    "bankroll_needed, the smallest B with which --bankroll B would not have ended the session (a "
    "session at its target needs only what carried it there); then per pair and for the total the "
    "sum over the entries played of 37^2 V, V the variance of the entry's result on a fair wheel "
    "given the bets open before it (_var37, a whole number: 37 sum_k x(k)^2 - S^2, x(k) the result "
    "if number k comes, S the units staked), the run's follow and stop_loss, as the options write "
    "them, and run, the run hash: 16 hexadecimal digits that tell which run the record belongs to, "
    "the same for a run and for any split of it into shards, on any system (empty when an input "
    "is read only once: standard input, a pipe). When several rules hold after the same entry, the "
    "first of saturated, target, bankroll, table_max and alarm names the end: a player at the "
    "target leaves, and places no next bet. A stop-loss, for the share that met one and for "
    "--quit-on-alarm, is the design's alarm: the pair's balance as the notebook recorded it with "
    "its last net bet at or below its limit, so what a zero took counts from the next number. "
    "Standard output gets a summary: for the total and each followed pair the mean, median, 5th "
    "and 95th percentile of the final balance, the share of sessions ending above zero and of "
    "those that met a stop-loss (an alarm that would come after the last entry counts), the "
    "lowest low and the highest stake; the units staked, the result, the result per unit staked "
    "R and its 95% interval R +- 1.96 sqrt(sum V) / sum(staked), sum V over every entry of every "
    "session, and z = 37 M / sqrt(sum 37^2 V), 37 M = 37 sum(result) + sum(staked): inside where "
    "|z| <= 1.96 (decided on those whole numbers), beside the -2.70% a fair wheel takes; the "
    "share of sessions each rule ended, the mean entries played, the share ruined within 100 and "
    "1000 entries and in all, and the 50th, 95th and 99th percentiles of the bankroll needed, each "
    "one session's figure, the smallest that at least that share needed no more than ('at least' "
    "where they fall among the sessions the bankroll ended). Saturated sessions are counted apart "
    "and left out of every figure. "
    "--per-entry OUT (CSV, header first) has entry,playing,p05,median,p95: per entry of a "
    "session, the sessions that played it and the percentiles of the total balance after it, a "
    "session that ended before it keeping its last balance; the percentiles are read from the "
    "balances counted in bins (exact from -64 to 63, beyond within a bin's width, at most 1/32 "
    "of its values), in memory fixed by the entries of a session, whatever the sessions and the "
    "jobs. With --compare flat the records end with the flat player's total over the followed "
    "pairs, as the method's columns of the same names: flat_total_final, flat_total_low, "
    "flat_total_staked, flat_total_var37, flat_ended, flat_end_reason (saturated, target or "
    "bankroll) and flat_bankroll_needed; the summary has a line flat under the total's in each "
    "table, its figures over the sessions the bounds did not end before it, and --per-entry "
    "has flat_p05,flat_median,flat_p95 after the method's columns. --state OUT has the summary's "
    "state: every sum, count and extreme the summary prints, the distributions behind its "
    "percentiles as counts in the same bins, the run hash, and the part of the run played (its "
    "shard I/N and sessions): a text of some kilobytes, under 1 MB whatever the sessions. "
    "'quendrilo summary' prints the summary again from the records, or from the states of a "
    "run's shards without their records.";

// The notes of the summary command, wrapped as one paragraph like kRecords.
constexpr std::string_view kSummaryNotes =
    "Each FILE holds records or a summary state (told by its first bytes), all of them the one or "
    "the other. The pairs followed and the stop-loss limits come from the files (the records' "
    "columns follow and stop_loss): --follow and --stop-loss, when given, must say the same, and "
    "records of runs with other settings, or whose totals are not the sums of their pairs, are "
    "refused. The records of several files, or of files put one after the other with their "
    "headers, add up as one run's: the shards of a run (backtest or simulate --shard I/N, or "
    "simulate --first-session K with the same --seed) give the summary of the one run they cut. "
    "States add up exactly: the summary of a run's shards is the run's, but that a percentile "
    "read from a bin of more than one value is within the bin's width (a bankroll needed, the "
    "bin's greatest value), and a last line says so. Files of different runs (run hash), a "
    "session given twice, or a shard or sessions that two states hold, are refused. When a shard "
    "is missing (states know I and N) the summary of the others is printed, standard error says "
    "which are missing as Slurm's --array takes them (--array=3,8-9), and the exit status is 3; "
    "records know no N, so the sessions missing between 1 and the highest of each source are "
    "said the same way, by their numbers. Records of an earlier version, which lack the columns "
    "the summary needs (the variances of the entries among them), are refused, and so are "
    "records or states with the flat player's figures (--compare flat) put together with others "
    "without them.";

// The entry with the empty name is the program's. textOf looks the others up by command name, so a
// command missing here gets kNone's empty texts. The order of the commands in the help comes from
// CLI11, not from this array.
constexpr std::array<CommandText, 5> kTexts{{
    {"", "", "",
     "With no command, opens the window; Qt's standard options (-platform NAME, -style NAME, "
     "-reverse, ...) go to it.",
     "A spin file holds whole numbers 0 to 36 separated by blanks, commas or line ends; '#' "
     "starts a comment to the end of its line; a byte-order mark at its start is skipped. Alarms "
     "and the capacity message of a replay are written to standard error as 'spin N: TEXT', once "
     "the whole of FILE is read and accepted. '--' ends the options: an argument after it is a "
     "file name, even one that starts with '-'. Every CSV file (the notebook, the records) has "
     "CRLF line ends, as RFC 4180 has them. An output is checked before anything is read: one "
     "that is also an input is refused, and so is an existing file that is not a CSV file of "
     "this program, unless --force; its folder must be writable, for it is replaced through a "
     "new file beside it."},
    {"replay",
     "play every spin of FILE (- for standard input) with no window, then write the notebook as "
     "CSV",
     "quendrilo --replay FILE [the same options]",
     "Plays every spin of FILE (- for standard input) through the same pipeline as the window, "
     "with no window and no display, then writes the notebook as CSV.",
     "FILE holds whole numbers 0 to 36 separated by blanks, commas or line ends; '#' starts a "
     "comment to the end of its line. Anything else refuses FILE before a spin is played. A "
     "settings line, as a journal of the window has it ('# settings: --follow=nr,eo "
     "--stop-loss=nr=0,pm=2,eo=0' from the line's first byte), replaces the pairs followed and "
     "the limits for the entries after it, those given here included, which hold from the "
     "start; one that does not read refuses FILE. Alarms and the capacity message go to "
     "standard error as 'spin N: TEXT'; after the capacity stop, one more line says at which "
     "entry it came and how many of the entries read were not played. The notebook is CSV with "
     "CRLF line ends (RFC 4180), as the records of a backtest are. OUT is checked before "
     "anything is read: FILE itself is refused, and so is an existing file that is not a CSV "
     "file of this program, unless --force; its folder must be writable."},
    {"backtest", "cut permanences into sessions, play each through a fresh run, and sum them up",
     "",
     "Cuts each FILE (- for standard input) into consecutive sessions of N entries and plays each "
     "through a fresh run.",
     kRecords},
    {"simulate", "the same over sessions of random entries", "",
     "Plays M sessions of N entries drawn uniformly from 0 to 36, each through a fresh run.",
     kRecords},
    {"summary", "print the summary of the records or the states a backtest or a simulation wrote",
     "",
     "Reads the records that backtest --csv or simulate --csv wrote, or the summary states that "
     "--state wrote (- for standard input), and prints the summary the run printed, with the "
     "run's --unit.",
     kSummaryNotes},
}};

const CommandText& textOf(const CLI::App& app)
{
    // The root app has no parent and maps to "", whatever its own name.
    const std::string_view name = app.get_parent() ? std::string_view(app.get_name()) : "";
    const auto* text = std::find_if(kTexts.begin(), kTexts.end(),
                                    [name](const CommandText& t) { return t.name == name; });
    // Every view is empty, so appendParagraph writes nothing for it and its summary wraps to a
    // bare line end.
    static constexpr CommandText kNone{};
    return text == kTexts.end() ? kNone : *text;
}

constexpr std::size_t kWidth = 79;        // the longest line
constexpr std::size_t kUsageIndent = 7;   // "Usage: "
constexpr std::size_t kOptionColumn = 20; // where an option's description starts

// Appends `words` (the items of a line, each kept whole), broken into
// lines of at most kWidth columns: the first goes on from `column`, the
// others start at `indent`. Ends with a line end.
void appendWrapped(std::string& out, const std::vector<std::string>& words, std::size_t column,
                   std::size_t indent)
{
    bool first = true;
    for (const std::string& word : words) {
        // Words are kept whole: with column at 75, a word of 5 columns needs 75 + 1 + 5 = 81 > 79
        // columns, so it starts a new line at indent. The first word is never moved, even past
        // kWidth.
        if (!first && column + 1 + word.size() > kWidth) {
            // A word longer than the room left still goes whole onto its own line.
            out += '\n' + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    out += '\n';
}

// The words of `text`, a quoted phrase ('spin N: TEXT') as one.
std::vector<std::string> wordsOf(std::string_view text)
{
    std::vector<std::string> words;
    bool quoted = false;
    for (std::size_t at = 0; at < text.size();) {
        // text.find returns npos for the last word; std::min clamps that to the text's end.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        // Inside a quote, each following word joins the open one after a space, until one contains
        // the closing quote. "'spin", "N:" and "TEXT'" become the single word "'spin N: TEXT'".
        if (quoted) {
            words.back() += " " + std::string(word);
            quoted = word.find('\'') == std::string_view::npos;
        } else if (!word.empty()) {
            words.emplace_back(word);
            // A word that both opens and closes its quote, such as 'x', opens nothing.
            quoted = word.front() == '\'' && word.find('\'', 1) == std::string_view::npos;
        }
        // At the last word, end is text.size(), so at passes the end and the loop stops.
        at = end + 1;
    }
    return words;
}

void appendParagraph(std::string& out, std::string_view text)
{
    if (text.empty())
        return;
    // A blank line comes before each paragraph.
    out += '\n';
    appendWrapped(out, wordsOf(text), 0, 0);
}

std::string exitStatusText(bool program)
{
    std::string text = "Exit status: " + std::to_string(files::kExitOk) + " done, " +
                       std::to_string(files::kExitFailure) +
                       " a file could not be read or written, or memory ran out, " +
                       std::to_string(files::kExitUsage) +
                       " bad options, a refused input or a refused output, " +
                       std::to_string(files::kExitIncomplete) +
                       " a summary of a run some of whose shards or sessions are missing (said "
                       "on standard error).";
    // Only the program's help carries the note on how messages quote names and tokens.
    if (program)
        text += " Messages show names and tokens in UTF-8 as they are, in single quotes, or, "
                "when a terminal would not show them as themselves (control bytes, bytes that "
                "are not UTF-8, invisible characters), quoted as bash's $'...' with \\xNN.";
    return text;
}

bool isHelp(const CLI::App& app, const CLI::Option* option)
{
    // For an app without a help flag, get_help_ptr is null and no option matches.
    return option == app.get_help_ptr();
}

// "--session N", or "--force".
std::string optionWithType(const CLI::Option& option)
{
    const std::string type = option.get_type_name();
    // A flag, which expects no item, or an option with no type name shows its name alone.
    return option.get_items_expected_max() == 0 || type.empty() ? option.get_name()
                                                                : option.get_name() + " " + type;
}

// A command's usage line after "Usage: ": the command, its one-value
// arguments, its options (those that go with another inside its
// brackets), then its list arguments.
void appendUsage(std::string& out, const CLI::App& command)
{
    const std::string lead = std::string(kProgram) + " " + command.get_name();
    std::vector<std::string> words{lead};
    const auto options = command.get_options();
    // One-value positionals come right after the command, such as replay's FILE.
    for (const CLI::Option* o : options)
        if (o->get_positional() && o->get_items_expected_max() == 1)
            words.push_back(o->get_name(true));
    for (const CLI::Option* o : options) {
        // Skipped here: positionals, the help flag, and options whose group names an option of
        // this command, which appear inside that option's brackets instead.
        if (!o->nonpositional() || isHelp(command, o) ||
            command.get_option_no_throw(o->get_group()) != nullptr)
            continue;
        std::string item = optionWithType(*o);
        // The options grouped under o follow it inside its item, giving "--csv OUT [--force]".
        for (const CLI::Option* with : options)
            if (with->get_group() == o->get_name())
                item += " [" + optionWithType(*with) + "]";
        // A required option stands bare; any other is bracketed: "[--csv OUT [--force]]".
        words.push_back(o->get_required() ? item : "[" + item + "]");
    }
    // List positionals close the line with "...", such as "FILE...".
    for (const CLI::Option* o : options)
        if (o->get_positional() && o->get_items_expected_max() > 1)
            words.push_back(o->get_name(true) + "...");
    // Continuation lines start under the first word after the program and command names.
    appendWrapped(out, words, kUsageIndent, kUsageIndent + lead.size() + 1);
}

void appendOption(std::string& out, const CLI::Option& option)
{
    // The name and type fill the left column. "  --session N" is 13 columns, so 7 spaces pad it to
    // column 20.
    const std::string left = "  " + optionWithType(option);
    out += left;
    std::size_t column = left.size();
    // At least two spaces must separate the name from the description. "  --first-session K" is 19
    // columns, and 19 + 2 > 20, so its description starts on the next line at column 20.
    if (column + 2 > kOptionColumn) {
        out += '\n';
        column = 0;
    }
    out += std::string(kOptionColumn - column, ' ');
    appendWrapped(out, wordsOf(option.get_description()), kOptionColumn, kOptionColumn);
}

// The options of a command, in the order declared, the help flag last.
void appendOptions(std::string& out, const CLI::App& app)
{
    out += '\n';
    for (const CLI::Option* o : app.get_options())
        if (o->nonpositional() && !isHelp(app, o))
            appendOption(out, *o);
    // The help flag is written after the loop, which skipped it, so it comes last.
    if (app.get_help_ptr() != nullptr)
        appendOption(out, *app.get_help_ptr());
}

std::string commandHelp(const CLI::App& command)
{
    const CommandText& text = textOf(command);
    // The order: usage, alias, intro, options, notes, exit statuses.
    std::string out = "Usage: ";
    appendUsage(out, command);
    if (!text.alias.empty())
        out += std::string(kUsageIndent, ' ') + std::string(text.alias) + '\n';
    appendParagraph(out, text.intro);
    appendOptions(out, command);
    appendParagraph(out, text.notes);
    appendParagraph(out, exitStatusText(false));
    return out;
}

std::string programHelp(const CLI::App& program)
{
    const CommandText& text = textOf(program);
    const std::string indent(kUsageIndent, ' ');
    // The root's own usage line comes first; each command's usage follows, indented to line up
    // under it.
    std::string out = "Usage: " + std::string(kProgram) + " [QT-OPTIONS]\n";
    // A predicate that accepts all gives every subcommand, in the order CLI11 holds them.
    const auto commands = program.get_subcommands([](const CLI::App*) { return true; });
    for (const CLI::App* command : commands) {
        out += indent;
        appendUsage(out, *command);
    }
    out += indent + kProgram + " --help | --version\n";
    appendParagraph(out, text.intro);

    out += "\nCommands (each has --help):\n";
    // The summaries start in one column for all commands: with a widest name of 8, at 2 + 8 + 2 =
    // 12, and "  replay" (8 columns) gets 4 spaces.
    std::size_t widest = 0;
    for (const CLI::App* command : commands)
        widest = std::max(widest, command->get_name().size());
    for (const CLI::App* command : commands) {
        const std::string left = "  " + command->get_name();
        out += left + std::string(2 + widest + 2 - left.size(), ' ');
        appendWrapped(out, wordsOf(textOf(*command).summary), 2 + widest + 2, 2 + widest + 2);
    }

    // The root app's own options come after the command list.
    appendOptions(out, program);
    appendParagraph(out, text.notes);
    // Unlike a command's help, the program's carries the quoting note.
    appendParagraph(out, exitStatusText(true));
    return out;
}

class Formatter final : public CLI::FormatterBase {
public:
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override
    {
        // Any app with a parent is a command and gets commandHelp; the root gets programHelp.
        // CLI11's name and mode arguments are not used.
        return app->get_parent() ? commandHelp(*app) : programHelp(*app);
    }
};

} // namespace

std::shared_ptr<CLI::FormatterBase> helpFormatter()
{
    // The formatter holds no state, so a new one per call gives the same help.
    return std::make_shared<Formatter>();
}

} // namespace quendrilo::cli
