#pragma once

#include <string>
#include <vector>

namespace quendrilo::app {

// What the program takes from the system it starts on, as the commands
// want it.

// The arguments after the program's name, in UTF-8 (on Windows, from the
// command line as the system holds it, so that a name with accents reaches
// the commands whole).
std::vector<std::string> programArguments(int argc, char* argv[]);

// Standard input, output and error carry bytes as they are: on Windows, no
// LF written as CRLF, no CRLF read as LF and no end at a Ctrl+Z.
void useBinaryStandardStreams();

} // namespace quendrilo::app
