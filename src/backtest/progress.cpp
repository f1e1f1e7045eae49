/*
 * Decides whether a progress line may be drawn, then draws it. progressTerminal drops the stream
 * when any named output is the same file. The constructor also drops a stream that is not a
 * terminal, so update, clear and finish then do nothing. update and clear share last_ and drawn_:
 * redraws come at most once per 100 ms after the first, and only a line actually drawn is erased.
 * finish erases the line and prints the totals on a line of their own.
 */
#include "backtest/progress.h"

#include "system/fileidentity.h"

#include <unistd.h>

namespace quendrilo::backtest {

namespace {

// Whether the output named `output` goes to the file open as `fd`.
bool sameFile(const std::string& output, int fd)
{
    // "-" names standard output, so its facts come from that descriptor rather than a path; when
    // either lookup gives nothing, the two count as different files.
    const auto written =
        output == "-" ? files::factsOfDescriptor(STDOUT_FILENO) : files::factsOfPath(output);
    const auto terminal = files::factsOfDescriptor(fd);
    return written && terminal && written->identity == terminal->identity;
}

} // namespace

std::FILE* progressTerminal(std::FILE* stream, const std::vector<std::string>& outputs)
{
    if (!stream)
        return nullptr;
    for (const std::string& output : outputs)
        if (sameFile(output, ::fileno(stream)))
            return nullptr;
    return stream;
}

Progress::Progress(std::FILE* terminal)
    : terminal_(terminal && ::isatty(::fileno(terminal)) ? terminal : nullptr)
{
}

double Progress::elapsed() const
{
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void Progress::update(std::uint64_t sessions, std::uint64_t spins, std::optional<double> done)
{
    if (!terminal_)
        return;
    const Clock::time_point now = Clock::now();
    // The first draw is never held back; last_ moves only when a line is drawn, so a skipped call
    // does not push the next one further off.
    if (drawn_ && now - last_ < std::chrono::milliseconds(100))
        return;
    last_ = now;
    const double seconds = elapsed();
    const double rate = seconds > 0 ? static_cast<double>(spins) / seconds : 0.0;
    std::fprintf(terminal_, "\r\033[K%llu %s, %.2f M spins/s",
                 static_cast<unsigned long long>(sessions), sessions == 1 ? "session" : "sessions",
                 rate / 1e6);
    // At or below 1% done the estimate is too unsteady and is left out. For example, 30 s at done
    // 0.25 gives 30 × 0.75 / 0.25 = 90 s, shown as "1:30 left".
    if (done && *done > 0.01) {
        const auto left = static_cast<long long>(seconds * (1.0 - *done) / *done + 0.5);
        std::fprintf(terminal_, ", %lld:%02lld left", left / 60, left % 60);
    }
    std::fflush(terminal_);
    drawn_ = true;
}

void Progress::clear()
{
    if (terminal_ && drawn_) {
        std::fputs("\r\033[K", terminal_);
        std::fflush(terminal_);
        // Reset so that finish and the destructor do not erase a line that is no longer there.
        drawn_ = false;
    }
}

void Progress::finish(std::uint64_t sessions, std::uint64_t spins)
{
    if (!terminal_)
        return;
    // Erased first, so the totals take the progress line's place rather than following it.
    clear();
    const double seconds = elapsed();
    std::fprintf(terminal_, "%llu %s, %llu %s in %.2f s (%.2f M spins/s)\n",
                 static_cast<unsigned long long>(sessions), sessions == 1 ? "session" : "sessions",
                 static_cast<unsigned long long>(spins), spins == 1 ? "spin" : "spins", seconds,
                 seconds > 0 ? static_cast<double>(spins) / seconds / 1e6 : 0.0);
    std::fflush(terminal_);
}

} // namespace quendrilo::backtest
