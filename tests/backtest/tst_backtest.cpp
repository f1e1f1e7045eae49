// Backtests and simulations through the command line: every record agrees
// with a replay of its session, the output does not depend on the number
// of jobs, the seed decides the draws, and bad options or inputs are
// refused with nothing written.
#include "backtest/draw.h"
#include "backtest/orderedpool.h"
#include "cli/commandline.h"
#include "common/cli.h"
#include "common/recordedspins.h"
#include "figures/summary.h"
#include "play/wide.h"
#include "stats/fairwheel.h"
#include "summarylines.h"

#include <QtTest>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace quendrilo;
using namespace clitest;
using summarytest::stakedLine;

namespace {

// CSV records (CRLF line ends, no quoted fields in what these tests write).
QList<QStringList> records(const QByteArray& csv)
{
    QList<QStringList> rows;
    for (QByteArray line : csv.split('\n')) {
        if (line.isEmpty())
            continue;
        if (!line.endsWith('\r'))
            qFatal("a record without CRLF");
        line.chop(1);
        rows << csvFields(QString::fromLatin1(line));
    }
    return rows;
}

QByteArray spinText(const std::vector<int>& spins)
{
    QByteArray text;
    for (const int n : spins)
        text += QByteArray::number(n) + '\n';
    return text;
}

// The first `count` spins recorded at a real table.
std::vector<int> permanence(int count)
{
    static const std::vector<std::int32_t> recorded = testdata::recordedSpins();
    if (count < 0 || static_cast<std::size_t>(count) > recorded.size())
        qFatal("%d recorded spins asked, %zu there", count, recorded.size());
    return std::vector<int>(recorded.begin(), recorded.begin() + count);
}

const char* const kPairKeys[] = {"nr", "pm", "eo"};
const char* const kAlarms[] = {"STOP LOSE ROUGE/NOIR !!!!!", "STOP LOSE PASSE/MANQUE !!!!!",
                               "STOP LOSE EVEN/ODD !!!!!"};

// The rules a session is played by; 0 for a rule not set.
struct Rules {
    long long bankroll = 0;
    long long tableMax = 0;
    long long target = 0;
    bool quitOnAlarm = false;

