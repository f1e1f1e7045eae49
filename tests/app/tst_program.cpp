// The executable itself: the replay needs no display, reads standard
// input, and answers with the documented exit statuses.
#include <QProcess>
#include <QtTest>

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
};

namespace {

struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Result run(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    // No display of any kind: the replay must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUENDRILO_PROGRAM), args);
    if (!p.waitForStarted())
        qFatal("cannot start the program");
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        qFatal("the program did not end normally");
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

void TestProgram::replay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray header = ",perm,cn,S-NR,T,S,cn,A-NR,T,S,cn,S-PM,T,S,cn,A-PM,T,S,cn,S-EO,T,S,"
                              "cn,A-EO,T,S,nrP,nrT,nrS,pmP,pmT,pmS,eoP,eoT,eoS\r\n";
    QTest::newRow("standard input") << QStringList{"--replay", "-"} << QByteArray("7 22\n") << 0
                                    << header + "1,22,1,N,1,0,1,R,1,0,1,P,1,0,1,M,1,0,1,E,1,0,1,"
                                                "O,1,0,,0,0,,0,0,,0,0\r\n"
                                    << QByteArray();
    QTest::newRow("empty input") << QStringList{"--replay=-"} << QByteArray() << 0 << header
                                 << QByteArray();
    QTest::newRow("refused input")
        << QStringList{"--replay", "-"} << QByteArray("1 2\n3 x9\n") << 2 << QByteArray()
        << QByteArray("<stdin>:2:3: 'x9' is not a roulette number "
                      "(0 to 36)\n");
    QTest::newRow("usage error") << QStringList{"--replay", "-", "--follow", "rb"} << QByteArray()
                                 << 2 << QByteArray()
                                 << QByteArray("quendrilo: --follow: 'rb' is not one of nr, pm, "
                                               "eo (see --help)\n");
    QTest::newRow("version") << QStringList{"--version"} << QByteArray() << 0
                             << QByteArray("quendrilo 1.0.0\n") << QByteArray();
}

void TestProgram::replay()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Result r = run(args, input);
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, out);
    QCOMPARE(r.status, status);
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
