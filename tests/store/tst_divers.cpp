/*
 * Exercises the DIVERS store through its SET and GET calls: a step counter, integer, string, bool
 * and double single values, and indexed integer, string and bool series. Each slot pins down one
 * rule. A fresh store reads zero, empty or false everywhere. Series setters take the value first
 * and the index second. Slots run from 1 to 9999, and any index outside them writes nothing and
 * reads neutral. Strings are stored as copies, even when they come from the store's own views. A
 * view from viewVLASTR stays readable while other slots are written. Every test builds its own
 * local store.
 */
#include "common/qtest_std.h"
#include "store/divobj.h"

#include <QTest>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

using quendrilo::DIVERS;

class TestDivers : public QObject {
    Q_OBJECT

private slots:
    void freshInstanceReadsNeutral();
    void counterOperations();
    void counterAndSeriesAreIndependent();
    void integerSeriesTakesValueThenIndex();
    void stringSeriesOverwriteAndCopy();
    void negativeValuesRoundTrip();
    void firstAndLastSlotsAreUsable();
    void outOfRangeIndexWritesNothing_data();
    void outOfRangeIndexWritesNothing();
    void outOfRangeReadAfterWritesIsNeutral_data();
    void outOfRangeReadAfterWritesIsNeutral();
    void operationsWithoutCaller();
    void stringSlotOverwrites_data();
    void stringSlotOverwrites();
    void copyingSlotsWithinOneStore();
    void viewLastsUntilItsSlotIsWritten();
    void manyInstancesAreIndependent();
};

void TestDivers::freshInstanceReadsNeutral()
{
    // A default-constructed store needs no setup call: the counter, the single values and every
    // series slot read as 0, empty or false.
    const DIVERS d;
    QCOMPARE(d.GETCN(), 0);
    QCOMPARE(d.GETVLINT(), 0);
    QCOMPARE(d.GETVLSTR(), std::string());
    QCOMPARE(d.GETVLBOOL(), false);
    QCOMPARE(d.GETVLDOUBLE(), 0.0);
    // The indices cover both ends, 1 and 9999, a middle slot and the slot before the last.
    for (std::int32_t ix : {1, 2, 5000, 9998, 9999}) {
        QCOMPARE(d.GETVLAINT(ix), 0);
        QCOMPARE(d.GETVLASTR(ix), std::string());
        QCOMPARE(d.GETVLABOOL(ix), false);
    }
}

void TestDivers::counterOperations()
{
    DIVERS d;
    // Each SETCN raises the counter by one and takes no argument.
    d.SETCN();
    d.SETCN();
    d.SETCN();
    QCOMPARE(d.GETCN(), 3);
    d.SETCNCL();
    QCOMPARE(d.GETCN(), 0);
    // Clearing a counter that is already cleared leaves it at 0, and the next step gives 1.
    d.SETCNCL();
    d.SETCN();
    QCOMPARE(d.GETCN(), 1);

    // A restart from any height: clear, then one step up.
    for (int i = 0; i < 40; ++i)
        d.SETCN();
    QCOMPARE(d.GETCN(), 41);
    d.SETCNCL();
    d.SETCN();
    QCOMPARE(d.GETCN(), 1);
}

void TestDivers::counterAndSeriesAreIndependent()
{
    // The counter and the series are unrelated: raising it to 2 neither fills nor selects series
    // slots 1 or 2.
    DIVERS d;
    d.SETCN();
    d.SETCN();
    QCOMPARE(d.GETVLAINT(1), 0);
    QCOMPARE(d.GETVLAINT(2), 0);
    QCOMPARE(d.GETVLASTR(2), std::string());

    // The same index in two series holds two separate values: 9 in integer slot 7 and "R" in
    // string slot 7.
    d.SETVLAINT(9, 7);
    d.SETVLASTR("R", 7);
    d.SETVLINT(4);
    QCOMPARE(d.GETCN(), 2);

    // SETCNCL resets only the counter; the series slots and the integer value keep what they hold.
    d.SETCNCL();
    QCOMPARE(d.GETVLAINT(7), 9);
    QCOMPARE(d.GETVLASTR(7), std::string("R"));
    QCOMPARE(d.GETVLINT(), 4);
}

