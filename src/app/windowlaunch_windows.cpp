// Windows has no window of this program yet: started without arguments,
// it says what it is and how to use it from a command prompt; started by a
// double click (a console of its own), it then waits for Enter, so that
// the console does not close before it can be read.
#include "app/windowlaunch.h"

#include "cli/commandline.h"
#include "command/commandstatus.h"

#include <cstdio>
#include <string>

#include <windows.h>

namespace quendrilo::app {

namespace {

constexpr const char* kIntroduction =
    "A roulette tool for a differential method on the even chances, with no\r\n"
    "window on Windows: its commands are run from a command prompt (cmd or\r\n"
    "PowerShell), in the folder of quendrilo.exe or with its path:\r\n"
    "\r\n"
    "  quendrilo replay SPINS.txt --carnet notebook.csv\r\n"
    "      replays a recorded permanence and writes its notebook\r\n"
    "  quendrilo backtest --session 1000 SPINS.txt\r\n"
    "      backtests the method over recorded tables cut into sessions\r\n"
    "  quendrilo simulate --sessions 10000 --spins 1000 --seed 42\r\n"
    "      simulates sessions of random spins\r\n"
    "  quendrilo --help\r\n"
    "      every command and option\r\n"
    "\r\n"
    "README.txt, beside quendrilo.exe, tells more.\r\n";

// Whether this process is alone in its console: one the system opened for
// it, as for a double click in Explorer, which closes when it ends.
bool consoleOfItsOwn()
{
    DWORD processes[2];
    return ::GetConsoleProcessList(processes, 2) == 1;
}

} // namespace

int startWindow(int argc, char*[])
{
    if (argc > 1) {
        std::fputs("quendrilo: this build has no window; 'quendrilo --help' lists the commands\n",
                   stderr);
        return files::kExitUsage;
    }
    std::string version = cli::versionText();
    version.insert(version.size() - 1, 1, '\r'); // a console's line end
    std::fputs(version.c_str(), stdout);
    std::fputs(kIntroduction, stdout);
    if (consoleOfItsOwn()) {
        std::fputs("\r\nPress Enter to close this window.", stdout);
        std::fflush(stdout);
        for (int c = 0; c != '\n' && c != EOF;)
            c = std::getchar();
    }
    return files::kExitOk;
}

} // namespace quendrilo::app
