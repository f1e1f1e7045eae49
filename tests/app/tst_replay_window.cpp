#include "cli/commandline.h"
#include "ui/common/messages.h"
#include "ui/files/filecommands.h"
#include "ui/files/journalkeeper.h"
#include "ui/notebook/carnetmodel.h"
#include "ui/temporarysessions.h"
#include "ui/temporarysettings.h"
#include "ui/window/unit1.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QtTest>

#include <random>
#include <sstream>
#include <vector>

using namespace quendrilo;

namespace {

// The CSV a replay of `spins` writes, as records of fields.
QList<QStringList> replayRecords(const std::vector<int>& spins)
{
    std::string input;
    for (int s : spins)
        input += std::to_string(s) + '\n';
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = cli::commandLineMain(cli::parseCommandLine({"--replay", "-"}), in, out, err);
    if (status != 0)
        qFatal("replay failed: %s", err.str().c_str());
    QStringList lines = QString::fromStdString(out.str()).split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || !lines.last().isEmpty())
        qFatal("the CSV does not end with a line end");
    lines.removeLast();
    QList<QStringList> records;
    for (const QString& line : lines)
        records.append(line.split(QLatin1Char(',')));
    return records;
}

// The grid row `row` as the window shows it, columns 0 to 34.
QStringList gridRecord(const ui::TForm1& form, int row)
{
    QStringList fields;
    for (int col = 0; col < Carnet::USED_COLUMNS; ++col)
        fields.append(form.carnetModel().gridText(col, row));
    return fields;
}

QStringList memoLines(const ui::TForm1& form, const char* name)
{
    const QString text = form.findChild<QPlainTextEdit*>(QLatin1String(name))->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The line a letter memo gets for a letter: the pair's first letter flush
// left, the second indented.
QString memoLine(const std::string& letter, const char* first)
{
    return letter == first ? QString::fromStdString(letter)
                           : QStringLiteral("    ") + QString::fromStdString(letter);
}

} // namespace

class TestReplayWindow : public QObject {
    Q_OBJECT

private slots:
    void replayEqualsThePadsGrid();
    void longRun();
    void journalReplaysTheWindowsAlarms();
    void capacitySaidAlikeForAJournal_data();
    void capacitySaidAlikeForAJournal();
};

