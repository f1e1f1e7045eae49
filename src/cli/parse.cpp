// The command line as CLI11 reads it, and what was read turned into a
// CommandLine.
#include "cli/commandline.h"
#include "cli/help.h"
#include "files/commandstatus.h"
#include "files/quote.h"
#include "files/settingslists.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>
#include <string_view>

namespace quendrilo::cli {

using files::kProgram;
using files::parseFollow;
using files::parseStopLoss;
using files::quoteName;
using files::wholeNumber;

namespace {

// ------------------------------------------------------------ option values
// Each rule is one rule, for every option that takes such a value.

// Checks that no option's value is the next option: "--carnet --follow"
// is an error, not a file named "--follow". A name that starts with '-'
// can be written ./-name.
const CLI::Validator kNotAnOption(
    [](std::string& value) -> std::string {
        if (value.size() > 1 && value[0] == '-')
            return "needs a value, and " + quoteName(value) + " is an option";
        return {};
    },
    "", "value");

// The options every headless command shares.
struct Shared {
    std::string follow;
    std::string stopLoss;
    bool force = false;
    CLI::Option* followOption = nullptr;
    CLI::Option* stopLossOption = nullptr;

    void add(CLI::App& app, const char* forceHelp)
    {
        followOption =
            app.add_option("--follow", follow,
                           "pairs followed: a comma-separated subset of nr (black/red), pm "
                           "(high/low), eo (even/odd), each at most once (default nr)")
                ->type_name("LIST")
                ->check(kNotAnOption);
        stopLossOption = app.add_option("--stop-loss", stopLoss,
                                        "stop-loss limits, such as nr=10,eo=5, each 0 to 999 "
                                        "(default 0: no alarm), each pair at most once")
                             ->type_name("LIST")
                             ->check(kNotAnOption);
        forceOption = app.add_flag("--force", force, forceHelp);
    }
    CLI::Option* forceOption = nullptr;

