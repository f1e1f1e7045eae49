#pragma once

#include "common/access.h"
#include "common/qtest_std.h"
#include "engine/srrt2.h"
#include "intake/rout.h"

#include <QString>
#include <QTest>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace enginetest {

// The classification and the engine, driven as the spin pipeline drives
// them: every spin is recorded, and from the second non-zero spin on a
// non-zero spin goes to SETSYS and a zero to ZEROSYS.
struct Bench {
    quendrilo::Rout rout;
    quendrilo::Engine engine{rout};
    quendrilo::EngineTestAccess raw{engine};

    Bench()
    {
        rout.SETTBNN();
        rout.SETTBRR();
    }

    void spin(std::int32_t num)
    {
        rout.SETALL(num);
        if (rout.GETCN() <= 1)
            return;
        if (num >= 1)
            engine.SETSYS(num);
        else
            engine.ZEROSYS();
    }

    void spins(std::initializer_list<std::int32_t> nums)
    {
        for (std::int32_t n : nums)
            spin(n);
    }

    // Sub-system i at its own step count.
    std::int32_t step(int i) const { return engine.TBCHSRT()[i].MCN.GETCN(); }
    std::string letter(int i) const { return engine.TBCHSRT()[i].MP.GETVLASTR(step(i)); }
    std::int32_t stake(int i) const { return engine.TBCHSRT()[i].MT.GETVLAINT(step(i)); }
    std::int32_t recorded(int i) const { return engine.TBCHSRT()[i].MS.GETVLAINT(step(i)); }
    std::int32_t cycleBalance(int i) const { return engine.TBCHSRT()[i].SIT.GETVLINT(); }

    // Pair p at the engine spin index.
    std::int32_t k() const { return engine.MCN().GETCN(); }
    std::string netLetter(int p) const { return engine.TBMM()[p].MP.GETVLASTR(k()); }
    std::int32_t netStake(int p) const { return engine.TBMM()[p].MT.GETVLAINT(k()); }
    std::int32_t pairRecorded(int p) const { return engine.TBMM()[p].MS.GETVLAINT(k()); }
    std::int32_t running(int p) const { return engine.TBMM()[p].SIT.GETVLINT(); }
};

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
