#pragma once

#include <string>
#include <string_view>

namespace quendrilo::files {

// How bytes from the input or the command line go into a message, so that
// no control byte or escape sequence reaches the terminal: printable ASCII
// as it is, any other byte (and the backslash) as \xNN. A name that is not
// ASCII, UTF-8 included, shows as its bytes.

// A refused token, in single quotes, cut after 40 bytes ("...") so that a
// line of garbage stays one short line: '\x00\x00...'.
std::string quoteToken(std::string_view token);

// A file name or an argument, in single quotes, never cut: 'out.csv'.
std::string quoteName(std::string_view name);

// A file name with no quotes, where a message starts with it, as in
// "NAME:LINE:COLUMN: ...": escaped the same way, never cut.
std::string escapeName(std::string_view name);

} // namespace quendrilo::files
