#include "input/spinscanner.h"

#include "input/quote.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quendrilo::files {

namespace {

// Blanks, line ends and '#' end a token: they come first.
enum Kind : std::uint8_t { kBlank, kLineEnd, kHash, kDigit, kOther };

constexpr std::array<std::uint8_t, 256> kKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    kinds.fill(kOther);
    for (int c = 0; c < 256; ++c)
        if (isSpinSeparator(static_cast<char>(c)))
            kinds[static_cast<std::size_t>(c)] = kBlank;
    kinds['\n'] = kLineEnd;
    for (unsigned char c = '0'; c <= '9'; ++c)
        kinds[c] = kDigit;
    kinds['#'] = kHash;
    return kinds;
}();

constexpr std::array<unsigned char, 3> kByteOrderMark{0xef, 0xbb, 0xbf};

// A message quotes 40 bytes of a token, never cutting a character, and
// says whether there are more: 44 bytes tell both, the character that
// starts at byte 40 whole (UTF-8 takes at most 4 bytes) however the input
// came in pieces.
constexpr std::size_t kHeadMax = 44;

// The spins are written straight into the caller's vector, made large
// enough for a block of input at a time: a token takes two bytes at least
// with its separator, so a block of this size starts at most half as many.
constexpr std::size_t kBlock = 64 * 1024;

constexpr std::int32_t kMaxSpin = 36;
constexpr std::int32_t kNotASpin = -1;

// Runs over the token bytes from `i`, folding its digits into `value`
// (kNotASpin once it cannot be a spin); returns where the token ends.
std::size_t scanToken(const unsigned char* p, std::size_t i, std::size_t n, std::int32_t& value)
{
    std::int32_t v = value;
    for (; i < n; ++i) {
        const std::uint8_t kind = kKinds[p[i]];
        if (kind == kDigit) {
            if (v != kNotASpin) {
                v = v * 10 + (p[i] - '0'); // v <= 36 before: no overflow
                if (v > kMaxSpin)
                    v = kNotASpin;
            }
        } else if (kind == kOther) {
            v = kNotASpin;
        } else {
            break;
        }
    }
    value = v;
    return i;
}

// Records no place.
struct NoMarks {
    void spin(std::uint64_t) {}
    void comment(std::uint64_t, std::uint64_t, bool) {}
};

// Records every place in a SpinMarks.
struct Marks {
    SpinMarks& marks;
    void spin(std::uint64_t offset) { marks.spins.push_back(offset); }
    void comment(std::uint64_t offset, std::uint64_t line, bool startsLine)
    {
        marks.comments.push_back({offset, line, startsLine});
    }
};

} // namespace

bool SpinScanner::feed(std::string_view piece, std::vector<std::int32_t>& spins)
{
    NoMarks none;
    return feedWith(piece, spins, none);
}

bool SpinScanner::finish(std::vector<std::int32_t>& spins)
{
    NoMarks none;
    return finishWith(spins, none);
}

bool SpinScanner::feed(std::string_view piece, std::vector<std::int32_t>& spins, SpinMarks& marks)
{
    Marks marker{marks};
    return feedWith(piece, spins, marker);
}

bool SpinScanner::finish(std::vector<std::int32_t>& spins, SpinMarks& marks)
{
    Marks marker{marks};
    return finishWith(spins, marker);
}

template <class Marker>
bool SpinScanner::feedWith(std::string_view piece, std::vector<std::int32_t>& spins, Marker& marker)
{
    if (error_)
        return false;
    if (!started_) {
        // Hold the first bytes back while they may still be a byte-order
        // mark; they are scanned as they are once they turn out not to be.
        std::size_t k = 0;
        while (k < piece.size() && start_.size() < kByteOrderMark.size() &&
               static_cast<unsigned char>(piece[k]) == kByteOrderMark[start_.size()])
            start_ += piece[k++];
        piece.remove_prefix(k);
        if (start_.size() == kByteOrderMark.size()) {
            started_ = true;
            start_.clear();
            offset_ = lineStart_ = kByteOrderMark.size();
        } else if (piece.empty()) {
            return true;
        } else {
            started_ = true;
            const std::string held = std::move(start_);
            start_.clear();
            if (!scan(held, spins, marker))
                return false;
        }
    }
    return scan(piece, spins, marker);
}

template <class Marker>
bool SpinScanner::finishWith(std::vector<std::int32_t>& spins, Marker& marker)
{
    if (error_)
        return false;
    if (!started_) {
        started_ = true;
        const std::string held = std::move(start_);
        start_.clear();
        if (!scan(held, spins, marker))
            return false;
    }
    inComment_ = false;
    if (inToken_) {
        inToken_ = false;
        if (tokenValue_ == kNotASpin)
            return refuse(tokenLine_, tokenColumn_, tokenHead_);
        spins.push_back(tokenValue_);
        marker.spin(tokenOffset_);
    }
    return true;
}

