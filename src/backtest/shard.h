#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quendrilo::backtest {

// Shard I of N of a run: the part of its sessions one task of a job array
// plays, so that the shards' records, put one after the other in the
// order of I, are the run's. Here sessions are numbered from 0 over the
// whole run: a backtest's over all its files, in their order.
struct Shard {
    std::uint64_t index = 0; // I, 0 to count - 1
    std::uint64_t count = 1; // N

    bool operator==(const Shard&) const = default;
};

// The largest N.
inline constexpr std::uint64_t kMaxShards = 1'000'000'000'000;

// Sessions begin to end - 1, numbered from 0.
struct SessionRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;

    std::uint64_t size() const { return end - begin; }
    bool holds(std::uint64_t session) const { return session >= begin && session < end; }
    bool operator==(const SessionRange&) const = default;
};

// The sessions of shard I of N of a run of M: floor(I M / N) to
// floor((I + 1) M / N) - 1. The shards of a run follow one another without
// a gap and differ by one session at most; when N > M, some hold none.
SessionRange sessionsOf(const Shard& shard, std::uint64_t sessions);

// What "auto" reads for I, in this order: the first variable of the
// environment that is set (and not empty), less `first`, the value of its
// shard 0. Slurm's job arrays, Kubernetes' Indexed Jobs and AWS Batch's
// array jobs count from 0, GNU parallel's job sequence from 1.
struct IndexVariable {
    std::string_view name;
    std::uint64_t first = 0;
};
inline constexpr std::array<IndexVariable, 4> kIndexVariables{{
    {"SLURM_ARRAY_TASK_ID", 0},
    {"JOB_COMPLETION_INDEX", 0},
    {"AWS_BATCH_JOB_ARRAY_INDEX", 0},
    {"PARALLEL_SEQ", 1},
}};

// A variable of the environment, or nothing when it is not set (getenv()).
using Environment = std::function<const char*(const char*)>;

// Reads "I/N", I a whole number or "auto", into `shard`: what is wrong
// with it, or nothing. "auto" takes I from `environment` as above; none of
// its variables set, or one that does not name a shard of N, is wrong,
// and the message names the variables read.
std::string parseShard(std::string_view text, const Environment& environment, Shard& shard);

// "shard I of N".
std::string shardText(const Shard& shard);

} // namespace quendrilo::backtest
