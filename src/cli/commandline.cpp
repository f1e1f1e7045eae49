#include "cli/commandline.h"

#include "files/quote.h"
#include "files/spinreader.h"

#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>

namespace quendrilo::cli {

using files::quoteName;
using replay::kExitFailure;
using replay::kExitOk;
using replay::kExitUsage;

namespace {

constexpr const char* kProgram = "quendrilo";
constexpr std::array<const char*, 3> kPairNames{"nr", "pm", "eo"};

std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(list);
    while (std::getline(in, item, ','))
        items.push_back(item);
    if (!list.empty() && list.back() == ',')
        items.emplace_back();
    return items;
}

std::optional<std::size_t> pairIndex(std::string_view name)
{
    for (std::size_t p = 0; p < kPairNames.size(); ++p)
        if (name == kPairNames[p])
            return p;
    return std::nullopt;
}

// A stop-loss limit: up to three digits, 0 to 999.
std::optional<std::int32_t> limitValue(std::string_view text)
{
    return text.size() <= 3 ? files::boundedDecimal(text, 999) : std::nullopt;
}

// Parses --follow; returns an error text, empty on success.
std::string parseFollow(const std::string& list, std::array<bool, 3>& follow)
{
    follow = {false, false, false};
    if (list.empty())
        return {};
    for (const std::string& name : splitList(list)) {
        const auto p = pairIndex(name);
        if (!p)
            return "--follow: " + quoteName(name) + " is not one of nr, pm, eo";
        follow[*p] = true;
    }
    return {};
}

std::string parseStopLoss(const std::string& list, std::array<std::int32_t, 3>& limits)
{
    std::array<bool, 3> seen{};
    for (const std::string& item : splitList(list)) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos)
            return "--stop-loss: " + quoteName(item) + " is not of the form pair=limit";
        const auto p = pairIndex(std::string_view(item).substr(0, eq));
        if (!p)
            return "--stop-loss: " + quoteName(item.substr(0, eq)) + " is not one of nr, pm, eo";
        if (seen[*p])
            return "--stop-loss: " + item.substr(0, eq) + " is given twice";
        const auto value = limitValue(std::string_view(item).substr(eq + 1));
        if (!value)
            return "--stop-loss: " + quoteName(item.substr(eq + 1)) +
                   " is not a limit from 0 to 999";
        seen[*p] = true;
        limits[*p] = *value;
    }
    return {};
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    auto fail = [&cl](std::string error) {
        cl.mode = Mode::UsageError;
        cl.error = std::move(error);
        return cl;
    };

    std::optional<std::string> replay, carnet, follow, stopLoss;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
        }
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            if (inlineValue)
                return fail(arg + " takes no value");
            cl.mode = arg == "--version" ? Mode::Version : Mode::Help;
            return cl;
        }
        if (arg == "--force") {
            if (inlineValue)
                return fail("--force takes no value");
            if (force)
                return fail("--force is given twice");
            force = true;
            continue;
        }
        std::optional<std::string>* slot = nullptr;
        if (arg == "--replay")
            slot = &replay;
        else if (arg == "--carnet")
            slot = &carnet;
        else if (arg == "--follow")
            slot = &follow;
        else if (arg == "--stop-loss")
            slot = &stopLoss;
        else if (arg.rfind('-', 0) == 0 && arg != "-")
            return fail("unknown option " + quoteName(arg));
        else
            return fail("unexpected argument " + quoteName(arg));

        if (*slot)
            return fail(arg + " is given twice");
        if (inlineValue) {
            *slot = *inlineValue;
        } else if (i + 1 < args.size()) {
            *slot = args[++i];
        } else {
            return fail(arg + " needs a value");
        }
    }

    if (!replay) {
        if (carnet || follow || stopLoss)
            return fail("--carnet, --follow and --stop-loss go with --replay");
        if (force)
            return fail("--force goes with --carnet");
        cl.mode = Mode::Window;
        return cl;
    }
    if (replay->empty())
        return fail("--replay needs a file name, or - for standard input");
    if (carnet && carnet->empty())
        return fail("--carnet needs a file name");
    if (force && !carnet)
        return fail("--force goes with --carnet");

    cl.mode = Mode::Replay;
    cl.options.input = *replay;
    cl.options.carnet = carnet;
    cl.options.force = force;
    if (follow) {
        if (std::string e = parseFollow(*follow, cl.options.follow); !e.empty())
            return fail(e);
    }
    if (stopLoss) {
        if (std::string e = parseStopLoss(*stopLoss, cl.options.stopLoss); !e.empty())
            return fail(e);
    }
    return cl;
}

std::string usageText()
{
    return "Usage: quendrilo [--replay FILE [--carnet OUT [--force]] [--follow LIST]\n"
           "                 [--stop-loss LIST]]\n"
           "\n"
           "With no option, opens the window.\n"
           "\n"
           "  --replay FILE     play every spin of FILE (- for standard input) with no\n"
           "                    window, then write the notebook as CSV\n"
           "  --carnet OUT      write the CSV to OUT (replaced whole, or left as it was);\n"
           "                    standard output without it; /dev/stdout, /dev/stderr and\n"
           "                    /dev/fd/N are written as they stand (appended to after >>)\n"
           "  --force           replace OUT even when it is read-only\n"
           "  --follow LIST     pairs followed: a comma-separated subset of nr, pm, eo\n"
           "                    (default nr)\n"
           "  --stop-loss LIST  stop-loss limits, such as nr=10,eo=5, each 0 to 999\n"
           "                    (default 0: no alarm)\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "FILE holds whole numbers 0 to 36 separated by blanks, commas or line ends;\n"
           "'#' starts a comment to the end of its line. Alarms and the capacity message\n"
           "are written to standard error as 'spin N: TEXT', once the whole of FILE is\n"
           "read and accepted. A byte-order mark at the start of FILE is skipped.\n"
           "\n"
           "Exit status: 0 done, 1 a file could not be read or written, 2 bad options or\n"
           "a refused input. Names and tokens in messages show any byte that is not\n"
           "printable ASCII as \\xNN.\n";
}

std::string versionText()
{
    return std::string(kProgram) + " " + QUENDRILO_VERSION + "\n";
}

int commandLineMain(const CommandLine& cl, const files::ReadFunction& standardInput,
                    std::ostream& out, std::ostream& err)
{
    try {
        switch (cl.mode) {
        case Mode::Help: out << usageText(); return kExitOk;
        case Mode::Version: out << versionText(); return kExitOk;
        case Mode::UsageError:
            err << kProgram << ": " << cl.error << " (see --help)\n";
            return kExitUsage;
        case Mode::Replay: return replay::runReplay(cl.options, standardInput, out, err);
        case Mode::Window: break;
        }
    } catch (const std::bad_alloc&) {
        err << kProgram << ": out of memory\n";
        return kExitFailure;
    }
    return kExitUsage;
}

int commandLineMain(const CommandLine& cl, std::istream& in, std::ostream& out, std::ostream& err)
{
    return commandLineMain(cl, files::streamReader(in), out, err);
}

} // namespace quendrilo::cli
