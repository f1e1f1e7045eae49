// libFuzzer target for the spin reader: any byte string is either a list of
// spins 0..36 or one error whose place points at the token refused; and the
// scanner fed the same bytes cut into pieces of random sizes (empty ones
// included) gives exactly the same result.
#include "input/spinreader.h"
#include "input/spinscanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quendrilo::files::ReadError;
using quendrilo::files::SpinList;

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// The byte offset of (line, column) in `text`, both 1-based; a byte-order
// mark at the start is not counted.
std::size_t offsetOf(std::string_view text, std::int64_t line, std::int64_t column)
{
    std::size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    for (std::int64_t l = 1; l < line; ++l) {
        at = text.find('\n', at);
        if (at == std::string_view::npos)
            std::abort();
        ++at;
    }
    return at + static_cast<std::size_t>(column - 1);
}

SpinList scanInPieces(std::string_view text)
{
    std::minstd_rand random(static_cast<std::uint32_t>(std::hash<std::string_view>{}(text)));
    std::uniform_int_distribution<std::size_t> size(0, 24);
    quendrilo::files::SpinScanner scanner;
    SpinList result;
    bool ok = true;
    while (ok && !text.empty()) {
        const std::size_t n = std::min(size(random), text.size());
        ok = scanner.feed(text.substr(0, n), result.spins);
        text.remove_prefix(n);
    }
    if (!ok || !scanner.finish(result.spins)) {
        result.spins.clear();
        result.error = scanner.error();
    }
    return result;
}

bool sameError(const std::optional<ReadError>& a, const std::optional<ReadError>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->line == b->line && a->column == b->column && a->message == b->message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SpinList list = quendrilo::files::readSpins(text);

    const SpinList pieces = scanInPieces(text);
    if (pieces.spins != list.spins || !sameError(pieces.error, list.error))
        std::abort();

    if (!list.error) {
        for (std::int32_t spin : list.spins)
            if (spin < 0 || spin > 36)
                std::abort();
        return 0;
    }
    if (!list.spins.empty() || list.error->line < 1 || list.error->column < 1)
        std::abort();
    const std::size_t at = offsetOf(text, list.error->line, list.error->column);
    if (at >= text.size())
        std::abort();
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '#')
        std::abort(); // the place must be the start of the refused token
    // The refused token comes first, quoted: '...', or $'...' when it holds
    // a byte a terminal would not show as itself.
    const std::string& message = list.error->message;
    if (!message.starts_with('\'') && !message.starts_with("$'"))
        std::abort();
    return 0;
}
