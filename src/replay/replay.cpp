#include "replay/replay.h"

#include "files/csv.h"
#include "files/outputfile.h"
#include "files/spinreader.h"
#include "run/run.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace quendrilo::replay {

namespace {

constexpr const char* kProgram = "quendrilo";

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

    const files::SpinList list = files::readSpins(text);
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

    const auto produce = [&run](const files::Sink& sink) {
        return files::writeCarnetCsv(run.carnet(), sink);
    };
    if (options.carnet) {
        std::string error;
        if (!files::writeFileAtomically(*options.carnet, produce, error)) {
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

} // namespace quendrilo::replay