void TestDivers::integerSeriesTakesValueThenIndex()
{
    DIVERS d;
    // 5 is the value and 2 the index, which is why reading slot 5 gives 0.
    d.SETVLAINT(5, 2);
    QCOMPARE(d.GETVLAINT(2), 5);
    QCOMPARE(d.GETVLAINT(5), 0);
    QCOMPARE(d.GETVLAINT(1), 0);
    QCOMPARE(d.GETVLAINT(3), 0);

    // A second write to a slot replaces its value.
    d.SETVLAINT(8, 2);
    QCOMPARE(d.GETVLAINT(2), 8);

    // The string series is separate from the integer one: slot 3 now holds a string, yet integer
    // slot 3 still reads 0.
    d.SETVLASTR("N", 3);
    QCOMPARE(d.GETVLASTR(3), std::string("N"));
    QCOMPARE(d.GETVLASTR(2), std::string());
    QCOMPARE(d.GETVLAINT(3), 0);

    d.SETVLABOOL(true, 4);
    QCOMPARE(d.GETVLABOOL(4), true);
    QCOMPARE(d.GETVLABOOL(1), false);
}

void TestDivers::stringSeriesOverwriteAndCopy()
{
    DIVERS d;
    d.SETVLASTR("N", 3);
    // Writing an empty string clears a slot that held text.
    d.SETVLASTR("", 3);
    QCOMPARE(d.GETVLASTR(3), std::string());

    std::string mine = "P";
    d.SETVLASTR(mine, 4);
    // The store keeps its own copy, so changing the caller's string after the write does not reach
    // slot 4; SETVLSTR behaves the same way for the single string below.
    mine[0] = 'M';
    QCOMPARE(d.GETVLASTR(4), std::string("P"));

    std::string scalar = "E";
    d.SETVLSTR(scalar);
    scalar.clear();
    QCOMPARE(d.GETVLSTR(), std::string("E"));
}

void TestDivers::negativeValuesRoundTrip()
{
    DIVERS d;
    d.SETVLINT(-5);
    QCOMPARE(d.GETVLINT(), -5);
    // INT32_MIN and INT32_MAX come back unchanged, both in the single value and in the series.
    d.SETVLINT(INT32_MIN);
    QCOMPARE(d.GETVLINT(), INT32_MIN);
    d.SETVLAINT(-11, 6);
    d.SETVLAINT(INT32_MIN, 7);
    d.SETVLAINT(INT32_MAX, 8);
    QCOMPARE(d.GETVLAINT(6), -11);
    QCOMPARE(d.GETVLAINT(7), INT32_MIN);
    QCOMPARE(d.GETVLAINT(8), INT32_MAX);
}

void TestDivers::firstAndLastSlotsAreUsable()
{
    DIVERS d;
    // Slots 9999 and 1 are the last and first valid indices in all three series. Their neighbours
    // 9998 and 2 stay at zero, so writing an end slot touches nothing beside it.
    d.SETVLAINT(-3, 9999);
    d.SETVLASTR("O", 9999);
    d.SETVLABOOL(true, 9999);
    d.SETVLAINT(12, 1);
    d.SETVLASTR("E", 1);
    d.SETVLABOOL(true, 1);
    QCOMPARE(d.GETVLAINT(9999), -3);
    QCOMPARE(d.GETVLASTR(9999), std::string("O"));
    QCOMPARE(d.GETVLABOOL(9999), true);
    QCOMPARE(d.GETVLAINT(1), 12);
    QCOMPARE(d.GETVLASTR(1), std::string("E"));
    QCOMPARE(d.GETVLABOOL(1), true);
    QCOMPARE(d.GETVLAINT(9998), 0);
    QCOMPARE(d.GETVLASTR(9998), std::string());
    QCOMPARE(d.GETVLAINT(2), 0);
}

