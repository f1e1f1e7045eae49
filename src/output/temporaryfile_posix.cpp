#include "output/temporaryfile.h"

#include "output/temporaryname.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

namespace quendrilo::files {

namespace {

// Every signal whose default action ends the process and that can be
// caught, but those that report a fault of the program itself (SIGSEGV,
// SIGBUS, ...), after which nothing more should be done, and SIGALRM,
// SIGVTALRM and SIGPROF, which only come when the process asks for them.
constexpr std::array<int, 8> kSignals{SIGHUP,  SIGINT,  SIGTERM, SIGQUIT,
                                      SIGUSR1, SIGUSR2, SIGPIPE, SIGXFSZ};

// The temporary files the signal handler removes, each in a slot of its
// own: what the handler may touch is fixed buffers and lock-free flags. A
// slot's name is written before it is marked set, and it is marked unset
// before it goes back.
constexpr std::size_t kSlots = 16;
struct Slot {
    std::array<char, PATH_MAX + 1> path{};
    std::atomic<bool> set{false};
};
std::array<Slot, kSlots> gSlots;
static_assert(std::atomic<bool>::is_always_lock_free);

// Which slots are taken, and the handlers, installed while any is: changed
// under this lock (which the handler never takes), with the handled
// signals blocked in the thread that changes them.
std::mutex gSlotsLock;
std::array<bool, kSlots> gTaken{};
std::size_t gTakenCount = 0;
std::array<struct sigaction, kSignals.size()> gPrevious{};
std::array<bool, kSignals.size()> gInstalled{};

extern "C" void removeTemporaryAndDie(int signal)
{
    for (Slot& slot : gSlots)
        if (slot.set.load())
            ::unlink(slot.path.data());
    // The default action, once this handler returns and the signal, blocked
    // while it runs, is delivered again.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    ::raise(signal);
}

sigset_t handledSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals)
        sigaddset(&set, s);
    return set;
}

// Blocks the handled signals in this thread for its lifetime.
class SignalsBlocked {
public:
    SignalsBlocked()
    {
        const sigset_t set = handledSignals();
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

void installHandlers()
{
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndDie;
    action.sa_mask = handledSignals();
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        gInstalled[i] = false;
        if (::sigaction(kSignals[i], nullptr, &gPrevious[i]) != 0)
            continue;
        // A signal the process ignores (nohup, a background job) stays so.
        if (!(gPrevious[i].sa_flags & SA_SIGINFO) && gPrevious[i].sa_handler == SIG_IGN)
            continue;
        gInstalled[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

void restoreHandlers()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (gInstalled[i])
            ::sigaction(kSignals[i], &gPrevious[i], nullptr);
}

// Takes a free slot, the handlers installed with the first: its index, or
// kNoSlot when every slot is taken.
std::size_t takeSlot()
{
    const std::lock_guard lock(gSlotsLock);
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (gTaken[i])
            continue;
        if (gTakenCount++ == 0)
            installHandlers();
        gTaken[i] = true;
        return i;
    }
    return TemporaryFile::kNoSlot;
}

// Gives a slot back, the handlers restored with the last.
void giveSlot(std::size_t i)
{
    gSlots[i].set.store(false);
    const std::lock_guard lock(gSlotsLock);
    gTaken[i] = false;
    if (--gTakenCount == 0)
        restoreHandlers();
}

std::uint64_t randomSeed()
{
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed))
        seed = static_cast<std::uint64_t>(
                   std::chrono::steady_clock::now().time_since_epoch().count()) ^
               static_cast<std::uint64_t>(::getpid());
    return seed;
}

} // namespace

TemporaryFile::~TemporaryFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!path_.empty()) {
        const SignalsBlocked blocked;
        ::unlink(path_.c_str());
        forget();
    }
}

bool TemporaryFile::create(const std::string& folder, mode_t mode)
{
    TemporaryNames names(folder, randomSeed());
    if (names.size() >= gSlots[0].path.size()) {
        errno = ENAMETOOLONG;
        return false;
    }

    const SignalsBlocked blocked;
    const std::size_t slot = takeSlot();
    for (int attempt = 0; attempt < TemporaryNames::kTries; ++attempt) {
        const std::string& path = names.next();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_ = fd;
            path_ = path;
            slot_ = slot;
            if (slot != kNoSlot) {
                std::memcpy(gSlots[slot].path.data(), path.c_str(), path.size() + 1);
                gSlots[slot].set.store(true);
            }
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    const int reason = errno;
    if (slot != kNoSlot)
        giveSlot(slot);
    errno = reason;
    return false;
}

bool TemporaryFile::close()
{
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

bool TemporaryFile::renameTo(const std::string& target)
{
    // The signals stay open up to the rename: one that comes before it
    // removes the file and ends the process there, and the target stays as
    // it was. Blocked, a signal that came then was held back and the file
    // renamed all the same.
    if (std::rename(path_.c_str(), target.c_str()) != 0)
        return false;
    const SignalsBlocked blocked;
    forget();
    return true;
}

bool TemporaryFile::renameToNew(const std::string& target)
{
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system that cannot rename without replacing: the file
        // takes the new name as a second one, then loses the first.
        if (::link(path_.c_str(), target.c_str()) != 0)
            return false;
        ::unlink(path_.c_str());
    }
    const SignalsBlocked blocked;
    forget();
    return true;
}

int TemporaryFile::releaseDescriptor()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void TemporaryFile::forget()
{
    // Called with the handled signals blocked in this thread.
    path_.clear();
    if (slot_ != kNoSlot)
        giveSlot(slot_);
    slot_ = kNoSlot;
}

} // namespace quendrilo::files
