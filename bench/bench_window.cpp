// The window: opening it, against a bare window with a three-tab page
// control; a whole run entered as 100 clicks on "RND" with a batch of 100,
// everything on screen updated and the journal written, with the "Table"
// tab showing, then the "Stats" tab, then the "Chart" tab; undo at 9000
// entries, from the key press to the window painted; opening a 9990-entry
// spin file; and switching to the "Stats" or the "Chart" tab at 9990
// notebook rows, from the switch to the tab painted. Offscreen, no display
// needed. The journals go to a temporary folder on the disk, as a
// player's would.
//
// Opening is what the player sees once per start of the program, so each
// opening is timed in a fresh process (the program runs itself with
// --open bare|form), after the application object exists. The same
// openings repeated inside one process, with every cache warm, are shown
// beside it.
#include "run/run.h"
#include "ui/chart/balancechart.h"
#include "ui/common/messages.h"
#include "ui/files/filecommands.h"
#include "ui/files/journalkeeper.h"
#include "ui/stats/statsview.h"
#include "ui/window/unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Constructs and shows a window, lets it be laid out and painted, and
// returns the seconds that took; the window is destroyed off the clock.
template <typename Make> double timeOpening(Make make)
{
    QElapsedTimer t;
    t.start();
    std::unique_ptr<QWidget> w = make();
    w->show();
    QApplication::processEvents();
    const double s = double(t.nsecsElapsed()) / 1e9;
    w.reset();
    QApplication::processEvents();
    return s;
}

std::unique_ptr<QWidget> bareWindow()
{
    auto w = std::make_unique<QWidget>();
    w->resize(524, 263);
    auto* tabs = new QTabWidget(w.get());
    tabs->setGeometry(0, 0, 524, 263);
    tabs->addTab(new QWidget, QStringLiteral("Table"));
    tabs->addTab(new QWidget, QStringLiteral("Carnet"));
    tabs->addTab(new QWidget, QStringLiteral("options"));
    return w;
}

std::unique_ptr<QWidget> form()
{
    return std::make_unique<quendrilo::ui::TForm1>();
}

// One opening in a fresh process: runs this program with --open KIND.
double coldOpening(const QString& kind)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), kind});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("the opening of %s failed", qPrintable(kind));
    return p.readAllStandardOutput().trimmed().toDouble();
}

std::vector<std::int32_t> randomSpins(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int32_t> wheel(0, 36);
    std::vector<std::int32_t> spins(count);
    for (std::int32_t& n : spins)
        n = wheel(random);
    return spins;
}

void showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::processEvents();
}

