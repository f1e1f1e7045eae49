/*
 * Writes a summary state, which is a run part's place in its run and the figures summed over its
 * sessions, as "key values" lines closed by a hash line, and reads one back. stateText() and
 * Reader walk the same lines in the same order, so a change to one needs the same change in the
 * other. readState() first checks the format line, the version and the end line's hash over every
 * byte before it. It then hands the lines to Reader, whose steps each stop at the first fault, and
 * which last checks that the figures agree as a run's do.
 */
#include "backtest/statefile.h"

#include "backtest/records.h"
#include "input/contenthash.h"
#include "input/quote.h"
#include "journal/settingslists.h"
#include "output/csv.h"

#include <charconv>
#include <optional>
#include <vector>

namespace quendrilo::backtest {

namespace {

// The word for an absent run hash, shard or follow list, and for sessions that did not end early.
constexpr std::string_view kNone = "none";

// The None reason's name in the reasons' table is empty, and Lines refuses empty words, so it is
// written as "none" instead.
std::string_view reasonKey(EndReason reason)
{
    return reason == EndReason::None ? std::string_view("none") : endReasonName(reason);
}

// The reasons in the order the file gives them.
constexpr std::array<EndReason, kEndReasons.size() + 1> kReasonsInOrder{
    EndReason::None,     EndReason::Saturated, EndReason::Target,
    EndReason::Bankroll, EndReason::TableMax,  EndReason::Alarm};
// kReasonsInOrder lists the reasons by hand; this stops a new reason from compiling until it is
// added there too.
static_assert(kEndReasons.size() == 5);

// The magnitude is taken by negating the unsigned value, which also holds for the most negative
// Int128, where signed negation would overflow.
void appendSigned(std::string& out, Int128 value)
{
    if (value < 0)
        out += '-';
    appendDecimal(out, value < 0 ? -static_cast<UInt128>(value) : static_cast<UInt128>(value));
}

// Writes "key count least greatest" and then a "least:n" word for each filled bin only;
// Reader::bins() rebuilds the counts from exactly these.
void appendBins(std::string& out, std::string_view key, const BinCounts& counts)
{
    out += key;
    out += ' ' + std::to_string(counts.count()) + ' ' + std::to_string(counts.least()) + ' ' +
           std::to_string(counts.greatest());
    for (const auto& [least, n] : counts.filled())
        out += ' ' + std::to_string(least) + ':' + std::to_string(n);
    out += '\n';
}

// The "line" line holds 13 words: the name, then six key and value pairs, which is the count
// Reader::lineState() asks for. A var37 past its range is written as "overflow". The bins follow
// on their own line.
void appendLine(std::string& out, std::string_view name, const LineState& line)
{
    out += "line ";
    out += name;
    out += " stopped " + std::to_string(line.stopped) + " lowest " + std::to_string(line.lowest) +
           " highest-stake " + std::to_string(line.highestStake) + " result ";
    appendSigned(out, line.edge.result());
    out += " staked ";
    appendSigned(out, line.edge.staked());
    out += " var37 ";
    if (line.edge.overflowed())
        out += "overflow";
    else
        appendDecimal(out, line.edge.var37());
    out += '\n';
    appendBins(out, "bins " + std::string(name), line.finals);
}

// The lines `ended` and `ruined-within`, after `prefix`, of the method's
// sessions or the flat player's.
void appendEnded(std::string& out, std::string_view prefix, const Endings& ended)
{
    out += prefix;
    out += "ended";
    for (const EndReason reason : kReasonsInOrder)
        out += ' ' + std::string(reasonKey(reason)) + ' ' + std::to_string(ended.endedFor(reason));
    out += '\n';
    out += prefix;
    out += "ruined-within 100 " + std::to_string(ended.ruinedWithin100) + " 1000 " +
           std::to_string(ended.ruinedWithin1000) + '\n';
}

// The lines of a state file's text, read in their order: each a key and
// its values.
class Lines {
public:
    // Lines holds a view, so the text must outlive it.
    explicit Lines(std::string_view text) : text_(text) {}

    std::uint64_t number() const { return number_; }

