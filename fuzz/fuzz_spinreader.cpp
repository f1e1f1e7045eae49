// libFuzzer target for the spin reader: any byte string is either
// a list of spins 0..36 or one error whose place points at the token refused.
#include "files/spinreader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The byte offset of (line, column) in `text`, both 1-based.
std::size_t offsetOf(std::string_view text, int line, int column)
{
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) {
        at = text.find('\n', at);
        if (at == std::string_view::npos)
            std::abort();
        ++at;
    }
    return at + static_cast<std::size_t>(column - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quendrilo::files::SpinList list = quendrilo::files::readSpins(text);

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
    if (list.error->message.front() != '\'')
        std::abort();
    return 0;
}
