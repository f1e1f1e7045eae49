#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quendrilo::backtest {

// The one progress line of a long command, on the stream it is given (the
// program gives standard error) when that is a terminal, redrawn at most
// ten times a second: sessions done, spins per second and, when the whole
// is known, the time left. Nothing at all on a stream that is not a
// terminal, or with no stream.
class Progress {
public:
    explicit Progress(std::FILE* terminal);
    ~Progress() { clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    bool shown() const { return terminal_ != nullptr; }

    // `done` of `total` (if known) is the share of the work done, from 0 to 1.
    void update(std::uint64_t sessions, std::uint64_t spins, std::optional<double> done);
    // Takes the line away.
    void clear();
    // Replaces the line with what the whole took.
    void finish(std::uint64_t sessions, std::uint64_t spins);

private:
    using Clock = std::chrono::steady_clock;
    double elapsed() const;

    std::FILE* terminal_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_{};
    bool drawn_ = false;
};

// `stream`, unless one of a command's `outputs` (as its options name them:
// "-" is standard output) is written to the same terminal: no progress
// line may land among the records.
std::FILE* progressTerminal(std::FILE* stream, const std::vector<std::string>& outputs);

} // namespace quendrilo::backtest