    // The next line's words, its first `key`: false (and why in `wrong`)
    // when it is not there.
    bool next(std::string_view key, std::vector<std::string_view>& words, std::string& wrong)
    {
        // words is cleared first, so on failure it never holds a previous line's words.
        words.clear();
        if (text_.empty()) {
            wrong = "no line " + std::string(key);
            return false;
        }
        ++number_;
        const std::size_t end = text_.find('\n');
        std::string_view line = text_.substr(0, end);
        // A last line without its LF is still read whole.
        text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
        // Splits on single blanks, so "a  b" yields an empty word and is refused.
        while (!line.empty()) {
            const std::size_t blank = line.find(' ');
            words.push_back(line.substr(0, blank));
            line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
            // A leading blank, two blanks in a row or a trailing blank all leave an empty word, or
            // nothing after the last blank; each is refused.
            if (words.back().empty() || (blank != std::string_view::npos && line.empty())) {
                wrong = "a blank out of place";
                return false;
            }
        }
        // A blank line gives no words and fails here as "not the line".
        if (words.empty() || words.front() != key) {
            wrong = "not the line " + std::string(key);
            return false;
        }
        // The key is dropped, so a caller's word 0 is the first value.
        words.erase(words.begin());
        return true;
    }

    bool atEnd() const { return text_.empty(); }

private:
    std::string_view text_;
    std::uint64_t number_ = 1; // the first line, the format's, is read before
};

// Plain decimal only: empty text, trailing characters, a leading '+', and a value T cannot hold
// all give nothing. For an unsigned T a '-' is refused too.
template <typename T> std::optional<T> numberOf(std::string_view text)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || text.front() == '+')
        return std::nullopt;
    return value;
}

// A 128-bit whole number, its sign included, within +-2^126.
std::optional<Int128> wideOf(std::string_view text)
{
    const bool negative = text.starts_with('-');
    const auto magnitude = decimalNumber(negative ? text.substr(1) : text, UInt128{1} << 126);
    if (!magnitude)
        return std::nullopt;
    const auto value = static_cast<Int128>(*magnitude);
    return negative ? -value : value;
}

// Reads the words of a state file into a StateFile, each check saying
// what is wrong with them.
class Reader {
public:
    // The reader keeps views into `text` and writes straight into `into`. readState() passes a
    // fresh StateFile, so a failed read leaves the caller's untouched.
    Reader(std::string_view text, StateFile& into) : lines_(text), into_(into) {}

    // The steps go in the order stateText() writes. The && stops at the first failure, whose
    // message wrong() prefixes with its line number. checkSums() runs last because it needs every
    // figure, and its fault has no line number.
    std::string read()
    {
        if (!readHead() || !readCounts() || !readLines() || !readBankroll() || !readFlat())
            return wrong();
        if (!lines_.atEnd()) {
            fault_ = "lines after the last";
            return wrong();
        }
        return checkSums() ? std::string() : fault_;
    }

private:
    // Returns false so that a check can `return fail(...)` in one step.
    bool fail(std::string why)
    {
        fault_ = std::move(why);
        return false;
    }
    std::string wrong() const { return "line " + std::to_string(lines_.number()) + ": " + fault_; }
    // Reads the next line as `key` with exactly `count` values, so later indexing into words_
    // stays in range.
    bool line(std::string_view key, std::size_t count)
    {
        if (!lines_.next(key, words_, fault_))
            return false;
        if (words_.size() != count)
            return fail("the line " + std::string(key) + " holds " + std::to_string(words_.size()) +
                        " values, not " + std::to_string(count));
        return true;
    }
    // Word `i` must exist: callers index only after line() or a size check has fixed the count.
    template <typename T> bool number(std::size_t i, T& to)
    {
        const auto value = numberOf<T>(words_[i]);
        if (!value)
            return fail(files::quoteToken(words_[i]) + " is not a number it can hold");
        to = *value;
        return true;
    }
    // "key N" pairs, from word `from`, their keys as given.
    bool named(std::size_t from, std::initializer_list<std::string_view> keys,
               std::initializer_list<std::uint64_t*> to)
    {
        auto target = to.begin();
        std::size_t i = from;
        for (const std::string_view key : keys) {
            if (words_[i] != key)
                return fail(files::quoteToken(words_[i]) + " where " + std::string(key) + " comes");
            if (!number(i + 1, **target++))
                return false;
            i += 2;
        }
        return true;
    }

