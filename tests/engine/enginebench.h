#pragma once

#include "common/access.h"
#include "common/qtest_std.h"
#include "engine/srrt2.h"
#include "intake/pairs.h"
#include "run/run.h"

#include <QString>
#include <QTest>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace enginetest {

// A front that follows no pair and sets no limit: the run reports nothing
// that the engine's tests look at.
class QuietFront final : public quendrilo::Front {
public:
    void message(const std::string&) override {}
    std::int32_t stopLossLimit(std::int32_t) const override { return 0; }
    bool follows(std::int32_t) const override { return false; }
};

// The engine as the program drives it: a run fed entry by entry through
// its pipeline, and readers of what its engine holds.
struct Bench {
    quendrilo::Run run;
    QuietFront front;
    const quendrilo::Rout& rout = run.rout();
    const quendrilo::Engine& engine = run.engine();

    void spin(std::int32_t num) { run.SETTEXT(num, front); }
    void spins(std::initializer_list<std::int32_t> nums)
    {
        for (std::int32_t n : nums)
            spin(n);
    }
    void spins(const std::vector<int>& nums)
    {
        for (int n : nums)
            spin(n);
    }

    // Sub-system i at its own step count.
    std::int32_t step(int i) const { return engine.TBCHSRT()[i].MCN.GETCN(); }
    std::string letter(int i) const { return engine.TBCHSRT()[i].MP.GETVLASTR(step(i)); }
    std::int32_t stake(int i) const { return engine.TBCHSRT()[i].MT.GETVLAINT(step(i)); }
    std::int32_t recorded(int i) const { return engine.TBCHSRT()[i].MS.GETVLAINT(step(i)); }
    std::int32_t cycleBalance(int i) const { return engine.TBCHSRT()[i].SIT.GETVLINT(); }

    // Pair p at the engine spin index.
    std::int32_t k() const { return engine.spinIndex(); }
    std::string netLetter(int p) const { return std::string(engine.netLetter(p)); }
    std::int32_t netStake(int p) const { return engine.netStake(p); }
    std::int32_t pairRecorded(int p) const { return engine.recordedBalance(p); }
    std::int32_t running(int p) const { return engine.runningBalance(p); }

    // For a state no run of spins reaches (see common/access.h).
    quendrilo::EngineTestAccess raw() { return quendrilo::RunTestAccess{run}.engine; }
    // Sub-system i's cycle balance, and the stake its open bet plays.
    void setSubSystem(int i, std::int32_t balance, std::int32_t stake)
    {
        quendrilo::SRRIT& s = raw().TBCHSRT[i];
        s.SIT.SETVLINT(balance);
        s.MT.SETVLAINT(stake, s.MCN.GETCN());
    }
};

// Entries whose chances in every pair are the pair's first letter (20:
// black, high, even) or its second (1: red, low, odd), as `chances` gives
// them in pair p's letters ("NRR" for black, red, red).
inline std::vector<int> entriesOf(int p, const QString& chances)
{
    const QChar first = QLatin1Char(quendrilo::pairFacts(p).first[0]);
    std::vector<int> entries;
    for (const QChar c : chances)
        entries.push_back(c == first ? 20 : 1);
    return entries;
}

// A bet as a table writes it: "N 3", or "none" when there is no letter.
inline QString betText(const std::string& letter, std::int32_t stake)
{
    return letter.empty() && stake == 0
               ? QStringLiteral("none")
               : QStringLiteral("%1 %2").arg(QString::fromStdString(letter)).arg(stake);
}

inline const char* subName(int i)
{
    static const char* const names[] = {"", "S-NR", "A-NR", "S-PM", "A-PM", "S-EO", "A-EO"};
    return names[i];
}

inline const char* pairName(int p)
{
    static const char* const names[] = {"", "N/R", "P/M", "E/O"};
    return names[p];
}

// Sub-system i as a cell of a worked table, "S-NR 2 R 1 -1": step count,
// bet letter, stake and recorded balance, all at its own step count. The
// cycle balance is shown too if it differs from the recorded one.
inline QString subText(const Bench& b, int i)
{
    QString s = QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(QLatin1String(subName(i)))
                    .arg(b.step(i))
                    .arg(QString::fromStdString(b.letter(i)))
                    .arg(b.stake(i))
                    .arg(b.recorded(i));
    if (b.cycleBalance(i) != b.recorded(i))
        s += QStringLiteral(" cycle %1").arg(b.cycleBalance(i));
    return s;
}

// Pair p as a cell of a worked table: "N/R none (0)" or "E/O O 2 (-5)",
// the net bet at k and, in brackets, the pair's running balance.
inline QString pairText(const Bench& b, int p)
{
    const QString bet = b.netLetter(p).empty() ? QStringLiteral("none")
                                               : QStringLiteral("%1 %2")
                                                     .arg(QString::fromStdString(b.netLetter(p)))
                                                     .arg(b.netStake(p));
    QString s = QStringLiteral("%1 %2 (%3)").arg(QLatin1String(pairName(p)), bet).arg(b.running(p));
    if (b.netLetter(p).empty() && b.netStake(p) != 0)
        s += QStringLiteral(" stake %1").arg(b.netStake(p));
    return s;
}

// The expected text of a cell as written in a table row.
inline QString expectSub(int i, const QString& cell)
{
    return QLatin1String(subName(i)) + u' ' + cell.simplified();
}

inline QString expectPair(int p, const QString& cell)
{
    return QLatin1String(pairName(p)) + u' ' + cell.simplified();
}

} // namespace enginetest
