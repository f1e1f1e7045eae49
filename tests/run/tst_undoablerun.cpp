// An undoable run as its front sees the stop-loss alarms: which were due at
// the last entry, after entries and after an undo, and a batch the front
// ends.

#include "common/qtest_std.h"
#include "run/undoablerun.h"

#include <QTest>

#include <cstdint>
#include <random>
#include <vector>

using namespace quendrilo;

namespace {

// A front that writes down the alarms the pipeline hands it at each
// entry, and may end a batch after a given number of entries.
class AlarmFront final : public RebuildFront {
public:
    PerPair<std::int32_t> limits{0, 0, 0};
    std::vector<PerPair<bool>> due; // one per entry
    std::size_t batchEndsAfter = 0; // entries; 0 for never

    void stopLossAlarms(const PerPair<bool>& d) override { due.push_back(d); }
    bool batchGoesOn() const override
    {
        return batchEndsAfter == 0 || due.size() % batchEndsAfter != 0;
    }
    void message(const std::string&) override {}
    void rebuildStarts(const Run&) override {}
    std::int32_t stopLossLimit(std::int32_t p) const override { return limits[p]; }
    bool follows(std::int32_t) const override { return true; }
};

std::vector<std::int32_t> randomSpins(std::size_t count, unsigned seed)
{
    std::mt19937 draw(seed);
    std::uniform_int_distribution<std::int32_t> number(0, 36);
    std::vector<std::int32_t> spins(count);
    for (std::int32_t& n : spins)
        n = number(draw);
    return spins;
}

QString dueText(const PerPair<bool>& d)
{
    return QStringLiteral("%1%2%3").arg(int(d[1])).arg(int(d[2])).arg(int(d[3]));
}

} // namespace

class TestUndoableRun : public QObject {
    Q_OBJECT

private slots:
    void alarmsDueAtLastEntry_data();
    void alarmsDueAtLastEntry();
    void frontEndsABatch();
};

void TestUndoableRun::alarmsDueAtLastEntry_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<QList<int>>("limits");
    QTest::newRow("limits reached often") << 3u << QList<int>{4, 6, 3};
    QTest::newRow("one pair, a far limit") << 8u << QList<int>{0, 0, 12};
    QTest::newRow("a zero first, limit 1") << 11u << QList<int>{1, 1, 1};
}

// Entry by entry, and then taking entries back one by one: the alarms due
// at the last entry are those its pipeline handed the front.
void TestUndoableRun::alarmsDueAtLastEntry()
{
    QFETCH(unsigned, seed);
    QFETCH(QList<int>, limits);
    std::vector<std::int32_t> spins = randomSpins(300, seed);
    if (seed == 11)
        spins.insert(spins.begin(), {0, 0, 17, 0});
    AlarmFront front;
    for (int p = 1; p <= 3; ++p)
        front.limits[p] = limits[p - 1];

    UndoableRun undoable;
    QCOMPARE(dueText(undoable.alarmsDueAtLastEntry(front)), QStringLiteral("000"));
    int alarms = 0;
    for (std::int32_t n : spins) {
        undoable.enter(std::vector<std::int32_t>{n}, front);
        QCOMPARE(dueText(undoable.alarmsDueAtLastEntry(front)), dueText(front.due.back()));
        alarms += front.due.back()[1] + front.due.back()[2] + front.due.back()[3];
    }
    QVERIFY(alarms > 0);
    while (undoable.entries().size() > 1) {
        QVERIFY(undoable.undo(front));
        QCOMPARE(dueText(undoable.alarmsDueAtLastEntry(front)),
                 dueText(front.due[undoable.entries().size() - 1]));
    }
}

// A front that ends the batch after an entry: the rest is not entered, and
// the change says so.
void TestUndoableRun::frontEndsABatch()
{
    const std::vector<std::int32_t> spins = randomSpins(20, 5);
    AlarmFront front;
    front.batchEndsAfter = 7;
    UndoableRun undoable;
    const RunChange first = undoable.enter(spins, front);
    QCOMPARE(first.before, std::size_t{0});
    QCOMPARE(first.entries, std::size_t{7});
    QCOMPARE(undoable.entries().size(), std::size_t{7});
    const RunChange second = undoable.enter(std::span(spins).subspan(7), front);
    QCOMPARE(second.entries, std::size_t{14});
    QVERIFY(std::equal(spins.begin(), spins.begin() + 14, undoable.entries().begin()));
}

QTEST_GUILESS_MAIN(TestUndoableRun)
#include "tst_undoablerun.moc"
