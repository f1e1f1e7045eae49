#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace quendrilo::files {

// The names a temporary file is tried under in a folder: ".quendrilo-" and
// six letters and digits drawn at random, drawn again for each try.
class TemporaryNames {
public:
    // How many names a creator tries before it gives up.
    static constexpr int kTries = 100;

    // `folder` is "" for the current folder, else a path that ends with '/'.
    TemporaryNames(const std::string& folder, std::uint64_t seed);

    // The length of every name drawn.
    std::size_t size() const { return path_.size(); }
    // Draws the next name.
    const std::string& next();

private:
    static constexpr std::size_t kRandomLetters = 6;
    std::string path_;
    std::mt19937_64 random_;
};

} // namespace quendrilo::files
