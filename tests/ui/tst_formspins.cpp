// Spins entered through the window: what reaches the spin list, the letter
// memos, the bet fields and the notebook, the stop-loss alarms, the random
// batch and the capacity stop.

#include "formtest.h"

#include "ui/notebook/carnetmodel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <random>

using namespace quendrilo;
using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

// The four texts are compared whole against the recorder's captured texts, so the form's message
// wording and spacing must match these exactly.
const QString kLimitMessage = QStringLiteral("limit of  progam is 9990 spin ");
const QString kAlarmRN = QStringLiteral("STOP LOSE ROUGE/NOIR !!!!!");
const QString kAlarmPM = QStringLiteral("STOP LOSE PASSE/MANQUE !!!!!");
const QString kAlarmEO = QStringLiteral("STOP LOSE EVEN/ODD !!!!!");

// After these spins the black/red pair bets 3 on "R" and the even/odd pair
// 2 on "E"; the high/low pair has no bet.
const QList<int> kRedThreeEvenTwo = {30, 1, 2, 2, 19, 12, 30};

// Spins that first take the black/red pair's recorded balance to -10.
const QList<int> kBlackRedToMinus10 = {11, 11, 2, 1, 1, 29, 11, 1, 20, 29, 30};
// Spins that take it to -9, never lower.
const QList<int> kBlackRedToMinus9 = {20, 19, 19, 2, 2, 19, 11, 11, 19, 30};
// Spins after which all three pairs are at -4 or lower for the first time.
const QList<int> kAllPairsToMinus4 = {2, 30, 30, 11, 11, 30};

// longRun uses this list of red numbers to rebuild the black/red memo without the form: a non-zero
// number on the list gives "    R", and any other gives "N". For example, 19 is listed and gives "
// R"; 20 is not and gives "N".
constexpr int kRed[] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

// This gives the lines the spin memo is expected to hold, one per entry in entry order, zeros
// included. An empty list gives an empty QStringList.
QStringList numbers(const QList<int>& spins)
{
    QStringList out;
    for (int n : spins)
        out << QString::number(n);
    return out;
}

// In these tests SpinEdit1 sets the size of the random batch, and SpinEdit2 to SpinEdit4 set the
// stop-loss limits of the black/red, high/low and even/odd pairs, in that order.
QSpinBox* spinEdit(const QWidget& form, int n)
{
    return control<QSpinBox>(form, QStringLiteral("SpinEdit%1").arg(n));
}

// CheckBox1 to CheckBox3 tick the black/red, high/low and even/odd pairs in that order, going by
// the ticks and fields paired in tickingShowsTheBetAtOnce_data.
QCheckBox* checkBox(const QWidget& form, int n)
{
    return control<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(n));
}

// The bet fields in the order of their codes, 7 (red) to 12 (high).
QList<QLineEdit*> betFields(const QWidget& form)
{
    QList<QLineEdit*> out;
    // List position 0 is Edit7. tickingShowsTheBetAtOnce compares the texts by position, so this
    // order must stay 7 to 12.
    for (int n = 7; n <= 12; ++n)
        out << edit(form, n);
    return out;
}

// Fills the notebook to `rows` rows: every spin from the second on writes one.
void fillNotebook(TForm1& form, int rows)
{
    // The loop runs rows + 1 times because the first spin writes no row, and i % 36 + 1 stays
    // within 1 to 36, so no zero holds the count back. For example, rows = 2 enters 1, 2 and 3,
    // and the second and third spins write one row each.
    for (int i = 0; i <= rows; ++i)
        form.SETTEXT(i % 36 + 1);
}

} // namespace

