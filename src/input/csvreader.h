#pragma once

#include "input/inputreader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendrilo::files {

// Cuts CSV text into records, a piece at a time, as RFC 4180 writes it:
// fields separated by commas, a field in double quotes when it holds a
// comma, a quote (doubled) or a line end; records ended by CRLF or by LF
// alone. An empty line is no record.
class CsvReader {
public:
    // A record's fields, and the line it starts on (1-based). `take`
    // returns what is wrong with the record, or nothing to go on.
    using Take =
        std::function<std::string(const std::vector<std::string>& fields, std::uint64_t line)>;

    explicit CsvReader(Take take) : take_(std::move(take)) {}

    // The next piece of the text. False once a record was refused or the
    // text is not CSV, with error() saying why.
    bool feed(std::string_view piece);
    // The end of the text: the last record, if no line end closed it.
    bool finish();

    // "LINE: why" for the record refused, or for where the text stops
    // being CSV.
    const std::string& error() const { return error_; }

private:
    bool endRecord();
    bool fail(std::uint64_t line, const std::string& why);

    enum class State { FieldStart, Plain, Quoted, QuoteInQuoted, CarriageReturn };

    Take take_;
    std::vector<std::string> fields_;
    std::string field_;
    State state_ = State::FieldStart;
    bool any_ = false; // the record holds a byte
    std::uint64_t line_ = 1;
    std::uint64_t recordLine_ = 1;
    std::string error_;
};

// Reads all of `input` through a CsvReader. Returns what is wrong, as
// "NAME:LINE: why", or why the input could not be read (then
// input.failed()); empty once every record was taken.
std::string readCsv(InputReader& input, const CsvReader::Take& take);

} // namespace quendrilo::files
