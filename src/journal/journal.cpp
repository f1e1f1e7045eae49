/*
 * Keeps a run's journal file open and locked with an exclusive flock for as long as a Journal
 * holds it, with the file's bytes mirrored in text_ and their parse in contents_. create() and
 * take() both end in adopt(), which stores the locked descriptor and parses the text. write()
 * compares the wanted entries with the held ones and then calls cut(), append() or replace(); each
 * updates text_ and contents_ only after its file operation has succeeded. lockNamed() serves
 * take() and remove(): it retries until the lock sits on the file that currently has the name. The
 * code releases a lock only by closing its descriptor.
 */
#include "journal/journal.h"

#include "journal/journaltext.h"
#include "output/outputfile.h"
#include "output/temporaryfile.h"
#include "system/fileidentity.h"
#include "system/systemio.h"

#include <algorithm>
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

// Formats `t` as local time through strftime into a 64-byte buffer; strftime returns 0 when the
// result does not fit, and that gives an empty string.
std::string formatLocal(std::time_t t, const char* format)
{
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

// Makes a name given in `folder` last as well.
void syncFolder(const std::string& folder)
{
    // An empty folder stands for the current directory. fsync on a directory descriptor flushes
    // its entries, so a rename or unlink just done survives a crash; if the open fails, nothing is
    // synced and nothing is reported.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A journal opened and locked by its name.
struct Locked {
    // The outcome of lockNamed(); InUse means flock refused with EWOULDBLOCK, that is, another
    // descriptor holds the lock.
    enum class How {
        Locked,
        InUse,      // another Journal holds it
        OpenFailed, // errno says why
        LockFailed, // errno says why
        Replaced,   // it was written whole again at every try
    };
    How how;
    int fd = -1; // when Locked
};

// Opens the journal `path` names with `flags` and locks it, the lock that
// counts being the one on the file that has the name: its window may
// write it whole again, under the same name, between the open and the
// lock. Then it is opened and locked again.
Locked lockNamed(const std::string& path, int flags)
{
    // Each try opens, locks, then asks namesDescriptor(path, fd); when that is false, the
    // descriptor is closed and the open and lock are tried again, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0)
            return {Locked::How::OpenFailed};
        // LOCK_NB makes a held lock fail at once instead of waiting. close() may change errno, so
        // it is saved and restored for the caller's strerror.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            ::close(fd);
            errno = reason;
            return {reason == EWOULDBLOCK ? Locked::How::InUse : Locked::How::LockFailed};
        }
        if (namesDescriptor(path, fd))
            return {Locked::How::Locked, fd};
        ::close(fd);
    }
    // Reached only when all 100 tries locked a file that no longer had the name.
    return {Locked::How::Replaced};
}

} // namespace

Journal::~Journal()
{
    close();
}

Journal::Journal(Journal&& other) noexcept
{
    *this = std::move(other);
}

// The self-move guard matters because close() would otherwise wipe the very state about to be
// moved.
Journal& Journal::operator=(Journal&& other) noexcept
{
    if (this == &other)
        return *this;
    // Releases this object's own descriptor and lock before it takes over the other's.
    close();
    // Leaves other.fd_ at -1, so other.close() below does not close the descriptor now owned here.
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    text_ = std::move(other.text_);
    contents_ = std::move(other.contents_);
    tornTail_ = other.tornTail_;
    // Puts `other` into the same empty state as a default Journal, tornTail_ and moved-from
    // strings included.
    other.close();
    return *this;
}

void Journal::close()
{
    if (fd_ >= 0)
        ::close(fd_); // and the lock goes with it
    fd_ = -1;
    path_.clear();
    text_.clear();
    tornTail_ = false;
    contents_ = JournalText();
}

bool Journal::cannotWrite(std::string& error) const
{
    // Reads errno when called, so callers call it right after the failing call, before anything
    // else can change errno; it returns false so that `return cannotWrite(error);` fails the
    // caller.
    error = "cannot write the journal '" + path_ + "': " + std::strerror(errno);
    return false;
}

