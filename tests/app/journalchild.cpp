// A window driven through its controls, for the journal test: it reads one
// command a line from standard input ("17" clicks the pad's 17, "rnd"
// presses Ctrl+R with a batch of 25, "undo" Ctrl+Z, "redo" Ctrl+Y), and
// once the command's click is complete prints "done", the run's entries and
// its journal. It ends only when killed, or at the end of its input.
#include "ui/common/messages.h"
#include "ui/window/unit1.h"

#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    using namespace quendrilo;
    QApplication app(argc, argv);
    // Named as the program names itself: the journal goes where its goes.
    QApplication::setApplicationName(QStringLiteral("quendrilo"));
    ui::setMessageHandler([](QWidget*, const QString&) {});

    ui::TForm1 form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    form.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(25);

    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "rnd") {
            QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
        } else if (command == "undo") {
            QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        } else if (command == "redo") {
            QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
        } else {
            const int n = std::stoi(command);
            auto* pad =
                form.findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(n == 0 ? 37 : n));
            QTest::mouseClick(pad, Qt::LeftButton);
        }
        std::string line = "done";
        for (std::int32_t n : form.session().entries())
            line += ' ' + std::to_string(n);
        line += "\njournal " + form.journalPath().toStdString() + '\n';
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    return 0;
}
