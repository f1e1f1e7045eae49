#pragma once

#include "input/inputreader.h"
#include "input/spinscanner.h"
#include "run/run.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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
// at the start and each time they change, each in force for the entries
// after it, the last one standing; and, as its first line, the journal of
// the full run a run goes on from. A line is one of these only from its
// first byte on.

inline constexpr std::string_view kStartedPrefix = "# started ";
inline constexpr std::string_view kSettingsPrefix = "# settings: ";
inline constexpr std::string_view kContinuesPrefix = "# continues ";

// The settings as a settings line holds them after its prefix: the
// replay's options, "--follow=nr,eo --stop-loss=nr=0,pm=2,eo=0".
std::string settingsText(const Settings& settings);

// Reads a journal's text a piece at a time, in pieces of any size, through
// the spin scanner: its spins, and each comment line, with the settings a
// settings line sets, in the order they stand, so that a caller plays each
// entry with the settings in force where it stands. The memory used does
// not grow with the text, but for what the caller keeps.
//
// It stops at the first place where the text is not a journal: a token
// that is not a number 0 to 36, or a settings line that does not read
// (error()); what stands before that place has been handed out.
class JournalReader {
public:
    // What the text holds, handed out in its order.
    struct Take {
        // Spins, each with the offset of its token (every byte of the text
        // counted, a byte-order mark included).
        std::function<void(std::span<const std::int32_t> spins,
                           std::span<const std::uint64_t> offsets)>
            spins;
        // A comment line: the offset of its '#' and its text, without the
        // line end (the first kLineMax bytes of a longer one).
        std::function<void(std::uint64_t offset, std::string_view line)> comment;
        // What a settings line sets, after its comment.
        std::function<void(const Settings& settings)> settings;
    };
    static constexpr std::size_t kLineMax = 1024;

    explicit JournalReader(Take take);

    // The next piece of the text; false once the text was refused.
    bool feed(std::string_view piece);
    // The text has ended; false if it was refused.
    bool finish();
    const std::optional<ReadError>& error() const;

private:
    // Hands out what the scanner read of `piece`, in order, up to a
    // settings line that does not read.
    void handOut(std::string_view piece);
    // The comment line held so far has ended.
    bool endComment();

    Take take_;
    SpinScanner scanner_;
    std::vector<std::int32_t> spins_;
    SpinMarks marks_;
    std::uint64_t offset_ = 0; // bytes fed before the current piece
    std::optional<ReadError> error_;
    // A comment line that runs on past the last piece.
    bool inComment_ = false;
    std::uint64_t commentOffset_ = 0;
    std::uint64_t commentLine_ = 0;
    std::string comment_;
};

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

// Reads a journal, or any spin file, of any size a piece at a time: its
// spins go to `spins` and its settings to `settings`, in the order they
// stand. Returns the place where it is not a journal, if any; reading may
// also fail (input.failed()). Either can happen after much was handed out.
std::optional<ReadError>
readJournal(InputReader& input, const std::function<void(std::span<const std::int32_t>)>& spins,
            const std::function<void(const Settings&)>& settings);

} // namespace quendrilo::files
