// The command line as CLI11 reads it: each command's options, declared once
// with their description and their checks, and what was read turned into a
// CommandLine.
#include "cli/checks.h"
#include "cli/commandline.h"
#include "cli/help.h"
#include "cli/windowoptions.h"
#include "command/commandstatus.h"
#include "input/quote.h"
#include "journal/settingslists.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace quendrilo::cli {

using files::kProgram;

namespace {

constexpr Range kSessionEntries{1, backtest::kMaxSession}; // --session, --spins
constexpr Range kJobs{1, 1024};
constexpr Range kSessions{1, backtest::kMaxSessions}; // --sessions, --first-session
constexpr Range kSeed{0, UINT64_MAX};
constexpr Range kUnits{1, backtest::kMaxUnits};       // --bankroll, --target
constexpr Range kTableMax{1, backtest::kMaxTableMax}; // a net stake is 32-bit

// "I/N", I taken from the environment for "auto".
std::string shardOf(std::string_view text, backtest::Shard& shard)
{
    return backtest::parseShard(
        text, [](const char* name) -> const char* { return std::getenv(name); }, shard);
}

// The type CLI11 converts a value to, for a variable of type T.
template <typename T> struct ValueOf {
    using type = T;
};
template <typename T> struct ValueOf<std::optional<T>> {
    using type = T;
};

// One command's options, each declared on its CLI11 app with its
// description and its checks, and the faults their values showed.
class Command {
public:
    explicit Command(CLI::App& app) : app_(app)
    {
        app_.formatter(helpFormatter());
        app_.set_help_flag("-h,--help", "show this help and exit");
        // The same options on every system: "/x" is a file's name, which
        // CLI11 would take on Windows for the option "x".
        app_.allow_windows_style_options(false);
    }

    CLI::App& app() { return app_; }
    const CLI::App& app() const { return app_; }
    const std::optional<std::string>& fault() const { return faults_.first(); }

    // An option (or, named in capitals, an argument) whose value goes to
    // `variable`, which may be optional: set only when given.
    template <typename T>
    CLI::Option* value(const std::string& name, T& variable, const std::string& description = {})
    {
        using Value = typename ValueOf<T>::type;
        return app_.add_option_function<Value>(
            name, [&variable](const Value& v) { variable = v; }, description);
    }

    // The file to read, or the files, never an empty name.
    template <typename T>
    CLI::Option* input(const std::string& name, T& variable, const std::string& description = {})
    {
        return value(name, variable, description)
            ->type_name("FILE")
            ->transform(faults_.check([](std::string& file) -> std::string {
                if (file.empty())
                    return "the spin file is needed, or - for standard input";
                return {};
            }));
    }

    template <typename T>
    CLI::Option* number(const std::string& name, const char* type, T& variable, Range range,
                        const std::string& description)
    {
        return value(name, variable, description)
            ->type_name(type)
            ->transform(faults_.wholeNumber(name, range));
    }

    // The file to write, never an empty name (as --csv="$OUT" gives when
    // OUT is not set): a file is named, or - for standard output.
    CLI::Option* output(const std::string& name, std::optional<std::string>& variable,
                        const std::string& description)
    {
        return value(name, variable, description)
            ->type_name("OUT")
            ->transform(faults_.check([name](std::string& file) -> std::string {
                if (file.empty())
                    return name + ": the file name is empty; - is standard output";
                return {};
            }));
    }

    // --force, which goes with the outputs, any of them.
    void force(bool& variable, std::vector<const CLI::Option*> outputs)
    {
        const std::string name = "--force";
        app_.add_flag(name, variable,
                      "replace OUT even when it is read-only, or not a CSV file of this program")
            ->group(outputs.front()->get_name())
            ->check(faults_.goesWith(name, std::move(outputs)));
    }

    // `option`, given without `with`, is a fault.
    CLI::Option* goesWith(CLI::Option* option, const CLI::Option* with)
    {
        return option->check(faults_.goesWith(option->get_name(), with));
    }