// Each slot builds its own TForm1. init and cleanup give every test a new MessageRecorder, so
// texts captured in one test never reach the next.
class TstFormSpins : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstEntries_data();
    void firstEntries();
    void randomBatch_data();
    void randomBatch();
    void eachBatchIsNew();
    void batchShowsWhatSingleEntriesShow();

    void letterMemos_data();
    void letterMemos();

    void onlyFollowedPairsShowTheirBet();
    void tickingShowsTheBetAtOnce_data();
    void tickingShowsTheBetAtOnce();
    void zeroClearsEveryField();

    void alarmComesAtTheNextEntry();
    void alarmThreshold_data();
    void alarmThreshold();
    void limitZeroNeverAlarms();
    void threeAlarmsInPairOrder();

    void capacityStop();
    void batchEndsAtTheCapacityStop();
    void longRun();

private:
    // This is held in an optional so that init can build it and cleanup can drop it. Tests read
    // texts after the fact, or set onMessage to look at the form while a message is up.
    std::optional<MessageRecorder> messages_;
};

void TstFormSpins::init()
{
    messages_.emplace();
}

void TstFormSpins::cleanup()
{
    messages_.reset();
}

void TstFormSpins::firstEntries_data()
{
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<int>("count");      // non-zero spins recorded
    QTest::addColumn<int>("engineSpin"); // the engine's spin index
    QTest::addColumn<int>("rows");       // notebook rows written
    QTest::addColumn<QStringList>("blackRed");

    // A zero before any other spin reaches the spin memo only: it adds no count, no letter line
    // and no notebook row.
    QTest::newRow("0 first") << QList<int>{0} << 0 << 0 << 0 << QStringList{};
    QTest::newRow("17 first") << QList<int>{17} << 1 << 0 << 0 << QStringList{"N"};
    // The two rows differ only in where the zero falls. Before the second non-zero spin, a zero
    // writes no row, so 17, 0, 22 gives one row. After it, a zero writes a row, so 17, 22, 0 gives
    // two.
    QTest::newRow("17, 0, 22") << QList<int>{17, 0, 22} << 2 << 1 << 1 << QStringList{"N", "N"};
    QTest::newRow("17, 22, 0") << QList<int>{17, 22, 0} << 2 << 1 << 2 << QStringList{"N", "N"};
    // Red letters are set in by four spaces and black ones are flush left. Leading zeros shift
    // nothing, so 5 still gives the first letter line.
    QTest::newRow("0, 0, 5") << QList<int>{0, 0, 5} << 1 << 0 << 0 << QStringList{"    R"};
}

void TstFormSpins::firstEntries()
{
    QFETCH(QList<int>, spins);
    QFETCH(int, count);
    QFETCH(int, engineSpin);
    QFETCH(int, rows);
    QFETCH(QStringList, blackRed);

    TForm1 form;
    enter(form, spins);
    QCOMPARE(lines(memo(form, 1)), numbers(spins));
    // GETCN counts non-zero spins only, while engine().spinIndex() is checked as a separate count.
    QCOMPARE(form.run().rout().GETCN(), count);
    QCOMPARE(form.run().engine().spinIndex(), engineSpin);
    QCOMPARE(form.run().carnet().YT().GETCN(), rows);
    QCOMPARE(lines(memo(form, 3)), blackRed);
    // Each pair memo gets one line per non-zero spin, so the three memos always have the same
    // length.
    QCOMPARE(lines(memo(form, 4)).size(), blackRed.size());
    QCOMPARE(lines(memo(form, 5)).size(), blackRed.size());
    // The engine's first spin leaves every pair without a bet.
    for (QLineEdit* e : betFields(form))
        QVERIFY2(idle(e), qPrintable(e->objectName()));
    // The grid row just past the last written one must be empty. This shows that no extra row is
    // written, including when rows is 0.
    QCOMPARE(form.carnetModel().gridText(0, rows + 1), QString());
    QVERIFY(messages_->texts.isEmpty());
}

void TstFormSpins::randomBatch_data()
{
    QTest::addColumn<int>("batch");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("a hundred") << 100;
}

