/*
 * Reads and writes the two comma-separated lists of a settings line: the pairs followed, and a
 * stop-loss limit per pair, both keyed by the pairs' keys. The parsers return an empty string on
 * success, or else a message naming the bad item, and write into PerPair values indexed from 1 to
 * kPairCount. followText() and stopLossText() write what parseFollow() and parseStopLoss() read
 * back. wholeNumber() is the bounded decimal reader used for limits.
 */
#include "journal/settingslists.h"

#include "input/quote.h"

#include <algorithm>
#include <vector>

namespace quendrilo::files {

namespace {

// An empty list has no items; otherwise n commas give n + 1 items, empty ones kept: "a,,b" gives
// "a", "", "b".
std::vector<std::string_view> splitList(std::string_view list)
{
    std::vector<std::string_view> items;
    if (list.empty())
        return items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        // With no comma left, substr runs to the end of the list.
        items.push_back(list.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return items;
        start = comma + 1;
    }
}

// The number of the pair whose key is `key`.
std::optional<int> pairNumber(std::string_view key)
{
    // Pair numbers start at 1; a key matching no pair gives nullopt.
    for (int p = 1; p <= kPairCount; ++p)
        if (key == pairFacts(p).key)
            return p;
    return std::nullopt;
}

std::string pairKeys()
{
    // Keys joined by ", " for error messages.
    std::string keys;
    for (const PairFacts& pair : kPairs)
        keys += (keys.empty() ? "" : ", ") + std::string(pair.key);
    return keys;
}

} // namespace

std::optional<std::uint64_t> wholeNumber(std::string_view text, std::uint64_t min,
                                         std::uint64_t max)
{
    // Accepts only ASCII digits, with no sign or spaces; empty text is refused.
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Refuses before multiplying. With max = 100: value 10 and digit 1 compare 10 > 99/10 = 9
        // and fail; digit 0 compares 10 > 10, passes, and gives 100.
        if (value > (max - digit) / 10)
            return std::nullopt; // past max, and never wraps round
        value = value * 10 + digit;
    }
    // A value under `min` is refused as well.
    return value >= min ? std::optional(value) : std::nullopt;
}

std::string parseFollow(std::string_view list, PerPair<bool>& follow)
{
    // Cleared first, so unlisted pairs are not followed and an empty list follows none; on an
    // error, `follow` is left partly filled.
    follow.fill(false);
    for (const std::string_view key : splitList(list)) {
        const auto p = pairNumber(key);
        if (!p)
            return quoteToken(key) + " is not one of " + pairKeys();
        if (follow[*p])
            return std::string(key) + " is given twice";
        follow[*p] = true;
    }
    return {};
}

std::string parseStopLoss(std::string_view list, PerPair<std::int32_t>& limits)
{
    // `limits` is not cleared: pairs not listed keep the values they had.
    PerPair<bool> seen;
    for (const std::string_view item : splitList(list)) {
        // The first '=' separates key from limit.
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return quoteToken(item) + " is not of the form pair=limit";
        const auto p = pairNumber(item.substr(0, eq));
        if (!p)
            return quoteToken(item.substr(0, eq)) + " is not one of " + pairKeys();
        if (seen[*p])
            return std::string(item.substr(0, eq)) + " is given twice";
        const auto value = wholeNumber(item.substr(eq + 1), 0, kMaxStopLoss);
        if (!value)
            return quoteToken(item.substr(eq + 1)) + " is not a limit from 0 to " +
                   std::to_string(kMaxStopLoss);
        seen[*p] = true;
        limits[*p] = static_cast<std::int32_t>(*value);
    }
    return {};
}

std::string checkLimitsFollowed(const PerPair<bool>& follow, const PerPair<std::int32_t>& limits)
{
    // A positive limit on a pair that is not followed is refused; a limit of 0 is allowed.
    for (int p = 1; p <= kPairCount; ++p)
        if (limits[p] > 0 && !follow[p])
            return std::string(pairFacts(p).key) +
                   " is not followed: only the followed pairs are played";
    return {};
}

std::string followText(const PerPair<bool>& follow)
{
    std::string text;
    // Written in pair-number order, whatever order the list was read in.
    for (int p = 1; p <= kPairCount; ++p)
        if (follow[p])
            text += (text.empty() ? "" : ",") + std::string(pairFacts(p).key);
    return text;
}

std::string stopLossText(const PerPair<std::int32_t>& limits)
{
    std::string text;
    // Every pair is written, zero limits included, so reading the text back sets all of them.
    for (int p = 1; p <= kPairCount; ++p)
        text +=
            (p == 1 ? "" : ",") + std::string(pairFacts(p).key) + '=' + std::to_string(limits[p]);
    return text;
}

} // namespace quendrilo::files
