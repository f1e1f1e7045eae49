// The "Stats" tab: what it shows of a small run worked out by hand, the
// switch between colouring by hits and by sleeper, and the fair-wheel
// sentence as the run reaches the entries the check needs.

#include "viewtest.h"

#include <QRadioButton>
#include <QtTest>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

// Seven entries, zeros at the start of the engine's spins, between and at
// the end of a run of black: 17 is black, low, odd; 5 red, low, odd; 32
// red, high, even; 20 black, high, even.
//   entry:  1   2   3   4   5   6   7   8   9
//   spin:   17  0   17  5   32  0   17  20  0
const QList<int> kHandRun{17, 0, 17, 5, 32, 0, 17, 20, 0};

int column(const QString& target)
{
    const QStringList targets{"D1", "D2", "D3", "C1", "C2", "C3", "N", "R", "P", "M", "E", "O"};
    const int c = int(targets.indexOf(target));
    if (c < 0)
        qFatal("no target %s", qPrintable(target));
    return c;
}

} // namespace

class TstFormStats : public QObject {
    Q_OBJECT

private slots:
    void init() { messages_.emplace(); }
    void cleanup() { messages_.reset(); }

    void tabAfterOptions();
    void padShowsTheNumbers_data();
    void padShowsTheNumbers();
    void tableShowsTheFigures_data();
    void tableShowsTheFigures();
    void zerosAndEntries();
    void switchChangesTheColouring();
    void fairWheelSentence();
    void followsWhileShown();

private:
    std::optional<MessageRecorder> messages_;
};

void TstFormStats::tabAfterOptions()
{
    TForm1 form;
    auto* tabs = control<QTabWidget>(form, QStringLiteral("PageControl1"));
    QCOMPARE(tabs->tabText(kStatsTab), QStringLiteral("Stats"));
    QCOMPARE(statsView(form)->parentWidget(), tabs->widget(kStatsTab));
    // Nothing is made before the tab is shown.
    QVERIFY(form.findChild<StatsPad*>() == nullptr);
    enter(form, {1, 2, 3});
    QVERIFY(form.findChild<StatsPad*>() == nullptr);
    QVERIFY(showTab(form, kStatsTab));
    QCOMPARE(statsPad(form)->cellText(2), QStringLiteral("1"));
}

void TstFormStats::padShowsTheNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("hits");
    QTest::addColumn<QString>("sleeper");
    QTest::newRow("17, three times, the last one") << 17 << "3"
                                                   << "2";
    QTest::newRow("5, once, long ago") << 5 << "1"
                                       << "5";
    QTest::newRow("20, the last number") << 20 << "1"
                                         << "1";
    QTest::newRow("the zero, three times, the very last") << 0 << "3"
                                                          << "0";
    QTest::newRow("1, never") << 1 << "0"
                              << "9";
    QTest::newRow("36, never") << 36 << "0"
                               << "9";
}

void TstFormStats::padShowsTheNumbers()
{
    QFETCH(int, number);
    QFETCH(QString, hits);
    QFETCH(QString, sleeper);
    TForm1 form;
    enter(form, kHandRun);
    QVERIFY(showTab(form, kStatsTab));
    QCOMPARE(statsPad(form)->cellText(number), hits);
    QVERIFY(statsPad(form)->cellToolTip(number).startsWith(QString::number(number) + ':'));
    control<QRadioButton>(form, QStringLiteral("ShadeBySleeper"))->click();
    QCOMPARE(statsPad(form)->cellText(number), sleeper);
}

void TstFormStats::tableShowsTheFigures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("figures"); // hits, share, sleeper, longest absence, runs

    // The non-zero spins: 17 17 5 32 17 20, i.e. black N N R R N N, low
    // M M M P M P, odd O O O E O E.
    QTest::newRow("D1: 5 at entry 4") << "D1" << QStringList{"1", "11.1", "5", "5", "", ""};
    QTest::newRow("D2: 17 and 20") << "D2" << QStringList{"4", "44.4", "1", "3", "", ""};
    QTest::newRow("D3: 32 at entry 5") << "D3" << QStringList{"1", "11.1", "4", "4", "", ""};
    QTest::newRow("C2: every non-zero spin") << "C2" << QStringList{"6", "66.7", "1", "1", "", ""};
    QTest::newRow("C3: never") << "C3" << QStringList{"0", "0.0", "9", "9", "", ""};
    QTest::newRow("black: a run of two") << "N" << QStringList{"4", "44.4", "1", "3", "2", "2"};
    QTest::newRow("red: broken") << "R" << QStringList{"2", "22.2", "4", "4", "0", "2"};
    QTest::newRow("high: one after the other")
        << "P" << QStringList{"2", "22.2", "1", "4", "1", "1"};
    QTest::newRow("low: three, a zero between")
        << "M" << QStringList{"4", "44.4", "2", "2", "0", "3"};
    QTest::newRow("odd: three, a zero between")
        << "O" << QStringList{"4", "44.4", "2", "2", "0", "3"};
    QTest::newRow("even") << "E" << QStringList{"2", "22.2", "1", "4", "1", "1"};
}

void TstFormStats::tableShowsTheFigures()
{
    QFETCH(QString, target);
    QFETCH(QStringList, figures);
    TForm1 form;
    enter(form, kHandRun);
    QVERIFY(showTab(form, kStatsTab));
    QStringList shown;
    for (int row = 0; row < StatsTableModel::RowCount; ++row)
        shown << tableText(form, row, column(target));
    QCOMPARE(shown, figures);
}

