#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrilo::cli {

// The rules an option's value follows, as CLI11 validators that the
// declaration of each option names, and the messages of the values that
// break them.

// A range of whole numbers, as an option takes it and as its help and its
// messages say it: "1 to 9990".
struct Range {
    std::uint64_t min = 0;
    std::uint64_t max = 0;

    std::string text() const;
};

// Refuses a value that is the next option: "--carnet --follow" is an
// error, not a file named "--follow" (a name that starts with '-' can be
// written ./-name). CLI11 stops at it at once, as at a missing value. A
// number with a sign ("--seed -1") is a value, which the option's own
// check refuses with its range.
extern const CLI::Validator kNotAnOption;

// The faults of the values of one command's options. CLI11 runs the checks
// of each option as it reads the command line, before it looks for --help,
// a missing option or an unknown one; the program answers those first,
// then an option given twice, and only then a value's fault. So a check
// made here does not stop CLI11: it keeps the fault and puts a value that
// converts in place of the bad one, and the parser says the first fault
// once the form of the command line is right. The checks run in the order
// the options are declared; as they may rewrite a value, an option takes
// them with Option::transform().
class Faults {
public:
    Faults() = default;
    Faults(const Faults&) = delete;
    Faults& operator=(const Faults&) = delete;

    // A check by `rule`, which returns the whole message of a fault, or
    // nothing and may put the value in the form CLI11 converts.
    CLI::Validator check(std::function<std::string(std::string&)> rule);

    // A whole number in `range` ("NAME: 'TEXT' is not a whole number from
    // 1 to 9990", TEXT shortened as a refused token), handed on in plain
    // decimal.
    CLI::Validator wholeNumber(const std::string& name, Range range);

    // A list that `parse` reads, saying what is wrong with it or nothing
    // ("NAME: what is wrong").
    template <typename List>
    CLI::Validator list(const std::string& name, std::string (*parse)(std::string_view, List&))
    {
        return check([name, parse](std::string& value) -> std::string {
            List scratch{};
            std::string error = parse(value, scratch);
            if (error.empty())
                return {};
            value.clear(); // an empty list converts
            return name + ": " + error;
        });
    }

    // `flag` given without `option`: "--force goes with --csv"; or without
    // any of `options`: "--force goes with --csv, --per-entry or --state".
    CLI::Validator goesWith(const std::string& flag, const CLI::Option* option);
    CLI::Validator goesWith(const std::string& flag, std::vector<const CLI::Option*> options);

    // The first fault found, if any.
    const std::optional<std::string>& first() const { return first_; }

private:
    std::optional<std::string> first_;
};

} // namespace quendrilo::cli
