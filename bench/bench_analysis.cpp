// The "Analysis" tab: a simulation of 10,000 sessions of 1,000 entries
// from the tab, from "Run" to every result drawn, against
// `quendrilo simulate` with the same settings run in the same process
// (target: within 1.3 times); a click on a pad button of the "Table" tab
// while a run goes on, from the click to the window painted (target:
// under 50 ms); and Cancel, from the click to the run's threads stopped
// (target: under 100 ms). Offscreen, no display needed; the settings go
// to a temporary folder.
#include "cli/commandline.h"
#include "input/inputreader.h"
#include "ui/analysis/analysisform.h"
#include "ui/analysis/analysisview.h"
#include "ui/common/messages.h"
#include "ui/window/unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace quendrilo;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Lets the event loop run for `ms` milliseconds, waiting for events as the
// window's own loop does (a loop that polls would take a core from the run).
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits, in the event loop, until the tab's run has ended and shows its end.
void waitForTheEnd(ui::AnalysisView& view)
{
    if (!view.running())
        return;
    QEventLoop loop;
    QObject::connect(&view, &ui::AnalysisView::runEnded, &loop, &QEventLoop::quit);
    loop.exec();
}

void simulation(ui::AnalysisForm& f, int sessions, int entries)
{
    f.mode()->setCurrentIndex(0);
    f.sessions()->setValue(sessions);
    f.entries()->setValue(entries);
    f.seed()->setText(QStringLiteral("42"));
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir settings;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    ui::setMessageHandler([](QWidget*, const QString&) {});
    ui::setWarningHandler([](QWidget*, const QString& text) {
        std::fprintf(stderr, "warning: %s\n", qPrintable(text));
    });

    ui::TForm1 form;
    form.show();
    QApplication::processEvents();
    ui::AnalysisView& view = form.analysis();

    // The command line, the same settings, in this process.
    std::vector<double> cli, tab;
    const std::vector<std::string> args{"simulate", "--sessions", "10000", "--spins",
                                        "1000",     "--seed",     "42"};
    for (int i = 0; i < 3; ++i) {
        std::istringstream in;
        std::ostringstream out, err;
        QElapsedTimer t;
        t.start();
        cli::commandLineMain(cli::parseCommandLine(args), files::streamReader(in), out, err);
        cli.push_back(seconds(t));

        simulation(view.form(), 10000, 1000);
        t.start();
        view.run();
        waitForTheEnd(view);
        QApplication::processEvents();
        tab.push_back(seconds(t));
    }
    const double c = median(cli), a = median(tab);
    std::printf("analysis, 10000 x 1000 from the tab: %8.1f ms, quendrilo simulate %8.1f ms, "
                "ratio %.2f (target < 1.3; median of 3, results drawn)\n",
                a * 1e3, c * 1e3, a / c);

    // Clicks on the "Table" tab while a long run goes on.
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(0);
    QApplication::processEvents();
    simulation(view.form(), 2'000'000'000, 1000);
    view.run();
    spin(300);
    std::vector<double> clicks;
    auto* pad = form.findChild<QToolButton*>(QStringLiteral("SpeedButton7"));
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer t;
        t.start();
        pad->click();
        QApplication::processEvents();
        form.repaint();
        clicks.push_back(seconds(t));
        spin(40);
    }
    const double worst = *std::max_element(clicks.begin(), clicks.end());
    std::printf("pad click during a run:   %8.2f ms median, %.2f ms worst of 40 (target < 50, "
                "to the window painted)\n",
                median(clicks) * 1e3, worst * 1e3);

    // Cancel, from the click to the threads stopped.
    std::vector<double> cancels;
    for (int i = 0; i < 7; ++i) {
        if (!view.running()) {
            view.run();
            spin(300);
        }
        QElapsedTimer t;
        t.start();
        view.cancel();
        waitForTheEnd(view);
        cancels.push_back(seconds(t));
    }
    std::printf("cancel a run:             %8.2f ms median, %.2f ms worst of 7 (target < 100, "
                "to its threads joined)\n",
                median(cancels) * 1e3, *std::max_element(cancels.begin(), cancels.end()) * 1e3);
    return 0;
}