    QStringList args() const
    {
        QStringList a;
        if (bankroll > 0)
            a << "--bankroll" << QString::number(bankroll);
        if (tableMax > 0)
            a << "--table-max" << QString::number(tableMax);
        if (target > 0)
            a << "--target" << QString::number(target);
        if (quitOnAlarm)
            a << "--quit-on-alarm";
        return a;
    }
};

// The letter a number gives a pair on the wheel: black N or red R, high P
// or low M, even E or odd O.
QString letterOf(int pair, int n)
{
    static const QList<int> red{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    switch (pair) {
    case 0: return red.contains(n) ? "R" : "N";
    case 1: return n >= 19 ? "P" : "M";
    default: return n % 2 == 0 ? "E" : "O";
    }
}

// A session replayed: the replay's notebook (its first row comes with the
// entry that starts the engine, the second non-zero one; every entry after
// it writes a row, a zero's row repeating the open bets) and its messages.
struct Replayed {
    QList<QStringList> rows;
    int firstRowEntry = 0; // the entry (1-based) of the first row; 0 if none
    QList<int> alarms[3];  // the entries at which each pair's message came
    const QStringList* rowAfter(int entry) const
    {
        const int row = firstRowEntry == 0 ? -1 : entry - firstRowEntry;
        return row >= 0 && row < rows.size() ? &rows[row] : nullptr;
    }
};

Replayed replay(const std::vector<int>& session, const QString& stopLoss)
{
    const Outcome r = runArgs({"--replay", "-", "--follow", "", "--stop-loss", stopLoss},
                              spinText(session).toStdString());
    if (r.status != 0)
        qFatal("replay failed: %s", r.err.c_str());
    Replayed replayed;
    replayed.rows = records(QByteArray::fromStdString(r.out));
    replayed.rows.removeFirst(); // the header
    int nonZero = 0;
    for (std::size_t i = 0; i < session.size() && replayed.firstRowEntry == 0; ++i)
        if (session[i] != 0 && ++nonZero == 2)
            replayed.firstRowEntry = static_cast<int>(i) + 1;
    for (const QString& line : QString::fromStdString(r.err).split(u'\n', Qt::SkipEmptyParts)) {
        // "spin N: TEXT"
        const qsizetype colon = line.indexOf(u':');
        for (int p = 0; p < 3; ++p)
            if (line.mid(colon + 2) == QLatin1String(kAlarms[p]))
                replayed.alarms[p] << line.mid(5, colon - 5).toInt();
    }
    return replayed;
}

// 37 sum_k x(k)^2 - S^2 over the 37 numbers k of the wheel, for the bets
// `open` (stakes, 0 for none) on the letters `bet` of the pairs `pairs`,
// x(k) their result if k comes and S their stakes.
backtest::UInt128 variance37(const long long open[3], const QString bet[3], const QList<int>& pairs)
{
    backtest::Int128 squares = 0;
    long long staked = 0;
    for (int k = 0; k <= 36; ++k) {
        long long x = 0;
        for (const int p : pairs)
            if (open[p] > 0)
                x += k != 0 && letterOf(p, k) == bet[p] ? open[p] : -open[p];
        squares += static_cast<backtest::Int128>(x) * x;
    }
    for (const int p : pairs)
        staked += open[p];
    return static_cast<backtest::UInt128>(37 * squares -
                                          static_cast<backtest::Int128>(staked) * staked);
}

// What a record should say of a session played by `rules`, worked out with
// arithmetic of its own from the replay of the same entries: the stakes of
// the open bets row by row, settled against each entry (a zero takes them,
// a number of the bet's letter pays them), the variance of each entry's
// result counted over the 37 numbers, the rules applied to the balances
// and stakes after each entry (a session at its target leaves first), the
// alarms from the replay's messages. Also checks that the balance worked
// out is the notebook's on every row of a non-zero entry.
QStringList expectedFromReplay(const std::vector<int>& session, const QString& follow,
                               const QString& stopLoss, const Rules& rules = {})
{
    const Replayed replayed = replay(session, stopLoss);
    const QStringList followed = follow.split(u',', Qt::SkipEmptyParts);
    auto follows = [&](int p) { return followed.contains(QLatin1String(kPairKeys[p])); };

    long long balance[3] = {0, 0, 0}, low[3] = {0, 0, 0}, maxStake[3] = {0, 0, 0};
    long long staked[3] = {0, 0, 0}, open[3] = {0, 0, 0};
    backtest::UInt128 var37[3] = {0, 0, 0}, totalVar37 = 0;
    QList<int> followedPairs;
    for (int p = 0; p < 3; ++p)
        if (follows(p))
            followedPairs << p;
    QString bet[3];
    long long totalFinal = 0, totalLow = 0, totalMaxStake = 0, needed = 0;
    int entries = 0, ended = 0;
    QString reason;
    for (const int n : session) {
        ++entries;
        totalVar37 += variance37(open, bet, followedPairs);
        for (int p = 0; p < 3; ++p) {
            var37[p] += variance37(open, bet, {p});
            staked[p] += open[p];
            if (open[p] > 0)
                balance[p] += n != 0 && letterOf(p, n) == bet[p] ? open[p] : -open[p];
        }
        long long total = 0, totalOpen = 0, totalStake = 0;
        bool aboveTable = false, alarm = false;
        const QStringList* row = replayed.rowAfter(entries);
        for (int p = 0; p < 3; ++p) {
            const long long stake = row ? (*row)[27 + 3 * p].toLongLong() : 0;
            bet[p] = row ? (*row)[26 + 3 * p] : QString();
            open[p] = bet[p].isEmpty() ? 0 : stake;
            if (row && n != 0 && (*row)[28 + 3 * p].toLongLong() != balance[p])
                qFatal("entry %d: the notebook's balance is not the one worked out", entries);
            low[p] = std::min(low[p], balance[p]);
            maxStake[p] = std::max(maxStake[p], stake);
            if (!follows(p))
                continue;
            total += balance[p];
            totalOpen += open[p];
            totalStake += stake;
            aboveTable = aboveTable || (rules.tableMax > 0 && open[p] > rules.tableMax);
            alarm = alarm || (rules.quitOnAlarm && replayed.alarms[p].contains(entries + 1));
        }
        totalFinal = total;
        totalLow = std::min(totalLow, total);
        totalMaxStake = std::max(totalMaxStake, totalStake);
        const bool reached = rules.target > 0 && total >= rules.target;
        if (!reached)
            needed = std::max({needed, 1 - total, totalOpen - total});
        const bool ruined =
            rules.bankroll > 0 && (total <= -rules.bankroll || totalOpen > rules.bankroll + total);
        reason = reached      ? "target"
                 : ruined     ? "bankroll"
                 : aboveTable ? "table_max"
                 : alarm      ? "alarm"
                              : "";
        if (!reason.isEmpty()) {
            ended = entries;
            break;
        }
    }

    // The first alarm; one that would come after the last entry played,
    // the replay's next message, or after the last entry of all the limit
    // met by the balance in the last row.
    QString alarms[3];
    for (int p = 0; p < 3; ++p) {
        for (const int at : replayed.alarms[p])
            if (at <= entries + 1 && alarms[p].isEmpty())
                alarms[p] = QString::number(at);
        const QString limit =
            stopLoss.section(QLatin1String(kPairKeys[p]) + "=", 1).section(',', 0, 0);
        const QStringList* last = replayed.rowAfter(entries);
        if (alarms[p].isEmpty() && entries == int(session.size()) && last && limit.toInt() > 0 &&
            (*last)[28 + 3 * p].toLongLong() <= -limit.toLongLong())
            alarms[p] = QString::number(entries + 1);
    }

    long long totalStaked = 0;
    for (int p = 0; p < 3; ++p)
        totalStaked += follows(p) ? staked[p] : 0;
    const int rows =
        replayed.firstRowEntry == 0 ? 0 : std::max(0, entries - replayed.firstRowEntry + 1);
    QStringList fields{QString::number(entries), QString::number(rows)};
    for (int p = 0; p < 3; ++p)
        fields << QString::number(balance[p]);
    fields << QString::number(totalFinal);
    for (int p = 0; p < 3; ++p)
        fields << QString::number(low[p]);
    fields << QString::number(totalLow);
    for (int p = 0; p < 3; ++p)
        fields << QString::number(maxStake[p]);
    for (int p = 0; p < 3; ++p)
        fields << alarms[p];
    for (int p = 0; p < 3; ++p)
        fields << QString::number(staked[p]);
    fields << QString::number(totalStaked) << QString::number(totalMaxStake)
           << (ended > 0 ? QString::number(ended) : QString()) << reason << QString::number(needed);
    for (int p = 0; p < 3; ++p)
        fields << QString::fromStdString(backtest::decimalText(var37[p]));
    fields << QString::fromStdString(backtest::decimalText(totalVar37));
    // The run's settings as the options give them, the limits of the
    // pairs with one.
    QStringList limits;
    for (const QString& item : stopLoss.split(u',', Qt::SkipEmptyParts))
        if (!item.endsWith(u"=0"))
            limits << item;
    fields << follow << limits.join(u',');
    return fields;
}

// What the flat player's columns should say of a session played with
// --compare flat by `rules`, worked out with arithmetic of its own from the
// replay of the whole session: before each entry, one unit on the letter
// of each followed pair's open net bet (the notebook's row before; none
// before the engine's first row), settled against the entry (a zero takes
// it, and a zero's row repeats the bets, so that the next entry stakes
// them again), the variance counted over the 37 numbers; after each entry
// the target, then the bankroll, on its balance and on the units its next
// bets stake. The method's end does not stop it: the notebook goes on.
QStringList flatFromReplay(const std::vector<int>& session, const QString& follow,
                           const Rules& rules)
{
    const Replayed replayed = replay(session, QString());
    QList<int> followed;
    for (int p = 0; p < 3; ++p)
        if (follow.split(u',').contains(QLatin1String(kPairKeys[p])))
            followed << p;
    long long open[3] = {0, 0, 0};
    QString bet[3];
    long long balance = 0, low = 0, staked = 0, needed = 0;
    backtest::UInt128 var37 = 0;
    int entries = 0, ended = 0;
    QString reason;
    for (const int n : session) {
        ++entries;
        var37 += variance37(open, bet, followed);
        for (const int p : followed) {
            staked += open[p];
            if (open[p] > 0)
                balance += n != 0 && letterOf(p, n) == bet[p] ? 1 : -1;
        }
        low = std::min(low, balance);
        const QStringList* row = replayed.rowAfter(entries);
        long long next = 0;
        for (int p = 0; p < 3; ++p) {
            bet[p] = row ? (*row)[26 + 3 * p] : QString();
            open[p] = bet[p].isEmpty() ? 0 : 1;
            next += followed.contains(p) ? open[p] : 0;
        }
        const bool reached = rules.target > 0 && balance >= rules.target;
        if (!reached)
            needed = std::max({needed, 1 - balance, next - balance});
        const bool ruined =
            rules.bankroll > 0 && (balance <= -rules.bankroll || next > rules.bankroll + balance);
        reason = reached ? "target" : ruined ? "bankroll" : "";
        if (!reason.isEmpty()) {
            ended = entries;
            break;
        }
    }
    return {QString::number(balance),
            QString::number(low),
            QString::number(staked),
            QString::fromStdString(backtest::decimalText(var37)),
            ended > 0 ? QString::number(ended) : QString(),
            reason,
            QString::number(needed)};
}

// A file made by hand for the flat player: zeros in a row while bets are
// open (14 to 16), a zero alone, two zeros and a zero before the engine
// starts (the second session, from entry 49, starts so).
const char* const kHandMade = "12 13 16 18 0 12 4 33 26 26 11 0 0 0 28 18 4 30 3 30 28 33 16 35\n"
                              "16 34 4 33 4 12 34 1 33 17 0 0 17 20 0 16 9 31 12 34 12 18 23 14\n"
                              "0 0 5 0 21 9 26 36 29 29 31 32 25 29 12 14 24 36 1 8 14 35 18 35\n"
                              "30 1 25 29 8 8 23 30 13 19 29 2 9 6 28 1 6 13 14 32 16 35 14 9\n";

} // namespace

Q_DECLARE_METATYPE(Rules)

class TestBacktest : public QObject {
    Q_OBJECT

private slots:
    void recordsAgreeWithTheReplay_data();
    void recordsAgreeWithTheReplay();
    void flatPlayerAgreesWithItsCount_data();
    void flatPlayerAgreesWithItsCount();
    void flatFiguresPerEntry();
    void sameOutputForAnyJobs();
    void seedDecidesTheDraws();
    void drawsFitAFairWheel_data();
    void drawsFitAFairWheel();
    void summaryOnStandardOutput();
    void usageErrors_data();
    void usageErrors();
    void refusedInputWritesNothing();
    void unreadableInput();
    void distribution_data();
    void distribution();
    void poolKeepsTheOrder();
    void poolPassesOnAFailure();
};

void TestBacktest::recordsAgreeWithTheReplay_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("follow");
    QTest::addColumn<QString>("stopLoss");
    QTest::addColumn<Rules>("rules");