    // What a betting unit is worth in money.
    void unit(std::optional<backtest::MoneyUnit>& variable)
    {
        const std::string name = "--unit";
        app_.add_option_function<std::string>(
                name,
                [&variable](const std::string& text) {
                    variable = backtest::MoneyUnit::parse(text);
                },
                "the money one betting unit is worth, " + backtest::MoneyUnit::rule() +
                    ": the summary gives its amounts in money too (the records stay in units)")
            ->type_name("AMOUNT")
            ->transform(faults_.check([name](std::string& text) -> std::string {
                if (backtest::MoneyUnit::parse(text))
                    return {};
                std::string fault = name + ": " + files::quoteToken(text) + " is not " +
                                    backtest::MoneyUnit::rule();
                text = "1";
                return fault;
            }));
    }

    // Shard I of N of the sessions of `what`.
    CLI::Option* shard(std::optional<backtest::Shard>& variable, const std::string& what)
    {
        const std::string name = "--shard";
        std::string variables;
        for (const backtest::IndexVariable& v : backtest::kIndexVariables)
            variables += (variables.empty()                         ? ""
                          : &v == &backtest::kIndexVariables.back() ? " and "
                                                                    : ", ") +
                         std::string(v.name) + " (from " + std::to_string(v.first) + ")";
        return app_
            .add_option_function<std::string>(
                name,
                [&variable](const std::string& text) {
                    backtest::Shard shard;
                    shardOf(text, shard);
                    variable = shard;
                },
                "play only shard I of N of " + what + ", sessions floor(I M / N) + 1 to " +
                    "floor((I + 1) M / N) of their M: the same records as those sessions of "
                    "one run, so that the shards' records one after the other are the run's; N "
                    "from 1 to " +
                    std::to_string(backtest::kMaxShards) +
                    ", I from 0 to N - 1, or auto: the first that is set of " + variables)
            ->type_name("I/N")
            ->transform(faults_.list(name, &shardOf));
    }

    // The rules that end a session before its last entry.
    void stopRules(backtest::StopRules& rules)
    {
        number("--bankroll", "B", rules.bankroll, kUnits,
               "end a session as ruined once the followed pairs' total balance is at or below -B, "
               "or their next net stakes are more than B plus the balance; " +
                   kUnits.text() + " betting units");
        number("--table-max", "T", rules.tableMax, kTableMax,
               "end a session once a followed pair's next net stake is above T, the table's "
               "maximum; " +
                   kTableMax.text() + " betting units");
        number("--target", "W", rules.target, kUnits,
               "end a session once the followed pairs' total balance is at or above W, before "
               "any other rule: the player leaves, and places no next bet; " +
                   kUnits.text() + " betting units");
        app_.add_flag("--quit-on-alarm", rules.quitOnAlarm,
                      "end a session where a followed pair's stop-loss message would come at the "
                      "next entry, which is not played: its balance as the notebook recorded it "
                      "with its last net bet at or below its limit (what a zero took counts from "
                      "the next number); goes with --stop-loss");
    }

    // What the method is set beside: --compare flat.
    void compare(backtest::Compare& variable)
    {
        const std::string name = "--compare";
        app_.add_option_function<std::string>(
                name,
                [&variable](const std::string& text) {
                    variable = text == "flat" ? backtest::Compare::Flat : backtest::Compare::None;
                },
                "WITH is flat: beside the method, a flat player stakes one unit per followed pair "
                "at every "
                "entry at which the pair's net bet is open, on the same chance, through the same "
                "spins, under --bankroll and --target on its own balance (not --table-max nor "
                "--quit-on-alarm; saturated ends both), and plays on after the method's end; the "
                "records gain its columns, the summary a line flat in each table and lines of its "
                "own, --per-entry its percentiles")
            ->type_name("WITH")
            ->transform(faults_.check([name](std::string& text) -> std::string {
                if (text == "flat")
                    return {};
                std::string fault = name + ": " + files::quoteToken(text) +
                                    " is not what the method is compared with: flat";
                text = "flat";
                return fault;
            }));
    }

    // A list that `parse` reads into `variable`.
    template <typename List>
    void list(const std::string& name, std::string (*parse)(std::string_view, List&),
              List& variable, const std::string& description)
    {
        app_.add_option_function<std::string>(
                name, [parse, &variable](const std::string& text) { parse(text, variable); },
                description)
            ->type_name("LIST")
            ->transform(faults_.list(name, parse));
    }

