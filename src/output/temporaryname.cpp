/*
 * Builds a temporary file's candidate names: the folder and fixed prefix, then six characters that
 * each next() redraws from the seeded generator.
 */
#include "output/temporaryname.h"

namespace quendrilo::files {

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

} // namespace

TemporaryNames::TemporaryNames(const std::string& folder, std::uint64_t seed)
    : path_(folder + ".quendrilo-" + std::string(kRandomLetters, 'X')), random_(seed)
{
}

const std::string& TemporaryNames::next()
{
    // sizeof counts the closing NUL, so the top index is 61: one of the 62 letters and digits,
    // never the terminator.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    // Only the last six characters are redrawn; the folder and prefix stay as built.
    for (std::size_t i = path_.size() - kRandomLetters; i < path_.size(); ++i)
        path_[i] = kLetters[letter(random_)];
    return path_;
}

} // namespace quendrilo::files
