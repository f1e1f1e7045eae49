#pragma once

#include "backtest/job.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::backtest {

// What `quendrilo summary` is given of a run, and what is missing from it:
// a summary adds each part of one run once, and says which parts it did
// not have, in the words a scheduler takes to run them again.

// Whole numbers as a scheduler's job array takes them, ranges from their
// first to their last: "3,8-9". Each range is begin to end - 1, plus
// `first` (1 for sessions numbered from 1).
std::string rangesText(const std::vector<SessionRange>& ranges, std::uint64_t first = 0);

// The parts of a run that state files hold: all of one run, none given
// twice.
class RunParts {
public:
    // The part that the file `name` holds: what is wrong with it (another
    // run's than the parts before; a shard, or sessions, that one of them
    // holds too), one line, or nothing.
    std::string add(const RunPart& part, const std::string& name);

    // What is missing, one line for standard error, or nothing. When every
    // part is a shard of the same N, the shards missing, as Slurm's
    // --array takes them ("shards missing ...: --array=3,8-9"); otherwise
    // the sessions missing of the run's M, or up to the last held where M
    // is not known (parts cut by --first-session), numbered from 1.
    std::string missing() const;

private:
    struct Given {
        RunPart part;
        std::string name;
    };
    std::vector<Given> given_;
    // The sessions each part holds, by their first: one past the last, and
    // the part.
    std::map<std::uint64_t, std::pair<std::uint64_t, std::size_t>> held_;
};

// The sessions that records are given for, by their source and number:
// each once; and the numbers missing between 1 and the highest of each
// source. Records do not say how many sessions their run has, nor how
// many a file of a backtest is cut into, so sessions missing after the
// highest of a source go untold.
class RecordedSessions {
public:
    // False when session `session` (from 1) of `source` came before.
    bool add(std::string_view source, std::uint64_t session);

    // The sessions missing, one line for standard error ("sessions
    // missing ...: 'seed:7' 1001-1500,1801"), or nothing.
    std::string missing() const;

private:
    struct Source {
        std::string name;
        // The sessions given, in ranges by their first: one past the last.
        std::map<std::uint64_t, std::uint64_t> ranges;
    };
    std::vector<Source> sources_; // in the order they came
    std::map<std::string, std::size_t, std::less<>> index_;
    std::size_t last_ = 0; // the source of the record before
};

} // namespace quendrilo::backtest