void TestDivers::outOfRangeIndexWritesNothing_data()
{
    // The indices lie just outside both ends (0, 10000 and 10001), below zero, or at the extremes
    // of int.
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("10000") << 10000;
    QTest::newRow("10001") << 10001;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void TestDivers::outOfRangeIndexWritesNothing()
{
    QFETCH(int, index);

    // On a fresh store: the first write to a series is out of range.
    DIVERS fresh;
    fresh.SETVLAINT(77, index);
    fresh.SETVLASTR("R", index);
    fresh.SETVLABOOL(true, index);
    QCOMPARE(fresh.GETVLAINT(index), 0);
    QCOMPARE(fresh.GETVLASTR(index), std::string());
    QCOMPARE(fresh.GETVLABOOL(index), false);
    // The valid end slots and their neighbours stay neutral, and so do the counter and the integer
    // value.
    for (std::int32_t ix : {1, 2, 9998, 9999}) {
        QCOMPARE(fresh.GETVLAINT(ix), 0);
        QCOMPARE(fresh.GETVLASTR(ix), std::string());
        QCOMPARE(fresh.GETVLABOOL(ix), false);
    }
    QCOMPARE(fresh.GETCN(), 0);
    QCOMPARE(fresh.GETVLINT(), 0);

    // On a store whose series exist already: the in-range slots keep
    // exactly what they hold.
    DIVERS used;
    // The ends are written first: 1 and 9999 in the integer and string series, and false in bool
    // slot 1.
    used.SETVLAINT(1, 1);
    used.SETVLAINT(9999, 9999);
    used.SETVLASTR("N", 1);
    used.SETVLASTR("P", 9999);
    used.SETVLABOOL(false, 1);
    used.SETVLAINT(-4, index);
    used.SETVLASTR("M", index);
    used.SETVLABOOL(true, index);
    // Reads at the bad index stay neutral even though the series now exist.
    QCOMPARE(used.GETVLAINT(index), 0);
    QCOMPARE(used.GETVLASTR(index), std::string());
    QCOMPARE(used.GETVLABOOL(index), false);
    QCOMPARE(used.GETVLAINT(1), 1);
    QCOMPARE(used.GETVLAINT(9999), 9999);
    QCOMPARE(used.GETVLAINT(2), 0);
    QCOMPARE(used.GETVLAINT(9998), 0);
    QCOMPARE(used.GETVLASTR(1), std::string("N"));
    QCOMPARE(used.GETVLASTR(9999), std::string("P"));
    QCOMPARE(used.GETVLASTR(9998), std::string());
    QCOMPARE(used.GETVLABOOL(1), false);
    // Bool slot 9999 was never written, so it must not pick up the refused true either.
    QCOMPARE(used.GETVLABOOL(9999), false);
}

void TestDivers::outOfRangeReadAfterWritesIsNeutral_data()
{
    // This reuses the out-of-range rows, so both tests run over the same indices.
    outOfRangeIndexWritesNothing_data();
}

void TestDivers::outOfRangeReadAfterWritesIsNeutral()
{
    QFETCH(int, index);
    // Every slot holds something: no read outside may pick any of it up.
    DIVERS d;
    // Every valid slot gets a non-zero integer (its own index), "R" and true, so any read that
    // fell into the series would return non-neutral data.
    for (std::int32_t ix = 1; ix <= DIVERS::CAPACITY; ++ix) {
        d.SETVLAINT(ix, ix);
        d.SETVLASTR("R", ix);
        d.SETVLABOOL(true, ix);
    }
    QCOMPARE(d.GETVLAINT(index), 0);
    QCOMPARE(d.GETVLASTR(index), std::string());
    QCOMPARE(d.GETVLABOOL(index), false);
}

void TestDivers::operationsWithoutCaller()
{
    DIVERS d;
    // The string, bool and double values each hold the last value written; −2.5 and 1e300 must
    // come back exactly.
    d.SETVLSTR("N");
    QCOMPARE(d.GETVLSTR(), std::string("N"));
    d.SETVLSTR("");
    QCOMPARE(d.GETVLSTR(), std::string());

    d.SETVLBOOL(true);
    QCOMPARE(d.GETVLBOOL(), true);
    d.SETVLBOOL(false);
    QCOMPARE(d.GETVLBOOL(), false);

    d.SETVLDOUBLE(-2.5);
    QCOMPARE(d.GETVLDOUBLE(), -2.5);
    d.SETVLDOUBLE(1e300);
    QCOMPARE(d.GETVLDOUBLE(), 1e300);

    // Value first, index second, as for the other series.
    d.SETVLABOOL(true, 6);
    QCOMPARE(d.GETVLABOOL(6), true);
    QCOMPARE(d.GETVLABOOL(1), false);
    d.SETVLABOOL(false, 6);
    QCOMPARE(d.GETVLABOOL(6), false);

    // None of them touches another field.
    QCOMPARE(d.GETCN(), 0);
    QCOMPARE(d.GETVLINT(), 0);
    QCOMPARE(d.GETVLAINT(6), 0);
    QCOMPARE(d.GETVLASTR(6), std::string());
}

void TestDivers::manyInstancesAreIndependent()
{
    DIVERS a;
    DIVERS b;
    // Writes to one store must not show in another, so nothing the store holds is shared between
    // instances.
    a.SETCN();
    a.SETVLINT(3);
    a.SETVLAINT(10, 4);
    a.SETVLASTR("E", 4);
    QCOMPARE(b.GETCN(), 0);
    QCOMPARE(b.GETVLINT(), 0);
    QCOMPARE(b.GETVLAINT(4), 0);
    QCOMPARE(b.GETVLASTR(4), std::string());
}

void TestDivers::stringSlotOverwrites_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // The rows pair empty, one-letter, seven-byte, eight-byte and long strings in both orders, so
    // each change of length is written over each other.
    const QString longText = QStringLiteral("STOP LOSE ROUGE/NOIR !!!!!");
    QTest::newRow("empty, then a letter") << ""
                                          << "N";
    QTest::newRow("a letter, then empty") << "N"
                                          << "";
    QTest::newRow("letter over letter") << "N"
                                        << "R";
    QTest::newRow("7 bytes, then 8") << "1234567"
                                     << "12345678";
    QTest::newRow("8 bytes, then 7") << "12345678"
                                     << "1234567";
    QTest::newRow("long, then a letter") << longText << "E";
    QTest::newRow("a letter, then long") << "O" << longText;
    QTest::newRow("long over long") << longText << "limit of  progam is 9990 spin ";
    QTest::newRow("long, then empty") << longText << "";
}