void TstFormSpins::randomBatch()
{
    QFETCH(int, batch);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    enter(form, {3});
    // A batch of 0 is tried too: the click must then add nothing beyond the single spin 3 entered
    // before.
    spinEdit(form, 1)->setValue(batch);
    click(control<QPushButton>(form, QStringLiteral("Button2")));

    const QStringList spins = lines(memo(form, 1));
    QCOMPARE(spins.size(), 1 + batch);
    for (const QString& s : spins) {
        bool ok = false;
        const int n = s.toInt(&ok);
        QVERIFY2(ok && n >= 0 && n <= 36, qPrintable(s));
    }
    // Every drawn spin went through the whole pipeline.
    const qsizetype nonZero = std::count_if(
        spins.begin(), spins.end(), [](const QString& s) { return s != QLatin1String("0"); });
    // As with single entries, zeros drawn in the batch add no count and no letter line. nonZero
    // therefore counts the memo lines that are not "0", the first entry 3 included.
    QCOMPARE(form.run().rout().GETCN(), nonZero);
    QCOMPARE(lines(memo(form, 3)).size(), nonZero);
}

void TstFormSpins::eachBatchIsNew()
{
    TForm1 form;
    spinEdit(form, 1)->setValue(20);
    auto* rnd = control<QPushButton>(form, QStringLiteral("Button2"));
    rnd->click();
    rnd->click();
    const QStringList spins = lines(memo(form, 1));
    QCOMPARE(spins.size(), 40);
    // The two halves come from two clicks with the same size. Since they differ, the second click
    // does not replay the first draw.
    QVERIFY(spins.mid(0, 20) != spins.mid(20));
}

void TstFormSpins::batchShowsWhatSingleEntriesShow()
{
    // A batch is put on screen once, at its end; the result must be the one
    // that showing every spin as it comes would leave.
    TForm1 batched;
    batched.show();
    QVERIFY(QTest::qWaitForWindowExposed(&batched));
    // Both forms get the same two ticks before any spin, so the high/low and even/odd bet fields
    // are compared as well as the memos.
    checkBox(batched, 2)->setChecked(true);
    checkBox(batched, 3)->setChecked(true);
    spinEdit(batched, 1)->setValue(100);
    auto* rnd = control<QPushButton>(batched, QStringLiteral("Button2"));
    // Five clicks of 100 make the 500 spins checked below, which single then replays one at a time
    // through SETTEXT.
    for (int i = 0; i < 5; ++i)
        click(rnd);

    TForm1 single;
    checkBox(single, 2)->setChecked(true);
    checkBox(single, 3)->setChecked(true);
    const QStringList spins = lines(memo(batched, 1));
    QCOMPARE(spins.size(), 500);
    for (const QString& s : spins)
        single.SETTEXT(s.toInt());

    for (int m : {1, 3, 4, 5})
        QCOMPARE(memo(batched, m)->toPlainText(), memo(single, m)->toPlainText());
    for (int n = 1; n <= 12; ++n) {
        QCOMPARE(edit(batched, n)->text(), edit(single, n)->text());
        QCOMPARE(fieldColour(edit(batched, n)), fieldColour(edit(single, n)));
    }
    const int rows = single.run().carnet().YT().GETCN();
    QCOMPARE(batched.run().carnet().YT().GETCN(), rows);
    for (int row = 1; row <= rows; ++row) {
        // Columns 0 to 34 of every written row are compared cell by cell. Row 0 is not part of the
        // comparison.
        for (int col = 0; col < 35; ++col)
            QCOMPARE(batched.carnetModel().gridText(col, row),
                     single.carnetModel().gridText(col, row));
    }
}

