/*
 * Builds the CLI11 validators that checks.h declares. Each Faults::check wraps a rule, keeps only
 * the first fault any rule reports in first_, and always answers CLI11 with no error, so the parse
 * goes on to the form of the command line. wholeNumber and goesWith are such rules. kNotAnOption
 * alone returns its message to CLI11 itself, which stops the parse there.
 */
#include "cli/checks.h"

#include "input/quote.h"
#include "journal/settingslists.h"

#include <CLI/CLI.hpp>

namespace quendrilo::cli {

std::string Range::text() const
{
    return std::to_string(min) + " to " + std::to_string(max);
}

namespace {

// "-1", "-0.5", "-.5": a number with a sign, which the option's own check
// answers with its range.
bool isSignedNumber(std::string_view value)
{
    // True for "-1", "-0.5" and "-.5"; false for "-", "--x" and "-.", so only a sign followed by a
    // digit, or by a point and a digit, counts as a number.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return value.size() > 1 && value[0] == '-' &&
           (digit(value[1]) || (value.size() > 2 && value[1] == '.' && digit(value[2])));
}

} // namespace

const CLI::Validator kNotAnOption(
    [](std::string& value) -> std::string {
        // A lone "-" (size 1) passes, so "-" stays a value for standard input or output.
        if (value.size() > 1 && value[0] == '-' && !isSignedNumber(value))
            return "needs a value, and " + files::quoteToken(value) + " is an option";
        return {};
    },
    "", "value");

CLI::Validator Faults::check(std::function<std::string(std::string&)> rule)
{
    return CLI::Validator(
        [this, rule = std::move(rule)](std::string& value) -> std::string {
            std::string fault = rule(value);
            // The first fault wins and later ones are dropped, so the message given is that of the
            // earliest option checked.
            if (!fault.empty() && !first_)
                first_ = std::move(fault);
            return {};
        },
        "");
}

CLI::Validator Faults::wholeNumber(const std::string& name, Range range)
{
    return check([name, range](std::string& value) -> std::string {
        const auto number = files::wholeNumber(value, range.min, range.max);
        std::string fault;
        if (!number)
            fault = name + ": " + files::quoteToken(value) + " is not a whole number from " +
                    range.text();
        // CLI11 would read a leading 0 as octal.
        value = std::to_string(number.value_or(range.min));
        return fault;
    });
}

CLI::Validator Faults::goesWith(const std::string& flag, const CLI::Option* option)
{
    return goesWith(flag, std::vector{option});
}

CLI::Validator Faults::goesWith(const std::string& flag, std::vector<const CLI::Option*> options)
{
    return check([flag, options = std::move(options)](std::string&) -> std::string {
        std::string names;
        for (std::size_t i = 0; i < options.size(); ++i) {
            // Any one of the options given satisfies the rule; the names are built only for the
            // message, which is reached when none was given.
            if (options[i]->count() > 0)
                return {};
            // With three options this gives "A, B or C"; with one, just its name.
            names += (i == 0                    ? ""
                      : i + 1 == options.size() ? " or "
                                                : ", ") +
                     options[i]->get_name();
        }
        return flag + " goes with " + names;
    });
}

} // namespace quendrilo::cli
