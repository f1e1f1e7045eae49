// A real program killed with SIGKILL loses nothing of a completed click:
// a window in a child process takes clicks, random batches and undos; after
// each one, and after the kill, its journal holds exactly its entries.
#include "files/spinreader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstJournalKill : public QObject {
    Q_OBJECT

private slots:
    void killedWindowLosesNoCompletedClick();
};

namespace {

QList<int> journalEntries(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {-1};
    const QByteArray text = f.readAll();
    const quendrilo::files::SpinList list =
        quendrilo::files::readSpins(std::string_view(text.constData(), std::size_t(text.size())));
    if (list.error)
        return {-2};
    return QList<int>(list.spins.begin(), list.spins.end());
}

QList<int> numbers(const QByteArray& line)
{
    QList<int> out;
    for (const QByteArray& n : line.split(' '))
        if (!n.isEmpty())
            out << n.toInt();
    return out;
}

// The next line the child writes; empty if it ends first.
QByteArray nextLine(QProcess& child)
{
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(30000))
            return {};
    }
    return child.readLine().trimmed();
}

} // namespace

void TstJournalKill::killedWindowLosesNoCompletedClick()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(QUENDRILO_JOURNAL_CHILD), {});
    QVERIFY(child.waitForStarted());

    const QString folder = home.filePath(QStringLiteral("quendrilo/sessions"));
    QString journal;
    QList<int> entries;
    const char* commands[] = {"17", "0", "22", "rnd", "undo", "undo", "redo", "5", "rnd", "36"};
    for (const char* command : commands) {
        child.write(QByteArray(command) + '\n');
        const QByteArray done = nextLine(child);
        QVERIFY2(done.startsWith("done"), command);
        entries = numbers(done.mid(4));
        const QByteArray where = nextLine(child);
        QVERIFY(where.startsWith("journal "));
        journal = QString::fromUtf8(where.mid(8));
        QCOMPARE(QFileInfo(journal).absolutePath(), QDir(folder).absolutePath());
        // The click is complete: the journal holds it.
        QCOMPARE(journalEntries(journal), entries);
    }
    QCOMPARE(entries.size(), 3 + 25 - 1 + 1 + 25 + 1);

    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(journal).fileName()});
    QCOMPARE(journalEntries(journal), entries);
}

QTEST_GUILESS_MAIN(TstJournalKill)
#include "tst_journalkill.moc"
