#include "backtest/records.h"

#include "input/quote.h"
#include "output/csv.h"

#include <charconv>
#include <limits>
#include <type_traits>

namespace quendrilo::backtest {

namespace {

// A column of the records: a figure of the session's result, of one pair
// or not, or one of the session's place, or why it ended.
struct Column {
    enum class Kind { Source, Session, First, Figure, Reason, Run };
    std::string name;
    Kind kind = Kind::Figure;
    // A figure, read and written through these for pair `pair` (0 for a
    // figure of no pair); `set` refuses a value out of the figure's range.
    std::int64_t (*get)(const SessionResult&, int) = nullptr;
    bool (*set)(SessionResult&, int, std::int64_t) = nullptr;
    int pair = 0;
    bool emptyForZero = false; // an entry that never came: 0, written as nothing
};

template <typename T> bool assign(T& to, std::int64_t value)
{
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return false;
    to = static_cast<T>(value);
    return true;
}

template <auto Field> std::int64_t getOfPair(const SessionResult& r, int p)
{
    return (r.*Field)[p];
}
template <auto Field> bool setOfPair(SessionResult& r, int p, std::int64_t v)
{
    return assign((r.*Field)[p], v);
}
template <auto Field> std::int64_t getOne(const SessionResult& r, int)
{
    return static_cast<std::int64_t>(r.*Field);
}
template <auto Field> bool setOne(SessionResult& r, int, std::int64_t v)
{
    return assign(r.*Field, v);
}

template <auto Field>
void addPerPair(std::vector<Column>& columns, std::string_view figure, bool emptyForZero = false)
{
    for (int p = 1; p <= kPairCount; ++p)
        columns.push_back({std::string(pairFacts(p).key) + "_" + std::string(figure),
                           Column::Kind::Figure, &getOfPair<Field>, &setOfPair<Field>, p,
                           emptyForZero});
}
template <auto Field>
void addOne(std::vector<Column>& columns, std::string name, bool emptyForZero = false)
{
    columns.push_back(
        {std::move(name), Column::Kind::Figure, &getOne<Field>, &setOne<Field>, 0, emptyForZero});
}

const std::vector<Column>& columns()
{
    static const std::vector<Column> all = [] {
        using R = SessionResult;
        std::vector<Column> c;
        c.push_back({"source", Column::Kind::Source});
        c.push_back({"session", Column::Kind::Session});
        c.push_back({"first", Column::Kind::First});
        addOne<&R::entries>(c, "entries");
        addOne<&R::rows>(c, "rows");
        addPerPair<&R::finalBalance>(c, "final");
        addOne<&R::totalFinal>(c, "total_final");
        addPerPair<&R::lowBalance>(c, "low");
        addOne<&R::totalLow>(c, "total_low");
        addPerPair<&R::maxStake>(c, "max_stake");
        addPerPair<&R::firstAlarm>(c, "alarm", true);
        // Added since: the turnover, the rules that end a session.
        addPerPair<&R::staked>(c, "staked");
        addOne<&R::totalStaked>(c, "total_staked");
        addOne<&R::totalMaxStake>(c, "total_max_stake");
        addOne<&R::ended>(c, "ended", true);
        c.push_back({"end_reason", Column::Kind::Reason});
        addOne<&R::bankrollNeeded>(c, "bankroll_needed");
        c.push_back({"run", Column::Kind::Run});
        return c;
    }();
    return all;
}

void appendNumber(std::string& out, std::int64_t value)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

std::optional<std::int64_t> numberOf(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

void appendRecordsHeader(std::string& out)
{
    bool first = true;
    for (const Column& column : columns()) {
        out += first ? "" : ",";
        out += column.name;
        first = false;
    }
    out += "\r\n";
}

void appendRecord(std::string& out, const SessionPlace& place, const SessionResult& r)
{
    for (const Column& column : columns()) {
        switch (column.kind) {
        case Column::Kind::Source: files::appendCsvField(out, place.source); continue;
        case Column::Kind::Session: appendNumber(out += ',', std::int64_t(place.session)); continue;
        case Column::Kind::First: appendNumber(out += ',', std::int64_t(place.first)); continue;
        case Column::Kind::Reason: out.append(",").append(endReasonName(r.endReason)); continue;
        case Column::Kind::Run: out.append(",").append(place.run); continue;
        case Column::Kind::Figure: break;
        }
        out += ',';
        const std::int64_t value = column.get(r, column.pair);
        if (value != 0 || !column.emptyForZero)
            appendNumber(out, value);
    }
    out += "\r\n";
}

std::string RecordReader::header(const std::vector<std::string>& fields)
{
    header_ = fields;
    placeOf_.clear();
    for (const Column& column : columns()) {
        std::size_t at = 0;
        while (at < fields.size() && fields[at] != column.name)
            ++at;
        // The run hash is not a figure of the summary's.
        if (at == fields.size() && column.kind != Column::Kind::Run)
            return "no column " + column.name +
                   ": not the records of a backtest or a simulation of this version";
        placeOf_.push_back(at);
    }
    return {};
}

std::string RecordReader::record(const std::vector<std::string>& fields, SessionResult& r) const
{
    if (fields.size() != header_.size())
        return std::to_string(fields.size()) + " fields where the header has " +
               std::to_string(header_.size());
    r = SessionResult{};
    for (std::size_t i = 0; i < placeOf_.size(); ++i) {
        const Column& column = columns()[i];
        if (column.kind == Column::Kind::Source || column.kind == Column::Kind::Run)
            continue;
        const std::string& text = fields[placeOf_[i]];
        if (column.kind == Column::Kind::Reason) {
            const auto reason = endReasonNamed(text);
            if (!reason)
                return column.name + ": " + files::quoteToken(text) + " is not a reason";
            r.endReason = *reason;
            continue;
        }
        if (text.empty() && column.emptyForZero)
            continue;
        const auto value = numberOf(text);
        const bool place = column.kind != Column::Kind::Figure;
        if (!value || (place && *value < 1) || (!place && !column.set(r, column.pair, *value)))
            return column.name + ": " + files::quoteToken(text) + " is not a figure it can hold";
    }
    return {};
}

} // namespace quendrilo::backtest