bool Journal::create(const std::string& folder, std::time_t start, std::string_view header,
                     const Settings& settings, std::string& error)
{
    std::error_code ec;
    // create_directories also succeeds when the folder already exists; only a real failure sets
    // `ec`.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the journal folder '" + folder + "': " + ec.message();
        return false;
    }
    const auto cannot = [&] {
        error = "cannot write a journal in '" + folder + "': " + std::strerror(errno);
        return false;
    };
    // The header brings its own line ends; the settings line follows it, so a new journal holds no
    // entries yet.
    std::string text(header);
    text += kSettingsPrefix;
    text += settingsText(settings);
    text += '\n';
    TemporaryFile temporary;
    // The temporary file is written, locked, switched to O_APPEND for later appends and flushed
    // before it gets any name, so the journal appears under its name already complete and locked.
    if (!temporary.create(folder + "/", 0666) || !writeAll(temporary.fd(), text) ||
        ::flock(temporary.fd(), LOCK_EX | LOCK_NB) != 0 ||
        ::fcntl(temporary.fd(), F_SETFL, O_APPEND) != 0 || ::fdatasync(temporary.fd()) != 0)
        return cannot();

    const std::string stem = folder + "/" + fileStem(start);
    for (int n = 1; n <= 99; ++n) {
        // Names tried in turn: STEM.txt, then STEM-2.txt up to STEM-99.txt, where STEM is
        // fileStem(start) in `folder`.
        const std::string path = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".txt";
        // A name that exists makes renameToNew fail with EEXIST, which moves on to the next
        // number; any other errno ends the attempt.
        if (temporary.renameToNew(path)) {
            syncFolder(folder);
            // The descriptor from releaseDescriptor() goes to adopt(), which keeps it open and
            // locked as the journal's.
            adopt(temporary.releaseDescriptor(), path, std::move(text));
            return true;
        }
        if (errno != EEXIST)
            return cannot();
    }
    // Reached once all 99 names for this second are taken.
    error = "cannot write a journal in '" + folder + "': every name for this second is taken";
    return false;
}

Journal::Take Journal::take(const std::string& path, std::uint64_t maxBytes, std::string& error)
{
    const auto failed = [&](const char* what) {
        error =
            std::string("cannot ") + what + " the journal '" + path + "': " + std::strerror(errno);
        return Take::Failed;
    };
    // O_RDWR | O_APPEND, so that later writes through this descriptor go to the file's end.
    const Locked locked = lockNamed(path, O_RDWR | O_APPEND);
    switch (locked.how) {
    case Locked::How::Locked: break;
    case Locked::How::InUse: return Take::InUse;
    case Locked::How::OpenFailed: return failed("write");
    case Locked::How::LockFailed: return failed("lock");
    case Locked::How::Replaced:
        error = "cannot take the journal '" + path + "': it is being replaced all the time";
        return Take::Failed;
    }
    const int fd = locked.fd;
    std::string text;
    // A 64 KiB buffer on the stack; the text grows by at most that much per read.
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int reason = errno;
            ::close(fd);
            errno = reason;
            return failed("read");
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Checked after each read, so a file larger than maxBytes is refused after reading at most
        // maxBytes plus one buffer. The limit is shown in whole MiB, e.g. 8388608 gives "8 MB",
        // and anything under 1 MiB shows as 0.
        if (text.size() > maxBytes) {
            ::close(fd);
            error = "'" + path + "' is not a journal: it is larger than " +
                    std::to_string(maxBytes / (1024 * 1024)) + " MB";
            return Take::Failed;
        }
    }
    // A damaged text is taken as well: adopt() records the damage in contents_, and write()
    // refuses it later.
    adopt(fd, path, std::move(text));
    return Take::Taken;
}

