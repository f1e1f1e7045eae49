/*
 * Keeps a journal of entries, one number per line, with a settings line before entries whose
 * settings differ, open and exclusively locked by its writer. create() writes the header and
 * settings into a temporary file and renames it to a free time-stamped name; take() opens an
 * existing journal under lock and reads it. Both hand the descriptor and text to adopt(), which
 * parses them and records each entry's byte offset and settings. write() keeps the entries shared
 * with the new list, cuts the file at the first difference, and appends the rest. A damaged
 * journal is held for reading only.
 */
#include "files/journal.h"

#include "files/journaltext.h"
#include "files/outputfile.h"
#include "files/temporaryfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendrilo::files {

namespace {

// strftime gives 0 when the text does not fit in 64 bytes, which yields an empty string.
std::string formatLocal(std::time_t t, const char* format)
{
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

// The line of `text` that starts at `i`, without its line end or a CR
// before it; `end` is set to where the line end is (or the text ends).
std::string_view lineFrom(std::string_view text, std::size_t i, std::size_t& end)
{
    end = text.find('\n', i);
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view line = text.substr(i, end - i);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

Journal::~Journal()
{
    close();
}

// Delegates to the move assignment, which closes this side first and empties the other.
Journal::Journal(Journal&& other) noexcept
{
    *this = std::move(other);
}

Journal& Journal::operator=(Journal&& other) noexcept
{
    // Without this guard, close() would clear the very state about to be moved.
    if (this == &other)
        return *this;
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    contents_ = std::move(other.contents_);
    size_ = other.size_;
    held_ = std::move(other.held_);
    offsets_ = std::move(other.offsets_);
    settingsOf_ = std::move(other.settingsOf_);
    settings_ = std::move(other.settings_);
    startSettings_ = other.startSettings_;
    // other.fd_ is already -1, so this only resets the moved-from fields, and its destructor
    // closes nothing now owned here.
    other.close();
    return *this;
}

void Journal::close()
{
    if (fd_ >= 0)
        ::close(fd_); // and the lock goes with it
    fd_ = -1;
    path_.clear();
    contents_ = JournalText();
    size_ = 0;
    held_.clear();
    offsets_.clear();
    settingsOf_.clear();
    // Id 0 is the empty settings, in force until a settings line says otherwise.
    settings_.assign(1, std::string());
    startSettings_ = 0;
}

// Returns false so callers can return it directly; it reads errno, so it must run before any later
// call changes errno.
bool Journal::cannotWrite(std::string& error, const std::string& path)
{
    error = "cannot write the journal '" + path + "': " + std::strerror(errno);
    return false;
}

// Looks up the settings by linear search and returns their index, adding them if new, so ids
// compare settings by text.
std::size_t Journal::settingsId(std::string_view settings)
{
    for (std::size_t i = 0; i < settings_.size(); ++i)
        if (settings_[i] == settings)
            return i;
    settings_.emplace_back(settings);
    return settings_.size() - 1;
}

bool Journal::create(const std::string& folder, std::time_t start, std::string_view header,
                     std::string_view settings, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the journal folder '" + folder + "': " + ec.message();
        return false;
    }
    const auto cannot = [&] {
        error = "cannot write a journal in '" + folder + "': " + std::strerror(errno);
        return false;
    };
    // The header and settings are written, locked and synced before the rename, so the journal's
    // name only ever appears with full content, already locked.
    TemporaryFile temporary;
    std::string text(header);
    text += kSettingsPrefix;
    text += settings;
    text += '\n';
    if (!temporary.create(folder + "/", 0666) || !writeAll(temporary.fd(), text) ||
        ::flock(temporary.fd(), LOCK_EX | LOCK_NB) != 0 || ::fdatasync(temporary.fd()) != 0)
        return cannot();

    const std::string stem = folder + "/" + fileStem(start);
    // Takes the first free name of stem.txt, stem-2.txt up to stem-99.txt; renameToNew fails with
    // EEXIST instead of replacing a taken name.
    for (int n = 1; n <= 99; ++n) {
        const std::string path = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".txt";
        if (!temporary.renameToNew(path)) {
            if (errno == EEXIST)
                continue;
            return cannot();
        }
        const int fd = temporary.releaseDescriptor();
        // Written at the end, whatever was cut off before.
        if (::fcntl(fd, F_SETFL, O_APPEND) != 0) {
            // The error is taken before unlink and close can change errno.
            const bool ok = cannot();
            ::unlink(path.c_str());
            ::close(fd);
            return ok;
        }
        // The new name in the folder lasts as well.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return adopt(fd, path, text, error);
    }
    error = "cannot write a journal in '" + folder + "': every name for this second is taken";
    return false;
}

// Tries up to 100 times, for the case where the file under the name keeps being replaced between
// the open and the lock.
Journal::Take Journal::take(const std::string& path, std::uint64_t maxBytes, std::string& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
        if (fd < 0) {
            cannotWrite(error, path);
            return Take::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved because close() may change errno.
            const int reason = errno;
            ::close(fd);
            if (reason == EWOULDBLOCK)
                return Take::InUse;
            errno = reason;
            cannotWrite(error, path);
            return Take::Failed;
        }
        // Its window may have written it whole again, under the same name,
        // between the open and the lock: the lock that counts is the one on
        // the file that has the name.
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) != 0 || ::stat(path.c_str(), &named) != 0 ||
            locked.st_dev != named.st_dev || locked.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }

