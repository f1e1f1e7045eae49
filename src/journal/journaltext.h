#pragma once

#include "input/spinscanner.h"
#include "run/run.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::files {

// The text of a journal. A journal is a spin file: its entries are its
// spins, read by the one spin scanner as `quendrilo replay` reads them (a
// byte-order mark, CRLF line ends, blanks and comments included). Comment
// lines carry what else the run needs:
//
//   # started 2026-12-17T21:04:10+01:00
//   # settings: --follow=nr,eo --stop-loss=nr=0,pm=2,eo=0
//   # continues /home/ann/.local/share/quendrilo/sessions/2026-12-17_18-00-00.txt
//
// the time the run started; the pairs followed and the stop-loss limits,
// at the start and each time they change, the last one standing; and, as
// its first line, the journal of the full run a run goes on from. A line is
// one of these only from its first byte on.

inline constexpr std::string_view kStartedPrefix = "# started ";
inline constexpr std::string_view kSettingsPrefix = "# settings: ";
inline constexpr std::string_view kContinuesPrefix = "# continues ";

// The settings as a settings line holds them after its prefix: the
// replay's options, "--follow=nr,eo --stop-loss=nr=0,pm=2,eo=0".
std::string settingsText(const Settings& settings);

// A journal read up to its end, or up to the first place where it is not
// a journal.
struct JournalText {
    std::vector<std::int32_t> entries;
    std::vector<std::uint64_t> entryOffsets; // where each entry's token starts
    std::vector<std::uint64_t> commentLines; // where each line that is a comment starts
    std::optional<Settings> settings;        // as the last settings line has them
    std::string started;                     // what follows "# started ", if a line says
    // The first place where it is not a journal: a token that is not a
    // number 0 to 36, or a settings line that does not read. What is above
    // is read; nothing from there on.
    std::optional<ReadError> damage;
};

JournalText readJournal(std::string_view text);

} // namespace quendrilo::files