void TstFormSpins::letterMemos_data()
{
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<QStringList>("blackRed");
    QTest::addColumn<QStringList>("highLow");
    QTest::addColumn<QStringList>("evenOdd");

    QTest::newRow("22: black, high, even")
        << QList<int>{22} << QStringList{"N"} << QStringList{"P"} << QStringList{"E"};
    QTest::newRow("7: red, low, odd")
        << QList<int>{7} << QStringList{"    R"} << QStringList{"    M"} << QStringList{"    O"};
    QTest::newRow("22, 0, 7: the zero adds no line")
        << QList<int>{22, 0, 7} << QStringList{"N", "    R"} << QStringList{"P", "    M"}
        << QStringList{"E", "    O"};
    // 18 and 19 are both red but fall on opposite sides of high/low and even/odd. This shows that
    // each pair memo takes its letter on its own.
    QTest::newRow("18, 19") << QList<int>{18, 19} << QStringList{"    R", "    R"}
                            << QStringList{"    M", "P"} << QStringList{"E", "    O"};
}

void TstFormSpins::letterMemos()
{
    QFETCH(QList<int>, spins);
    QFETCH(QStringList, blackRed);
    QFETCH(QStringList, highLow);
    QFETCH(QStringList, evenOdd);

    TForm1 form;
    enter(form, spins);
    QCOMPARE(lines(memo(form, 3)), blackRed);
    QCOMPARE(lines(memo(form, 4)), highLow);
    QCOMPARE(lines(memo(form, 5)), evenOdd);
}

void TstFormSpins::onlyFollowedPairsShowTheirBet()
{
    TForm1 form;
    enter(form, kRedThreeEvenTwo);
    const Engine& e = form.run().engine();
    // Engine pair indices 1 and 3 are black/red and even/odd; index 2, high/low, has no bet after
    // these spins.
    QCOMPARE(std::string(e.netLetter(1)), std::string("R"));
    QCOMPARE(e.netStake(1), 3);
    QCOMPARE(std::string(e.netLetter(3)), std::string("E"));
    QCOMPARE(e.netStake(3), 2);

    // Only the black/red pair is followed: its stake on the red box.
    QCOMPARE(edit(form, 7)->text(), QStringLiteral("3"));
    // A field showing a stake is yellow; an idle field shows "0" and is green, as
    // tickingShowsTheBetAtOnce checks.
    QCOMPARE(fieldColour(edit(form, 7)), kFieldYellow);
    for (int n : {8, 9, 10, 11, 12})
        QVERIFY2(idle(edit(form, n)), qPrintable(QStringLiteral("Edit%1").arg(n)));
}

void TstFormSpins::tickingShowsTheBetAtOnce_data()
{
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<QList<bool>>("ticks");  // after the spins
    QTest::addColumn<QStringList>("fields"); // Edit7 to Edit12 then, "0" for idle
    const QStringList idle{"0", "0", "0", "0", "0", "0"};
    // Going by these rows, the fields are Edit7 R, Edit8 N, Edit9 O, Edit10 E, Edit11 M and Edit12
    // P. For example, the "R, M, O" row puts 2 on Edit7, Edit9 and Edit11.
    QTest::newRow("EVEN/ODD ticked") << kRedThreeEvenTwo << QList<bool>{true, false, true}
                                     << QStringList{"3", "0", "0", "2", "0", "0"};
    QTest::newRow("ROUGE/NOIR unticked")
        << kRedThreeEvenTwo << QList<bool>{false, false, false} << idle;
    QTest::newRow("swapped") << kRedThreeEvenTwo << QList<bool>{false, true, true}
                             << QStringList{"0", "0", "0", "2", "0", "0"};
    // A trailing zero leaves every field idle, even with all three pairs ticked.
    QTest::newRow("after a zero, nothing")
        << kRedThreeEvenTwo + QList<int>{0} << QList<bool>{true, true, true} << idle;
    // Two spins are not enough for the engine to have a net bet, so ticking shows nothing.
    QTest::newRow("before the first net bet")
        << QList<int>{30, 1} << QList<bool>{true, true, true} << idle;
    QTest::newRow("no entry") << QList<int>{} << QList<bool>{true, true, true} << idle;
    // Each chance's stake on its own field: red, low and odd; black, low
    // and even; black, high and even.
    QTest::newRow("R, M, O") << QList<int>{1, 3, 5} << QList<bool>{true, true, true}
                             << QStringList{"2", "0", "2", "0", "2", "0"};
    QTest::newRow("N, M, E") << QList<int>{2, 4, 6} << QList<bool>{true, true, true}
                             << QStringList{"0", "2", "0", "2", "2", "0"};
    QTest::newRow("N, P, E") << QList<int>{20, 22, 24} << QList<bool>{true, true, true}
                             << QStringList{"0", "2", "0", "2", "0", "2"};
}