    // The settings, or what is wrong with them.
    std::string settings(Settings& s) const
    {
        if (followOption->count() > 0)
            if (std::string e = parseFollow(follow, s.follow); !e.empty())
                return "--follow: " + e;
        if (stopLossOption->count() > 0)
            if (std::string e = parseStopLoss(stopLoss, s.stopLoss); !e.empty())
                return "--stop-loss: " + e;
        return {};
    }
};

CLI::Option* fileOption(CLI::App& app, const char* name, std::string& value, const char* help)
{
    return app.add_option(name, value, help)->type_name("FILE")->check(kNotAnOption);
}

// What is wrong with a whole-number option's value, or nothing.
template <typename T>
std::string numberOption(const CLI::Option* option, const std::string& text, std::uint64_t min,
                         std::uint64_t max, T& value)
{
    if (option->count() == 0)
        return {};
    const auto v = wholeNumber(text, min, max);
    if (!v)
        return option->get_name() + ": " + quoteName(text) + " is not a whole number from " +
               std::to_string(min) + " to " + std::to_string(max);
    value = static_cast<T>(*v);
    return {};
}

constexpr std::uint64_t kMaxJobs = 1024;
constexpr std::uint64_t kMaxSessions = 1'000'000'000'000;

// A message as it goes to the terminal: one line, no control byte.
std::string oneLine(std::string_view text)
{
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n')
            out += ' ';
        else if (c < 0x20 || c == 0x7f)
            out += files::escapeName(std::string_view(&ch, 1));
        else
            out += ch;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool isSubcommand(std::string_view arg)
{
    return arg == "replay" || arg == "backtest" || arg == "simulate";
}

// Whether `arg` is one of the options the program itself takes (not one of
// Qt's for the window).
bool isOwnOption(std::string_view arg)
{
    for (const std::string_view name :
         {"--replay", "--carnet", "--follow", "--stop-loss", "--force", "--help", "--version"})
        if (arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                            arg[name.size()] == '='))
            return true;
    return arg == "-h";
}

class Parser {
public:
    Parser()
    {
        app_.set_help_flag("-h,--help", "show this help and exit");
        app_.add_flag("--version", version_, "show the version and exit");
        replayFile_ = fileOption(app_, "--replay", replayInput_,
                                 "play every spin of FILE (- for standard input) with no window");
        carnet_ = fileOption(app_, "--carnet", carnetFile_, "write the notebook to OUT");
        shared_.add(app_, "replace OUT even when it is read-only");

        replay_ = app_.add_subcommand("replay", "play a permanence and write its notebook as CSV");
        replay_->set_help_flag("-h,--help", "show this help and exit");
        replay_->add_option("FILE", replayInput_, "the spins, - for standard input")
            ->required()
            ->check(kNotAnOption);
        replayCarnet_ = fileOption(*replay_, "--carnet", carnetFile_,
                                   "write the notebook to OUT, all or nothing (default: standard "
                                   "output)");
        replayShared_.add(*replay_, "replace OUT even when it is read-only");

        backtest_ = app_.add_subcommand(
            "backtest", "play permanences cut into sessions, each by a fresh run, and sum them up");
        backtest_->set_help_flag("-h,--help", "show this help and exit");
        backtest_->add_option("FILE", files_, "the permanences, - for standard input")
            ->required()
            ->check(kNotAnOption);
        session_ = backtest_
                       ->add_option("--session", sessionText_,
                                    "entries per session, 1 to 9990 (default 9990); the last "
                                    "session of a file may be shorter")
                       ->type_name("N")
                       ->check(kNotAnOption);
        addBatchOptions(*backtest_, backtestJobs_, backtestCsv_, backtestShared_);

        simulate_ = app_.add_subcommand(
            "simulate", "play sessions of random entries, each by a fresh run, and sum them up");
        simulate_->set_help_flag("-h,--help", "show this help and exit");
        sessions_ = simulate_->add_option("--sessions", sessionsText_, "how many sessions")
                        ->type_name("M")
                        ->required()
                        ->check(kNotAnOption);
        spins_ = simulate_
                     ->add_option("--spins", spinsText_,
                                  "entries per session, drawn uniformly from 0 to 36; 1 to 9990")
                     ->type_name("N")
                     ->required()
                     ->check(kNotAnOption);
        seed_ = simulate_
                    ->add_option("--seed", seedText_,
                                 "seed of the draws (default: from the clock, and printed); "
                                 "session i draws from a generator seeded from S and i")
                    ->type_name("S")
                    ->check(kNotAnOption);
        addBatchOptions(*simulate_, simulateJobs_, simulateCsv_, simulateShared_);

        // Given twice is checked after parsing, with a message of our own.
        for (CLI::App* a : {&app_, replay_, backtest_, simulate_})
            for (CLI::Option* o : a->get_options())
                o->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    CommandLine parse(const std::vector<std::string>& args)
    {
        CommandLine cl;
        for (const std::string& arg : args)
            for (const char* flag : {"--force", "--help", "--version"})
                if (arg.rfind(std::string(flag) + "=", 0) == 0)
                    return fail(cl, std::string(flag) + " takes no value");

        std::vector<std::string> reversed(args.rbegin(), args.rend());
        try {
            app_.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            cl.mode = Mode::Help;
            cl.help = helpFor(parsedSubcommand());
            return cl;
        } catch (const CLI::ExtrasError&) {
            const CLI::App* sub = parsedSubcommand();
            const std::vector<std::string> extras = (sub ? sub : &app_)->remaining();
            const std::string first = extras.empty() ? std::string() : extras.front();
            if (first.size() > 1 && first[0] == '-')
                return fail(cl, "unknown option " + quoteName(first));
            return fail(cl, "unexpected argument " + quoteName(first));
        } catch (const CLI::ArgumentMismatch& e) {
            // The one mismatch left: an option with no value after it.
            const std::string what = e.what();
            return fail(cl, what.substr(0, what.find(':')) + " needs a value");
        } catch (const CLI::ParseError& e) {
            return fail(cl, e.what());
        }
        for (const CLI::App* a : {&app_, replay_, backtest_, simulate_})
            for (const CLI::Option* o : a->get_options())
                if (o->nonpositional() && o->count() > 1)
                    return fail(cl, o->get_name() + " is given twice");
        if (replay_->parsed())
            return forReplay(cl, replayCarnet_, replayShared_);
        if (backtest_->parsed())
            return forBacktest(cl);
        if (simulate_->parsed())
            return forSimulate(cl);
        if (version_) {
            if (args.size() > 1)
                return fail(cl, "--version takes no other argument");
            cl.mode = Mode::Version;
            return cl;
        }
        if (replayFile_->count() == 0) {
            if (carnet_->count() > 0 || shared_.followOption->count() > 0 ||
                shared_.stopLossOption->count() > 0)
                return fail(cl, "--carnet, --follow and --stop-loss go with --replay");
            return fail(cl, "--force goes with --carnet");
        }
        return forReplay(cl, carnet_, shared_);
    }

private:
    static void addBatchOptions(CLI::App& app, std::string& jobs, std::string& csv, Shared& shared)
    {
        app.add_option("--jobs", jobs,
                       "worker threads, 1 to 1024 (default: the machine's hardware threads); "
                       "the output is the same for any J")
            ->type_name("J")
            ->check(kNotAnOption);
        fileOption(app, "--csv", csv, "write one CSV record per session to OUT, all or nothing");
        shared.add(app, "replace OUT even when it is read-only");
    }

    CLI::App* parsedSubcommand() const
    {
        for (CLI::App* sub : {replay_, backtest_, simulate_})
            if (sub->parsed())
                return sub;
        return nullptr;
    }

    std::string helpFor(const CLI::App* sub) const
    {
        if (sub == replay_)
            return replayHelp();
        if (sub == backtest_)
            return backtestHelp();
        if (sub == simulate_)
            return simulateHelp();
        return usageText();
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

    CommandLine forReplay(CommandLine& cl, const CLI::Option* carnet, const Shared& shared)
    {
        if (replayInput_.empty())
            return fail(cl, "the spin file is needed, or - for standard input");
        if (shared.force && carnet->count() == 0)
            return fail(cl, "--force goes with --carnet");
        if (std::string e = shared.settings(cl.options.settings); !e.empty())
            return fail(cl, e);
        cl.options.input = replayInput_;
        if (carnet->count() > 0)
            cl.options.carnet = carnetFile_;
        cl.options.force = shared.force;
        cl.mode = Mode::Replay;
        return cl;
    }

    std::string common(backtest::Common& c, const CLI::App& app, const std::string& jobs,
                       const std::string& csv, const Shared& shared) const
    {
        if (std::string e = numberOption(app.get_option("--jobs"), jobs, 1, kMaxJobs, c.jobs);
            !e.empty())
            return e;
        if (app.get_option("--csv")->count() > 0)
            c.csv = csv;
        if (shared.force && !c.csv)
            return "--force goes with --csv";
        c.force = shared.force;
        return shared.settings(c.settings);
    }

    CommandLine forBacktest(CommandLine& cl)
    {
        backtest::BacktestOptions& o = cl.backtest;
        o.files = files_;
        if (std::string e =
                numberOption(session_, sessionText_, 1, backtest::kMaxSession, o.session);
            !e.empty())
            return fail(cl, e);
        if (std::string e =
                common(o.common, *backtest_, backtestJobs_, backtestCsv_, backtestShared_);
            !e.empty())
            return fail(cl, e);
        cl.mode = Mode::Backtest;
        return cl;
    }

    CommandLine forSimulate(CommandLine& cl)
    {
        backtest::SimulateOptions& o = cl.simulate;
        if (std::string e = numberOption(sessions_, sessionsText_, 1, kMaxSessions, o.sessions);
            !e.empty())
            return fail(cl, e);
        if (std::string e = numberOption(spins_, spinsText_, 1, backtest::kMaxSession, o.spins);
            !e.empty())
            return fail(cl, e);
        std::uint64_t seed = 0;
        if (std::string e = numberOption(seed_, seedText_, 0, UINT64_MAX, seed); !e.empty())
            return fail(cl, e);
        if (seed_->count() > 0)
            o.seed = seed;
        if (std::string e =
                common(o.common, *simulate_, simulateJobs_, simulateCsv_, simulateShared_);
            !e.empty())
            return fail(cl, e);
        cl.mode = Mode::Simulate;
        return cl;
    }

    CLI::App app_{"", kProgram};
    bool version_ = false;
    std::string replayInput_;
    std::string carnetFile_;
    CLI::Option* replayFile_ = nullptr;
    CLI::Option* carnet_ = nullptr;
    Shared shared_;

    CLI::App* replay_ = nullptr;
    CLI::Option* replayCarnet_ = nullptr;
    Shared replayShared_;

    CLI::App* backtest_ = nullptr;
    std::vector<std::string> files_;
    std::string sessionText_;
    CLI::Option* session_ = nullptr;
    std::string backtestJobs_, backtestCsv_;
    Shared backtestShared_;

    CLI::App* simulate_ = nullptr;
    std::string sessionsText_, spinsText_, seedText_;
    CLI::Option* sessions_ = nullptr;
    CLI::Option* spins_ = nullptr;
    CLI::Option* seed_ = nullptr;
    std::string simulateJobs_, simulateCsv_;
    Shared simulateShared_;
};

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    const bool headless =
        !args.empty() && (isSubcommand(args.front()) ||
                          std::any_of(args.begin(), args.end(),
                                      [](const std::string& a) { return isOwnOption(a); }));
    if (!headless)
        return {}; // the window's, with whatever Qt takes
    return Parser().parse(args);
}
} // namespace quendrilo::cli