bool Journal::inUse(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Probes with a shared, non-blocking lock: only EWOULDBLOCK counts as held. A file that cannot
    // be opened, or another flock error, reports false; a shared lock won here is dropped by the
    // close.
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

Journal::Removal Journal::remove(const std::string& path, std::string& error)
{
    const auto failed = [&] {
        error = "cannot delete the journal '" + path + "': " + std::strerror(errno);
        return Removal::Failed;
    };
    // Read-only access is enough for flock; the file itself is not written.
    const Locked locked = lockNamed(path, O_RDONLY);
    switch (locked.how) {
    case Locked::How::Locked: break;
    case Locked::How::InUse: return Removal::InUse;
    case Locked::How::OpenFailed:
    case Locked::How::LockFailed: return failed();
    case Locked::How::Replaced:
        error = "cannot delete the journal '" + path + "': it is being replaced all the time";
        return Removal::Failed;
    }
    // Locked while its name goes, so that no one takes it meanwhile.
    const bool removed = ::unlink(path.c_str()) == 0;
    // close() may change errno, and failed() reads it, so it is saved across the close.
    const int reason = errno;
    ::close(locked.fd);
    errno = reason;
    if (!removed)
        return failed();
    // Syncs the folder the path lies in, so that the removed name stays removed after a crash.
    syncFolder(folderOf(path));
    return Removal::Removed;
}

void Journal::adopt(int fd, const std::string& path, std::string text)
{
    // Releases any journal held before, with its lock.
    close();
    fd_ = fd;
    path_ = path;
    text_ = std::move(text);
    // Parses the whole text; damage is recorded in contents_, not refused here.
    contents_ = readJournal(text_);
}

bool Journal::write(std::span<const std::int32_t> entries, const Settings& settings,
                    std::string& error)
{
    if (fd_ < 0) {
        error = "no journal is open";
        return false;
    }
    // A damaged journal is parsed only up to the damage, so its offsets do not cover the file and
    // no cut or append can be placed.
    if (contents_.damage) {
        error = "the journal '" + path_ + "' is damaged: it is not written";
        return false;
    }
    const std::vector<std::int32_t>& held = contents_.entries;
    // keep is the length of the prefix shared with what is held, e.g. held {5,17,0} and entries
    // {5,17,32,4} give keep = 2.
    std::size_t keep = 0;
    while (keep < held.size() && keep < entries.size() && held[keep] == entries[keep])
        ++keep;
    const std::string wanted = settingsText(settings);
    // Settings are compared by their text. A journal with no settings line read counts as changed,
    // and gets one.
    const bool newSettings = !contents_.settings || settingsText(*contents_.settings) != wanted;

    // What stays of the file: all of it, the part before the first entry
    // taken back, or that part and the comment lines after it.
    std::string whole;
    bool rewrite = false;
    std::size_t size = text_.size();
    if (keep < held.size()) {
        // The file is kept up to the token of the first entry taken back, e.g. entryOffsets[2] =
        // 40 gives size 40.
        size = contents_.entryOffsets[keep];
        const auto& comments = contents_.commentLines;
        // lower_bound needs commentLines ascending, which holds because readJournal and this
        // method add offsets in file order. Any comment at or after the cut point forces a
        // rewrite, since truncating would lose it.
        const auto after = std::lower_bound(comments.begin(), comments.end(), size);
        rewrite = after != comments.end();
        if (rewrite) {
            whole = text_.substr(0, size);
            for (auto c = after; c != comments.end(); ++c) {
                // The kept part may end in the middle of a line, when the dropped entry shared a
                // line with kept ones; the newline makes each copied comment start its own line.
                if (!whole.empty() && whole.back() != '\n')
                    whole += '\n';
                const std::size_t end = text_.find('\n', *c);
                // Copies the comment with its '\n'; a final line without one is copied to the end
                // of the text.
                whole.append(text_, *c, end == std::string::npos ? end : end + 1 - *c);
            }
        }
    }
    const std::string_view stays =
        rewrite ? std::string_view(whole) : std::string_view(text_).substr(0, size);

    // What comes after it: the settings, if they changed, then the new
    // entries, each on a line of its own.
    std::string more;
    // A newline is added only when the kept text ends mid-line and something is appended after it.
    if (!stays.empty() && stays.back() != '\n' && (newSettings || keep < entries.size()))
        more += '\n';
    std::uint64_t settingsAt = 0;
    if (newSettings) {
        // The new settings line's offset is noted for contents_.commentLines.
        settingsAt = stays.size() + more.size();
        more += kSettingsPrefix;
        more += wanted;
        more += '\n';
    }
    std::vector<std::uint64_t> offsets;
    // keep never exceeds entries.size(), so the count cannot wrap.
    offsets.reserve(entries.size() - keep);
    for (std::size_t i = keep; i < entries.size(); ++i) {
        // Each token's offset is the byte count before it. E.g. 40 kept bytes ending in '\n' with
        // no settings change and new entries {32,4} give the offsets 40 and 43.
        offsets.push_back(stays.size() + more.size());
        more += std::to_string(entries[i]);
        more += '\n';
    }

    // replace() reparses the new text, so contents_ is not patched by hand here.
    if (rewrite)
        return replace(whole + more, error);
    // The cut has to come first, because the descriptor is in O_APPEND mode and writes land at the
    // file's current end.
    if (size < text_.size() && !cut(keep, error))
        return false;
    if (more.empty())
        return true;
    if (!append(more, error))
        return false;
    // contents_ is patched only after the append succeeded, so it keeps matching the file.
    if (newSettings) {
        contents_.commentLines.push_back(settingsAt);
        contents_.settings = settings;
    }
    contents_.entries.insert(contents_.entries.end(),
                             entries.begin() + static_cast<std::ptrdiff_t>(keep), entries.end());
    contents_.entryOffsets.insert(contents_.entryOffsets.end(), offsets.begin(), offsets.end());
    return true;
}

bool Journal::cut(std::size_t keep, std::string& error)
{
    // Truncates to where entry `keep` starts and flushes. The comments before that point stay;
    // write() cuts only when none follow.
    const std::uint64_t size = contents_.entryOffsets[keep];
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 || ::fdatasync(fd_) != 0)
        return cannotWrite(error);
    // Truncation also removes any torn tail beyond text_.
    tornTail_ = false;
    text_.resize(size);
    contents_.entries.resize(keep);
    contents_.entryOffsets.resize(keep);
    return true;
}