    bool readHead()
    {
        RunPart& part = into_.part;
        // "none" leaves the hash empty. Otherwise it must be exactly 16 lowercase hexadecimal
        // digits, as runHash() writes.
        if (!line("run", 1))
            return false;
        if (words_[0] != kNone) {
            if (words_[0].size() != 16 ||
                words_[0].find_first_not_of("0123456789abcdef") != std::string_view::npos)
                return fail(files::quoteToken(words_[0]) + " is not a run hash");
            part.hash = std::string(words_[0]);
        }
        if (!line("of", 1))
            return false;
        // "open" leaves part.sessions empty; a count must be no more than kMaxSessions.
        if (words_[0] != "open") {
            std::uint64_t sessions = 0;
            if (!number(0, sessions) || sessions > kMaxSessions)
                return fail("not a number of sessions");
            part.sessions = sessions;
        }
        if (!line("shard", 1))
            return false;
        if (words_[0] != kNone) {
            // The environment given answers nothing, so "auto/N" fails within parseShard(). Only
            // an explicit I/N is taken.
            Shard shard;
            if (!parseShard(
                     words_[0], [](const char*) { return nullptr; }, shard)
                     .empty() ||
                words_[0].starts_with("auto"))
                return fail(files::quoteToken(words_[0]) + " is not a shard");
            part.shard = shard;
        }
        // Example: "of 10" with "shard 1/3" needs "range 3 6". With no shard and a known count, it
        // needs "range 0 10". A shard with an open count is refused.
        if (!line("range", 2) || !number(0, part.range.begin) || !number(1, part.range.end))
            return false;
        if (part.range.begin > part.range.end)
            return fail("a range that ends before it begins");
        if (part.sessions && part.range.end > *part.sessions)
            return fail("a range past the run's sessions");
        if (part.shard && (!part.sessions || sessionsOf(*part.shard, *part.sessions) != part.range))
            return fail("a range that is not that of its shard");
        if (!part.shard && part.sessions && part.range != SessionRange{0, *part.sessions})
            return fail("a range that is not the whole run's");
        Settings& settings = into_.summary.settings;
        if (!line("follow", 1))
            return false;
        // "none" stands for the empty follow list, which stateText() writes as "none".
        if (std::string why =
                files::parseFollow(words_[0] == kNone ? "" : words_[0], settings.follow);
            !why.empty())
            return fail("follow: " + why);
        if (!line("stop-loss", 1))
            return false;
        // Every limit starts at 0 before the line is read, so what the text does not set is 0.
        settings.stopLoss.fill(0);
        if (std::string why = files::parseStopLoss(words_[0], settings.stopLoss); !why.empty())
            return fail("stop-loss: " + why);
        // The limits must be consistent with the pairs followed, as the files' own check has it.
        if (std::string why = files::checkLimitsFollowed(settings.follow, settings.stopLoss);
            !why.empty())
            return fail("stop-loss: " + why);
        if (!line("spins", 1))
            return false;
        if (words_[0] != "drawn" && words_[0] != "recorded")
            return fail("spins are drawn or recorded");
        into_.summary.allDrawn = words_[0] == "drawn";
        if (!line("compare", 1))
            return false;
        if (words_[0] != "flat" && words_[0] != kNone)
            return fail("compare is flat or none");
        // The flat state is created here so that readFlat() knows to read its lines and
        // checkSums() to check them.
        if (words_[0] == "flat")
            into_.summary.flat.emplace();
        return true;
    }

    bool readCounts()
    {
        SummaryState& s = into_.summary;
        // The four counts come in this fixed order, each alone on its line.
        for (const auto& [key, to] :
             {std::pair<std::string_view, std::uint64_t*>{"sessions", &s.sessions},
              {"entries", &s.entries},
              {"rows", &s.rows},
              {"counted-entries", &s.countedEntries}})
            if (!line(key, 1) || !number(0, *to))
                return false;
        return ended("", s);
    }