// A tick shows or clears its pair's bet at once: the fields show what the
// last entry shows had it been made with the ticks of now.
void TstFormSpins::tickingShowsTheBetAtOnce()
{
    QFETCH(QList<int>, spins);
    QFETCH(QList<bool>, ticks);
    QFETCH(QStringList, fields);
    TForm1 form;
    enter(form, spins);
    for (int p = 1; p <= 3; ++p)
        checkBox(form, p)->setChecked(ticks[p - 1]);
    QStringList shown;
    for (const QLineEdit* f : betFields(form)) {
        shown << f->text();
        QCOMPARE(fieldColour(f), f->text() == QLatin1String("0") ? kFieldGreen : kFieldYellow);
    }
    QCOMPARE(shown, fields);

    // fresh is ticked before entering, while form is ticked after. An empty firstDifference means
    // the order of ticks and entries leaves the whole form the same.
    TForm1 fresh;
    for (int p = 1; p <= 3; ++p)
        checkBox(fresh, p)->setChecked(ticks[p - 1]);
    enter(fresh, spins);
    QCOMPARE(firstDifference(form, fresh), QString());

    // Undo then redo shows the same.
    if (!spins.isEmpty()) {
        QVERIFY(form.undo());
        QVERIFY(form.redo());
        QCOMPARE(firstDifference(form, fresh), QString());
    }
}

void TstFormSpins::zeroClearsEveryField()
{
    TForm1 form;
    for (int p = 1; p <= 3; ++p)
        checkBox(form, p)->setChecked(true);
    enter(form, kRedThreeEvenTwo);
    QCOMPARE(fieldColour(edit(form, 7)), kFieldYellow);
    QCOMPARE(fieldColour(edit(form, 10)), kFieldYellow);

    enter(form, {0});
    for (QLineEdit* f : betFields(form))
        QVERIFY2(idle(f), qPrintable(f->objectName()));
    // A second zero in a row must also leave all six fields idle.
    enter(form, {0});
    for (QLineEdit* f : betFields(form))
        QVERIFY2(idle(f), qPrintable(f->objectName()));
}

void TstFormSpins::alarmComesAtTheNextEntry()
{
    TForm1 form;
    form.show();
    // This sets a limit of 10 for the black/red pair.
    spinEdit(form, 2)->setValue(10);
    enter(form, kBlackRedToMinus10);
    QCOMPARE(recordedBalance(form, 1), -10);
    // The balance already stands at -10, yet no alarm has come, because the check runs at the next
    // entry.
    QVERIFY(messages_->texts.isEmpty());

    // The alarm comes before the new spin is recorded, over a window that
    // already shows everything up to the spin before.
    QStringList spinsUnderAlarm;
    int countUnderAlarm = -1;
    // The callback runs while the message is up and captures the spin memo and count as they stand
    // at that moment.
    messages_->onMessage = [&](const QString&) {
        spinsUnderAlarm = lines(memo(form, 1));
        countUnderAlarm = form.run().rout().GETCN();
    };
    const int before = form.run().rout().GETCN();
    // SpeedButton5 enters the spin 5, as the check of the memo's last line below confirms.
    click(control<QToolButton>(form, QStringLiteral("SpeedButton5")));
    QCOMPARE(messages_->texts, QStringList{kAlarmRN});
    QCOMPARE(spinsUnderAlarm, numbers(kBlackRedToMinus10));
    QCOMPARE(countUnderAlarm, before);
    // Then the spin is taken as usual.
    QCOMPARE(lines(memo(form, 1)).last(), QStringLiteral("5"));
    QCOMPARE(form.run().rout().GETCN(), before + 1);
}

