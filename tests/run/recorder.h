#pragma once

#include "common/access.h"
#include "common/qtest_std.h"
#include "run/run.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace runtest {

// A front that writes down, in order, everything the pipeline tells it:
//   "message <text>", "spin <n>", "letters <rn>|<pm>|<oe>", "clear",
//   "show <letter> <stake>", "row <r>".
// The stop-loss limits and the followed pairs are set by the test; at
// start only the black/red pair is followed and every limit is 0.
class Recorder : public quendrilo::Front {
public:
    QStringList events;
    quendrilo::PerPair<std::int32_t> limits{0, 0, 0};
    quendrilo::PerPair<bool> followed{true, false, false};

    void message(const std::string& text) override
    {
        events << QStringLiteral("message ") + QString::fromStdString(text);
    }
    void appendSpin(std::int32_t number) override
    {
        events << QStringLiteral("spin %1").arg(number);
    }
    void appendLetters(std::string_view rn, std::string_view pm, std::string_view oe) override
    {
        events << QStringLiteral("letters %1|%2|%3")
                      .arg(QString::fromUtf8(rn.data(), static_cast<qsizetype>(rn.size())),
                           QString::fromUtf8(pm.data(), static_cast<qsizetype>(pm.size())),
                           QString::fromUtf8(oe.data(), static_cast<qsizetype>(oe.size())));
    }
    void clearBets() override { events << QStringLiteral("clear"); }
    void showStake(std::int32_t p, int which, std::int32_t stake) override
    {
        const quendrilo::PairFacts& f = quendrilo::pairFacts(p);
        const std::string_view letter = which == 0 ? f.first : f.second;
        events << QStringLiteral("show %1 %2")
                      .arg(QString::fromUtf8(letter.data(), static_cast<qsizetype>(letter.size())))
                      .arg(stake);
    }
    void rowWritten(std::int32_t row) override { events << QStringLiteral("row %1").arg(row); }
    std::int32_t stopLossLimit(std::int32_t p) const override { return limits[p]; }
    bool follows(std::int32_t p) const override { return followed[p]; }

    // What one entry produced.
    QStringList take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }
};

inline void enter(quendrilo::Run& run, Recorder& front, std::initializer_list<int> nums)
{
    for (int n : nums)
        run.SETTEXT(n, front);
}

// A notebook row as one line: the texts of columns 0 to 54, an empty cell
// written "_", trailing empty cells left out.
inline QString rowText(const quendrilo::Run& run, int row)
{
    QStringList cells;
    for (int col = 0; col < quendrilo::Carnet::COLUMNS; ++col) {
        const std::string t = run.carnet().cellText(col, row);
        cells << (t.empty() ? QStringLiteral("_") : QString::fromStdString(t));
    }
    while (!cells.isEmpty() && cells.last() == u"_")
        cells.removeLast();
    return cells.join(u' ');
}

} // namespace runtest