        // O_APPEND affects only writes, so reading starts at the beginning.
        std::string text;
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = "cannot read the journal '" + path + "': " + std::strerror(errno);
                ::close(fd);
                return Take::Failed;
            }
            if (n == 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
            // Checked after each chunk, so at most maxBytes plus 64 KiB is held before the
            // refusal.
            if (text.size() > maxBytes) {
                error = "'" + path + "' is not a journal: it is larger than " +
                        std::to_string(maxBytes / (1024 * 1024)) + " MB";
                ::close(fd);
                return Take::Failed;
            }
        }
        return adopt(fd, path, text, error) ? Take::Taken : Take::Failed;
    }
    error = "cannot take the journal '" + path + "': it is being replaced all the time";
    return Take::Failed;
}

bool Journal::inUse(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // True only when another holder blocks a shared lock; a missing or unreadable file reports
    // false. Any lock gained here goes with the close.
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

bool Journal::adopt(int fd, const std::string& path, std::string_view text, std::string& error)
{
    // close() resets the previous state; the new descriptor is not yet stored, so it stays open.
    close();
    fd_ = fd;
    path_ = path;
    size_ = text.size();
    contents_ = readJournal(text);
    // Returns true with no entries held, and write() refuses a damaged journal.
    if (contents_.damage)
        return true; // to be read, not written
    held_ = contents_.entries;
    offsets_ = contents_.entryOffsets;

    // The settings in force for each entry: those of the last settings
    // line before it.
    std::size_t current = 0;
    std::size_t comment = 0;
    // `comment` persists across calls, so each comment line is scanned once; this relies on the
    // offsets rising in file order.
    const auto settingsUpTo = [&](std::uint64_t offset) {
        for (; comment < contents_.commentLines.size() && contents_.commentLines[comment] < offset;
             ++comment) {
            std::size_t end = 0;
            const std::string_view line = lineFrom(text, contents_.commentLines[comment], end);
            if (line.starts_with(kSettingsPrefix))
                current = settingsId(line.substr(kSettingsPrefix.size()));
        }
    };
    for (const std::uint64_t offset : offsets_) {
        settingsUpTo(offset);
        settingsOf_.push_back(current);
    }
    // With no entry, settings lines anywhere in the file set startSettings_; write() treats it as
    // the settings in force before the first entry.
    settingsUpTo(text.size());
    startSettings_ = settingsOf_.empty() ? current : settingsOf_.front();

    // Adds a line end so that the next entry starts on its own line; size_ counts it.
    if (!text.empty() && text.back() != '\n') {
        if (!writeAll(fd_, "\n") || ::fdatasync(fd_) != 0) {
            const bool ok = cannotWrite(error, path);
            close();
            return ok;
        }
        ++size_;
    }
    return true;
}

bool Journal::write(std::span<const std::int32_t> entries, std::string_view settings,
                    std::string& error)
{
    if (fd_ < 0) {
        error = "no journal is open";
        return false;
    }
    if (contents_.damage) {
        error = "the journal '" + path_ + "' is damaged: it is not written";
        return false;
    }
    // For example, held 5, 9, 2 and new entries 5, 9, 7, 1 give keep 2: the file is cut at the
    // offset of 2, then 7 and 1 are appended.
    std::size_t keep = 0;
    while (keep < held_.size() && keep < entries.size() && held_[keep] == entries[keep])
        ++keep;

    if (keep < held_.size()) {
        if (::ftruncate(fd_, static_cast<off_t>(offsets_[keep])) != 0)
            return cannotWrite(error, path_);
        size_ = offsets_[keep];
        held_.resize(keep);
        offsets_.resize(keep);
        settingsOf_.resize(keep);
        // The new list is a prefix of the old one, so the cut alone is all the writing needed.
        if (keep == entries.size()) {
            if (::fdatasync(fd_) != 0)
                return cannotWrite(error, path_);
            return true;
        }
    }
    if (keep == entries.size())
        return true;

    // A settings line goes only before the first appended entry, and only when its settings differ
    // from those in force there.
    const std::size_t inForce = keep > 0 ? settingsOf_[keep - 1] : startSettings_;
    const std::size_t wanted = settingsId(settings);
    std::string out;
    std::vector<std::uint64_t> offsets;
    offsets.reserve(entries.size() - keep);
    for (std::size_t i = keep; i < entries.size(); ++i) {
        // The offset is taken before the settings line, so a later cut at this entry also removes
        // the settings line written with it.
        offsets.push_back(size_ + out.size());
        if (i == keep && wanted != inForce) {
            out += kSettingsPrefix;
            out += settings;
            out += '\n';
        }
        out += std::to_string(entries[i]);
        out += '\n';
    }
    if (!writeAll(fd_, out) || ::fdatasync(fd_) != 0) {
        const bool ok = cannotWrite(error, path_);
        // Whatever part of it went in is cut off again: the file holds
        // whole entries only, those it held before.
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
            // Nothing more can be done here; the next write tries again.
        }
        return ok;
    }
    size_ += out.size();
    // Appended entries all get the wanted settings.
    held_.insert(held_.end(), entries.begin() + static_cast<std::ptrdiff_t>(keep), entries.end());
    offsets_.insert(offsets_.end(), offsets.begin(), offsets.end());
    settingsOf_.resize(held_.size(), wanted);
    return true;
}

std::string Journal::isoTime(std::time_t t)
{
    std::tm local{};
    ::localtime_r(&t, &local);
    // For example, tm_gmtoff of -12600 gives -210 minutes, written as "-03:30".
    const long offset = local.tm_gmtoff / 60; // minutes east of UTC
    const long minutes = (offset < 0 ? -offset : offset) % (24 * 60);
    const auto two = [](long v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); };
    const std::string zone =
        std::string(offset < 0 ? "-" : "+") + two(minutes / 60) + ":" + two(minutes % 60);
    return formatLocal(t, "%Y-%m-%dT%H:%M:%S") + zone;
}

std::string Journal::fileStem(std::time_t t)
{
    // Has no colons, so it is usable as a file name; it changes once a second, which is why
    // create() tries suffixes.
    return formatLocal(t, "%Y-%m-%d_%H-%M-%S");
}

} // namespace quendrilo::files
