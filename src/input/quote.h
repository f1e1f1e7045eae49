#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::files {

// How bytes from the input or the command line go into a message: as they
// are when they show as themselves on a terminal, and otherwise in a form
// that cannot be taken for a plain name and lets nothing reach the
// terminal but what it shows.
//
// Bytes show as themselves when they are well-formed UTF-8 (accented
// letters, backslashes and all) and hold no hidden character: no control
// (C0, DEL, C1), no line or paragraph separator, and none of the
// characters Unicode makes invisible by default (Default_Ignorable_Code_Point,
// among them the bidirectional controls and the zero-width characters).
// Such a name is shown in single quotes, 'spïns.txt', a single quote in it
// as '\'' (as a POSIX shell reads it). Any other name is shown quoted as
// bash's $'...' reads it: a tab, a line feed and a carriage return as \t,
// \n and \r, a backslash and a single quote as \\ and \', the bytes of a
// hidden character and any byte that is not part of well-formed UTF-8 as
// \xNN, and the rest as it is: $'a\nb.txt', $'\xff.txt'.

// A refused token, quoted as a name, cut after at most 40 bytes (never
// within a character) and then followed by "...", so that a line of
// garbage stays one short line: $'\x00\x00'...
std::string quoteToken(std::string_view token);

// A file name or an argument, quoted, never cut: 'out.csv'.
std::string quoteName(std::string_view name);

// Names, each as quoteName() gives it, separated by ", ".
std::string quoteNames(const std::vector<std::string>& names);

// A file name where a message starts with it, as in "NAME:LINE:COLUMN:
// ...": with no quotes when it shows as itself (and does not start as
// $'...' does), else quoted as $'...'; never cut.
std::string escapeName(std::string_view name);

} // namespace quendrilo::files