// The same spins entered on the pad and replayed from a file give the
// same notebook, cell for cell.
void TestReplayWindow::replayEqualsThePadsGrid()
{
    std::vector<int> spins{32, 0, 15, 19, 4, 21, 0, 2, 25, 17, 34, 0, 0, 5, 5, 5, 36, 1, 18, 19};
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> dist(0, 36);
    for (int i = 0; i < 150; ++i)
        spins.push_back(dist(gen));

    QStringList alarms;
    ui::setMessageHandler([&alarms](QWidget*, const QString& t) { alarms.append(t); });
    ui::TForm1 form;
    form.show();
    for (int s : spins) {
        const QString name = QStringLiteral("SpeedButton%1").arg(s == 0 ? 37 : s);
        auto* button = form.findChild<QAbstractButton*>(name);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ui::setMessageHandler({});

    const QList<QStringList> records = replayRecords(spins);
    const int last = form.run().carnet().lastWrittenRow();
    QCOMPARE(records.size(), last + 1);
    QCOMPARE(last, int(spins.size()) - 2); // every entry after the first non-zero one
    for (int row = 0; row <= last; ++row)
        QCOMPARE(records[row], gridRecord(form, row));
}

// 9990 entries through the window: every line of the spin list, the memos
// and the notebook is there, in order, and the last row is what an
// independent replay of the same spins gives.
void TestReplayWindow::longRun()
{
    std::vector<int> spins(9990);
    std::mt19937 gen(1216);
    std::uniform_int_distribution<int> dist(0, 36);
    // Two non-zero spins first: from the second entry on, entry i writes row i.
    spins[0] = 7;
    spins[1] = 22;
    for (std::size_t i = 2; i < spins.size(); ++i)
        spins[i] = dist(gen);

    ui::setMessageHandler([](QWidget*, const QString& t) { qFatal("message %s", qPrintable(t)); });
    ui::TForm1 form;
    form.show();
    for (int s : spins)
        form.SETTEXT(s);
    ui::setMessageHandler({});

    // Spin list: one line per entry.
    const QStringList list = memoLines(form, "Memo1");
    QCOMPARE(list.size(), int(spins.size()));
    for (std::size_t i = 0; i < spins.size(); ++i)
        QCOMPARE(list[int(i)], QString::number(spins[i]));

    // Letter memos: one line per non-zero spin, in the order of the spins.
    const QStringList rn = memoLines(form, "Memo3");
    const QStringList pm = memoLines(form, "Memo4");
    const QStringList oe = memoLines(form, "Memo5");
    Rout rout;
    int line = 0;
    for (int s : spins) {
        if (s == 0)
            continue;
        rout.SETALL(s);
        const int i = rout.GETCN();
        QCOMPARE(rn.value(line), memoLine(rout.GETRNX(i), "N"));
        QCOMPARE(pm.value(line), memoLine(rout.GETPMX(i), "P"));
        QCOMPARE(oe.value(line), memoLine(rout.GETOEX(i), "E"));
        ++line;
    }
    QCOMPARE(rn.size(), line);
    QCOMPARE(pm.size(), line);
    QCOMPARE(oe.size(), line);

    // Notebook: rows 1.. numbered in order, one per entry from the second
    // non-zero one; a zero's row repeats the spin of the row before.
    const int rows = form.run().carnet().YT().GETCN();
    QCOMPARE(rows, int(spins.size()) - 1);
    QCOMPARE(form.run().carnet().lastWrittenRow(), rows);
    int lastNonZero = 0;
    for (int row = 1; row <= rows; ++row) {
        const int s = spins[std::size_t(row)];
        if (s != 0)
            lastNonZero = s;
        QCOMPARE(form.carnetModel().gridText(0, row), QString::number(row));
        QCOMPARE(form.carnetModel().gridText(1, row), QString::number(lastNonZero));
    }

    const QList<QStringList> records = replayRecords(spins);
    QCOMPARE(records.size(), rows + 1);
    QCOMPARE(records.last(), gridRecord(form, rows));
}

// A run whose settings changed as it went: the replay of its journal
// raises the alarms the window raised, at the same entries, the pairs and
// the limits applying from where the journal has them.
void TestReplayWindow::journalReplaysTheWindowsAlarms()
{
    QStringList shown;
    ui::setMessageHandler([&shown](QWidget*, const QString& t) { shown.append(t); });
    ui::TForm1 form;
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> dist(0, 36);
    const auto checkBox = [&form](int p) {
        return form.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(p));
    };
    const auto limit = [&form](int p) {
        return form.findChild<QSpinBox*>(QStringLiteral("SpinEdit%1").arg(p + 1));
    };
    // Limits set, raised, taken off and pairs ticked as the run goes, some
    // between the entries of a batch of clicks, one before the first entry.
    limit(3)->setValue(3);
    std::vector<int> spins;
    for (int step = 0; step < 12; ++step) {
        for (int i = 0; i < 25; ++i) {
            spins.push_back(dist(gen));
            form.SETTEXT(spins.back());
        }
        const int p = 1 + step % 3;
        checkBox(p)->setChecked(step % 2 == 0);
        limit(p)->setValue(step % 4 == 3 ? 0 : 2 + step);
    }
    ui::setMessageHandler({});
    QVERIFY(shown.size() > 10);

    std::istringstream in;
    std::ostringstream out, err;
    const int status = cli::commandLineMain(
        cli::parseCommandLine({"--replay", form.journalPath().toStdString()}), in, out, err);
    QCOMPARE(status, 0);
    QStringList replayed;
    for (const QString& line : QString::fromStdString(err.str()).split(u'\n', Qt::SkipEmptyParts))
        replayed << line.section(QStringLiteral(": "), 1);
    QCOMPARE(replayed, shown);
    // Entry by entry, too: the replay names the entry of each alarm.
    QVERIFY(QString::fromStdString(err.str()).startsWith(QStringLiteral("spin ")));
}

void TestReplayWindow::capacitySaidAlikeForAJournal_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("journal"); // resumed as a journal, else opened as spins

    QTest::newRow("a run that met the capacity stop, resumed") << 9992 << true;
    QTest::newRow("more entries than a run takes, opened") << 10100 << false;
}

// The window says where entries meet the capacity, in entries and notebook
// rows, in the words the replay uses for the same file.
void TestReplayWindow::capacitySaidAlikeForAJournal()
{
    QFETCH(int, count);
    QFETCH(bool, journal);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("sessions"));
    QVERIFY(QDir().mkpath(folder));
    ui::setSessionsFolder(folder);
    const QString file = folder + QStringLiteral("/2026-01-02_03-04-05.txt");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# settings: --follow=nr --stop-loss=nr=0,pm=0,eo=0\n");
        for (int i = 0; i < count; ++i)
            f.write(QByteArray::number(i % 36 + 1) + '\n');
    }
    std::istringstream in;
    std::ostringstream out, err;
    QCOMPARE(
        cli::commandLineMain(cli::parseCommandLine({"--replay", file.toStdString()}), in, out, err),
        0);
    const QString said = QString::fromStdString(err.str()).split(u'\n', Qt::SkipEmptyParts).last();
    QVERIFY2(said.startsWith(QStringLiteral("quendrilo: at entry 9992 of %1, ").arg(count)),
             qPrintable(said));

    QStringList boxes;
    ui::setWarningHandler([&boxes](QWidget*, const QString& t) { boxes.append(t); });
    ui::setQuestionHandler([&boxes](QWidget*, const QString& t) {
        boxes.append(t);
        return false;
    });
    {
        ui::TForm1 form;
        if (journal)
            form.fileCommands().resumeJournal(file);
        else
            form.fileCommands().openSpinFile(file);
    }
    ui::setWarningHandler({});
    ui::setQuestionHandler({});
    ui::setSessionsFolder(ui::test::kTemporarySessions.folder());
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(said.mid(QStringLiteral("quendrilo: ").size())),
             qPrintable(boxes[0] + QStringLiteral("\n") + said));
}

QTEST_MAIN(TestReplayWindow)
#include "tst_replay_window.moc"
