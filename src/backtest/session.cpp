#include "backtest/session.h"

#include <algorithm>

namespace quendrilo::backtest {

namespace {

// A front that keeps nothing for a screen: it notes the entry at which each
// pair's first stop-loss message came, and reads each notebook row as it
// is written.
class SessionFront final : public SettingsFront {
public:
    SessionFront(const Run& run, const Settings& settings, SessionResult& result)
        : SettingsFront(settings), run_(run), settings_(settings), result_(result)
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

    void rowWritten(std::int32_t row) override
    {
        const auto* numbers = run_.carnet().numbers(row);
        if (!numbers)
            return;
        std::int64_t total = 0;
        std::int64_t totalStake = 0;
        for (int p = 1; p <= kPairCount; ++p) {
            const std::int32_t balance =
                (*numbers)[static_cast<std::size_t>(Carnet::balanceColumn(p))];
            const std::int32_t stake =
                (*numbers)[static_cast<std::size_t>(Carnet::netStakeColumn(p))];
            result_.finalBalance[p] = balance;
            result_.lowBalance[p] = std::min(result_.lowBalance[p], balance);
            result_.maxStake[p] = std::max(result_.maxStake[p], stake);
            if (settings_.follow[p]) {
                total += balance;
                totalStake += stake;
            }
        }
        result_.totalFinal = total;
        result_.totalLow = std::min(result_.totalLow, total);
        result_.totalMaxStake = std::max(result_.totalMaxStake, totalStake);
        ++result_.rows;
    }

private:
    const Run& run_;
    const Settings& settings_;
    SessionResult& result_;
    std::int32_t entry_ = 0;
};

} // namespace

SessionResult playSession(std::span<const std::int8_t> entries, const Settings& settings)
{
    SessionResult result;
    Run run;
    SessionFront front(run, settings, result);
    for (const std::int8_t n : entries) {
        front.setEntry(++result.entries);
        run.SETTEXT(n, front);
    }
    return result;
}

} // namespace quendrilo::backtest
