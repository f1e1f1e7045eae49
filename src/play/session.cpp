#include "play/session.h"

#include "intake/wheel.h"

#include <algorithm>
#include <limits>

namespace quendrilo::backtest {

namespace {

constexpr std::array<std::string_view, kEndReasons.size() + 1> kReasonNames{
    "", "saturated", "target", "bankroll", "table_max", "alarm"};

// Which of pair p's chances number n (1 to 36) is on: 0 its first letter's
// (black, high, even), 1 its second's (red, low, odd), as the
// classification gives the letters.
constexpr int chanceOf(int p, int n)
{
    switch (p) {
    case kBlackRed: return isRed(n) ? 1 : 0;
    case kHighLow: return n > 18 ? 0 : 1;
    default: return n % 2 > 0 ? 1 : 0;
    }
}

// For a bet on chance a of pair p and one on chance b of pair q, the sum
// over the 37 numbers of the product of their outcomes, each +1 where the
// bet wins and -1 where it loses (the zero takes both): the covariance of
// two bets of one unit, times 37.
constexpr int agreement(int p, int a, int q, int b)
{
    int sum = 1; // the zero
    for (int n = 1; n <= kHighestNumber; ++n)
        sum += (chanceOf(p, n) == a) == (chanceOf(q, n) == b) ? 1 : -1;
    return sum;
}

// The six chances, pair by pair: pair p's first chance is 2 (p - 1), its
// second the one after.
constexpr std::size_t kChances = 2 * kPairCount;
constexpr std::size_t chanceIndex(int p, int which)
{
    return static_cast<std::size_t>(2 * (p - 1) + which);
}

// The agreements of every two chances, by their indices.
using Agreements = std::array<std::array<int, kChances>, kChances>;
constexpr Agreements kAgreements = [] {
    Agreements table{};
    for (int p = 1; p <= kPairCount; ++p)
        for (int a = 0; a < 2; ++a)
            for (int q = 1; q <= kPairCount; ++q)
                for (int b = 0; b < 2; ++b)
                    table[chanceIndex(p, a)][chanceIndex(q, b)] = agreement(p, a, q, b);
    return table;
}();
// A bet with itself agrees on every number, with the other chance of its
// pair on the zero alone.
static_assert(kAgreements[0][0] == 37 && kAgreements[3][2] == -35);

// The open net bets before an entry, per pair: the stake (0 for none) and
// the chance it is on.
struct OpenBets {
    PerPair<std::int32_t> stake{0, 0, 0};
    PerPair<std::size_t> chance{0, 0, 0}; // its index
};

// 37^2 V of the entry the bets `open` stand on, for one pair alone
// (1368 s^2 each) and for the followed pairs together: 37 sum_k x(k)^2 -
// S^2, where sum_k x(k)^2 = 37 sum_p s_p^2 + 2 sum_{p<q} s_p s_q A_pq for
// the agreements A of their chances.
void addVariances(const OpenBets& open, const Settings& settings, SessionResult& r)
{
    Int128 squares = 0; // sum_k x(k)^2 of the followed pairs' bets
    std::int64_t staked = 0;
    for (int p = 1; p <= kPairCount; ++p) {
        const std::int64_t s = open.stake[p];
        if (s == 0)
            continue;
        r.var37[p] += static_cast<UInt128>(s * s) * (37 * 37 - 1);
        if (!settings.follow[p])
            continue;
        staked += s;
        squares += static_cast<Int128>(s * s) * 37;
        for (int q = p + 1; q <= kPairCount; ++q)
            if (settings.follow[q] && open.stake[q] != 0)
                squares += static_cast<Int128>(s * open.stake[q]) * 2 *
                           kAgreements[open.chance[p]][open.chance[q]];
    }
    r.totalVar37 += static_cast<UInt128>(37 * squares - static_cast<Int128>(staked) * staked);
}

// A front that keeps nothing for a screen: it notes the entry at which each
// pair's first stop-loss message came.
class SessionFront final : public SettingsFront {
public:
    SessionFront(const Settings& settings, SessionResult& result)
        : SettingsFront(settings), result_(result)
    {
    }

    // The entry the run plays next; 0 once the method's session has ended
    // and the run goes on without it.
    void setEntry(std::int32_t entry) { entry_ = entry; }