    QTest::newRow("all pairs, alarms, a short last session") << 2100 << 250 << "nr,pm,eo"
                                                             << "nr=8,pm=8,eo=8" << Rules{};
    QTest::newRow("one pair, high limits") << 1500 << 500 << "pm"
                                           << "pm=40" << Rules{};
    QTest::newRow("no pair followed") << 900 << 300 << ""
                                      << "" << Rules{};
    QTest::newRow("sessions of one entry") << 5 << 1 << "nr"
                                           << "nr=1" << Rules{};
    QTest::newRow("one long session") << 9990 << 9990 << "nr,eo"
                                      << "eo=30" << Rules{};
    QTest::newRow("alarms due after the last entry") << 2000 << 50 << "nr,pm"
                                                     << "nr=6,pm=6" << Rules{};
    QTest::newRow("ruined by the balance or the stakes") << 3000 << 300 << "nr,pm,eo"
                                                         << "" << Rules{60, 0, 0, false};
    QTest::newRow("a stake above the table's maximum") << 3000 << 300 << "nr,pm"
                                                       << "" << Rules{0, 12, 0, false};
    QTest::newRow("a target reached") << 3000 << 300 << "eo"
                                      << "" << Rules{0, 0, 6, false};
    // A session at its target whose next stakes are more than is left:
    // the player leaves, and is not ruined.
    QTest::newRow("the target before the bankroll") << 3000 << 300 << "nr,pm,eo"
                                                    << "" << Rules{3, 0, 1, false};
    QTest::newRow("quit at an alarm") << 3000 << 300 << "nr,eo"
                                      << "nr=10,eo=10" << Rules{0, 0, 0, true};
    // Rules that hold after the same entry: the first of target, bankroll,
    // table_max and alarm names the end.
    QTest::newRow("the bankroll before the table's maximum")
        << 4000 << 400 << "nr,pm,eo"
        << "nr=10,pm=10,eo=10" << Rules{15, 4, 20, true};
    QTest::newRow("the table's maximum before an alarm")
        << 4000 << 400 << "nr,pm,eo"
        << "nr=3,pm=3,eo=3" << Rules{0, 2, 0, true};
    QTest::newRow("an alarm before the target") << 4000 << 400 << "nr,pm,eo"
                                                << "nr=4,pm=4,eo=4" << Rules{15, 6, 10, true};
    QTest::newRow("rules that never hold")
        << 2000 << 500 << "nr,pm,eo"
        << "nr=999" << Rules{1'000'000, 1'000'000, 1'000'000, true};
}