    // The lines `ended` and `ruined-within`, after `prefix`.
    bool ended(const std::string& prefix, Endings& to)
    {
        if (!line(prefix + "ended", 2 * kReasonsInOrder.size()))
            return false;
        for (std::size_t i = 0; i < kReasonsInOrder.size(); ++i) {
            const EndReason reason = kReasonsInOrder[i];
            if (words_[2 * i] != reasonKey(reason))
                return fail(files::quoteToken(words_[2 * i]) + " where " +
                            std::string(reasonKey(reason)) + " comes");
            if (!number(2 * i + 1, to.endedBy[static_cast<std::size_t>(reason)]))
                return false;
        }
        return line(prefix + "ruined-within", 4) &&
               named(0, {"100", "1000"}, {&to.ruinedWithin100, &to.ruinedWithin1000});
    }

    // The flat player's lines, in a run with one.
    bool readFlat()
    {
        std::optional<FlatState>& flat = into_.summary.flat;
        // With no flat player there is nothing to read. Otherwise the lines come as stateText()
        // writes them: endings, the flat line, then its two bin lines.
        return !flat || (ended("flat-", *flat) && lineState("flat", flat->line) &&
                         bins("flat-bankroll-needed", flat->bankrollNeeded) &&
                         bins("flat-bankroll-ruined", flat->bankrollRuined));
    }

    // A line of counts in bins, after `name` when there is one.
    bool bins(std::string_view key, BinCounts& counts, std::string_view name = {})
    {
        // Uses next() rather than line(), since a bins line holds any number of values.
        if (!lines_.next(key, words_, fault_))
            return false;
        // A line's bins carry its name as first word ("bins total ..."); the run-wide bin lines
        // have none.
        if (!name.empty()) {
            if (words_.empty() || words_.front() != name)
                return fail("not the bins of " + std::string(name));
            words_.erase(words_.begin());
        }
        if (words_.size() < 3)
            return fail("the line " + std::string(key) + " holds too few values");
        std::uint64_t count = 0;
        std::int64_t least = 0, greatest = 0;
        if (!number(0, count) || !number(1, least) || !number(2, greatest))
            return false;
        std::vector<std::pair<std::int64_t, std::uint64_t>> filled;
        for (std::size_t i = 3; i < words_.size(); ++i) {
            const std::string_view word = words_[i];
            const std::size_t colon = word.find(':');
            const auto value = numberOf<std::int64_t>(word.substr(0, colon));
            // A word without a colon has no count and is refused.
            const auto n = colon == std::string_view::npos
                               ? std::nullopt
                               : numberOf<std::uint64_t>(word.substr(colon + 1));
            if (!value || !n)
                return fail(files::quoteToken(word) + " is not a bin and its count");
            filled.emplace_back(*value, *n);
        }
        // BinCounts::of() decides whether the bins fit least and greatest; the stated count must
        // also equal the total of the bins read.
        auto read = BinCounts::of(filled, least, greatest);
        if (!read || read->count() != count)
            return fail("the line " + std::string(key) + " does not hold counts in bins");
        counts = std::move(*read);
        return true;
    }

    bool lineState(std::string_view name, LineState& l)
    {
        if (!line("line", 13))
            return false;
        if (words_[0] != name)
            return fail("the line of " + files::quoteToken(words_[0]) + " where " +
                        std::string(name) + "'s comes");
        // Keys stand at the odd places 1 to 11 and their values at the even places 2 to 12, as
        // appendLine() writes them.
        const std::string_view keys[] = {"stopped", "lowest", "highest-stake",
                                         "result",  "staked", "var37"};
        for (std::size_t i = 0; i < std::size(keys); ++i)
            if (words_[1 + 2 * i] != keys[i])
                return fail(files::quoteToken(words_[1 + 2 * i]) + " where " +
                            std::string(keys[i]) + " comes");
        if (!number(2, l.stopped) || !number(4, l.lowest) || !number(6, l.highestStake))
            return false;
        // A lowest balance is never above 0 and a highest stake never below.
        if (l.lowest > 0 || l.highestStake < 0)
            return fail("a lowest low above 0, or a stake below");
        const auto result = wideOf(words_[8]);
        const auto staked = wideOf(words_[10]);
        const bool overflowed = words_[12] == "overflow";
        // "overflow" is read as var37 0 with the overflowed flag set, which is how appendLine()
        // writes an overflowed sum.
        const auto var37 =
            overflowed ? std::optional<UInt128>(0) : decimalNumber(words_[12], ~UInt128{0});
        if (!result || !staked || !var37 || *staked < 0)
            return fail("sums that are not whole numbers it can hold");
        l.edge = EdgeCheck::of(*result, *staked, *var37, overflowed);
        // The bins line that follows must carry the same name.
        return bins("bins", l.finals, name);
    }

