#pragma once

#include <string>

namespace quendrilo::cli {

// The help of the program and of each of its commands.
std::string usageText();
std::string replayHelp();
std::string backtestHelp();
std::string simulateHelp();

} // namespace quendrilo::cli