    // A list that `parse` reads into `variable`, from `start`, when given.
    template <typename List>
    void optionalList(const std::string& name, std::string (*parse)(std::string_view, List&),
                      std::optional<List>& variable, const List& start,
                      const std::string& description)
    {
        app_.add_option_function<std::string>(
                name,
                [parse, &variable, start](const std::string& text) {
                    variable = start;
                    parse(text, *variable);
                },
                description)
            ->type_name("LIST")
            ->transform(faults_.list(name, parse));
    }

    // The pairs followed and their stop-loss limits; `alarms` says which
    // pairs raise theirs.
    void settings(Settings& settings, const std::string& alarms)
    {
        const Settings defaults;
        list("--follow", &files::parseFollow, settings.follow,
             "pairs followed: a comma-separated subset of nr (black/red), pm (high/low), eo "
             "(even/odd), each at most once (default " +
                 files::followText(defaults.follow) + "; '' for none)");
        list("--stop-loss", &files::parseStopLoss, settings.stopLoss,
             "stop-loss limits, such as nr=10,eo=5, each 0 to " +
                 std::to_string(files::kMaxStopLoss) +
                 " (default 0: no alarm), each pair at most once; " + alarms);
    }

    // The pairs followed and their limits as the records of a run say them
    // (`quendrilo summary`): given, they must be the records'.
    void recordedSettings(std::optional<PerPair<bool>>& follow,
                          std::optional<PerPair<std::int32_t>>& stopLoss)
    {
        const std::string fromRecords =
            " as the records say (their columns follow and stop_loss); given, it must say the "
            "same";
        optionalList<PerPair<bool>>("--follow", &files::parseFollow, follow, PerPair<bool>{},
                                    "the pairs the run followed, such as nr,eo," + fromRecords);
        optionalList<PerPair<std::int32_t>>(
            "--stop-loss", &files::parseStopLoss, stopLoss, PerPair<std::int32_t>{0, 0, 0},
            "the run's stop-loss limits, such as nr=10,eo=5," + fromRecords);
    }

    // What a replay takes besides its input.
    void replayOptions(replay::Options& o)
    {
        const CLI::Option* carnet =
            output("--carnet", o.carnet,
                   "write the notebook to OUT (replaced whole, or left as it was); standard output "
                   "without it, or with - ; /dev/stdout, /dev/stderr and /dev/fd/N are written as "
                   "they stand (appended to after >>)");
        force(o.force, {carnet});
        settings(o.settings, "the alarm of every pair with a limit is raised, followed or not, as "
                             "in the window");
    }

