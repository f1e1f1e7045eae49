/*
 * Writes and reads the CSV records of sessions through one table of columns, built once by
 * columns(). Writing walks that table for the header and for each record, leaving out the flat
 * player's columns when there is no flat result. Reading first maps every column to its field in a
 * file's header (placeOf_), then parses each record by the same table into a SessionResult and a
 * RecordOrigin. Figures go through get/set pointers made per member, while places, reasons and
 * variances have cases of their own. RecordReader::header must come before record, which checks
 * each record's settings against the records before and its totals against its followed pairs.
 */
#include "backtest/records.h"

#include "input/quote.h"
#include "journal/settingslists.h"
#include "output/csv.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <type_traits>

namespace quendrilo::backtest {

namespace {

// A column of the records: a figure of the session's result, of one pair
// or not (a variance, of 128 bits, apart), one of the session's place,
// why it ended, one of the run's settings, or the run hash; or one of the
// flat player's, which only the records of a run with one have.
struct Column {
    enum class Kind {
        Source,
        Session,
        First,
        Figure,
        Variance,
        Reason,
        Follow,
        StopLoss,
        Run,
        FlatVariance,
        FlatReason,
    };
    std::string name;
    Kind kind = Kind::Figure;
    // A figure, read and written through these for pair `pair` (0 for a
    // figure of no pair); `set` refuses a value out of the figure's range.
    std::int64_t (*get)(const SessionResult&, int) = nullptr;
    bool (*set)(SessionResult&, int, std::int64_t) = nullptr;
    // Pairs are numbered from 1, so 0 is free to mean a figure of the session as a whole.
    int pair = 0;
    bool emptyForZero = false; // an entry that never came: 0, written as nothing
    bool flat = false;         // the flat player's
};

// The most the flat player's var37 of a session can hold: a run's entries
// at one unit a pair.
constexpr UInt128 kMaxFlatVar37 = UInt128{37 * 37 * kPairCount * kPairCount} * Run::LIMIT;

// A variance column's figure, of 128 bits: pair `pair`'s, or the total's
// for pair 0.
UInt128& varianceOf(SessionResult& r, int pair)
{
    return pair == 0 ? r.totalVar37 : r.var37[pair];
}
UInt128 varianceOf(const SessionResult& r, int pair)
{
    return pair == 0 ? r.totalVar37 : r.var37[pair];
}

// Refused values leave `to` untouched, and the caller turns the false into an error naming the
// text; for a 32-bit signed field, 3000000000 is refused.
template <typename T> bool assign(T& to, std::int64_t value)
{
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return false;
    to = static_cast<T>(value);
    return true;
}

// Field is a pointer to an array member, indexed directly by the pair number.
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

// These dereference the optional flat result, so they may only run when r.flat holds one;
// appendRecord and record skip flat columns otherwise.
template <auto Field> std::int64_t getFlat(const SessionResult& r, int)
{
    return static_cast<std::int64_t>((*r.flat).*Field);
}
template <auto Field> bool setFlat(SessionResult& r, int, std::int64_t v)
{
    return assign((*r.flat).*Field, v);
}

template <auto Field>
void addPerPair(std::vector<Column>& columns, std::string_view figure, bool emptyForZero = false)
{
    // One column per pair, 1 to kPairCount, named by the pair's key, then "_", then the figure.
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
template <auto Field>
void addFlat(std::vector<Column>& columns, std::string name, bool emptyForZero = false)
{
    columns.push_back({std::move(name), Column::Kind::Figure, &getFlat<Field>, &setFlat<Field>, 0,
                       emptyForZero, true});
}

const std::vector<Column>& columns()
{
    // Built once on first use. Its order is the header's order when writing and the order of
    // placeOf_ when reading, where record indexes columns()[i] by i. Moving a column therefore
    // changes the files written; the flat columns stay last.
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
        // Then the variances of the entries' results, and the run's settings.
        for (int p = 1; p <= kPairCount; ++p)
            c.push_back({std::string(pairFacts(p).key) + "_var37", Column::Kind::Variance, nullptr,
                         nullptr, p});
        c.push_back({"total_var37", Column::Kind::Variance});
        c.push_back({"follow", Column::Kind::Follow});
        c.push_back({"stop_loss", Column::Kind::StopLoss});
        c.push_back({"run", Column::Kind::Run});
        // Only with a flat player beside the method: its total.
        using F = FlatResult;
        addFlat<&F::final>(c, "flat_total_final");
        addFlat<&F::low>(c, "flat_total_low");
        addFlat<&F::staked>(c, "flat_total_staked");
        c.push_back(
            {"flat_total_var37", Column::Kind::FlatVariance, nullptr, nullptr, 0, false, true});
        addFlat<&F::ended>(c, "flat_ended", true);
        c.push_back(
            {"flat_end_reason", Column::Kind::FlatReason, nullptr, nullptr, 0, false, true});
        addFlat<&F::bankrollNeeded>(c, "flat_bankroll_needed");
        return c;
    }();
    return all;
}

void appendNumber(std::string& out, std::int64_t value)
{
    // 24 chars hold any int64 in decimal with its sign (at most 20), so to_chars cannot run out of
    // room.
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

std::optional<std::int64_t> numberOf(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text that is empty, out of range or followed by anything else is refused; from_chars also
    // refuses a leading '+' or space.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// What a record says the totals are, against the sums of its followed
// pairs: what is wrong, or nothing.
std::string checkTotals(const SessionResult& r, const Settings& settings)
{
    // Only followed pairs count. With pairs 1 and 3 followed at finals 5 and -2, the sum is 3, so
    // a total_final of 4 is reported.
    std::int64_t final = 0, staked = 0;
    for (int p = 1; p <= kPairCount; ++p) {
        if (!settings.follow[p])
            continue;
        final += r.finalBalance[p];
        staked += r.staked[p];
    }
    if (r.totalFinal != final)
        return "total_final: " + std::to_string(r.totalFinal) +
               " is not the sum of the followed pairs' final balances, " + std::to_string(final);
    if (r.totalStaked != staked)
        return "total_staked: " + std::to_string(r.totalStaked) +
               " is not the sum of the followed pairs' units staked, " + std::to_string(staked);
    return {};
}

} // namespace

RunColumns::RunColumns(const Settings& settings) : follow(files::followText(settings.follow))
{
    // Only pairs with a nonzero limit appear, as key=limit joined by commas in pair order; with
    // none, the text stays empty.
    for (int p = 1; p <= kPairCount; ++p)
        if (settings.stopLoss[p] != 0)
            stopLoss += (stopLoss.empty() ? "" : ",") + std::string(pairFacts(p).key) + "=" +
                        std::to_string(settings.stopLoss[p]);
}

bool isDrawnSource(std::string_view source)
{
    return source.starts_with("seed:");
}

bool RecordReader::startsAsHeader(const std::vector<std::string>& fields)
{
    std::string start;
    // Fields are joined with commas until the text is at least as long as the first columns, so
    // any header that begins with them matches, whatever follows.
    for (std::size_t i = 0; i < fields.size() && start.size() < files::kRecordsFirstColumns.size();
         ++i)
        start += (i == 0 ? "" : ",") + fields[i];
    return start == files::kRecordsFirstColumns;
}

void appendRecordsHeader(std::string& out, Compare compare)
{
    bool first = true;
    for (const Column& column : columns()) {
        // Without Compare::Flat the flat columns are left out; the records written under this
        // header must then have no flat result, or their fields would not line up.
        if (column.flat && compare != Compare::Flat)
            continue;
        out += first ? "" : ",";
        out += column.name;
        first = false;
    }
    out += "\r\n";
}

void appendRecord(std::string& out, const SessionPlace& place, const SessionResult& r,
                  const RunColumns& run)
{
    for (const Column& column : columns()) {
        if (column.flat && !r.flat)
            continue;
        switch (column.kind) {
        // Source is the first column, so it alone is written without a leading comma.
        case Column::Kind::Source: files::appendCsvField(out, place.source); continue;
        case Column::Kind::Session: appendNumber(out += ',', std::int64_t(place.session)); continue;
        case Column::Kind::First: appendNumber(out += ',', std::int64_t(place.first)); continue;
        case Column::Kind::Reason: out.append(",").append(endReasonName(r.endReason)); continue;
        case Column::Kind::Variance:
            appendDecimal(out += ',', varianceOf(r, column.pair));
            continue;
        case Column::Kind::Follow: files::appendCsvField(out += ',', run.follow); continue;
        case Column::Kind::StopLoss: files::appendCsvField(out += ',', run.stopLoss); continue;
        case Column::Kind::Run: out.append(",").append(place.run); continue;
        case Column::Kind::FlatVariance: appendDecimal(out += ',', r.flat->var37); continue;
        case Column::Kind::FlatReason:
            out.append(",").append(endReasonName(r.flat->endReason));
            continue;
        case Column::Kind::Figure: break;
        }
        out += ',';
        const std::int64_t value = column.get(r, column.pair);
        // A zero in an emptyForZero column becomes an empty field; record reads that back as the 0
        // left by its reset.
        if (value != 0 || !column.emptyForZero)
            appendNumber(out, value);
    }
    out += "\r\n";
}

std::string RecordReader::header(const std::vector<std::string>& fields)
{
    // Restarts the map for this file; flat_ and the settings are kept, so every file must match
    // the records before.
    header_ = fields;
    placeOf_.clear();
    // Every version's records start with the same columns.
    const bool earlier = startsAsHeader(fields);
    // The flat player's columns, all or none, in every file of the records.
    bool flat = false;
    // Any one flat column present marks the file as flat; the loop below then requires all of
    // them.
    for (const Column& column : columns())
        flat = flat || (column.flat &&
                        std::find(fields.begin(), fields.end(), column.name) != fields.end());
    if (flat_ && *flat_ != flat)
        return flat ? "the flat player's columns (--compare flat), where the records before have "
                      "none: the records of two runs, one with --compare flat and one without"
                    : "no columns of the flat player, where the records before have them "
                      "(--compare flat): the records of two runs, one with --compare flat and one "
                      "without";
    flat_ = flat;
    // placeOf_ gets exactly one entry per column. An absent flat or run column is marked
    // fields.size(), which record never reads as a field. Where a name repeats, its first field is
    // taken.
    for (const Column& column : columns()) {
        if (column.flat && !flat) {
            placeOf_.push_back(fields.size());
            continue;
        }
        std::size_t at = 0;
        while (at < fields.size() && fields[at] != column.name)
            ++at;
        // The run hash is not a figure of the summary's: it may be missing.
        if (at == fields.size() && column.kind == Column::Kind::Run) {
            placeOf_.push_back(at);
            continue;
        }
        // A header with the usual first columns but no later column is taken as an earlier
        // version's records, not as some other file.
        if (at == fields.size() && earlier && !column.flat)
            return "no column " + column.name +
                   ": the records of an earlier version, which this summary cannot read (play "
                   "the run again with this version)";
        if (at == fields.size())
            return "no column " + column.name + ": not the records of a backtest or a simulation";
        placeOf_.push_back(at);
    }
    return {};
}

std::string RecordReader::readSettings(std::string_view follow, std::string_view stopLoss)
{
    // Most records repeat the text of the one before.
    if (settings_ && follow == text_.follow && stopLoss == text_.stopLoss)
        return {};
    Settings settings;
    // Every limit starts at 0, the value RunColumns leaves out as no limit.
    settings.stopLoss.fill(0);
    if (std::string wrong = files::parseFollow(follow, settings.follow); !wrong.empty())
        return "follow: " + wrong;
    if (std::string wrong = files::parseStopLoss(stopLoss, settings.stopLoss); !wrong.empty())
        return "stop_loss: " + wrong;
    if (std::string wrong = files::checkLimitsFollowed(settings.follow, settings.stopLoss);
        !wrong.empty())
        return "stop_loss: " + wrong;
    // Parsed values are compared, not text, so another spelling of the same settings is accepted
    // and becomes the text remembered.
    if (settings_ &&
        (settings.follow != settings_->follow || settings.stopLoss != settings_->stopLoss)) {
        const RunColumns before(*settings_);
        return "follow " + files::quoteToken(follow) + " and stop_loss " +
               files::quoteToken(stopLoss) + " where the records before have " +
               files::quoteToken(before.follow) + " and " + files::quoteToken(before.stopLoss) +
               ": the records of two runs with other settings";
    }
    settings_ = settings;
    text_.follow = follow;
    text_.stopLoss = stopLoss;
    return {};
}

std::string RecordReader::record(const std::vector<std::string>& fields, SessionResult& r,
                                 RecordOrigin& origin)
{
    if (fields.size() != header_.size())
        return std::to_string(fields.size()) + " fields where the header has " +
               std::to_string(header_.size());
    // Reset so that nothing carries over from the record before, and an empty emptyForZero field
    // reads as 0.
    r = SessionResult{};
    origin = RecordOrigin{};
    if (flat_.value_or(false))
        r.flat.emplace();
    // These views point into `fields`, which outlives the call, and are checked only once every
    // field has been read.
    std::string_view follow, stopLoss;
    for (std::size_t i = 0; i < placeOf_.size(); ++i) {
        const Column& column = columns()[i];
        if (column.flat && !r.flat)
            continue;
        // The run hash may be missing.
        if (column.kind == Column::Kind::Run) {
            // A file without the run column leaves origin.run empty.
            if (placeOf_[i] < fields.size())
                origin.run = fields[placeOf_[i]];
            continue;
        }
        const std::string& text = fields[placeOf_[i]];
        switch (column.kind) {
        case Column::Kind::Source:
            origin.source = text;
            origin.drawn = isDrawnSource(text);
            continue;
        case Column::Kind::Follow: follow = text; continue;
        case Column::Kind::StopLoss: stopLoss = text; continue;
        case Column::Kind::Variance: {
            // The total's variance has a larger bound than one pair's.
            const auto value =
                decimalNumber(text, column.pair == 0 ? kMaxTotalVar37 : kMaxPairVar37);
            if (!value)
                return column.name + ": " + files::quoteToken(text) +
                       " is not a figure it can hold";
            varianceOf(r, column.pair) = *value;
            continue;
        }
        case Column::Kind::FlatVariance: {
            const auto value = decimalNumber(text, kMaxFlatVar37);
            if (!value)
                return column.name + ": " + files::quoteToken(text) +
                       " is not a figure it can hold";
            r.flat->var37 = *value;
            continue;
        }
        default: break;
        }
        if (column.kind == Column::Kind::Reason) {
            const auto reason = endReasonNamed(text);
            if (!reason)
                return column.name + ": " + files::quoteToken(text) + " is not a reason";
            r.endReason = *reason;
            continue;
        }
        if (column.kind == Column::Kind::FlatReason) {
            // The flat player's only rules: the bounds, the target and the bankroll.
            const auto reason = endReasonNamed(text);
            // TableMax and Alarm are left out, since the flat player ends only by the bounds, the
            // target or the bankroll.
            if (!reason || *reason == EndReason::TableMax || *reason == EndReason::Alarm)
                return column.name + ": " + files::quoteToken(text) +
                       " is not a reason that ends the flat player";
            r.flat->endReason = *reason;
            continue;
        }
        if (text.empty() && column.emptyForZero)
            continue;
        const auto value = numberOf(text);
        // Session and first are numbered from 1 and must be at least 1; a figure must also fit its
        // field, which set checks.
        const bool place = column.kind != Column::Kind::Figure;
        if (!value || (place && *value < 1) || (!place && !column.set(r, column.pair, *value)))
            return column.name + ": " + files::quoteToken(text) + " is not a figure it can hold";
        if (column.kind == Column::Kind::Session)
            origin.session = static_cast<std::uint64_t>(*value);
    }
    // Checked after the loop because follow and stop_loss may come anywhere in the header.
    if (std::string wrong = readSettings(follow, stopLoss); !wrong.empty())
        return wrong;
    // settings_ is set here, since readSettings succeeded, so the totals are checked against this
    // run's followed pairs.
    return checkTotals(r, *settings_);
}

} // namespace quendrilo::backtest