    void message(const std::string& text) override
    {
        if (entry_ == 0)
            return;
        for (int p = 1; p <= kPairCount; ++p) {
            std::int32_t& first = result_.firstAlarm[p];
            if (first == 0 && text == pairFacts(p).alarm)
                first = entry_;
        }
    }

private:
    SessionResult& result_;
    std::int32_t entry_ = 0;
};

constexpr bool atBound(std::int32_t v)
{
    return v == std::numeric_limits<std::int32_t>::min() ||
           v == std::numeric_limits<std::int32_t>::max();
}

// Whether the run raises pair p's stop-loss message when it takes its next
// entry: the test the pipeline makes first thing (Run::STOPLO), on the
// balance recorded with the pair's last net bet.
bool alarmDue(const Engine& engine, const Settings& settings, int p)
{
    const std::int32_t limit = settings.stopLoss[p];
    return engine.spinIndex() >= 1 && limit > 0 && engine.recordedBalance(p) <= -limit;
}

// Whether a followed pair's figures, or its sub-systems' balances, have
// reached the bounds the engine keeps its amounts in.
bool saturated(const Engine& engine, int p)
{
    return atBound(engine.runningBalance(p)) || atBound(engine.netStake(p)) ||
           atBound(engine.TBCHSRT()[sSubSystem(p)].SIT.GETVLINT()) ||
           atBound(engine.TBCHSRT()[aSubSystem(p)].SIT.GETVLINT());
}

// The flat player: one unit on the chance of each followed pair's open net
// bet, its balance, stakes and rules kept here from what the run shows.
class FlatPlayer {
public:
    bool playing() const { return playing_; }
    const FlatResult& result() const { return r_; }

    // Stakes and settles its bets against entry `n`, on the open net bets
    // `open` the entry finds.
    void play(const OpenBets& open, const Settings& settings, int n)
    {
        std::int64_t staked = 0, squares = 0, result = 0;
        for (int p = 1; p <= kPairCount; ++p) {
            if (!settings.follow[p] || open.stake[p] == 0)
                continue;
            ++staked;
            // The zero takes it; a number on its chance pays it.
            result += n != 0 && chanceIndex(p, chanceOf(p, n)) == open.chance[p] ? 1 : -1;
            squares += 37;
            for (int q = p + 1; q <= kPairCount; ++q)
                if (settings.follow[q] && open.stake[q] != 0)
                    squares += 2 * kAgreements[open.chance[p]][open.chance[q]];
        }
        r_.staked += staked;
        r_.var37 += static_cast<UInt128>(37 * squares - staked * staked);
        r_.final += result;
        r_.low = std::min(r_.low, r_.final);
    }

