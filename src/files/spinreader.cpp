/*
 * Turns a permanence's text into its spins by walking it byte by byte, skipping separators and '#'
 * comments and passing each token to boundedDecimal with 36 as the bound. The first token out of
 * range clears every spin read so far and returns a ReadError placing it by line and column, its
 * text shown through quoteToken.
 */
#include "files/spinreader.h"

namespace quendrilo::files {

namespace {

constexpr std::size_t kQuotedMax = 40;

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == ',';
}

} // namespace

std::optional<std::int32_t> boundedDecimal(std::string_view text, std::int32_t max)
{
    if (text.empty())
        return std::nullopt;
    std::int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Since value never exceeds max before the next multiply, max*10+9 must fit an int32; with
        // 36 the largest value reached is 369.
        if (value > max) // stops before any digit could overflow
            return std::nullopt;
    }
    return value;
}

std::string quoteToken(std::string_view token)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "'";
    const bool cut = token.size() > kQuotedMax;
    for (char ch : token.substr(0, kQuotedMax)) {
        const auto c = static_cast<unsigned char>(ch);
        // The backslash is shown as a hex escape too, so a token holding a literal "\x0a" cannot
        // pass for an escaped byte.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    if (cut)
        out += "...";
    out += "'";
    return out;
}

SpinList readSpins(std::string_view text)
{
    SpinList result;
    int line = 1;
    std::size_t lineStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            // lineStart is the byte after the line end, so a line's first byte is column 1.
            lineStart = ++i;
        } else if (isSeparator(c)) {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else {
            const std::size_t start = i;
            // A '#' ends a token too: "7#red" gives 7, then a comment.
            while (i < text.size() && !isSeparator(text[i]) && text[i] != '#')
                ++i;
            const std::string_view token = text.substr(start, i - start);
            const std::optional<std::int32_t> value = boundedDecimal(token, 36);
            if (!value) {
                result.spins.clear();
                result.error = ReadError{line, static_cast<int>(start - lineStart) + 1,
                                         quoteToken(token) + " is not a roulette number (0 to 36)"};
                return result;
            }
            result.spins.push_back(*value);
        }
    }
    return result;
}

} // namespace quendrilo::files