// A permanence cut into sessions: each record equals what arithmetic of
// the test's own makes of a replay of that session's entries, and the
// summary's units staked, result and result per unit staked are their
// sums.
void TestBacktest::recordsAgreeWithTheReplay()
{
    QFETCH(int, count);
    QFETCH(int, session);
    QFETCH(QString, follow);
    QFETCH(QString, stopLoss);
    QFETCH(Rules, rules);

    QTemporaryDir dir;
    const std::vector<int> spins = permanence(count);
    const QString input = dir.filePath("table.txt");
    const QString csv = dir.filePath("sessions.csv");
    writeFile(input, spinText(spins));

    QStringList args{"backtest", "--session", QString::number(session), "--csv", csv,
                     "--follow", follow};
    if (!stopLoss.isEmpty())
        args << "--stop-loss" << stopLoss;
    const Outcome o = runArgs(args + rules.args() << input);
    QCOMPARE(o.err, std::string());
    QCOMPARE(o.status, 0);

    QList<QStringList> rows = records(readFile(csv));
    QCOMPARE(rows.takeFirst().join(u','),
             QStringLiteral("source,session,first,entries,rows,nr_final,pm_final,eo_final,"
                            "total_final,nr_low,pm_low,eo_low,total_low,nr_max_stake,pm_max_stake,"
                            "eo_max_stake,nr_alarm,pm_alarm,eo_alarm,nr_staked,pm_staked,"
                            "eo_staked,total_staked,total_max_stake,ended,end_reason,"
                            "bankroll_needed,nr_var37,pm_var37,eo_var37,total_var37,follow,"
                            "stop_loss,run"));
    QCOMPARE(rows.size(), (count + session - 1) / session);
    long long staked = 0, result = 0, notebookRows = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        QCOMPARE(r[0], input);
        QCOMPARE(r[1].toInt(), i + 1);
        QCOMPARE(r[2].toInt(), i * session + 1);
        const auto from = spins.begin() + i * session;
        const std::vector<int> part(from, std::min(from + session, spins.end()));
        const QStringList expected = expectedFromReplay(part, follow, stopLoss, rules);
        QCOMPARE(r.mid(3, expected.size()), expected);
        notebookRows += expected[1].toLongLong();
        result += expected[5].toLongLong();
        staked += expected[19].toLongLong();
    }
    const QString perUnit =
        staked == 0 ? "none"
                    : QString::number(100.0 * double(result) / double(staked), 'f', 2) + '%';
    if (notebookRows == 0) {
        // No bet was ever placed: no figures but the counts.
        QVERIFY(QString::fromStdString(o.out).endsWith(u"\nno notebook rows\n"));
        QCOMPARE(stakedLine(o.out, "total"), QStringList());
        return;
    }
    QCOMPARE(stakedLine(o.out, "total"),
             (QStringList{QString::number(staked), QString::number(result), perUnit}));
}

void TestBacktest::flatPlayerAgreesWithItsCount_data()
{
    QTest::addColumn<QString>("spins"); // "hand": the file made by hand; else recorded spins
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("follow");
    QTest::addColumn<QString>("stopLoss");
    QTest::addColumn<Rules>("rules");
    // What some session must show: the method ended before the flat
    // player (when true); the flat player's end_reason.
    QTest::addColumn<bool>("methodFirst");
    QTest::addColumn<QString>("flatEnd");

    QTest::newRow("zeros in a row, no rule") << "hand" << 48 << "nr,pm,eo"
                                             << "" << Rules{} << false << "";
    QTest::newRow("zeros, one pair") << "hand" << 48 << "pm"
                                     << "" << Rules{} << false << "";
    QTest::newRow("the bankroll ends both, at other entries")
        << "hand" << 48 << "nr,pm,eo"
        << "" << Rules{3, 0, 0, false} << true << "bankroll";
    QTest::newRow("the method ruined first, the flat player plays on")
        << "hand" << 48 << "nr,pm,eo"
        << "" << Rules{30, 0, 0, false} << true << "";
    QTest::newRow("the table's maximum ends the method, not the flat player")
        << "hand" << 24 << "nr,pm,eo"
        << "" << Rules{0, 2, 0, false} << true << "";
    QTest::newRow("an alarm ends the method, not the flat player")
        << "recorded" << 200 << "nr,eo"
        << "nr=6,eo=6" << Rules{0, 0, 0, true} << true << "";
    QTest::newRow("the flat player at its target")
        << "recorded" << 150 << "nr,pm,eo"
        << "" << Rules{0, 0, 3, false} << false << "target";
    QTest::newRow("every rule") << "recorded" << 300 << "nr,pm,eo"
                                << "nr=20,pm=20,eo=20" << Rules{25, 8, 12, true} << true
                                << "bankroll";
}

