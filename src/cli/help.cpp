// The help texts of the program and of its commands.
#include "cli/help.h"

#include <string>

namespace quendrilo::cli {

std::string usageText()
{
    return "Usage: quendrilo [QT-OPTIONS]\n"
           "       quendrilo replay FILE [--carnet OUT [--force]] [--follow LIST]\n"
           "                        [--stop-loss LIST]\n"
           "       quendrilo backtest [--session N] [--follow LIST] [--stop-loss LIST]\n"
           "                          [--jobs J] [--csv OUT [--force]] FILE...\n"
           "       quendrilo simulate --sessions M --spins N [--seed S] [--jobs J]\n"
           "                          [--follow LIST] [--stop-loss LIST] [--csv OUT [--force]]\n"
           "       quendrilo --help | --version\n"
           "\n"
           "With no command, opens the window; Qt's standard options (-platform NAME,\n"
           "-style NAME, -reverse, ...) go to it.\n"
           "\n"
           "Commands (each has --help):\n"
           "  replay    play every spin of FILE (- for standard input) with no window,\n"
           "            then write the notebook as CSV; 'quendrilo --replay FILE' does\n"
           "            the same\n"
           "  backtest  cut permanences into sessions, play each through a fresh run, and\n"
           "            sum them up\n"
           "  simulate  the same over sessions of random entries\n"
           "\n"
           "  --follow LIST     pairs followed: a comma-separated subset of nr, pm, eo,\n"
           "                    each at most once (default nr)\n"
           "  --stop-loss LIST  stop-loss limits, such as nr=10,eo=5, each 0 to 999\n"
           "                    (default 0: no alarm), each pair at most once\n"
           "  --carnet OUT      write the replay's notebook to OUT (replaced whole, or\n"
           "                    left as it was); standard output without it;\n"
           "                    /dev/stdout, /dev/stderr and /dev/fd/N are written as\n"
           "                    they stand (appended to after >>)\n"
           "  --force           replace OUT even when it is read-only\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "A spin file holds whole numbers 0 to 36 separated by blanks, commas or line\n"
           "ends; '#' starts a comment to the end of its line; a byte-order mark at its\n"
           "start is skipped. Alarms and the capacity message of a replay are written to\n"
           "standard error as 'spin N: TEXT', once the whole of FILE is read and\n"
           "accepted.\n"
           "\n"
           "Exit status: 0 done, 1 a file could not be read or written, or memory ran\n"
           "out, 2 bad options or a refused input. Names and tokens in messages show any\n"
           "byte that is not printable ASCII as \\xNN.\n";
}

namespace {

const char* const kPairOptions =
    "  --follow LIST     pairs followed: a comma-separated subset of nr (black/red),\n"
    "                    pm (high/low), eo (even/odd), each at most once\n"
    "                    (default nr; '' for none)\n"
    "  --stop-loss LIST  stop-loss limits, such as nr=10,eo=5, each 0 to 999\n"
    "                    (default 0: no alarm), each pair at most once\n";

const char* const kBatchOptions =
    "  --jobs J          worker threads, 1 to 1024 (default: the machine's hardware\n"
    "                    threads); the output is the same for any J\n"
    "  --csv OUT         write one record per session to OUT (replaced whole, or\n"
    "                    left as it was)\n"
    "  --force           replace OUT even when it is read-only\n"
    "  --help            show this help and exit\n";

const char* const kRecords =
    "\n"
    "Each record of OUT (CSV, header first) gives the session's source (the file\n"
    "name as given, or seed:S), its number, the position of its first entry, the\n"
    "entries and notebook rows; for each pair and for the total of the followed\n"
    "pairs the balance in the last notebook row (_final) and the lowest balance\n"
    "(_low, 0 if never below); for each pair the highest net stake (_max_stake)\n"
    "and the entry of its first stop-loss message (_alarm, empty if none).\n"
    "Standard output gets a summary: for the total and each followed pair the\n"
    "mean, median, 5th and 95th percentile of the final balance, the share of\n"
    "sessions ending above zero and of those that met a stop-loss, the lowest low\n"
    "and the highest stake.\n";

const char* const kExitStatus =
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, or memory ran\n"
    "out, 2 bad options or a refused input.\n";

} // namespace

std::string replayHelp()
{
    return std::string(
               "Usage: quendrilo replay FILE [--carnet OUT [--force]] [--follow LIST]\n"
               "                        [--stop-loss LIST]\n"
               "       quendrilo --replay FILE [the same options]\n"
               "\n"
               "Plays every spin of FILE (- for standard input) through the same pipeline as\n"
               "the window, with no window and no display, then writes the notebook as CSV.\n"
               "\n"
               "  --carnet OUT      write the notebook to OUT (replaced whole, or left as it\n"
               "                    was); standard output without it; /dev/stdout,\n"
               "                    /dev/stderr and /dev/fd/N are written as they stand\n"
               "  --force           replace OUT even when it is read-only\n") +
           kPairOptions +
           "  --help            show this help and exit\n"
           "\n"
           "FILE holds whole numbers 0 to 36 separated by blanks, commas or line ends;\n"
           "'#' starts a comment to the end of its line. Anything else refuses FILE\n"
           "before a spin is played. Alarms and the capacity message go to standard\n"
           "error as 'spin N: TEXT'." +
           kExitStatus;
}

std::string backtestHelp()
{
    return std::string(
               "Usage: quendrilo backtest [--session N] [--follow LIST] [--stop-loss LIST]\n"
               "                          [--jobs J] [--csv OUT [--force]] FILE...\n"
               "\n"
               "Cuts each FILE (- for standard input) into consecutive sessions of N\n"
               "entries and plays each through a fresh run.\n"
               "\n"
               "  --session N       entries per session, 1 to 9990 (default 9990); the\n"
               "                    last session of a file may be shorter\n") +
           kPairOptions + kBatchOptions + kRecords + kExitStatus;
}

std::string simulateHelp()
{
    return std::string("Usage: quendrilo simulate --sessions M --spins N [--seed S] [--jobs J]\n"
                       "                          [--follow LIST] [--stop-loss LIST]\n"
                       "                          [--csv OUT [--force]]\n"
                       "\n"
                       "Plays M sessions of N entries drawn uniformly from 0 to 36, each through\n"
                       "a fresh run.\n"
                       "\n"
                       "  --sessions M      how many sessions, 1 to 1000000000000\n"
                       "  --spins N         entries per session, 1 to 9990\n"
                       "  --seed S          the seed, 0 to 18446744073709551615: session i draws\n"
                       "                    from a generator seeded from S and i, so the output\n"
                       "                    depends on S only; without it a seed is taken from\n"
                       "                    the clock and printed\n") +
           kPairOptions + kBatchOptions + kRecords + kExitStatus;
}

} // namespace quendrilo::cli