    // The total comes first, then each followed pair in pair order; unfollowed pairs have no line,
    // as in stateText().
    bool readLines()
    {
        SummaryState& s = into_.summary;
        if (!lineState("total", s.total))
            return false;
        for (int p = 1; p <= kPairCount; ++p)
            if (s.settings.follow[p] && !lineState(pairFacts(p).key, s.pairs[p]))
                return false;
        return true;
    }

    bool readBankroll()
    {
        SummaryState& s = into_.summary;
        return bins("bankroll-needed", s.bankrollNeeded) &&
               bins("bankroll-ruined", s.bankrollRuined);
    }

    // Whether the endings `e` are those of every session of the state,
    // `counted` of them counted, into `agree`: false (and why) when their
    // counts pass 64 bits.
    bool checkEndings(const Endings& e, std::uint64_t counted, bool& agree)
    {
        const std::uint64_t sessions = into_.summary.sessions;
        std::uint64_t ended = 0;
        for (const std::uint64_t n : e.endedBy)
            if (__builtin_add_overflow(ended, n, &ended))
                return fail("more sessions than it can count");
        agree = agree && ended == sessions &&
                counted == sessions - e.endedFor(EndReason::Saturated) &&
                e.bankrollRuined.count() == e.endedFor(EndReason::Bankroll) &&
                e.bankrollNeeded.count() + e.bankrollRuined.count() == counted &&
                e.ruinedWithin100 <= e.ruinedWithin1000 &&
                e.ruinedWithin1000 <= e.endedFor(EndReason::Bankroll);
        return true;
    }

    // Whether the figures agree with one another as a run's do.
    bool checkSums()
    {
        const SummaryState& s = into_.summary;
        const std::uint64_t counted = s.counted();
        bool agree = true;
        if (!checkEndings(s, counted, agree))
            return false;
        // The range's size must equal the sessions read, and the entries counted cannot exceed the
        // entries played.
        agree = agree && s.countedEntries <= s.entries && s.total.stopped <= counted &&
                into_.part.range.size() == s.sessions;
        // Every counted session adds one final balance to each followed pair's bins.
        for (int p = 1; p <= kPairCount && agree; ++p)
            if (s.settings.follow[p])
                agree = s.pairs[p].finals.count() == counted && s.pairs[p].stopped <= counted;
        // A flat player is never stopped, ends neither for table-max nor for the alarm, and stakes
        // nothing at its highest net stake.
        if (const std::optional<FlatState>& flat = s.flat; flat && agree) {
            if (!checkEndings(*flat, flat->counted(), agree))
                return false;
            // The flat player's only rules are the bankroll and the target.
            agree = agree && flat->endedFor(EndReason::TableMax) == 0 &&
                    flat->endedFor(EndReason::Alarm) == 0 && flat->line.stopped == 0 &&
                    flat->line.highestStake == 0;
        }
        // True when everything agrees; otherwise the fault is set and false is returned.
        return agree || fail("figures that do not add up as a run's do");
    }

    Lines lines_;
    StateFile& into_;
    // Views into the text, refilled for each line.
    std::vector<std::string_view> words_;
    std::string fault_;
};

} // namespace