void TstFormSpins::alarmThreshold_data()
{
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<int>("balance");
    QTest::addColumn<bool>("alarm");
    // The alarm comes at -10 with a limit of 10 but not at -9, so it fires once the balance is at
    // or below minus the limit.
    QTest::newRow("-10 at limit 10") << kBlackRedToMinus10 << -10 << true;
    QTest::newRow("-9 at limit 10") << kBlackRedToMinus9 << -9 << false;
}

void TstFormSpins::alarmThreshold()
{
    QFETCH(QList<int>, spins);
    QFETCH(int, balance);
    QFETCH(bool, alarm);

    TForm1 form;
    spinEdit(form, 2)->setValue(10);
    enter(form, spins);
    QCOMPARE(recordedBalance(form, 1), balance);
    QVERIFY(messages_->texts.isEmpty());
    enter(form, {0});
    QCOMPARE(messages_->texts, alarm ? QStringList{kAlarmRN} : QStringList{});
    // A zero moves no recorded balance: the alarm stays as it was.
    enter(form, {0});
    QCOMPARE(messages_->texts.size(), alarm ? 2 : 0);
}

// No limit is set here. At the form's initial limit, even a balance of -10 raises no alarm across
// zeros and a non-zero spin.
void TstFormSpins::limitZeroNeverAlarms()
{
    TForm1 form;
    enter(form, kBlackRedToMinus10);
    QCOMPARE(recordedBalance(form, 1), -10);
    enter(form, {0, 5, 0});
    QVERIFY(messages_->texts.isEmpty());
}

void TstFormSpins::threeAlarmsInPairOrder()
{
    TForm1 form;
    // This sets a limit of 4 on all three pairs.
    for (int n = 2; n <= 4; ++n)
        spinEdit(form, n)->setValue(4);
    enter(form, kAllPairsToMinus4);
    for (int p = 1; p <= 3; ++p)
        QVERIFY(recordedBalance(form, p) <= -4);
    QVERIFY(messages_->texts.isEmpty());

    enter(form, {17});
    // All three alarms come at the one entry, in pair order: black/red, then high/low, then
    // even/odd.
    QCOMPARE(messages_->texts, (QStringList{kAlarmRN, kAlarmPM, kAlarmEO}));
}

void TstFormSpins::capacityStop()
{
    TForm1 form;
    form.show();
    // 9989 rows are filled, so the next spin writes row 9990 without any message.
    fillNotebook(form, 9989);
    QCOMPARE(form.run().carnet().YT().GETCN(), 9989);
    const qsizetype spins = lines(memo(form, 1)).size();

    form.SETTEXT(7);
    QCOMPARE(form.run().carnet().YT().GETCN(), 9990);
    QCOMPARE(form.carnetModel().gridText(1, 9990), QStringLiteral("7"));
    QVERIFY(messages_->texts.isEmpty());
    QVERIFY(form.isVisible());

    // The message comes over the window as it stands.
    bool visibleUnderMessage = false;
    messages_->onMessage = [&](const QString&) { visibleUnderMessage = form.isVisible(); };
    // The spin after row 9990 raises the limit message. The window is still visible while the
    // message is up and is hidden afterwards.
    form.SETTEXT(8);
    QCOMPARE(messages_->texts, QStringList{kLimitMessage});
    QVERIFY(visibleUnderMessage);
    QVERIFY(!form.isVisible());
    // The spin is still recorded, in row 9992; row 9991 stays empty.
    QCOMPARE(lines(memo(form, 1)).size(), spins + 2);
    QCOMPARE(lines(memo(form, 1)).last(), QStringLiteral("8"));
    QCOMPARE(form.carnetModel().gridText(0, 9992), QStringLiteral("9992"));
    QCOMPARE(form.carnetModel().gridText(1, 9992), QStringLiteral("8"));
    QCOMPARE(form.carnetModel().gridText(0, 9991), QString());
    // Vertical header index 9991 reads "9992", so model row r is the grid's row r + 1 in gridText
    // numbering.
    QCOMPARE(form.carnetModel().headerData(9991, Qt::Vertical).toString(), QStringLiteral("9992"));
}

