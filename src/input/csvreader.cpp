/*
 * Parses CSV as a state machine fed a byte at a time: feed() moves between field start, plain,
 * quoted and after-a-quote states, gathering bytes into field_ and fields into fields_.
 * endRecord() hands each record to the take callback. The first failure, from the text or from
 * take, is kept in error_ and makes every later feed() and finish() return false.
 */
#include "input/csvreader.h"

#include <utility>

namespace quendrilo::files {

bool CsvReader::fail(std::uint64_t line, const std::string& why)
{
    error_ = std::to_string(line) + ": " + why;
    return false;
}

bool CsvReader::endRecord()
{
    fields_.push_back(std::move(field_));
    field_.clear();
    std::string refused;
    // An empty line leaves any_ false and is dropped; a line holding only "," or a pair of quotes
    // sets it and gives a record of empty fields.
    if (any_)
        refused = take_(fields_, recordLine_);
    fields_.clear();
    any_ = false;
    state_ = State::FieldStart;
    // The record is reported at the line it started on; line_ has already moved past its end and
    // becomes the next record's start.
    const std::uint64_t line = std::exchange(recordLine_, line_);
    return refused.empty() || fail(line, refused);
}

bool CsvReader::feed(std::string_view piece)
{
    if (!error_.empty())
        return false;
    for (const char c : piece) {
        if (state_ == State::CarriageReturn) {
            if (c != '\n')
                return fail(line_, "a carriage return that ends no line");
            ++line_;
            if (!endRecord())
                return false;
            continue;
        }
        if (state_ == State::Quoted) {
            if (c == '"')
                state_ = State::QuoteInQuoted;
            else
                field_ += c;
            // A line end inside quotes is field content but still counts as a line, so a record
            // can start on an earlier line than line_.
            if (c == '\n')
                ++line_;
            continue;
        }
        if (state_ == State::QuoteInQuoted) {
            if (c == '"') {
                field_ += '"';
                state_ = State::Quoted;
                continue;
            }
            // Falls through to the switch, which handles the separator after the closing quote.
            state_ = State::Plain; // the closing quote; a separator must follow
            if (c != ',' && c != '\r' && c != '\n')
                return fail(line_, "a byte after the closing quote of a field");
        }
        switch (c) {
        case ',':
            fields_.push_back(std::move(field_));
            field_.clear();
            any_ = true;
            state_ = State::FieldStart;
            break;
        case '\r': state_ = State::CarriageReturn; break;
        case '\n':
            ++line_;
            if (!endRecord())
                return false;
            break;
        case '"':
            if (state_ != State::FieldStart)
                return fail(line_, "a quote inside a field that is not quoted");
            state_ = State::Quoted;
            any_ = true;
            break;
        default:
            field_ += c;
            any_ = true;
            state_ = State::Plain;
        }
    }
    return true;
}

bool CsvReader::finish()
{
    if (!error_.empty())
        return false;
    // A field left in QuoteInQuoted was closed, so only Quoted is an error here; endRecord then
    // takes a last record with no line end, or nothing if the text ended with one.
    if (state_ == State::Quoted)
        return fail(recordLine_, "a quoted field that is not closed");
    if (state_ == State::CarriageReturn)
        return fail(line_, "a carriage return that ends no line");
    return endRecord();
}

std::string readCsv(InputReader& input, const CsvReader::Take& take)
{
    CsvReader reader(take);
    for (std::string_view piece; !(piece = input.next()).empty();)
        if (!reader.feed(piece))
            return input.displayName() + ":" + reader.error();
    if (input.failed())
        return input.error();
    if (!reader.finish())
        return input.displayName() + ":" + reader.error();
    return {};
}

} // namespace quendrilo::files