// With --compare flat each record's flat columns are what the test's own
// count of a flat player makes of a replay of the session's entries, and
// the method's columns are the bytes of the same run without it: the run
// goes on after the method's end, and the method's figures stay as they
// were.
void TestBacktest::flatPlayerAgreesWithItsCount()
{
    QFETCH(QString, spins);
    QFETCH(int, session);
    QFETCH(QString, follow);
    QFETCH(QString, stopLoss);
    QFETCH(Rules, rules);
    QFETCH(bool, methodFirst);
    QFETCH(QString, flatEnd);

    QTemporaryDir dir;
    const QString input = dir.filePath("table.txt");
    std::vector<int> entries;
    if (spins == u"hand") {
        writeFile(input, kHandMade);
        for (const QString& n :
             QString::fromLatin1(kHandMade).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            entries.push_back(n.toInt());
    } else {
        entries = permanence(1200);
        writeFile(input, spinText(entries));
    }
    QStringList args{"backtest", "--session", QString::number(session), "--follow", follow};
    if (!stopLoss.isEmpty())
        args << "--stop-loss" << stopLoss;
    args += rules.args();
    const QString flatCsv = dir.filePath("flat.csv"), methodCsv = dir.filePath("method.csv");
    const Outcome flat = runArgs(args + QStringList{"--compare", "flat", "--csv", flatCsv, input});
    QCOMPARE(flat.err, std::string());
    QCOMPARE(flat.status, 0);
    const Outcome method = runArgs(args + QStringList{"--csv", methodCsv, input});
    QCOMPARE(method.status, 0);

    QList<QStringList> rows = records(readFile(flatCsv));
    QList<QStringList> methodRows = records(readFile(methodCsv));
    const QStringList header = rows.takeFirst();
    const QStringList methodHeader = methodRows.takeFirst();
    const QStringList flatColumns{"flat_total_final",    "flat_total_low", "flat_total_staked",
                                  "flat_total_var37",    "flat_ended",     "flat_end_reason",
                                  "flat_bankroll_needed"};
    QCOMPARE(header, methodHeader + flatColumns);
    QCOMPARE(rows.size(), methodRows.size());
    bool sawMethodFirst = false, sawFlatEnd = flatEnd.isEmpty();
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        const qsizetype methodColumns = methodHeader.size();
        // The run hash tells the runs apart; every figure of the method is
        // the same.
        QCOMPARE(r.mid(0, methodColumns - 1), methodRows[i].mid(0, methodColumns - 1));
        const auto from = entries.begin() + i * session;
        const std::vector<int> part(from, std::min(from + session, entries.end()));
        QCOMPARE(r.mid(methodColumns), flatFromReplay(part, follow, rules));
        const QString ended = r[header.indexOf("ended")];
        const QString flatEnded = r[header.indexOf("flat_ended")];
        sawMethodFirst =
            sawMethodFirst ||
            (!ended.isEmpty() && (flatEnded.isEmpty() || flatEnded.toInt() > ended.toInt()));
        sawFlatEnd = sawFlatEnd || r[header.indexOf("flat_end_reason")] == flatEnd;
    }
    QVERIFY(sawMethodFirst || !methodFirst);
    QVERIFY(sawFlatEnd);
}

// --per-entry with the flat player: the method's columns are those of the
// run without it, and the flat player's percentiles at the last entry are
// those of its sessions' final balances in the records (each a whole
// number from -64 to 63, counted exactly).
void TestBacktest::flatFiguresPerEntry()
{
    QTemporaryDir dir;
    const QStringList run{"simulate", "--sessions", "101",      "--spins",    "40", "--seed",
                          "5",        "--follow",   "nr,pm,eo", "--bankroll", "6"};
    const QString with = dir.filePath("with.csv"), without = dir.filePath("without.csv"),
                  csv = dir.filePath("r.csv");
    QCOMPARE(
        runArgs(run + QStringList{"--compare", "flat", "--per-entry", with, "--csv", csv}).status,
        0);
    QCOMPARE(runArgs(run + QStringList{"--per-entry", without}).status, 0);
    const QList<QStringList> flat = records(readFile(with));
    const QList<QStringList> method = records(readFile(without));
    QCOMPARE(flat.size(), 41);
    QCOMPARE(flat[0].join(u','),
             QStringLiteral("entry,playing,p05,median,p95,flat_p05,flat_median,flat_p95"));
    for (int e = 1; e <= 40; ++e)
        QCOMPARE(flat[e].mid(0, 5), method[e]);

    QList<QStringList> rows = records(readFile(csv));
    const qsizetype at = rows.takeFirst().indexOf("flat_total_final");
    QList<int> finals;
    for (const QStringList& r : rows)
        finals << r[at].toInt();
    std::sort(finals.begin(), finals.end());
    QVERIFY(finals.first() >= -64 && finals.last() <= 63);
    // Ranks 5, 50 and 95 of 101: exactly on a value.
    const QStringList percentiles{QString::number(finals[5]) + ".0",
                                  QString::number(finals[50]) + ".0",
                                  QString::number(finals[95]) + ".0"};
    QCOMPARE(flat[40].mid(5), percentiles);
}

// The records and the summary come out in the same order, byte for byte,
// whatever the number of worker threads.
void TestBacktest::sameOutputForAnyJobs()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
    writeFile(a, spinText(permanence(3000)));
    std::vector<int> other = permanence(2500);
    std::reverse(other.begin(), other.end());
    writeFile(b, spinText(other));

    QByteArray firstCsv;
    std::string firstOut;
    for (const char* jobs : {"1", "2", "3", "8"}) {
        const QString csv = dir.filePath(QStringLiteral("bt%1.csv").arg(jobs));
        const Outcome o = runArgs({"backtest", "--session", "97", "--jobs", jobs, "--follow",
                                   "nr,pm,eo", "--stop-loss", "pm=9", "--csv", csv, a, b});
        QCOMPARE(o.status, 0);
        if (firstCsv.isEmpty()) {
            firstCsv = readFile(csv);
            firstOut = o.out;
            QCOMPARE(records(firstCsv).size(), 1 + 31 + 26);
        } else {
            QCOMPARE(readFile(csv), firstCsv);
            QCOMPARE(o.out, firstOut);
        }
    }

    // The figures per entry too, which the sessions, ended early by the
    // bankroll, feed in their order.
    QByteArray simulated, perEntry;
    for (const char* jobs : {"1", "2", "5"}) {
        const QString csv = dir.filePath(QStringLiteral("sim%1.csv").arg(jobs));
        const QString entries = dir.filePath(QStringLiteral("entries%1.csv").arg(jobs));
        const Outcome o =
            runArgs({"simulate", "--sessions", "120", "--spins", "80", "--seed", "2026", "--jobs",
                     jobs, "--csv", csv, "--bankroll", "30", "--per-entry", entries});
        QCOMPARE(o.status, 0);
        if (simulated.isEmpty()) {
            simulated = readFile(csv);
            perEntry = readFile(entries);
            QCOMPARE(records(perEntry).size(), 1 + 80);
            QVERIFY(records(perEntry)[1][1] == u"120" && records(perEntry)[80][1] != u"120");
        } else {
            QCOMPARE(readFile(csv), simulated);
            QCOMPARE(readFile(entries), perEntry);
        }
    }
}

