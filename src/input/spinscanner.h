#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::files {

// A refused token, with its place in the input: 1-based line and column,
// both counted in bytes and in 64 bits, for inputs of many gigabytes. A
// byte-order mark at the very start of the input is not counted: the byte
// after it is line 1, column 1.
struct ReadError {
    std::int64_t line = 0;
    std::int64_t column = 0;
    std::string message; // "'37' is not a roulette number (0 to 36)"
};

// Cuts a permanence into spins as its bytes come, in pieces of any size,
// with no copy of the input: a token may run across pieces, and only its
// first bytes are kept meanwhile, so the memory used does not grow with
// the input.
//
// The input holds whole numbers 0 to 36 (decimal digits only; leading
// zeros allowed) separated by blanks (space, tab, CR, VT, FF), commas or
// line ends (LF); '#' starts a comment that runs to the end of its line. A
// UTF-8 byte-order mark (EF BB BF) is skipped at the very start of the
// input, and only there. Any other token is refused, with its place, and
// the scanner stops there: a bad token refuses the whole input.
//
// A token that cannot be a spin is refused as soon as it ends or is known
// to be longer than what a message quotes of it, so that an endless token
// (NUL bytes, say) is refused after a few bytes. The spins a piece holds
// are handed out whatever comes later; holding back what must not happen
// for a refused input is the caller's part.
// What separates two spins besides a line end: a blank (space, tab, CR,
// VT, FF) or a comma.
constexpr bool isSpinSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == ',';
}

// Where the scanner found what it read, for a reader that keeps more of
// the input than its spins (the journal): the place of each spin's token
// and of each comment. Offsets count every byte of the input, a byte-order
// mark included, so that they are places in the file.
struct SpinMarks {
    struct Comment {
        std::uint64_t offset = 0; // its '#'
        std::uint64_t line = 0;   // 1-based, as ReadError counts them
        bool startsLine = false;  // the '#' is the first byte of its line
    };
    std::vector<std::uint64_t> spins; // one for each spin handed out, in order
    std::vector<Comment> comments;
};

class SpinScanner {
public:
    // Scans the next piece of the input and appends the spins of the tokens
    // it completes to `spins`, in order. Returns false once a token has been
    // refused (see error()); every later call then does nothing.
    bool feed(std::string_view piece, std::vector<std::int32_t>& spins);

    // The input has ended: completes a token left open by the last piece.
    // Returns false if the input was refused.
    bool finish(std::vector<std::int32_t>& spins);

    // The same, and each spin's place and each comment's go to `marks`. An
    // input is scanned with marks from its first piece to its end, or
    // without them.
    bool feed(std::string_view piece, std::vector<std::int32_t>& spins, SpinMarks& marks);
    bool finish(std::vector<std::int32_t>& spins, SpinMarks& marks);

    const std::optional<ReadError>& error() const { return error_; }

private:
    // `Marker` records the places (SpinMarks), or nothing: the scan that
    // needs no places pays nothing for them.
    template <class Marker>
    bool feedWith(std::string_view piece, std::vector<std::int32_t>& spins, Marker& marker);
    template <class Marker> bool finishWith(std::vector<std::int32_t>& spins, Marker& marker);
    template <class Marker>
    bool scan(std::string_view piece, std::vector<std::int32_t>& spins, Marker& marker);
    bool refuse(std::uint64_t line, std::uint64_t column, std::string_view token);

    std::optional<ReadError> error_;
    std::uint64_t offset_ = 0;    // bytes scanned before the current piece
    std::uint64_t line_ = 1;      // the line being scanned
    std::uint64_t lineStart_ = 0; // offset of its first byte
    bool started_ = false;        // past the place of a byte-order mark
    std::string start_;           // the first bytes, while they may be one
    bool inComment_ = false;      // a comment runs on from the last piece
    bool inToken_ = false;        // a token runs on from the last piece
    std::uint64_t tokenOffset_ = 0;
    std::uint64_t tokenLine_ = 0;
    std::uint64_t tokenColumn_ = 0;
    std::uint64_t tokenLength_ = 0;
    std::int32_t tokenValue_ = 0; // -1 once it cannot be a spin
    std::string tokenHead_;       // its first bytes, as many as a message shows
};

} // namespace quendrilo::files
