#include "backtest/shard.h"

#include "input/quote.h"

#include <charconv>

namespace quendrilo::backtest {

namespace {

__extension__ using Wide = unsigned __int128;

// floor(i m / n), with no overflow on the way.
std::uint64_t cut(std::uint64_t i, std::uint64_t m, std::uint64_t n)
{
    // I M can pass 64 bits (N up to 10^12, M up to 2^64 - 1), so the product is taken in 128 bits;
    // since I <= N, the quotient is at most M and fits back.
    return static_cast<std::uint64_t>(Wide(i) * m / n);
}

// A whole number in plain decimal (leading zeros allowed, no sign).
std::optional<std::uint64_t> decimal(std::string_view text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Refuses the empty text, a sign, anything after the digits, and a value past 2^64 - 1.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string variablesText()
{
    std::string text;
    for (std::size_t i = 0; i < kIndexVariables.size(); ++i) {
        const IndexVariable& v = kIndexVariables[i];
        // Separates the names with ", " but " and " before the last, as in "X (from 0), Y (from 0)
        // and Z (from 1)".
        text += i == 0 ? "" : i + 1 == kIndexVariables.size() ? " and " : ", ";
        text += std::string(v.name) + " (from " + std::to_string(v.first) + ")";
    }
    return text;
}

} // namespace

SessionRange sessionsOf(const Shard& shard, std::uint64_t sessions)
{
    // Example: 10 sessions in 3 shards cut at floor(10/3) = 3 and floor(20/3) = 6, giving 0 to 2,
    // 3 to 5 and 6 to 9.
    return {cut(shard.index, sessions, shard.count), cut(shard.index + 1, sessions, shard.count)};
}

std::string parseShard(std::string_view text, const Environment& environment, Shard& shard)
{
    // With no slash the count is empty and the text refused; the index part is what comes before
    // the slash.
    const std::size_t slash = text.find('/');
    const std::optional<std::uint64_t> count =
        slash == std::string_view::npos ? std::nullopt : decimal(text.substr(slash + 1));
    const std::string_view index = text.substr(0, slash);
    const std::optional<std::uint64_t> given = decimal(index);
    // A failure here returns before `shard` is touched.
    if (!count || *count < 1 || *count > kMaxShards || (index != "auto" && !given) ||
        (given && *given >= *count))
        return files::quoteToken(text) + " is not I/N: I from 0 to N - 1, or auto; N from 1 to " +
               std::to_string(kMaxShards);
    // count is set before the environment is read, so a failing "auto" still leaves the new count
    // in `shard`.
    shard.count = *count;
    if (given) {
        shard.index = *given;
        return {};
    }
    // Only the first variable that is set and not empty is read: a bad value there is refused,
    // never passed over for a later one. Example: "auto/4" with PARALLEL_SEQ=3 and none before it
    // set gives index 2.
    for (const IndexVariable& v : kIndexVariables) {
        const char* value = environment(std::string(v.name).c_str());
        if (!value || !*value)
            continue;
        const std::optional<std::uint64_t> number = decimal(value);
        // The value is compared with `first` before it is subtracted, so the subtraction never
        // wraps.
        if (!number || *number < v.first || *number - v.first >= *count)
            return "auto: " + std::string(v.name) + " is " + files::quoteToken(value) + ", not " +
                   std::to_string(v.first) + " to " + std::to_string(*count - 1 + v.first) +
                   " (auto reads the first that is set of " + variablesText() + ")";
        shard.index = *number - v.first;
        return {};
    }
    return "auto: none of " + variablesText() + " is set";
}

std::string shardText(const Shard& shard)
{
    return "shard " + std::to_string(shard.index) + " of " + std::to_string(shard.count);
}

} // namespace quendrilo::backtest