// Session i draws from its own generator, seeded from the seed and i: the
// same seed gives the same sessions, more sessions only add to them, and
// a seed taken from the clock is printed so that the run can be repeated.
void TestBacktest::seedDecidesTheDraws()
{
    QTemporaryDir dir;
    auto simulate = [&](const QStringList& more, const QString& name) {
        const QString csv = dir.filePath(name);
        const Outcome o = runArgs(QStringList{"simulate", "--spins", "60", "--csv", csv} + more);
        if (o.status != 0)
            qFatal("simulate failed: %s", o.err.c_str());
        return std::make_pair(records(readFile(csv)), o.out);
    };
    const auto [five, out5] = simulate({"--sessions", "5", "--seed", "7"}, "five.csv");
    const auto [again, outAgain] = simulate({"--sessions", "5", "--seed", "7"}, "again.csv");
    const auto [ten, out10] = simulate({"--sessions", "10", "--seed", "7"}, "ten.csv");
    const auto [other, outOther] = simulate({"--sessions", "5", "--seed", "8"}, "other.csv");
    const auto [zeros, outZeros] = simulate({"--sessions", "5", "--seed", "08"}, "zeros.csv");
    QCOMPARE(zeros, other); // decimal, whatever its leading zeros
    QCOMPARE(again, five);
    // The same figures; the run hash tells the runs of 5 and 10 apart.
    auto figures = [](QList<QStringList> rows) {
        const qsizetype run = rows[0].indexOf("run");
        for (QStringList& row : rows)
            row.removeAt(run);
        return rows;
    };
    QCOMPARE(figures(ten.mid(0, 6)), figures(five));
    QVERIFY(ten[1] != five[1]);
    QVERIFY(other.mid(1) != five.mid(1));
    QCOMPARE(five[1][0], QStringLiteral("seed:7"));
    QCOMPARE(five[3][2], QStringLiteral("121")); // session 3 starts at entry 121
    QCOMPARE(five[3][3], QStringLiteral("60"));

    const auto [clock, outClock] = simulate({"--sessions", "4"}, "clock.csv");
    const QString source = clock[1][0];
    QVERIFY(source.startsWith(u"seed:"));
    const QString seed = source.mid(5);
    QVERIFY(QString::fromStdString(outClock).contains(QStringLiteral("seed ") + seed));
    const auto [repeated, outRepeated] = simulate({"--sessions", "4", "--seed", seed}, "rep.csv");
    QCOMPARE(repeated, clock);
}

void TestBacktest::drawsFitAFairWheel_data()
{
    QTest::addColumn<int>(
        "along"); // 0: draws of one session, 1: first draws of sessions, 2: of seeds

    QTest::newRow("the draws of one session") << 0;
    QTest::newRow("the first draws of consecutive sessions") << 1;
    QTest::newRow("the first draws of consecutive seeds") << 2;
}

// 37,000 draws fit a fair wheel, whether they are the draws of one session
// or the first of sessions or seeds next to each other: each session's
// generator is its own, whatever its seed and index have in common.
void TestBacktest::drawsFitAFairWheel()
{
    QFETCH(int, along);
    std::array<std::int32_t, kNumberCount> counts{};
    backtest::SessionDraw one(2026, 0);
    for (std::uint64_t i = 0; i < 37'000; ++i) {
        const std::int8_t n = along == 0   ? one.next()
                              : along == 1 ? backtest::SessionDraw(2026, i).next()
                                           : backtest::SessionDraw(i, 0).next();
        QVERIFY(n >= 0 && n <= 36);
        ++counts[static_cast<std::size_t>(n)];
    }
    const stats::FairWheelCheck check = stats::checkFairWheel(counts);
    QVERIFY2(check.passes, stats::fairWheelSentence(check).c_str());
}

void TestBacktest::summaryOnStandardOutput()
{
    QTemporaryDir dir;
    const QString input = dir.filePath("t.txt");
    // Ten sessions of 20 entries that end in known balances: each session
    // is red, black in turn, so black/red never has a net bet, and high/low
    // and even/odd follow the numbers.
    std::vector<int> spins;
    for (int s = 0; s < 10; ++s)
        for (int i = 0; i < 20; ++i)
            spins.push_back(i % 2 == 0 ? 1 : 2);
    writeFile(input, spinText(spins));
    const Outcome o = runArgs({"backtest", "--session", "20", "--follow", "nr", input});
    QCOMPARE(o.status, 0);
    const QStringList lines = QString::fromStdString(o.out).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines[0].contains(u"in sessions of 20 entries"));
    QCOMPARE(lines[1], QStringLiteral("Sessions: 10, entries: 200, notebook rows: 190"));
    QCOMPARE(lines[2], QStringLiteral("Followed pairs: nr (ROUGE/NOIR); stop-loss: none"));
    QVERIFY(lines[4].simplified().startsWith(u"mean median 5th pct 95th pct"));
    QCOMPARE(lines[5].simplified(), QStringLiteral("total 0.00 0.0 0.0 0.0 0.0% 0.0% 0 0"));
    QCOMPARE(lines[6].simplified(), QStringLiteral("nr 0.00 0.0 0.0 0.0 0.0% 0.0% 0 0"));
    QCOMPARE(stakedLine(o.out, "nr"), (QStringList{"0", "0", "none"}));
    QCOMPARE(lines[11], QStringLiteral("Nothing was staked: there is no result per unit staked to "
                                       "set against a fair wheel's -2.70%."));
    QCOMPARE(lines[12], QStringLiteral("Ended by a rule: target 0.0%, bankroll 0.0%, table_max "
                                       "0.0%, alarm 0.0%; played to the end 100.0%; entries "
                                       "played: 20.0 on average"));
    QCOMPARE(lines.size(), 15);
}