template <class Marker>
bool SpinScanner::scan(std::string_view piece, std::vector<std::int32_t>& spins, Marker& marker)
{
    const auto* const p = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t n = piece.size();
    std::size_t i = 0;

    if (inComment_) {
        const void* end = n == 0 ? nullptr : std::memchr(p, '\n', n);
        if (!end) {
            offset_ += n;
            return true;
        }
        inComment_ = false;
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(end) - p);
    } else if (inToken_) {
        const std::size_t end = scanToken(p, 0, n, tokenValue_);
        tokenHead_.append(piece.substr(0, std::min(end, kHeadMax - tokenHead_.size())));
        tokenLength_ += end;
        if (end == n) {
            offset_ += n;
            if (tokenValue_ == kNotASpin && tokenLength_ >= kHeadMax)
                return refuse(tokenLine_, tokenColumn_, tokenHead_);
            return true;
        }
        inToken_ = false;
        if (tokenValue_ == kNotASpin)
            return refuse(tokenLine_, tokenColumn_, tokenHead_);
        spins.push_back(tokenValue_);
        marker.spin(tokenOffset_);
        i = end;
    }

    while (i < n) {
        const std::size_t blockEnd = std::min(n, i + kBlock);
        const std::size_t used = spins.size();
        spins.resize(used + (blockEnd - i) / 2 + 1);
        std::int32_t* const first = spins.data() + used;
        std::int32_t* out = first;
        const auto written = [&] { return used + static_cast<std::size_t>(out - first); };

        while (i < blockEnd) {
            const std::uint8_t kind = kKinds[p[i]];
            if (kind == kDigit && i + 2 < n) {
                // The common case first, with no branch on the number of
                // digits: one or two digits, then a blank or a line end,
                // taken with the number.
                const std::int32_t d0 = p[i] - '0';
                const std::int32_t d1 = p[i + 1] - '0';
                const bool two = d1 >= 0 && d1 <= 9;
                const std::int32_t value = two ? d0 * 10 + d1 : d0;
                const std::size_t j = i + 1 + (two ? 1 : 0);
                const std::uint8_t after = kKinds[p[j]];
                if (value <= kMaxSpin && after <= kLineEnd) {
                    *out++ = value;
                    marker.spin(offset_ + i);
                    i = j + 1;
                    if (after == kLineEnd) {
                        ++line_;
                        lineStart_ = offset_ + i;
                    }
                    continue;
                }
            } else if (kind == kBlank) {
                do
                    ++i;
                while (i < blockEnd && kKinds[p[i]] == kBlank);
                continue;
            } else if (kind == kLineEnd) {
                std::size_t lines = 0;
                do {
                    ++i;
                    ++lines;
                } while (i < blockEnd && p[i] == '\n');
                line_ += lines;
                lineStart_ = offset_ + i;
                continue;
            } else if (kind == kHash) {
                marker.comment(offset_ + i, line_, offset_ + i == lineStart_);
                const void* end = std::memchr(p + i, '\n', n - i);
                if (end) {
                    i = static_cast<std::size_t>(static_cast<const unsigned char*>(end) - p);
                } else {
                    inComment_ = true;
                    i = n;
                }
                continue;
            }

            // Any other token, or one that runs to the end of the piece.
            const std::size_t start = i;
            std::int32_t value = 0;
            i = scanToken(p, i, n, value);
            const std::uint64_t column = offset_ + start - lineStart_ + 1;
            const std::size_t length = i - start;
            if (i == n && (value != kNotASpin || length < kHeadMax)) {
                // The token may go on in the next piece.
                inToken_ = true;
                tokenOffset_ = offset_ + start;
                tokenLine_ = line_;
                tokenColumn_ = column;
                tokenLength_ = length;
                tokenValue_ = value;
                tokenHead_.assign(piece.substr(start, std::min(length, kHeadMax)));
                break;
            }
            if (value == kNotASpin) {
                spins.resize(written());
                return refuse(line_, column, piece.substr(start, length));
            }
            *out++ = value;
            marker.spin(offset_ + start);
        }
        spins.resize(written());
    }
    offset_ += n;
    return true;
}

bool SpinScanner::refuse(std::uint64_t line, std::uint64_t column, std::string_view token)
{
    error_ = ReadError{static_cast<std::int64_t>(line), static_cast<std::int64_t>(column),
                       quoteToken(token) + " is not a roulette number (0 to 36)"};
    return false;
}

} // namespace quendrilo::files
