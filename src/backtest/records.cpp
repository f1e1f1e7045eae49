#include "backtest/records.h"

#include "files/csv.h"

#include <charconv>

namespace quendrilo::backtest {

namespace {

void appendNumber(std::string& out, std::int64_t value)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

} // namespace

void appendRecordsHeader(std::string& out)
{
    out += files::kRecordsFirstColumns;
    for (const char* figure : {"final", "low"}) {
        for (const PairFacts& pair : kPairs)
            out.append(",").append(pair.key).append("_").append(figure);
        out.append(",total_").append(figure);
    }
    for (const char* figure : {"max_stake", "alarm"})
        for (const PairFacts& pair : kPairs)
            out.append(",").append(pair.key).append("_").append(figure);
    out += "\r\n";
}

void appendRecord(std::string& out, const SessionPlace& place, const SessionResult& r)
{
    files::appendCsvField(out, place.source);
    for (const std::int64_t v : {std::int64_t(place.session), std::int64_t(place.first),
                                 std::int64_t(r.entries), std::int64_t(r.rows)}) {
        out += ',';
        appendNumber(out, v);
    }
    auto perPair = [&](const PerPair<std::int32_t>& values) {
        for (const std::int32_t v : values) {
            out += ',';
            appendNumber(out, v);
        }
    };
    perPair(r.finalBalance);
    out += ',';
    appendNumber(out, r.totalFinal);
    perPair(r.lowBalance);
    out += ',';
    appendNumber(out, r.totalLow);
    perPair(r.maxStake);
    for (const std::int32_t entry : r.firstAlarm) {
        out += ',';
        if (entry != 0)
            appendNumber(out, entry);
    }
    out += "\r\n";
}

} // namespace quendrilo::backtest
