#pragma once

#include "input/inputreader.h"
#include "run/run.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace quendrilo::replay {

struct Options {
    std::string input;                 // a file, or "-" for standard input
    std::optional<std::string> carnet; // where the CSV goes; standard output if unset or "-"
    bool force = false;                // replace a read-only carnet file
    Settings settings;                 // followed pairs and stop-loss limits
};

// Plays every spin of the input through a fresh run, with no window, and
// writes the notebook. The run follows the pairs and takes the limits of
// `settings` from the start; a settings line of the input (a journal's,
// files/journaltext.h) replaces them for the entries after it, as a change
// of the window's controls does. The input is read a piece at a time and
// its spins played as they come, in memory that does not grow with it;
// nothing is written, to `out`, `err` or the carnet file, until the whole
// input is read and accepted (a settings line that does not read refuses
// it, as a bad token does). Then the messages the run raised go to `err`,
// one line each ("spin N: TEXT"), and after a capacity stop a line that
// says where it came and how many of the entries read were not played;
// then the notebook to `out` or the carnet file. Before anything is read,
// the carnet file is checked against the input (files::checkCommandFiles()).
// `standardInput` is what "-" reads.
int runReplay(const Options& options, const files::ReadFunction& standardInput, std::ostream& out,
              std::ostream& err);

} // namespace quendrilo::replay
