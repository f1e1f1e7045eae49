/*
 * Checks that the parts of one run given for a single summary fit together, and that the sessions
 * found in records do too, then tells what is missing. RunParts::add takes a part only when it has
 * the first part's run hash and session count, repeats no shard and overlaps no sessions already
 * held. It keeps each part's range in held_, keyed by the range's first session, with its end and
 * its place in given_. missing() then reports the shard indexes or session ranges no part covers.
 * RecordedSessions does the same for each source name, for session numbers met one at a time,
 * merging them into ranges of consecutive numbers.
 */
#include "backtest/parts.h"

#include "input/quote.h"

#include <algorithm>
#include <iterator>

namespace quendrilo::backtest {

namespace {

// "run 5d4c... of 2000 sessions", as a message tells a part's run.
std::string runOf(const RunPart& part)
{
    // A part cut by firstSession has no session count, so its message says that in place of a
    // total.
    return "run " + (part.hash.empty() ? std::string("with no hash") : part.hash) +
           (part.sessions ? " of " + std::to_string(*part.sessions) + " sessions"
                          : std::string(" cut by --first-session"));
}

// "sessions 751 to 1000", numbered from 1.
std::string sessionsText(std::uint64_t begin, std::uint64_t end)
{
    // begin counts from 0 and end is exclusive, so begin 750 and end 1000 read "sessions 751 to
    // 1000".
    return "sessions " + std::to_string(begin + 1) + " to " + std::to_string(end);
}

} // namespace

std::string rangesText(const std::vector<SessionRange>& ranges, std::uint64_t first)
{
    std::string text;
    for (const SessionRange& range : ranges) {
        if (!text.empty())
            text += ',';
        // Ends are exclusive and every number is shifted by first: ranges {0,3} and {5,6} with
        // first 1 give "1-3,6".
        text += std::to_string(range.begin + first);
        if (range.size() > 1)
            text += '-' + std::to_string(range.end - 1 + first);
    }
    return text;
}

// Returns an empty string when the part is taken, else a message; a refused part leaves given_ and
// held_ as they were.
std::string RunParts::add(const RunPart& part, const std::string& name)
{
    if (!given_.empty()) {
        const Given& first = given_.front();
        // Comparing with the first part is enough, since every part already taken matched it.
        if (part.hash != first.part.hash || part.sessions != first.part.sessions)
            return files::quoteName(name) + " is the state of another run than " +
                   files::quoteName(first.name) + " (" + runOf(part) + ", not " +
                   runOf(first.part) + "): a summary adds up the parts of one run";
    }
    if (part.shard)
        for (const Given& g : given_)
            if (g.part.shard == part.shard)
                return files::quoteName(name) + " holds " + shardText(*part.shard) + ", as " +
                       files::quoteName(g.name) + " does: a shard given twice";
    const SessionRange range = part.range;
    if (range.size() > 0) {
        // next is the first held range starting at or after this one. Only it and the range just
        // before it can overlap, because held ranges never overlap each other.
        const auto next = held_.lower_bound(range.begin);
        auto overlaps = held_.end();
        if (next != held_.end() && next->first < range.end)
            overlaps = next;
        if (next != held_.begin() && std::prev(next)->second.first > range.begin)
            overlaps = std::prev(next);
        if (overlaps != held_.end())
            return files::quoteName(name) + " holds " + sessionsText(range.begin, range.end) +
                   ", and " + files::quoteName(given_[overlaps->second.second].name) + " " +
                   sessionsText(overlaps->first, overlaps->second.first) + ": sessions given twice";
        // A part with an empty range is still given but holds no sessions, so it never clashes
        // with another.
        held_.emplace(range.begin, std::pair(range.end, given_.size()));
    }
    given_.push_back({part, name});
    return {};
}

std::string RunParts::missing() const
{
    if (given_.empty())
        return {};
    const std::optional<Shard>& shard = given_.front().part.shard;
    // Counts shards only when every part is a shard of the first's count; otherwise the gaps are
    // read off the session ranges.
    const bool shards = std::all_of(given_.begin(), given_.end(), [&shard](const Given& g) {
        return shard && g.part.shard && g.part.shard->count == shard->count;
    });
    std::vector<SessionRange> gaps;
    if (shards) {
        std::vector<std::uint64_t> indexes;
        for (const Given& g : given_)
            indexes.push_back(g.part.shard->index);
        std::sort(indexes.begin(), indexes.end());
        std::uint64_t next = 0;
        // The indexes are distinct, since add refuses a shard given twice: {0,2} of 4 leave gaps
        // {1,2} and {3,4}.
        for (const std::uint64_t i : indexes) {
            if (i > next)
                gaps.push_back({next, i});
            next = i + 1;
        }
        if (next < shard->count)
            gaps.push_back({next, shard->count});
        if (gaps.empty())
            return {};
        return "shards missing (the summary is of the " + std::to_string(given_.size()) +
               " given of " + std::to_string(shard->count) + "): --array=" + rangesText(gaps);
    }
    std::uint64_t next = 0;
    for (const auto& [begin, held] : held_) {
        if (begin > next)
            gaps.push_back({next, begin});
        next = held.first;
    }
    const RunPart& run = given_.front().part;
    // Without a known total, sessions after the last held one cannot be told missing.
    if (run.sessions && next < *run.sessions)
        gaps.push_back({next, *run.sessions});
    if (gaps.empty())
        return {};
    return "sessions missing (the summary is of the others): " + rangesText(gaps, 1);
}

bool RecordedSessions::add(std::string_view source, std::uint64_t session)
{
    // last_ caches the source of the last record, so records of one source in a row skip the
    // lookup in index_.
    if (last_ >= sources_.size() || sources_[last_].name != source) {
        auto found = index_.find(source);
        if (found == index_.end()) {
            found = index_.emplace(std::string(source), sources_.size()).first;
            sources_.push_back({std::string(source), {}});
        }
        last_ = found->second;
    }
    std::map<std::uint64_t, std::uint64_t>& ranges = sources_[last_].ranges;
    // Most often just after the range before.
    auto next = ranges.upper_bound(session);
    if (next != ranges.begin()) {
        const auto before = std::prev(next);
        // The session lies inside a held range: it is a duplicate, refused with false.
        if (before->second > session)
            return false;
        if (before->second == session) {
            before->second = session + 1;
            // Extending the range may close the gap to the next range, which then merges into it.
            if (next != ranges.end() && next->first == session + 1) {
                before->second = next->second;
                ranges.erase(next);
            }
            return true;
        }
    }
    // Map keys cannot change, so a range starting just after the session is taken out and put back
    // starting at it.
    if (next != ranges.end() && next->first == session + 1) {
        const std::uint64_t end = next->second;
        ranges.erase(next);
        ranges.emplace(session, end);
        return true;
    }
    ranges.emplace(session, session + 1);
    return true;
}

std::string RecordedSessions::missing() const
{
    std::string text;
    for (const Source& source : sources_) {
        std::vector<SessionRange> gaps;
        // Session numbers here count from 1; with no total known, only gaps before the highest
        // recorded session show.
        std::uint64_t next = 1;
        for (const auto& [first, end] : source.ranges) {
            if (first > next)
                gaps.push_back({next, first});
            next = end;
        }
        if (gaps.empty())
            continue;
        text += (text.empty() ? "" : "; ") + files::quoteName(source.name) + " " + rangesText(gaps);
    }
    if (text.empty())
        return {};
    return "sessions missing from the records (the summary is of the others): " + text;
}

} // namespace quendrilo::backtest
