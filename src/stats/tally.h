#pragma once

#include <algorithm>
#include <cstdint>

namespace quendrilo::stats {

// What is known of one target (a number, a dozen, a column or an even
// chance) after a run of entries: how often it came, when it last came and
// the longest stretch it stayed away. Entries are counted from 1, zeros
// included; the caller says which entry hit the target and, when asking,
// how many entries there are in all.
class Tally {
public:
    // The target came at `entry`, which is later than every entry given
    // before.
    void hit(std::int32_t entry)
    {
        longestClosed_ = std::max(longestClosed_, entry - 1 - last_);
        last_ = entry;
        ++hits_;
    }

    std::int32_t hits() const { return hits_; }

    // Entries since the target last came; all of them if it never came.
    std::int32_t sleeper(std::int32_t entries) const { return entries - last_; }

    // The longest stretch of consecutive entries without the target, the
    // current one (its sleeper) included.
    std::int32_t longestAbsence(std::int32_t entries) const
    {
        return std::max(longestClosed_, sleeper(entries));
    }

    bool operator==(const Tally&) const = default;

private:
    std::int32_t hits_ = 0;
    std::int32_t last_ = 0;          // the entry it last came at, 0 if never
    std::int32_t longestClosed_ = 0; // the longest absence that has ended
};

} // namespace quendrilo::stats