void TestBacktest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("no file") << QStringList{"backtest"}
                             << "FILE is required (see quendrilo backtest --help)";
    QTest::newRow("session 0") << QStringList{"backtest", "--session", "0", "f"}
                               << "--session: '0' is not a whole number from 1 to 9990 (see "
                                  "quendrilo backtest --help)";
    QTest::newRow("session past the capacity")
        << QStringList{"backtest", "--session=9991", "f"}
        << "--session: '9991' is not a whole number from 1 to 9990 (see quendrilo backtest --help)";
    QTest::newRow("jobs 0") << QStringList{"backtest", "--jobs", "0", "f"}
                            << "--jobs: '0' is not a whole number from 1 to 1024 (see quendrilo "
                               "backtest --help)";
    QTest::newRow("value taken from the next option")
        << QStringList{"backtest", "--csv", "--jobs", "2", "f"}
        << "--csv: needs a value, and '--jobs' is an option (see quendrilo backtest --help)";
    QTest::newRow("force without csv")
        << QStringList{"backtest", "--force", "f"}
        << "--force goes with --csv, --per-entry or --state (see quendrilo backtest --help)";
    QTest::newRow("compared with something else")
        << QStringList{"simulate", "--sessions", "2", "--spins", "5", "--compare", "martingale"}
        << "--compare: 'martingale' is not what the method is compared with: flat (see "
           "quendrilo simulate --help)";
    QTest::newRow("pair twice") << QStringList{"backtest", "--follow", "eo,eo", "f"}
                                << "--follow: eo is given twice (see quendrilo backtest --help)";
    QTest::newRow("option twice") << QStringList{"backtest",  "--session", "5",
                                                 "--session", "6",         "f"}
                                  << "--session is given twice (see quendrilo backtest --help)";
    QTest::newRow("unknown option") << QStringList{"backtest", "--fast", "f"}
                                    << "unknown option '--fast' (see quendrilo backtest --help)";
    QTest::newRow("no sessions") << QStringList{"simulate", "--spins", "10"}
                                 << "--sessions is required (see quendrilo simulate --help)";
    QTest::newRow("sessions 0") << QStringList{"simulate", "--sessions", "0", "--spins", "10"}
                                << "--sessions: '0' is not a whole number from 1 to "
                                   "1000000000000 (see quendrilo simulate --help)";
    QTest::newRow("spins past the capacity")
        << QStringList{"simulate", "--sessions", "1", "--spins", "10000"}
        << "--spins: '10000' is not a whole number from 1 to 9990 (see quendrilo simulate --help)";
    QTest::newRow("negative seed")
        << QStringList{"simulate", "--sessions", "1", "--spins", "10", "--seed", "-1"}
        << "--seed: '-1' is not a whole number from 0 to 18446744073709551615 (see quendrilo "
           "simulate --help)";
    QTest::newRow("seed past 64 bits")
        << QStringList{"simulate", "--sessions",          "1", "--spins", "10",
                       "--seed",   "18446744073709551616"}
        << "--seed: '18446744073709551616' is not a whole number from 0 to "
           "18446744073709551615 (see quendrilo simulate --help)";
    QTest::newRow("a file for simulate")
        << QStringList{"simulate", "--sessions", "1", "--spins", "10", "f"}
        << "unexpected argument 'f' (see quendrilo simulate --help)";
    QTest::newRow("limits with leading zeros are one rule")
        << QStringList{"backtest", "--stop-loss", "nr=0001000", "f"}
        << "--stop-loss: '0001000' is not a limit from 0 to 999 (see quendrilo backtest --help)";
    QTest::newRow("not a decimal number")
        << QStringList{"backtest", "--session", "1e3", "f"}
        << "--session: '1e3' is not a whole number from 1 to 9990 (see quendrilo backtest --help)";
    QTest::newRow("past 32 bits")
        << QStringList{"backtest", "--jobs", "4294967297", "f"}
        << "--jobs: '4294967297' is not a whole number from 1 to 1024 (see quendrilo backtest "
           "--help)";
    // What is wrong with the form of the command line is said before what
    // is wrong with a value; the values are checked in the order of the help.
    QTest::newRow("an option for a number")
        << QStringList{"backtest", "--session", "--jobs", "2", "f"}
        << "--session: needs a value, and '--jobs' is an option (see quendrilo backtest --help)";
    QTest::newRow("a missing file before a bad value")
        << QStringList{"backtest", "--session", "0"}
        << "FILE is required (see quendrilo backtest --help)";
    QTest::newRow("a missing option before a bad value")
        << QStringList{"simulate", "--sessions", "0"}
        << "--spins is required (see quendrilo simulate --help)";
    QTest::newRow("an unknown option before a bad value")
        << QStringList{"backtest", "--session", "0", "--fast", "f"}
        << "unknown option '--fast' (see quendrilo backtest --help)";
    QTest::newRow("twice before a bad value")
        << QStringList{"backtest", "--session", "0", "--session", "5", "f"}
        << "--session is given twice (see quendrilo backtest --help)";
    QTest::newRow("jobs before the pairs")
        << QStringList{"backtest", "--follow", "xx", "--jobs", "0", "f"}
        << "--jobs: '0' is not a whole number from 1 to 1024 (see quendrilo backtest --help)";
    QTest::newRow("first session without a seed")
        << QStringList{"simulate", "--sessions", "1", "--spins", "1", "--first-session", "3"}
        << "--first-session goes with --seed (see quendrilo simulate --help)";
    QTest::newRow("a bankroll of nothing") << QStringList{"backtest", "--bankroll", "0", "f"}
                                           << "--bankroll: '0' is not a whole number from 1 to "
                                              "1000000000000 (see quendrilo backtest --help)";
    QTest::newRow("a table maximum past 32 bits")
        << QStringList{"backtest", "--table-max", "2147483648", "f"}
        << "--table-max: '2147483648' is not a whole number from 1 to 2147483647 (see quendrilo "
           "backtest --help)";
    QTest::newRow("a target with a sign") << QStringList{"backtest", "--target", "+5", "f"}
                                          << "--target: '+5' is not a whole number from 1 to "
                                             "1000000000000 (see quendrilo backtest --help)";
    QTest::newRow("a unit with a comma")
        << QStringList{"simulate", "--sessions", "1", "--spins", "1", "--unit", "2,5"}
        << "--unit: '2,5' is not an amount above 0 and up to 1000000, such as 2.5, with at most 4 "
           "decimals (see quendrilo simulate --help)";
    QTest::newRow("quit-on-alarm takes no value")
        << QStringList{"backtest", "--quit-on-alarm=yes", "f"}
        << "--quit-on-alarm takes no value (see --help)";
    QTest::newRow("summary with no file") << QStringList{"summary", "--follow", "nr"}
                                          << "FILE is required (see quendrilo summary --help)";
    QTest::newRow("summary takes no rule")
        << QStringList{"summary", "--bankroll", "5", "f"}
        << "unknown option '--bankroll' (see quendrilo summary --help)";
    QTest::newRow("force before the pairs")
        << QStringList{"simulate", "--sessions",  "1",       "--spins",
                       "1",        "--stop-loss", "nr=1000", "--force"}
        << "--force goes with --csv, --per-entry or --state (see quendrilo simulate --help)";
}