bool Journal::append(std::string_view more, std::string& error)
{
    // The file holds whole lines only, those it held before: whatever part
    // of a failed append went in is cut off again, then or before the next.
    if (tornTail_ && ::ftruncate(fd_, static_cast<off_t>(text_.size())) != 0)
        return cannotWrite(error);
    tornTail_ = false;
    if (!writeAll(fd_, more) || ::fdatasync(fd_) != 0) {
        // The error is taken before ftruncate can change errno.
        const bool ok = cannotWrite(error);
        // When the file cannot be shrunk back to text_, the next append tries again before it
        // writes.
        tornTail_ = ::ftruncate(fd_, static_cast<off_t>(text_.size())) != 0;
        return ok;
    }
    text_ += more;
    return true;
}

bool Journal::replace(std::string text, std::string& error)
{
    const std::string folder = folderOf(path_);
    struct stat old {};
    TemporaryFile temporary;
    // The replacement starts at mode 0600 and then gets the old file's permission bits, special
    // bits included.
    if (::fstat(fd_, &old) != 0 || !temporary.create(folder, 0600))
        return cannotWrite(error);
    // The journal keeps its mode, or is not written whole again (as an
    // output file replaced keeps its own).
    if (::fchmod(temporary.fd(), old.st_mode & 07777) != 0 || !writeAll(temporary.fd(), text) ||
        ::flock(temporary.fd(), LOCK_EX | LOCK_NB) != 0 ||
        ::fcntl(temporary.fd(), F_SETFL, O_APPEND) != 0 || ::fdatasync(temporary.fd()) != 0 ||
        !temporary.renameTo(path_))
        return cannotWrite(error);
    syncFolder(folder);
    ::close(fd_); // the journal replaced, and its lock
    fd_ = temporary.releaseDescriptor();
    tornTail_ = false;
    text_ = std::move(text);
    contents_ = readJournal(text_);
    return true;
}

std::string Journal::isoTime(std::time_t t)
{
    std::tm local{};
    ::localtime_r(&t, &local);
    // tm_gmtoff is in seconds east of UTC, e.g. 19800 gives 330 minutes.
    const long offset = local.tm_gmtoff / 60; // minutes east of UTC
    // The remainder keeps hours under 24, so each field has two digits: 330 gives "+05:30", -300
    // gives "-05:00".
    const long minutes = (offset < 0 ? -offset : offset) % (24 * 60);
    const auto two = [](long v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); };
    const std::string zone =
        std::string(offset < 0 ? "-" : "+") + two(minutes / 60) + ":" + two(minutes % 60);
    return formatLocal(t, "%Y-%m-%dT%H:%M:%S") + zone;
}

std::string Journal::fileStem(std::time_t t)
{
    // Dashes and an underscore instead of colons and 'T', which suits file names.
    return formatLocal(t, "%Y-%m-%d_%H-%M-%S");
}

} // namespace quendrilo::files
