// What the command line does once it is read: the help, the version, a
// usage error, or one of the headless commands.
#include "cli/commandline.h"

#include "command/commandstatus.h"
#include "version.h"

#include <new>
#include <ostream>

namespace quendrilo::cli {

using files::kExitFailure;
using files::kExitOk;
using files::kExitUsage;
using files::kProgram;

std::string versionText()
{
    // One line, ended by '\n', as out receives it.
    return std::string(kProgram) + " " + QUENDRILO_VERSION + "\n";
}

int commandLineMain(const CommandLine& cl, const files::ReadFunction& standardInput,
                    std::ostream& out, std::ostream& err, std::FILE* progress)
{
    try {
        switch (cl.mode) {
        // Help and Version take their status from files::standardOutputStatus, given out after the
        // write.
        case Mode::Help: out << cl.help; return files::standardOutputStatus(out, err);
        case Mode::Version: out << versionText(); return files::standardOutputStatus(out, err);
        case Mode::UsageError: err << kProgram << ": " << cl.error << '\n'; return kExitUsage;
        case Mode::Replay: return replay::runReplay(cl.options, standardInput, out, err);
        case Mode::Backtest:
            return backtest::runBacktest(cl.backtest, standardInput, out, err, progress);
        case Mode::Simulate: return backtest::runSimulate(cl.simulate, out, err, progress);
        case Mode::Summary: return backtest::runSummary(cl.summary, standardInput, out, err);
        // The window is not run here: a CommandLine in Window mode reaching this function gives
        // the usage status below.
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
    // No progress stream is passed, so no progress line is drawn.
    return commandLineMain(cl, files::streamReader(in), out, err);
}

} // namespace quendrilo::cli