void TstFormStats::zerosAndEntries()
{
    TForm1 form;
    QVERIFY(showTab(form, kStatsTab));
    QCOMPARE(labelText(form, QStringLiteral("StatsEntries")), QStringLiteral("Entries: 0"));
    QCOMPARE(labelText(form, QStringLiteral("StatsZeros")), QStringLiteral("Zeros: 0, sleeper 0"));
    enter(form, kHandRun);
    QVERIFY(QTest::qWaitFor([&] { return statsView(form)->current(); }));
    QCOMPARE(labelText(form, QStringLiteral("StatsEntries")), QStringLiteral("Entries: 9"));
    QCOMPARE(labelText(form, QStringLiteral("StatsZeros")), QStringLiteral("Zeros: 3, sleeper 0"));
    form.undo();
    QVERIFY(QTest::qWaitFor([&] { return statsView(form)->current(); }));
    QCOMPARE(labelText(form, QStringLiteral("StatsZeros")), QStringLiteral("Zeros: 2, sleeper 2"));
}

// By hits the most frequent number is the strongest and the numbers never
// seen are pale; by sleeper it is the other way round.
void TstFormStats::switchChangesTheColouring()
{
    TForm1 form;
    enter(form, {5, 5, 5, 17});
    QVERIFY(showTab(form, kStatsTab));
    const StatsPad* pad = statsPad(form);
    auto lightness = [pad](int n) { return pad->cellColour(n).lightness(); };

    QCOMPARE(pad->shade(), StatsPad::Shade::Hits);
    QVERIFY(lightness(5) < lightness(17));
    QVERIFY(lightness(17) < lightness(1));
    QCOMPARE(pad->cellColour(1), pad->cellColour(0));
    const QColor fiveByHits = pad->cellColour(5);

    control<QRadioButton>(form, QStringLiteral("ShadeBySleeper"))->click();
    QCOMPARE(pad->shade(), StatsPad::Shade::Sleeper);
    QVERIFY(lightness(1) < lightness(5));
    QVERIFY(lightness(5) < lightness(17));
    QCOMPARE(pad->cellColour(1), pad->cellColour(36));
    // The strongest of each is a colour of its own.
    QVERIFY(pad->cellColour(1) != fiveByHits);

    // The switch holds while the run changes, and goes back.
    enter(form, {1});
    QVERIFY(QTest::qWaitFor([&] { return statsView(form)->current(); }));
    QCOMPARE(pad->cellText(1), QStringLiteral("0"));
    control<QRadioButton>(form, QStringLiteral("ShadeByHits"))->click();
    QCOMPARE(pad->cellColour(5), fiveByHits);
    QCOMPARE(pad->cellText(1), QStringLiteral("1"));
}

void TstFormStats::fairWheelSentence()
{
    // Every number five times: counts that fit a fair wheel exactly.
    QList<int> even;
    for (int round = 0; round < 5; ++round) {
        for (int n = 0; n <= 36; ++n)
            even << n;
    }
    TForm1 form;
    enter(form, even.mid(0, 184));
    QVERIFY(showTab(form, kStatsTab));
    QCOMPARE(labelText(form, QStringLiteral("FairWheel")),
             QStringLiteral("The fair-wheel check needs at least 185 entries (184 so far)."));
    enter(form, {36});
    QVERIFY(QTest::qWaitFor([&] { return statsView(form)->current(); }));
    QCOMPARE(labelText(form, QStringLiteral("FairWheel")),
             QStringLiteral("The counts fit a fair wheel at the 1% level (chi-square 0.0, 36 "
                            "degrees of freedom)."));
    form.undo();
    QVERIFY(QTest::qWaitFor([&] { return statsView(form)->current(); }));
    QVERIFY(labelText(form, QStringLiteral("FairWheel")).startsWith("The fair-wheel check needs"));

    // 185 times the same number: far from fair.
    TForm1 lopsided;
    enter(lopsided, QList<int>(185, 17));
    QVERIFY(showTab(lopsided, kStatsTab));
    QCOMPARE(labelText(lopsided, QStringLiteral("FairWheel")),
             QStringLiteral("The counts do not fit a fair wheel at the 1% level (chi-square "
                            "6660.0, 36 degrees of freedom)."));
}

// While the tab shows, every change reaches it, a flood of them included,
// and the last one is shown.
void TstFormStats::followsWhileShown()
{
    TForm1 form;
    QVERIFY(showTab(form, kStatsTab));
    QList<int> spins;
    for (int i = 0; i < 300; ++i) {
        const int n = (i * 7 + 3) % 37;
        spins << n;
        form.SETTEXT(n);
        QCoreApplication::processEvents();
    }
    QVERIFY(QTest::qWaitFor([&] { return statsView(form)->current(); }));
    QCOMPARE(labelText(form, QStringLiteral("StatsEntries")), QStringLiteral("Entries: 300"));
    TForm1 fresh;
    enter(fresh, spins);
    QVERIFY(showTab(fresh, kStatsTab));
    QCOMPARE(statsShown(form), statsShown(fresh));
}

QTEST_MAIN(TstFormStats)
#include "tst_formstats.moc"