void TestBacktest::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Outcome o = runArgs(args);
    QCOMPARE(QString::fromStdString(o.err), "quendrilo: " + message + "\n");
    QCOMPARE(o.status, 2);
    QVERIFY(o.out.empty());
}

// A bad token anywhere refuses the whole input: no summary, and the CSV
// file keeps what it held, though many sessions were played before it.
void TestBacktest::refusedInputWritesNothing()
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.txt"), bad = dir.filePath("bad.txt");
    writeFile(good, spinText(permanence(4000)));
    writeFile(bad, spinText(permanence(5000)) + "17 37\n");
    const QString csv = dir.filePath("out.csv");
    const QByteArray old = "source,session,first,entries,rows\r\nwhat was there\r\n";
    writeFile(csv, old);

    const Outcome o =
        runArgs({"backtest", "--session", "100", "--jobs", "2", "--csv", csv, good, bad});
    QCOMPARE(QString::fromStdString(o.err),
             bad + ":5001:4: '37' is not a roulette number (0 to 36)\n");
    QCOMPARE(o.status, 2);
    QVERIFY(o.out.empty());
    QCOMPARE(readFile(csv), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TestBacktest::unreadableInput()
{
    QTemporaryDir dir;
    const Outcome o = runArgs({"backtest", dir.path()});
    QCOMPARE(QString::fromStdString(o.err),
             "quendrilo: cannot read '" + dir.path() + "': Is a directory\n");
    QCOMPARE(o.status, 1);
    QVERIFY(o.out.empty());
}

void TestBacktest::distribution_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("p05");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("p95");
    QTest::addColumn<double>("aboveZero");

    QTest::newRow("none") << QList<int>{} << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("one") << QList<int>{-4} << -4.0 << -4.0 << -4.0 << -4.0 << 0.0;
    // Ranks 0..4; the 5th percentile lies at rank 0.2, the 95th at 3.8.
    QTest::newRow("five") << QList<int>{3, -10, 0, 7, 5} << 1.0 << -8.0 << 3.0 << 6.6 << 0.6;
    QTest::newRow("repeated values")
        << QList<int>{2, 2, 2, 2, -1, -1} << 1.0 << -1.0 << 2.0 << 2.0 << 4.0 / 6.0;
    QTest::newRow("eleven, ranks fall on values")
        << QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100} << 50.0 << 5.0 << 50.0 << 95.0
        << 10.0 / 11.0;
}

void TestBacktest::distribution()
{
    QFETCH(QList<int>, values);
    QFETCH(double, mean);
    QFETCH(double, p05);
    QFETCH(double, median);
    QFETCH(double, p95);
    QFETCH(double, aboveZero);
    backtest::Distribution d;
    for (const int v : values)
        d.add(v);
    QCOMPARE(d.count(), static_cast<std::uint64_t>(values.size()));
    QCOMPARE(d.mean(), mean);
    QCOMPARE(d.percentile(0.05), p05);
    QCOMPARE(d.percentile(0.5), median);
    QCOMPARE(d.percentile(0.95), p95);
    QCOMPARE(d.shareAboveZero(), aboveZero);
}

// Work that finishes out of order still comes back in the order it went.
void TestBacktest::poolKeepsTheOrder()
{
    std::vector<int> seen;
    {
        backtest::OrderedPool<int, int> pool(
            3,
            [](int& n) {
                std::this_thread::sleep_for(std::chrono::microseconds((n * 7919) % 500));
                return n * n;
            },
            [&seen](int& r) { seen.push_back(r); });
        for (int n = 0; n < 200; ++n)
            pool.submit(n);
        pool.finish();
    }
    QCOMPARE(seen.size(), std::size_t{200});
    for (int n = 0; n < 200; ++n)
        QCOMPARE(seen[static_cast<std::size_t>(n)], n * n);
}

void TestBacktest::poolPassesOnAFailure()
{
    std::atomic<int> ran = 0;
    backtest::OrderedPool<int, int> pool(
        2,
        [&ran](int& n) {
            ++ran;
            if (n == 50)
                throw std::runtime_error("session 50 failed");
            return n;
        },
        [](int&) {});
    bool caught = false;
    try {
        for (int n = 0; n < 1000; ++n)
            pool.submit(n);
        pool.finish();
    } catch (const std::runtime_error& e) {
        caught = std::string(e.what()) == "session 50 failed";
    }
    QVERIFY(caught);
    QVERIFY(ran < 1000); // it stopped taking work
}

QTEST_GUILESS_MAIN(TestBacktest)
#include "tst_backtest.moc"