void TstFormSpins::batchEndsAtTheCapacityStop()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    fillNotebook(form, 9989);
    const qsizetype spins = lines(memo(form, 1)).size();

    // The message finds the batch's first spin on screen already.
    qsizetype shownUnderMessage = -1;
    QString rowUnderMessage;
    // The header of model row 9989 is grid row 9990, the last row written before the limit.
    messages_->onMessage = [&](const QString&) {
        shownUnderMessage = lines(memo(form, 1)).size();
        rowUnderMessage = control<QTableView>(form, QStringLiteral("StringGrid1"))
                              ->model()
                              ->headerData(9989, Qt::Vertical)
                              .toString();
    };
    spinEdit(form, 1)->setValue(100);
    click(control<QPushButton>(form, QStringLiteral("Button2")));
    // Row 9990, then the spin that met the limit, and nothing after it.
    QCOMPARE(messages_->texts, QStringList{kLimitMessage});
    // When the message comes, only the batch's first spin is in the memo.
    QCOMPARE(shownUnderMessage, spins + 1);
    QCOMPARE(rowUnderMessage, QStringLiteral("9990"));
    // After the message, the batch's second spin is in the memo and notebook row 9992, and no
    // later spin of the batch is entered.
    QCOMPARE(lines(memo(form, 1)).size(), spins + 2);
    QCOMPARE(form.run().carnet().YT().GETCN(), 9992);
    QVERIFY(!form.isVisible());
}

void TstFormSpins::longRun()
{
    // 9990 entries, zeros among them, one action at a time.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> wheel(0, 36);
    QList<int> spins;
    for (int i = 0; i < 9990; ++i)
        spins << wheel(random);

    TForm1 form;
    form.show();
    auto* model = &form.carnetModel();
    // The spy counts dataChanged emissions, and the test expects exactly one per notebook row
    // written.
    QSignalSpy changes(model, &CarnetModel::dataChanged);
    enter(form, spins);

    QCOMPARE(lines(memo(form, 1)), numbers(spins));

    QStringList blackRed, highLow, evenOdd;
    int lastNonZero = 0, nonZero = 0, rows = 0;
    for (int n : spins) {
        if (n != 0) {
            const bool red = std::find(std::begin(kRed), std::end(kRed), n) != std::end(kRed);
            blackRed << (red ? QStringLiteral("    R") : QStringLiteral("N"));
            highLow << (n > 18 ? QStringLiteral("P") : QStringLiteral("    M"));
            evenOdd << (n % 2 == 0 ? QStringLiteral("E") : QStringLiteral("    O"));
            lastNonZero = n;
            ++nonZero;
        }
        // This mirrors the row rule. From the second non-zero spin on, every entry, zeros
        // included, writes a row holding its row number and the latest non-zero spin. For example,
        // 4, 0 writes no row, but 4, 9, 0 writes rows 1 and 2, both showing 9.
        if (nonZero >= 2) {
            ++rows;
            QCOMPARE(model->gridText(0, rows), QString::number(rows));
            QCOMPARE(model->gridText(1, rows), QString::number(lastNonZero));
        }
    }
    QCOMPARE(lines(memo(form, 3)), blackRed);
    QCOMPARE(lines(memo(form, 4)), highLow);
    QCOMPARE(lines(memo(form, 5)), evenOdd);
    QCOMPARE(form.run().carnet().YT().GETCN(), rows);
    // The row past the last expected one must be empty, so no entry wrote an extra row.
    QCOMPARE(model->gridText(0, rows + 1), QString());
    QCOMPARE(changes.size(), rows);
    QVERIFY(messages_->texts.isEmpty());
}

QTEST_MAIN(TstFormSpins)
#include "tst_formspins.moc"
