#include "replay/replay.h"

#include "replay/csv.h"
#include "replay/spinreader.h"
#include "run/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendrilo::replay {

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
    return text.size() <= 3 ? boundedDecimal(text, 999) : std::nullopt;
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
            return "--follow: '" + name + "' is not one of nr, pm, eo";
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
            return "--stop-loss: '" + item + "' is not of the form pair=limit";
        const auto p = pairIndex(std::string_view(item).substr(0, eq));
        if (!p)
            return "--stop-loss: '" + item.substr(0, eq) + "' is not one of nr, pm, eo";
        if (seen[*p])
            return "--stop-loss: " + item.substr(0, eq) + " is given twice";
        const auto value = limitValue(std::string_view(item).substr(eq + 1));
        if (!value)
            return "--stop-loss: '" + item.substr(eq + 1) + "' is not a limit from 0 to 999";
        seen[*p] = true;
        limits[*p] = *value;
    }
    return {};
}

// The replay's stand-in for the window: the follow flags and limits come
// from the command line, and every message becomes a line on `err`.
class ReplayFront final : public Front {
public:
    ReplayFront(const Options& options, std::ostream& err) : options_(options), err_(err) {}

    void setEntry(std::size_t entry) { entry_ = entry; }

    void message(const std::string& text) override
    {
        err_ << "spin " << entry_ << ": " << text << '\n';
    }
    std::int32_t stopLossLimit(std::int32_t p) const override
    {
        return options_.stopLoss[static_cast<std::size_t>(p - 1)];
    }
    bool follows(std::int32_t p) const override
    {
        return options_.follow[static_cast<std::size_t>(p - 1)];
    }

private:
    const Options& options_;
    std::ostream& err_;
    std::size_t entry_ = 0;
};

bool readAll(std::istream& in, std::string& text)
{
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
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
            return fail("unknown option '" + arg + "'");
        else
            return fail("unexpected argument '" + arg + "'");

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
        cl.mode = Mode::Window;
        return cl;
    }
    if (replay->empty())
        return fail("--replay needs a file name, or - for standard input");
    if (carnet && carnet->empty())
        return fail("--carnet needs a file name");

    cl.mode = Mode::Replay;
    cl.options.input = *replay;
    cl.options.carnet = carnet;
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
    return "Usage: quendrilo [--replay FILE [--carnet OUT] [--follow LIST] [--stop-loss LIST]]\n"
           "\n"
           "With no option, opens the window.\n"
           "\n"
           "  --replay FILE     play every spin of FILE (- for standard input) with no\n"
           "                    window, then write the notebook as CSV\n"
           "  --carnet OUT      write the CSV to OUT (replaced whole, or left as it was);\n"
           "                    standard output without it\n"
           "  --follow LIST     pairs followed: a comma-separated subset of nr, pm, eo\n"
           "                    (default nr)\n"
           "  --stop-loss LIST  stop-loss limits, such as nr=10,eo=5, each 0 to 999\n"
           "                    (default 0: no alarm)\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "FILE holds whole numbers 0 to 36 separated by blanks, commas or line ends;\n"
           "'#' starts a comment to the end of its line. Alarms and the capacity message\n"
           "are written to standard error as 'spin N: TEXT'.\n"
           "\n"
           "Exit status: 0 done, 1 a file could not be read or written, 2 bad options or\n"
           "a refused input.\n";
}

std::string versionText()
{
    return std::string(kProgram) + " " + QUENDRILO_VERSION + "\n";
}

namespace {

bool writeAll(int fd, std::string_view data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string cannotWrite(const std::string& path)
{
    return "cannot write '" + path + "': " + std::strerror(errno);
}

} // namespace

bool writeFileAtomically(const std::string& path, const std::function<bool(const Sink&)>& produce,
                         std::string& error)
{
    // A link is followed, so that the file it names is replaced, not the link.
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or a pipe (/dev/null, /dev/stdout, a FIFO) cannot be
        // replaced by renaming: it is written as it stands.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        const bool ok =
            fd >= 0 && produce([fd](std::string_view piece) { return writeAll(fd, piece); });
        if (!ok)
            error = cannotWrite(path);
        if (fd >= 0 && ::close(fd) != 0 && ok) {
            error = cannotWrite(path);
            return false;
        }
        return ok;
    }

    const std::size_t slash = target.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string tmp = dir + "/." + base + ".XXXXXX";

    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = cannotWrite(path);
        return false;
    }
    // mkstemp makes the file private: keep the mode of the file replaced,
    // or give the one a new file would get.
    if (exists) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    bool ok =
        produce([fd](std::string_view piece) { return writeAll(fd, piece); }) && ::fsync(fd) == 0;
    if (!ok)
        error = cannotWrite(path);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = cannotWrite(path);
    }
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = cannotWrite(path);
    }
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

int runReplay(const Options& options, std::istream& in, std::ostream& out, std::ostream& err)
{
    const bool fromStdin = options.input == "-";
    const std::string name = fromStdin ? std::string("<stdin>") : options.input;

    std::string text;
    if (fromStdin) {
        if (!readAll(in, text)) {
            err << kProgram << ": cannot read standard input\n";
            return kExitFailure;
        }
    } else {
        std::ifstream file(options.input, std::ios::binary);
        if (!file) {
            err << kProgram << ": cannot read '" << options.input << "': " << std::strerror(errno)
                << '\n';
            return kExitFailure;
        }
        if (!readAll(file, text)) {
            err << kProgram << ": cannot read '" << options.input << "'\n";
            return kExitFailure;
        }
    }

    const SpinList list = readSpins(text);
    if (list.error) {
        err << name << ':' << list.error->line << ':' << list.error->column << ": "
            << list.error->message << '\n';
        return kExitUsage;
    }

    Run run;
    ReplayFront front(options, err);
    for (std::size_t i = 0; i < list.spins.size() && !run.closeRequested(); ++i) {
        front.setEntry(i + 1);
        run.SETTEXT(list.spins[i], front);
    }

    const auto produce = [&run](const Sink& sink) { return writeCarnetCsv(run.carnet, sink); };
    if (options.carnet) {
        std::string error;
        if (!writeFileAtomically(*options.carnet, produce, error)) {
            err << kProgram << ": " << error << '\n';
            return kExitFailure;
        }
    } else {
        const bool ok = produce([&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
        });
        out.flush();
        if (!ok || !out) {
            err << kProgram << ": cannot write standard output\n";
            return kExitFailure;
        }
    }
    return kExitOk;
}

int commandLineMain(const CommandLine& cl, std::istream& in, std::ostream& out, std::ostream& err)
{
    switch (cl.mode) {
    case Mode::Help: out << usageText(); return kExitOk;
    case Mode::Version: out << versionText(); return kExitOk;
    case Mode::UsageError:
        err << kProgram << ": " << cl.error << " (see --help)\n";
        return kExitUsage;
    case Mode::Replay: return runReplay(cl.options, in, out, err);
    case Mode::Window: break;
    }
    return kExitUsage;
}

} // namespace quendrilo::replay
