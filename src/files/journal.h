#pragma once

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
class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Starts a new journal in `folder` (made if it is missing), named by
    // the local time `start` ("2026-12-17_01-02-03.txt", or
    // "2026-12-17_01-02-03-2.txt" and so on if that name is taken), holding
    // `header` (comment lines, each with its line end) and the settings.
    bool create(const std::string& folder, std::time_t start, std::string_view header,
                std::string_view settings, std::string& error);

    // Goes on with the journal at `path`, whose text is `text` (the caller
    // has read it); false if the text is not a journal's.
    bool resume(const std::string& path, std::string_view text, std::string& error);

    // Makes the file hold `entries`, the last ones made under `settings`;
    // the entries the file holds already, as far as they agree, stay.
    bool write(std::span<const std::int32_t> entries, std::string_view settings,
               std::string& error);

    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    std::span<const std::int32_t> entries() const { return held_; }

    // The local time `t` in ISO 8601, with its offset from UTC.
    static std::string isoTime(std::time_t t);
    // The name of a journal started at the local time `t`, without ".txt".
    static std::string fileStem(std::time_t t);

private:
    std::size_t settingsId(std::string_view settings);
    // Says in `error` that the journal `path` cannot be written, and why
    // (errno); false.
    static bool cannotWrite(std::string& error, const std::string& path);

    int fd_ = -1;
    std::string path_;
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