    // After entry `entry` (1-based) played: its rules, on its balance and
    // its next stakes (one unit per followed pair's open net bet), and
    // whether the run reached the bounds.
    void judge(std::int32_t entry, const OpenBets& open, const Settings& settings,
               const StopRules& rules, bool bounds)
    {
        std::int64_t next = 0;
        for (int p = 1; p <= kPairCount; ++p)
            next += settings.follow[p] && open.stake[p] != 0 ? 1 : 0;
        const std::int64_t total = r_.final;
        const bool reached = rules.target && total >= *rules.target;
        if (!bounds && !reached)
            r_.bankrollNeeded = std::max({r_.bankrollNeeded, 1 - total, next - total});
        const bool ruined =
            rules.bankroll && (total <= -*rules.bankroll || next > *rules.bankroll + total);
        r_.endReason = bounds    ? EndReason::Saturated
                       : reached ? EndReason::Target
                       : ruined  ? EndReason::Bankroll
                                 : EndReason::None;
        if (r_.endReason != EndReason::None) {
            r_.ended = entry;
            playing_ = false;
        }
    }

private:
    FlatResult r_;
    bool playing_ = true;
};

// What is read of the run once the method's session ends (after its last
// entry played): the alarms that would come next, its notebook's rows.
void endMethod(SessionResult& r, const Run& run, const Settings& settings)
{
    const Engine& engine = run.engine();
    for (int p = 1; p <= kPairCount; ++p) {
        r.totalStaked += settings.follow[p] ? r.staked[p] : 0;
        if (r.firstAlarm[p] == 0 && alarmDue(engine, settings, p))
            r.firstAlarm[p] = r.entries + 1;
    }
    r.rows = run.carnet().YT().GETCN();
}

// playSession, with the flat player beside the method or not: without it
// the session ends with the method's.
template <bool Flat>
SessionResult play(std::span<const std::int8_t> entries, const Settings& settings,
                   const StopRules& rules, BalanceWatcher* watcher)
{
    SessionResult r;
    // The notebook's rows are only counted: a record has their number.
    Run run(Run::Notebook::Count);
    SessionFront front(settings, r);
    const Engine& engine = run.engine();
    // The open net bets, which the next entry settles or a zero takes.
    OpenBets open;
    FlatPlayer flat;
    bool method = true;     // the method's session goes on
    std::int32_t entry = 0; // the entries the run played
    for (const std::int8_t n : entries) {
        if (!Flat || method) {
            for (int p = 1; p <= kPairCount; ++p)
                r.staked[p] += open.stake[p];
            addVariances(open, settings, r);
            front.setEntry(++r.entries);
        }
        if (Flat && flat.playing())
            flat.play(open, settings, n);
        run.SETTEXT(n, front);
        ++entry;

        std::int64_t total = 0;
        std::int64_t totalStake = 0;
        std::int64_t totalOpen = 0;
        bool bounds = false;
        bool aboveTable = false;
        bool alarm = false;
        for (int p = 1; p <= kPairCount; ++p) {
            const std::int32_t balance = engine.runningBalance(p);
            const std::int32_t stake = engine.netStake(p);
            open.stake[p] = engine.hasNetBet(p) ? stake : 0;
            open.chance[p] = chanceIndex(p, engine.netLetterIs(p, 0) ? 0 : 1);
            if (Flat && !method) {
                bounds = bounds || (settings.follow[p] && saturated(engine, p));
                continue;
            }
            r.finalBalance[p] = balance;
            r.lowBalance[p] = std::min(r.lowBalance[p], balance);
            r.maxStake[p] = std::max(r.maxStake[p], stake);
            if (!settings.follow[p])
                continue;
            total += balance;
            totalStake += stake;
            totalOpen += open.stake[p];
            bounds = bounds || saturated(engine, p);
            aboveTable = aboveTable || (rules.tableMax && open.stake[p] > *rules.tableMax);
            alarm = alarm || (rules.quitOnAlarm && alarmDue(engine, settings, p));
        }
        if (Flat && flat.playing()) {
            if (watcher)
                watcher->flatBalance(static_cast<std::size_t>(entry - 1), flat.result().final);
            flat.judge(entry, open, settings, rules, bounds);
        }
        if (Flat && !method) {
            if (!flat.playing())
                break;
            continue;
        }
        r.totalFinal = total;
        r.totalLow = std::min(r.totalLow, total);
        r.totalMaxStake = std::max(r.totalMaxStake, totalStake);
        if (watcher)
            watcher->balance(static_cast<std::size_t>(r.entries - 1), total);

        // The rules in their order: a saturated session, or one at its
        // target, ends there whatever the bankroll.
        const bool reached = rules.target && total >= *rules.target;
        if (!bounds && !reached) {
            // Not ruined after this entry: B > -total, and B >= totalOpen - total.
            r.bankrollNeeded = std::max({r.bankrollNeeded, 1 - total, totalOpen - total});
        }
        const bool ruined =
            rules.bankroll && (total <= -*rules.bankroll || totalOpen > *rules.bankroll + total);
        r.endReason = bounds       ? EndReason::Saturated
                      : reached    ? EndReason::Target
                      : ruined     ? EndReason::Bankroll
                      : aboveTable ? EndReason::TableMax
                      : alarm      ? EndReason::Alarm
                                   : EndReason::None;
        if (r.endReason != EndReason::None) {
            r.ended = r.entries;
            if constexpr (!Flat)
                break;
            // The method's figures stay as they are; the run goes on while
            // the flat player plays.
            method = false;
            endMethod(r, run, settings);
            front.setEntry(0);
            if (!flat.playing())
                break;
        }
    }
    if (method)
        endMethod(r, run, settings);
    if constexpr (Flat)
        r.flat = flat.result();
    return r;
}

} // namespace

std::string_view endReasonName(EndReason reason)
{
    return kReasonNames[static_cast<std::size_t>(reason)];
}

std::optional<EndReason> endReasonNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kReasonNames.size(); ++i)
        if (kReasonNames[i] == name)
            return static_cast<EndReason>(i);
    return std::nullopt;
}

SessionResult playSession(std::span<const std::int8_t> entries, const Settings& settings,
                          const StopRules& rules, BalanceWatcher* watcher, Compare compare)
{
    return compare == Compare::Flat ? play<true>(entries, settings, rules, watcher)
                                    : play<false>(entries, settings, rules, watcher);
}

} // namespace quendrilo::backtest
