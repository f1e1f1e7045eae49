#pragma once

#include "journal/journaltext.h"
#include "run/run.h"

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace quendrilo::files {

// The journal of a run: a file that holds the run's entries and settings
// as they stand, in the journal's text (journaltext.h), so that
// `quendrilo --replay JOURNAL` plays the run again. Every write() leaves
// the file holding exactly the entries it is given, and the settings it is
// given as its last settings line, and flushes it to the disk before it
// returns: a new entry is appended, and so is a change of settings, when it
// is made; an entry taken back is taken off the file, and nothing else:
// the lines of settings and the comments after it stay.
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
                const Settings& settings, std::string& error);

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

    enum class Removal { Removed, InUse, Failed };
    // Deletes the journal at `path`, unless a Journal holds it: it is
    // locked while its name goes, so that no one takes it meanwhile.
    static Removal remove(const std::string& path, std::string& error);

    // Makes the file hold `entries`, and `settings` as its last settings;
    // the entries the file holds already, as far as they agree, stay. When
    // entries are taken back from before a settings line or a comment, the
    // file is written whole again, to a new file locked before it takes
    // the journal's name: a kill at any moment leaves the journal as it was
    // or as it is to be. Otherwise it is cut, or appended to.
    bool write(std::span<const std::int32_t> entries, const Settings& settings, std::string& error);

    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    std::span<const std::int32_t> entries() const { return contents_.entries; }
    // The journal as the file holds it.
    const JournalText& contents() const { return contents_; }

    // The local time `t` in ISO 8601, with its offset from UTC.
    static std::string isoTime(std::time_t t);
    // The name of a journal started at the local time `t`, without ".txt".
    static std::string fileStem(std::time_t t);

private:
    // Goes on with the journal open and locked on `fd`, whose text is `text`.
    void adopt(int fd, const std::string& path, std::string text);
    // Makes the file hold `text` in place of what it holds.
    bool replace(std::string text, std::string& error);
    // Cuts the file to its first `size` bytes.
    bool cut(std::uint64_t size, std::string& error);
    // Appends `more` to the file.
    bool append(std::string_view more, std::string& error);
    // Says in `error` that the journal cannot be written, and why (errno);
    // false.
    bool cannotWrite(std::string& error) const;

    int fd_ = -1;
    std::string path_;
    std::string text_; // what the file holds
    JournalText contents_;
    // Part of a failed append may follow text_ in the file, which could not
    // be cut off then.
    bool tornTail_ = false;
};

} // namespace quendrilo::files