std::string stateText(const RunPart& part, const SummaryState& state)
{
    // The first line is the format's start and its version; readState() strips it before Reader
    // sees the rest.
    std::string out = std::string(files::kStateStart) + ' ' + std::to_string(kStateVersion) + '\n';
    // An empty hash, as when the run is not known, is written "none", which readHead() reads back
    // as empty.
    out += "run " + (part.hash.empty() ? std::string(kNone) : part.hash) + '\n';
    out += "of " + (part.sessions ? std::to_string(*part.sessions) : std::string("open")) + '\n';
    // Written as I/N so that readHead() can read it back through parseShard().
    out += "shard " +
           (part.shard ? std::to_string(part.shard->index) + '/' + std::to_string(part.shard->count)
                       : std::string(kNone)) +
           '\n';
    out +=
        "range " + std::to_string(part.range.begin) + ' ' + std::to_string(part.range.end) + '\n';
    const std::string follow = files::followText(state.settings.follow);
    out += "follow " + (follow.empty() ? std::string(kNone) : follow) + '\n';
    out += "stop-loss " + files::stopLossText(state.settings.stopLoss) + '\n';
    out += std::string("spins ") + (state.allDrawn ? "drawn" : "recorded") + '\n';
    out += std::string("compare ") + (state.flat ? "flat" : "none") + '\n';
    out += "sessions " + std::to_string(state.sessions) + '\n';
    out += "entries " + std::to_string(state.entries) + '\n';
    out += "rows " + std::to_string(state.rows) + '\n';
    out += "counted-entries " + std::to_string(state.countedEntries) + '\n';
    appendEnded(out, "", state);
    appendLine(out, "total", state.total);
    for (int p = 1; p <= kPairCount; ++p)
        if (state.settings.follow[p])
            appendLine(out, pairFacts(p).key, state.pairs[p]);
    appendBins(out, "bankroll-needed", state.bankrollNeeded);
    appendBins(out, "bankroll-ruined", state.bankrollRuined);
    if (state.flat) {
        appendEnded(out, "flat-", *state.flat);
        appendLine(out, "flat", state.flat->line);
        appendBins(out, "flat-bankroll-needed", state.flat->bankrollNeeded);
        appendBins(out, "flat-bankroll-ruined", state.flat->bankrollRuined);
    }
    // The hash covers every byte written so far, format line included, up to the LF before "end";
    // readState() hashes those same bytes.
    out += "end " + files::hashText(files::contentHash(out)) + '\n';
    return out;
}

bool isStateStart(std::string_view start)
{
    // Only the start is checked here; the version and everything after it are left to readState().
    return start.starts_with(files::kStateStart);
}

std::string readState(std::string_view text, StateFile& into)
{
    const std::string_view first = text.substr(0, text.find('\n'));
    // min() keeps substr in range when the first line is shorter than the start and its blank.
    const std::string_view version =
        first.substr(std::min(first.size(), files::kStateStart.size() + 1));
    // The version must be digits alone, with nothing else on the first line.
    if (!first.starts_with(std::string(files::kStateStart) + ' ') || version.empty() ||
        version.find_first_not_of("0123456789") != std::string_view::npos)
        return "not a summary state";
    if (version != std::to_string(kStateVersion))
        return "a summary state of version " + std::string(version.substr(0, 20)) +
               ", and this program reads version " + std::to_string(kStateVersion);
    // The last line holds the hash of every byte before it.
    const std::size_t last = text.rfind("\nend ");
    // From the last "\nend " to the end there must be exactly "\nend ", 16 hexadecimal digits and
    // an LF, 22 bytes. Anything after it, or a file that was cut, fails here.
    if (last == std::string_view::npos || !text.ends_with('\n') ||
        text.size() - last != std::string_view("\nend 0123456789abcdef\n").size())
        return "cut short: its last line is not its end line";
    // The body keeps the LF before "end", as the hash in stateText() did.
    const std::string_view body = text.substr(0, last + 1);
    // last + 5 skips "\nend " to the 16 digits.
    if (text.substr(last + 5, 16) != files::hashText(files::contentHash(body)))
        return "damaged: its bytes are not those its end line hashed";
    StateFile read;
    // Reader starts after the format line and never sees the end line. Its line numbers still
    // match the file's, since Lines counts from 1.
    const std::string_view lines = body.substr(first.size() + 1);
    std::string wrong = Reader(lines, read).read();
    if (!wrong.empty())
        return "not a summary state this program wrote: " + wrong;
    // The caller's `into` changes only once every check has passed.
    into = std::move(read);
    return {};
}

} // namespace quendrilo::backtest
