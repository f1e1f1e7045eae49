#pragma once

#include "input/spinscanner.h"
#include "output/outputfile.h"

#include <iosfwd>
#include <string>

namespace quendrilo::files {

// What the headless commands end with: their exit statuses, and their
// messages for standard error, each of one line.

inline constexpr const char* kProgram = "quendrilo";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // a file that cannot be read or written
inline constexpr int kExitUsage = 2;   // bad options or a refused input
// A summary of what it was given of a run, some of whose parts (shards,
// sessions) are missing: said on standard error.
inline constexpr int kExitIncomplete = 3;

// "NAME:LINE:COLUMN: why", for an input named `displayName` (as
// InputReader::displayName() gives it) refused at `error`.
std::string refusalText(const std::string& displayName, const ReadError& error);

// "quendrilo: why" for an output file that was not written, with the
// option that replaces a read-only one.
std::string writeFailureText(WriteStatus status, const std::string& error);

// "quendrilo: cannot write standard output: REASON", REASON the system's
// when `out` writes through a DescriptorBuffer that knows it.
std::string standardOutputFailureText(const std::ostream& out);

// The end of a command's standard output `out`: flushes it and returns
// kExitOk, or, if anything written to it was lost, says so on `err` and
// returns kExitFailure.
int standardOutputStatus(std::ostream& out, std::ostream& err);

// The end of a command that wrote its results to standard error `err` too
// (a summary beside records on standard output, a replay's alarms): the
// status of standardOutputStatus(), or kExitFailure when anything written
// to `err` was lost (which `err` cannot say).
int standardStreamsStatus(std::ostream& out, std::ostream& err);

} // namespace quendrilo::files
