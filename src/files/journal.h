#pragma once

#include "files/journaltext.h"
#include "run/run.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::files {

// The journal of a run: a file that holds the run's entries as it stands,
// in the replay's input format (one number a line, '#' comments), so that
// `quendrilo --replay JOURNAL` plays the run again. Every write() leaves
// the file holding exactly the entries it is given and flushes it to the
// disk before it returns: an entry taken back is cut off the end, a new
// one is appended. Settings are recorded as comment lines
// "# settings: --follow=nr --stop-loss=nr=0,pm=0,eo=0", at the start and
// before the first entry made under new ones.
//
// A journal is locked while a Journal writes it (an advisory lock, flock,
// on its descriptor, which the system lets go when the process ends): no
// other Journal, of this process or another, takes it meanwhile.
class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(Journal&& other) noexcept;
    Journal& operator=(Journal&& other) noexcept;

    // Starts a new journal in `folder` (made if it is missing), named by
    // the local time `start` ("2026-12-17_01-02-03.txt", or
    // "2026-12-17_01-02-03-2.txt" and so on if that name is taken), holding
    // `header` (comment lines, each with its line end) and the settings. It
    // is written and locked before it takes its name: no one sees it
    // unlocked, or without its header.
    bool create(const std::string& folder, std::time_t start, std::string_view header,
                std::string_view settings, std::string& error);

    enum class Take {
        Taken,
        InUse,  // another Journal holds it
        Failed, // it cannot be opened for writing or read, or it is too large
    };
    // Takes the journal at `path` to go on with it: opens it, locks it and
    // reads it (contents()), if it holds no more than `maxBytes` bytes. A
    // journal that is not a journal's text all through (contents().damage)
    // is taken, to be read; it cannot be written.
    Take take(const std::string& path, std::uint64_t maxBytes, std::string& error);

    // Whether a Journal holds the journal at `path`.
    static bool inUse(const std::string& path);

    // Makes the file hold `entries`, the last ones made under `settings`;
    // the entries the file holds already, as far as they agree, stay.
    bool write(std::span<const std::int32_t> entries, std::string_view settings,
               std::string& error);

    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    std::span<const std::int32_t> entries() const { return held_; }
    // The journal as take() read it.
    const JournalText& contents() const { return contents_; }

    // The local time `t` in ISO 8601, with its offset from UTC.
    static std::string isoTime(std::time_t t);
    // The name of a journal started at the local time `t`, without ".txt".
    static std::string fileStem(std::time_t t);

private:
    std::size_t settingsId(std::string_view settings);
    // Says in `error` that the journal `path` cannot be written, and why
    // (errno); false.
    static bool cannotWrite(std::string& error, const std::string& path);

    // Goes on with the journal open and locked on `fd`, whose text is `text`.
    bool adopt(int fd, const std::string& path, std::string_view text, std::string& error);

    int fd_ = -1;
    std::string path_;
    JournalText contents_;
    std::uint64_t size_ = 0;
    // The entries the file holds, where each one's text starts (its
    // settings line included), and the settings in force for it.
    std::vector<std::int32_t> held_;
    std::vector<std::uint64_t> offsets_;
    std::vector<std::size_t> settingsOf_;
    std::vector<std::string> settings_{std::string()}; // 0: none recorded
    std::size_t startSettings_ = 0;                    // in force before the first entry
};

} // namespace quendrilo::files
