#include "backtest/session.h"

#include <algorithm>
#include <limits>

namespace quendrilo::backtest {

namespace {

constexpr std::array<std::string_view, kEndReasons.size() + 1> kReasonNames{
    "", "saturated", "target", "bankroll", "table_max", "alarm"};

// A front that keeps nothing for a screen: it notes the entry at which each
// pair's first stop-loss message came.
class SessionFront final : public SettingsFront {
public:
    SessionFront(const Settings& settings, SessionResult& result)
        : SettingsFront(settings), result_(result)
    {
    }

    void setEntry(std::int32_t entry) { entry_ = entry; }

    void message(const std::string& text) override
    {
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
                          const StopRules& rules, BalanceWatcher* watcher)
{
    SessionResult r;
    // The notebook's rows are only counted: a record has their number.
    Run run(Run::Notebook::Count);
    SessionFront front(settings, r);
    const Engine& engine = run.engine();
    // The stakes of the open net bets, which the next entry settles or a
    // zero takes.
    PerPair<std::int32_t> open{0, 0, 0};
    for (const std::int8_t n : entries) {
        for (int p = 1; p <= kPairCount; ++p)
            r.staked[p] += open[p];
        front.setEntry(++r.entries);
        run.SETTEXT(n, front);

        std::int64_t total = 0;
        std::int64_t totalStake = 0;
        std::int64_t totalOpen = 0;
        bool bounds = false;
        bool aboveTable = false;
        bool alarm = false;
        for (int p = 1; p <= kPairCount; ++p) {
            const std::int32_t balance = engine.runningBalance(p);
            const std::int32_t stake = engine.netStake(p);
            open[p] = engine.hasNetBet(p) ? stake : 0;
            r.finalBalance[p] = balance;
            r.lowBalance[p] = std::min(r.lowBalance[p], balance);
            r.maxStake[p] = std::max(r.maxStake[p], stake);
            if (!settings.follow[p])
                continue;
            total += balance;
            totalStake += stake;
            totalOpen += open[p];
            bounds = bounds || saturated(engine, p);
            aboveTable = aboveTable || (rules.tableMax && open[p] > *rules.tableMax);
            alarm = alarm || (rules.quitOnAlarm && alarmDue(engine, settings, p));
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
            break;
        }
    }
    for (int p = 1; p <= kPairCount; ++p) {
        r.totalStaked += settings.follow[p] ? r.staked[p] : 0;
        if (r.firstAlarm[p] == 0 && alarmDue(engine, settings, p))
            r.firstAlarm[p] = r.entries + 1;
    }
    r.rows = run.carnet().YT().GETCN();
    return r;
}

} // namespace quendrilo::backtest