// Whatever was in a slot before, it reads as the last string written, and
// the slots around it keep theirs.
void TestDivers::stringSlotOverwrites()
{
    QFETCH(QString, first);
    QFETCH(QString, second);

    DIVERS d;
    // Twelve-byte strings in slots 4 and 6 guard both sides of slot 5, so a write that spilled
    // over would change them.
    const std::string before = "AAAAAAAAAAAA";
    const std::string after = "BBBBBBBBBBBB";
    d.SETVLASTR(before, 4);
    d.SETVLASTR(after, 6);
    d.SETVLASTR(first.toStdString(), 5);
    QCOMPARE(d.GETVLASTR(5), first.toStdString());
    d.SETVLASTR(second.toStdString(), 5);
    QCOMPARE(d.GETVLASTR(5), second.toStdString());
    QCOMPARE(d.GETVLASTR(4), before);
    QCOMPARE(d.GETVLASTR(6), after);

    // Written again with the first string: no trace of the second.
    d.SETVLASTR(first.toStdString(), 5);
    QCOMPARE(d.GETVLASTR(5), first.toStdString());
    QCOMPARE(d.GETVLASTR(4), before);
    QCOMPARE(d.GETVLASTR(6), after);
}

// A string read from the store is stored as a copy, also when it comes
// from the same store, from the same slot, or from a slot whose series
// has to grow for the write.
void TestDivers::copyingSlotsWithinOneStore()
{
    const std::string longText = "STOP LOSE PASSE/MANQUE !!!!!";
    DIVERS d;
    // Slot 1 gets a short string and slot 2 a long one, and both are copied below.
    d.SETVLASTR("R", 1);
    d.SETVLASTR(longText, 2);

    // viewVLASTR returns a view into the store, so writing it into another slot must copy the text
    // before that slot changes.
    d.SETVLASTR(d.viewVLASTR(1), 9999);
    QCOMPARE(d.GETVLASTR(9999), std::string("R"));
    d.SETVLASTR(d.viewVLASTR(2), 9998);
    QCOMPARE(d.GETVLASTR(9998), longText);

    // Here source and destination are the same slot, so the view reads the very text that is being
    // replaced.
    d.SETVLASTR(d.viewVLASTR(1), 1);
    QCOMPARE(d.GETVLASTR(1), std::string("R"));
    d.SETVLASTR(d.viewVLASTR(2), 2);
    QCOMPARE(d.GETVLASTR(2), longText);

    // Part of a long string, back into its own slot.
    d.SETVLASTR(d.viewVLASTR(2).substr(0, 4), 2);
    QCOMPARE(d.GETVLASTR(2), std::string("STOP"));
    // Slot 9998 took its own copy earlier, so shortening slot 2 leaves it unchanged.
    QCOMPARE(d.GETVLASTR(9998), longText);
}

void TestDivers::viewLastsUntilItsSlotIsWritten()
{
    DIVERS d;
    d.SETVLASTR("N", 1);
    d.SETVLASTR("STOP LOSE EVEN/ODD !!!!!", 2);
    // Both views are taken before thousands of writes to the other slots.
    const std::string_view letter = d.viewVLASTR(1);
    const std::string_view text = d.viewVLASTR(2);
    // Every other slot of the series is written, the last one included.
    for (std::int32_t ix = 3; ix <= DIVERS::CAPACITY; ++ix)
        d.SETVLASTR(ix % 2 ? "E" : "a longer text, kept aside", ix);
    // Both views still read their text, so writing other slots, the last one included, must not
    // move or free the text of slots 1 and 2.
    QCOMPARE(std::string(letter), std::string("N"));
    QCOMPARE(std::string(text), std::string("STOP LOSE EVEN/ODD !!!!!"));
}

// No QApplication is created; the store needs only QTest.
QTEST_APPLESS_MAIN(TestDivers)
#include "tst_divers.moc"
