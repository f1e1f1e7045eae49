#pragma once

#include <memory>

namespace CLI {
class FormatterBase;
} // namespace CLI

namespace quendrilo::cli {

// The help of the program and of each of its commands, as CLI11's
// App::help() gives it once the program's app has this formatter: the
// usage lines, made from the options declared; what the command does; each
// option with its type and its description, in the order declared (the
// help flag last); then the notes and the exit statuses. An option whose
// group is the name of another option goes with it, and the usage shows it
// inside that option's brackets: [--csv OUT [--force]].
std::shared_ptr<CLI::FormatterBase> helpFormatter();

} // namespace quendrilo::cli