    // What a backtest and a simulation share.
    void batchOptions(backtest::Common& c)
    {
        number("--jobs", "J", c.jobs, kJobs,
               "worker threads, " + kJobs.text() +
                   " (default: the machine's hardware threads); the output is the same for any J");
        const CLI::Option* csv =
            output("--csv", c.csv,
                   "write one record per session to OUT (CRLF line ends; replaced whole, or "
                   "left as it was); with - to standard output, the summary then going to "
                   "standard error; no progress line is drawn on the terminal OUT is");
        const CLI::Option* perEntry =
            output("--per-entry", c.perEntry,
                   "write to OUT, per entry of a session, the sessions still playing it and the "
                   "5th, 50th and 95th percentiles of the total balance after it (CRLF line "
                   "ends; replaced whole, or left as it was; - as with --csv)");
        const CLI::Option* state = output(
            "--state", c.state,
            "write to OUT the summary's state: every sum, count and extreme of the "
            "summary, its percentiles' distributions in bins, the run hash and the part of "
            "the run played (I/N and its sessions), under 1 MB whatever the sessions, so "
            "that 'quendrilo summary' adds the states of a run's shards up to its summary "
            "(a text with LF line ends; replaced whole, or left as it was; - as with --csv)");
        force(c.force, {csv, perEntry, state});
        settings(c.settings, "only the pairs followed are played, so only they may have one");
        stopRules(c.rules);
        compare(c.compare);
        unit(c.unit);
    }

private:
    CLI::App& app_;
    Faults faults_;
};

// A message as it goes to the terminal: one line, no control byte.
std::string oneLine(std::string_view text)
{
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n')
            out += ' ';
        else if (c < 0x20 || c == 0x7f)
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 0xf];
        else
            out += ch;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// "a, b and c".
std::string listText(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

class Parser {
public:
    Parser()
    {
        replayFile_ = program_.input("--replay", programReplay_.input,
                                     "play FILE as 'quendrilo replay FILE' does, with the "
                                     "options below");
        program_.replayOptions(programReplay_);
        version_ = app_.add_flag("--version")->description("show the version and exit");

        replay_.input("FILE", replayOptions_.input)->required();
        replay_.replayOptions(replayOptions_);

        backtest_.input("FILE", backtestOptions_.files)->required();
        backtest_.number("--session", "N", backtestOptions_.session, kSessionEntries,
                         "entries per session, " + kSessionEntries.text() + " (default " +
                             std::to_string(backtest::BacktestOptions{}.session) +
                             "); the last session of a file may be shorter");
        backtest_.shard(backtestOptions_.shard,
                        "the sessions the files are cut into, counted over all the files in "
                        "their order (read twice: regular files, not -)");
        backtest_.batchOptions(backtestOptions_.common);

        simulate_
            .number("--sessions", "M", simulateOptions_.sessions, kSessions,
                    "how many sessions, " + kSessions.text())
            ->required();
        simulate_
            .number("--spins", "N", simulateOptions_.spins, kSessionEntries,
                    "entries per session, " + kSessionEntries.text())
            ->required();
        const CLI::Option* seed =
            simulate_.number("--seed", "S", simulateOptions_.seed, kSeed,
                             "the seed, " + kSeed.text() +
                                 ": session i draws from a generator seeded from S and i, so the "
                                 "output depends on S only; without it a seed is taken from the "
                                 "clock and printed");
        simulate_.goesWith(
            simulate_.number("--first-session", "K", simulateOptions_.firstSession, kSessions,
                             "play sessions K to K + M - 1, " + kSessions.text() +
                                 " (default 1): the same figures as those sessions of one run "
                                 "with the same seed, so that a run can be cut by hand (such a "
                                 "part does not know its whole: its run hash leaves M out)"),
            seed);
        simulate_.goesWith(simulate_.shard(simulateOptions_.shard, "the sessions (with --seed)"),
                           seed);
        simulate_.batchOptions(simulateOptions_.common);

        summary_.value("FILE", summaryOptions_.files)->required();
        summary_.recordedSettings(summaryOptions_.follow, summaryOptions_.stopLoss);
        summary_.unit(summaryOptions_.unit);

        for (Command* c : all())
            for (CLI::Option* o : c->app().get_options()) {
                // Given twice is checked after parsing, with a message of our own.
                o->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
                if (o->get_items_expected_max() > 0) {
                    // Before any other check (CLI11 runs the checks that
                    // may rewrite a value first, the last added first). An
                    // argument that looks like an option reaches a
                    // positional one only after "--", which makes it a name.
                    if (o->nonpositional())
                        o->transform(kNotAnOption);
                    continue;
                }
                for (const std::string& name : o->get_lnames())
                    if (std::find(flags_.begin(), flags_.end(), "--" + name) == flags_.end())
                        flags_.push_back("--" + name);
            }
    }

    bool isCommand(std::string_view arg) const
    {
        const auto commands = subcommands();
        return std::any_of(commands.begin(), commands.end(),
                           [arg](const Command* c) { return c->app().get_name() == arg; });
    }

    // Whether `arg` is one of the program's own options (not one of Qt's
    // for the window).
    bool isOwnOption(std::string_view arg) const
    {
        for (const CLI::Option* o : app_.get_options()) {
            for (const std::string& name : o->get_lnames())
                if (arg == "--" + name || arg.starts_with("--" + name + "="))
                    return true;
            for (const std::string& name : o->get_snames())
                if (arg == "-" + name)
                    return true;
        }
        return false;
    }

    // The window's command line: Qt's options alone, checked here so that a
    // mistyped command or option is said as such, display or not.
    CommandLine window(const std::vector<std::string>& args) const
    {
        CommandLine cl;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (const QtOption* o = qtOption(arg)) {
                if (o->value && arg.find('=') == std::string::npos)
                    ++i;
                continue;
            }
            if (arg.size() > 1 && arg[0] == '-')
                return fail(cl, "unknown option " + files::quoteToken(arg));
            return fail(cl, (i == 0 ? "unknown command " : "unexpected argument ") +
                                files::quoteToken(arg));
        }
        return cl;
    }

    CommandLine parse(const std::vector<std::string>& args)
    {
        CommandLine cl;
        // The arguments as CLI11 is to read them. Up to "--", which ends
        // the options: a flag takes no value, and "--csv=" is an option with
        // an empty value, which CLI11 would take from the next argument.
        std::vector<std::string> line;
        bool options = true;
        for (const std::string& arg : args) {
            if (options && arg == "--") {
                options = false;
            } else if (options && arg.starts_with("--") && arg.find('=') == arg.size() - 1) {
                const std::string name = arg.substr(0, arg.size() - 1);
                if (std::find(flags_.begin(), flags_.end(), name) != flags_.end())
                    return fail(cl, name + " takes no value");
                line.push_back(name);
                line.emplace_back();
                continue;
            } else if (options) {
                for (const std::string& flag : flags_)
                    if (arg.starts_with(flag + "="))
                        return fail(cl, flag + " takes no value");
            }
            line.push_back(arg);
        }

        std::vector<std::string> reversed(line.rbegin(), line.rend());
        try {
            app_.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            const CLI::App* sub = parsedSubcommand();
            cl.mode = Mode::Help;
            cl.help = (sub ? *sub : app_).help();
            return cl;
        } catch (const CLI::ExtrasError&) {
            return fail(cl, extrasFault(line));
        } catch (const CLI::RequiredError& e) {
            // What is there and should not be comes first: "backtest -x"
            // is an unknown option, not a missing file.
            const std::string extras = extrasFault(line);
            return fail(cl, extras.empty() ? std::string(e.what()) : extras);
        } catch (const CLI::ArgumentMismatch& e) {
            // The one mismatch left: an option with no value after it.
            const std::string what = e.what();
            return fail(cl, what.substr(0, what.find(':')) + " needs a value");
        } catch (const CLI::ParseError& e) {
            return fail(cl, e.what());
        }
        for (const Command* c : all())
            for (const CLI::Option* o : c->app().get_options())
                if (o->nonpositional() && o->count() > 1)
                    return fail(cl, o->get_name() + " is given twice");

        if (replay_.app().parsed()) {
            cl.options = replayOptions_;
            return done(cl, replay_, Mode::Replay);
        }
        if (backtest_.app().parsed()) {
            cl.backtest = backtestOptions_;
            done(cl, backtest_, Mode::Backtest, &backtestOptions_.common.settings,
                 &backtestOptions_.common.rules);
            const auto& files = cl.backtest.files;
            if (cl.mode == Mode::Backtest && cl.backtest.shard &&
                std::find(files.begin(), files.end(), "-") != files.end())
                return fail(cl, "--shard cannot cut standard input (-), which is read only once");
            return cl;
        }
        if (simulate_.app().parsed()) {
            cl.simulate = simulateOptions_;
            done(cl, simulate_, Mode::Simulate, &simulateOptions_.common.settings,
                 &simulateOptions_.common.rules);
            if (cl.mode == Mode::Simulate && cl.simulate.shard && cl.simulate.firstSession)
                return fail(cl, "--shard and --first-session cut a run two ways: give one");
            return cl;
        }
        if (summary_.app().parsed()) {
            cl.summary = summaryOptions_;
            if (summaryOptions_.follow && summaryOptions_.stopLoss && !summary_.fault()) {
                const std::string fault =
                    files::checkLimitsFollowed(*summaryOptions_.follow, *summaryOptions_.stopLoss);
                if (!fault.empty())
                    return fail(cl, "--stop-loss: " + fault);
            }
            return done(cl, summary_, Mode::Summary);
        }
        if (version_->count() > 0) {
            if (args.size() > 1)
                return fail(cl, version_->get_name() + " takes no other argument");
            cl.mode = Mode::Version;
            return cl;
        }
        if (replayFile_->count() == 0) {
            // The options of --replay that take a value go with it; --force,
            // by its own check, goes with --carnet.
            std::vector<std::string> withReplay;
            bool given = false;
            for (const CLI::Option* o : app_.get_options())
                if (o != replayFile_ && o->get_items_expected_max() > 0) {
                    withReplay.push_back(o->get_name());
                    given = given || o->count() > 0;
                }
            if (given || !program_.fault())
                return fail(cl, listText(withReplay) + " go with " + replayFile_->get_name());
        }
        cl.options = programReplay_;
        return done(cl, program_, Mode::Replay);
    }

private:
    std::array<Command*, 5> all()
    {
        return {&program_, &replay_, &backtest_, &simulate_, &summary_};
    }
    std::array<const Command*, 4> subcommands() const
    {
        return {&replay_, &backtest_, &simulate_, &summary_};
    }

    const CLI::App* parsedSubcommand() const
    {
        for (const Command* c : subcommands())
            if (c->app().parsed())
                return &c->app();
        return nullptr;
    }

    // What is wrong with the arguments CLI11 took for none of the options
    // of `line`, the arguments it read: the first of them, an unknown
    // option or an unexpected argument; "" if there is none.
    std::string extrasFault(const std::vector<std::string>& line) const
    {
        // The command's own extras first; after "--" CLI11 may hand them to
        // the program's.
        const CLI::App* sub = parsedSubcommand();
        std::vector<std::string> extras = sub ? sub->remaining() : std::vector<std::string>();
        for (const std::string& extra : app_.remaining())
            extras.push_back(extra);
        std::erase(extras, std::string("--"));
        if (extras.empty())
            return {};
        const std::string& first = extras.front();
        const auto end = std::find(line.begin(), line.end(), "--");
        const bool afterEnd = end != line.end() && std::find(line.begin(), end, first) == end;
        if (first.size() > 1 && first[0] == '-' && !afterEnd)
            return "unknown option " + files::quoteToken(first);
        return "unexpected argument " + files::quoteToken(first);
    }

    CommandLine fail(CommandLine& cl, std::string_view error) const
    {
        cl.mode = Mode::UsageError;
        const CLI::App* sub = parsedSubcommand();
        cl.error = oneLine(error) + " (see " +
                   (sub ? std::string(kProgram) + " " + sub->get_name() + " " : std::string()) +
                   "--help)";
        return cl;
    }

    // The command's values, or the first fault they showed; `followedOnly`,
    // the settings of a command that plays the followed pairs alone, whose
    // limits must then be those of followed pairs, and `rules`, its
    // stopping rules, of which --quit-on-alarm acts only with a limit.
    CommandLine done(CommandLine& cl, const Command& command, Mode mode,
                     const Settings* followedOnly = nullptr,
                     const backtest::StopRules* rules = nullptr) const
    {
        if (command.fault())
            return fail(cl, *command.fault());
        if (followedOnly) {
            const std::string fault =
                files::checkLimitsFollowed(followedOnly->follow, followedOnly->stopLoss);
            if (!fault.empty())
                return fail(cl, "--stop-loss: " + fault);
        }
        if (rules && rules->quitOnAlarm && followedOnly &&
            std::none_of(followedOnly->stopLoss.begin(), followedOnly->stopLoss.end(),
                         [](std::int32_t limit) { return limit > 0; }))
            return fail(cl, "--quit-on-alarm goes with --stop-loss, a limit above 0: without one "
                            "no alarm comes, and it would never end a session");
        cl.mode = mode;
        return cl;
    }

    CLI::App app_{"", kProgram};
    Command program_{app_};
    replay::Options programReplay_; // quendrilo --replay FILE ...
    CLI::Option* replayFile_ = nullptr;
    CLI::Option* version_ = nullptr;

    Command replay_{*app_.add_subcommand("replay")};
    replay::Options replayOptions_;
    Command backtest_{*app_.add_subcommand("backtest")};
    backtest::BacktestOptions backtestOptions_;
    Command simulate_{*app_.add_subcommand("simulate")};
    backtest::SimulateOptions simulateOptions_;
    Command summary_{*app_.add_subcommand("summary")};
    backtest::SummaryOptions summaryOptions_;

    std::vector<std::string> flags_; // the long names of the options that take no value
};

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    Parser parser;
    const bool headless =
        !args.empty() && (parser.isCommand(args.front()) ||
                          std::any_of(args.begin(), args.end(), [&parser](const std::string& a) {
                              return parser.isOwnOption(a);
                          }));
    if (!headless)
        return parser.window(args);
    return parser.parse(args);
}

} // namespace quendrilo::cli
