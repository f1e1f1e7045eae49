/*
 * Reads a permanence through one SpinScanner: text held whole is fed once and finished, and an
 * InputReader's pieces are fed one at a time, each piece's spins going to `take` before the next
 * is read.
 */
#include "input/spinreader.h"

namespace quendrilo::files {

SpinList readSpins(std::string_view text)
{
    SpinList result;
    SpinScanner scanner;
    // finish runs only if feed accepted; on refusal the spins are emptied, so a refused text
    // yields none.
    if (!scanner.feed(text, result.spins) || !scanner.finish(result.spins)) {
        result.spins.clear();
        result.error = scanner.error();
    }
    return result;
}

std::optional<ReadError> readSpins(InputReader& input,
                                   const std::function<void(std::span<const std::int32_t>)>& take)
{
    SpinScanner scanner;
    std::vector<std::int32_t> batch;
    for (std::string_view piece; !(piece = input.next()).empty();) {
        batch.clear();
        const bool accepted = scanner.feed(piece, batch);
        if (!accepted)
            return scanner.error();
        take(batch);
    }
    // A read failure ends here without finish, leaving the caller to learn of it through
    // input.failed().
    if (input.failed())
        return std::nullopt;
    batch.clear();
    if (!scanner.finish(batch))
        return scanner.error();
    take(batch);
    return std::nullopt;
}

} // namespace quendrilo::files