// Ctrl+Z as the keyboard gives it to the window, then everything the
// window does before it waits for the next key, its painting included.
double timeUndoKey(QWidget& w)
{
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &w, &press);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                            &release);
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int messages = 0;
    quendrilo::ui::setMessageHandler([&messages](QWidget*, const QString&) { ++messages; });
    QTemporaryDir journals(QDir::tempPath() + QStringLiteral("/quendrilo-bench-XXXXXX"));
    quendrilo::ui::setSessionsFolder(journals.filePath(QStringLiteral("sessions")));

    if (argc == 3 && QByteArray(argv[1]) == "--open") {
        const double s =
            QByteArray(argv[2]) == "form" ? timeOpening(form) : timeOpening(bareWindow);
        std::printf("%.9f\n", s);
        return 0;
    }

    // Opening, each in a fresh process, the two kinds alternately.
    std::vector<double> bare, tform;
    for (int i = 0; i < 21; ++i) {
        bare.push_back(coldOpening(QStringLiteral("bare")));
        tform.push_back(coldOpening(QStringLiteral("form")));
    }
    const double b = median(bare), f = median(tform);
    std::printf("window opening, bare:     %8.2f ms (fresh process, median of 21)\n", b * 1e3);
    std::printf("window opening, TForm1:   %8.2f ms (fresh process, median of 21)\n", f * 1e3);
    std::printf("window opening ratio:     %8.2f   (target < 2)\n", f / b);

    // The same, repeated in this process once everything is warm.
    timeOpening(bareWindow);
    timeOpening(form);
    std::vector<double> warmBare, warmForm;
    for (int i = 0; i < 15; ++i) {
        warmBare.push_back(timeOpening(bareWindow));
        warmForm.push_back(timeOpening(form));
    }
    std::printf("  repeated in one process: bare %.2f ms, TForm1 %.2f ms, ratio %.2f\n",
                median(warmBare) * 1e3, median(warmForm) * 1e3,
                median(warmForm) / median(warmBare));

    // A whole run: 100 clicks on "RND" with a batch of 100, on the "Table"
    // tab, then with the "Stats" tab and with the "Chart" tab showing (their
    // widgets made before the clock starts). The last click meets the
    // capacity stop, which closes the window.
    const char* tabNames[] = {"Table", "Carnet", "options", "Stats", "Chart"};
    for (int tab : {0, 3, 4}) {
        std::vector<double> runs;
        int spins = 0;
        for (int r = 0; r < 5; ++r) {
            quendrilo::ui::TForm1 w;
            w.show();
            w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(tab);
            QApplication::processEvents();
            w.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(100);
            auto* rnd = w.findChild<QAbstractButton*>(QStringLiteral("Button2"));
            QElapsedTimer t;
            t.start();
            for (int click = 0; click < 100; ++click) {
                rnd->click();
                QApplication::processEvents();
            }
            runs.push_back(double(t.nsecsElapsed()) / 1e9);
            spins = w.run().carnet().YT().GETCN();
        }
        const double run = median(runs);
        std::printf("window, 100 x RND 100 (%-6s tab): %8.2f ms for %d rows (median of 5), %.1f us "
                    "per spin (target < 300 ms)\n",
                    tabNames[tab], run * 1e3, spins, run * 1e6 / spins);
    }

    // Undo at 9000 entries: Ctrl+Z, one entry back each time, from 9000
    // down to 8980, on the "Table" tab and on the "Carnet" tab.
    const std::vector<std::int32_t> entries = randomSpins(9000, 2024);
    for (int tab : {0, 1}) {
        quendrilo::ui::TForm1 w;
        showActive(w);
        w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(tab);
        w.enterSpins(entries);
        QApplication::processEvents();
        std::vector<double> undos;
        for (int i = 0; i < 21; ++i)
            undos.push_back(timeUndoKey(w));
        if (w.undoableRun().entries().size() != 9000 - 21)
            qFatal("the undo key did not take entries back");
        std::printf("undo at 9000 entries (%s): %8.2f ms (median of 21, from the key to the "
                    "window painted; target < 30 ms)\n",
                    tab == 0 ? "Table " : "Carnet", median(undos) * 1e3);
    }

    // Opening a 9990-entry spin file into a fresh window, painted.
    const QString file = journals.filePath(QStringLiteral("spins.txt"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file));
        for (std::int32_t n : randomSpins(9990, 77))
            out.write(QByteArray::number(n) + '\n');
    }
    std::vector<double> opens;
    for (int r = 0; r < 7; ++r) {
        quendrilo::ui::TForm1 w;
        showActive(w);
        QElapsedTimer t;
        t.start();
        if (!w.fileCommands().openSpinFile(file))
            qFatal("the spin file was refused");
        QApplication::processEvents();
        opens.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    std::printf("open a 9990-entry file:   %8.2f ms (median of 7, into a fresh window, "
                "painted; target < 300 ms)\n",
                median(opens) * 1e3);

    // Switching to the "Stats" or the "Chart" tab at 9990 notebook rows, the
    // first time (the tab makes its widgets) and again after a batch of
    // entries on another tab, from the switch to the tab painted.
    std::vector<std::int32_t> full = randomSpins(10100, 99);
    full.resize(quendrilo::Run::capacity(full));
    for (int tab : {3, 4}) {
        std::vector<double> first, again;
        int rows = 0;
        for (int r = 0; r < 7; ++r) {
            quendrilo::ui::TForm1 w;
            showActive(w);
            auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
            w.enterSpins(std::span(full).first(full.size() - 100));
            QApplication::processEvents();
            auto timeSwitch = [&] {
                QElapsedTimer t;
                t.start();
                tabs->setCurrentIndex(tab);
                QApplication::processEvents();
                return double(t.nsecsElapsed()) / 1e9;
            };
            first.push_back(timeSwitch());
            tabs->setCurrentIndex(0);
            w.enterSpins(std::span(full).last(100));
            QApplication::processEvents();
            again.push_back(timeSwitch());
            rows = w.run().carnet().lastWrittenRow();
            const bool current = tab == 3 ? w.findChild<quendrilo::ui::StatsView*>()->current()
                                          : w.findChild<quendrilo::ui::BalanceChart*>()->current();
            if (!current)
                qFatal("the %s tab does not show the run", tabNames[tab]);
        }
        std::printf("switch to %s at %d rows: %8.2f ms the first time, %.2f ms again (median of 7, "
                    "from the switch to the tab painted; target < 100 ms)\n",
                    tabNames[tab], rows, median(first) * 1e3, median(again) * 1e3);
    }
    return 0;
}
