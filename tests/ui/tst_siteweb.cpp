// "SiteWeb": the product page opened in the chosen browser, with stand-in
// browser programs that write down how they were started.

#include "formtest.h"

#include "ui/web/siteweb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

using namespace quendrilo::ui;
using namespace quendrilo::ui::test;

namespace {

// Writes a shell script that appends a "start" line, then one line per
// argument, to `log`.
QString standInBrowser(const QTemporaryDir& dir, const QString& name, const QString& log)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // On failure the path is empty, and that empty string is what the caller then passes to
    // setBrowserProgram.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // The script appends with >>, so a second start adds a second block of lines. The tests detect
    // that by counting lines. Single quotes keep a log path with blanks as one word.
    f.write("#!/bin/sh\n{ echo start; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '");
    f.write(QFile::encodeName(log));
    f.write("'\n");
    f.close();
    // Without the owner's execute bit the script could not be started as a program. The shebang
    // line picks /bin/sh.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList logLines(const QString& log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the last newline. A log not yet written gives an
    // empty list, which the QTRY macros keep polling on.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void openOptions(TForm1& form)
{
    // processEvents lets the tab switch finish before the radio buttons and Button4 on that page
    // are clicked.
    control<QTabWidget>(form, QStringLiteral("PageControl1"))->setCurrentIndex(2);
    QCoreApplication::processEvents();
}

} // namespace

class TstSiteWeb : public QObject {
    Q_OBJECT

private slots:
    void pageIsInstalledBesideTheProgram();
    void startsTheChosenBrowserOnceWithTheAddress();
    void radioChangeActsOnTheNextClick();
    void missingBrowserIsReportedAndSpinsGoOn();
    void browserPrograms();
};

void TstSiteWeb::pageIsInstalledBesideTheProgram()
{
    TForm1 form;
    const QUrl address(form.siteWeb().WEBSIT());
    QVERIFY(address.isLocalFile());
    const QFileInfo page(address.toLocalFile());
    QVERIFY2(page.exists(), qPrintable(page.filePath()));
    QCOMPARE(page.fileName(), QStringLiteral("quendrilo.html"));
    QFile f(page.filePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("<title>Quendrilo</title>"));
}

void TstSiteWeb::startsTheChosenBrowserOnceWithTheAddress()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("chrome.log"));
    const QString otherLog = dir.filePath(QStringLiteral("other.log"));

    TForm1 form;
    // Slots 1 and 3 share otherLog, so starting either wrong program would create that file. The
    // test checks that it never exists.
    form.siteWeb().setBrowserProgram(1, standInBrowser(dir, QStringLiteral("ie"), otherLog));
    form.siteWeb().setBrowserProgram(2, standInBrowser(dir, QStringLiteral("chrome"), log));
    form.siteWeb().setBrowserProgram(3, standInBrowser(dir, QStringLiteral("firefox"), otherLog));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    openOptions(form);
    click(control<QRadioButton>(form, QStringLiteral("RadioButton2")));
    QVERIFY(control<QRadioButton>(form, QStringLiteral("RadioButton2"))->isChecked());
    QVERIFY(!control<QRadioButton>(form, QStringLiteral("RadioButton1"))->isChecked());

    // The recorder is created just before the click, so only messages from starting the browser
    // are counted.
    MessageRecorder messages;
    click(control<QPushButton>(form, QStringLiteral("Button4")));
    // The process starts asynchronously, so the log is polled. Its lines must be "start" followed
    // by the address as the only argument.
    QTRY_COMPARE(logLines(log), (QStringList{QStringLiteral("start"), form.siteWeb().WEBSIT()}));
    // After a further 200 ms the log must still hold 2 lines, so the program was started once.
    QTest::qWait(200);
    QCOMPARE(logLines(log).size(), 2);
    QVERIFY(!QFileInfo::exists(otherLog));
    QVERIFY(messages.texts.isEmpty());
}

void TstSiteWeb::radioChangeActsOnTheNextClick()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chromeLog = dir.filePath(QStringLiteral("chrome.log"));
    const QString firefoxLog = dir.filePath(QStringLiteral("firefox.log"));

    TForm1 form;
    form.siteWeb().setBrowserProgram(2, standInBrowser(dir, QStringLiteral("chrome"), chromeLog));
    form.siteWeb().setBrowserProgram(3, standInBrowser(dir, QStringLiteral("firefox"), firefoxLog));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    openOptions(form);
    auto* siteWeb = control<QPushButton>(form, QStringLiteral("Button4"));

    click(control<QRadioButton>(form, QStringLiteral("RadioButton2")));
    click(siteWeb);
    QTRY_COMPARE(logLines(chromeLog).size(), 2);
    // The radio is changed between clicks, so the second click must start slot 3 and leave slot
    // 2's log at its 2 lines.
    click(control<QRadioButton>(form, QStringLiteral("RadioButton3")));
    click(siteWeb);
    QTRY_COMPARE(logLines(firefoxLog),
                 (QStringList{QStringLiteral("start"), form.siteWeb().WEBSIT()}));
    QTest::qWait(200);
    QCOMPARE(logLines(chromeLog).size(), 2);
}

void TstSiteWeb::missingBrowserIsReportedAndSpinsGoOn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TForm1 form;
    // The path lies inside the temporary directory, but no file is ever created there.
    form.siteWeb().setBrowserProgram(2, dir.filePath(QStringLiteral("no-such-browser")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    openOptions(form);
    click(control<QRadioButton>(form, QStringLiteral("RadioButton2")));

    MessageRecorder messages;
    click(control<QPushButton>(form, QStringLiteral("Button4")));
    // A plain QCOMPARE is used, not QTRY, so exactly one message must already exist when the click
    // returns. It names the browser and the missing path.
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts[0].contains(QStringLiteral("Chrome")), qPrintable(messages.texts[0]));
    QVERIFY2(messages.texts[0].contains(QStringLiteral("no-such-browser")),
             qPrintable(messages.texts[0]));

    // Going back to tab 0 and clicking SpeedButton14 must enter 14, showing the window still takes
    // spins after the failed start.
    control<QTabWidget>(form, QStringLiteral("PageControl1"))->setCurrentIndex(0);
    QCoreApplication::processEvents();
    click(control<QToolButton>(form, QStringLiteral("SpeedButton14")));
    QCOMPARE(lines(memo(form, 1)), QStringList{QStringLiteral("14")});
    QVERIFY(form.isVisible());
}

void TstSiteWeb::browserPrograms()
{
    TForm1 form;
    // browserName is static and needs no window. The program paths, though, come from the form's
    // siteWeb.
    QCOMPARE(SiteWeb::browserName(1), QStringLiteral("IExplorer"));
    QCOMPARE(SiteWeb::browserName(2), QStringLiteral("Chrome"));
    QCOMPARE(SiteWeb::browserName(3), QStringLiteral("Firefox"));
    for (int radio = 1; radio <= 3; ++radio)
        QVERIFY(!form.siteWeb().browserProgram(radio).isEmpty());
    // A path with blanks is stored and returned exactly as given.
    form.siteWeb().setBrowserProgram(3, QStringLiteral("/opt/browser with blanks/firefox"));
    QCOMPARE(form.siteWeb().browserProgram(3), QStringLiteral("/opt/browser with blanks/firefox"));
    // Setting an empty string does not keep the previous path.
    form.siteWeb().setBrowserProgram(3, QString());
    QVERIFY(form.siteWeb().browserProgram(3) != QStringLiteral("/opt/browser with blanks/firefox"));
}

QTEST_MAIN(TstSiteWeb)
#include "tst_siteweb.moc"
