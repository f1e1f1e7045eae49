// A window driven through its controls, for the journal tests: it reads one
// command a line from standard input and, once the command's click is
// complete, prints "done", the run's entries, then "journal" and its
// journal's path; before them, "warning" and the text of each warning box
// the command raised, on one line. Every question is answered yes. At its
// start, as the program does, it says whether the last run met the
// capacity stop: "told" and the text of that message, on one line, when it
// did. It ends only when killed, or at the end of its input.
//
//   17            clicks the pad's 17
//   rnd           presses Ctrl+R ("RND", a batch of 25 unless set)
//   undo, redo    presses Ctrl+Z, Ctrl+Y
//   batch N       sets the batch of "RND" to N
//   limit P N     follows pair P (1 to 3) with a stop-loss limit of N
//   open FILE     opens FILE as a new run
//   resume        clicks "Resume last session"
//   block         from now on a message box does not return: the child
//                 prints "box" and its text, "shown" and the spins the
//                 spin list shows, and "journal" and its path, then waits
//                 in the box until it is killed
#include "ui/common/messages.h"
#include "ui/files/filecommands.h"
#include "ui/window/unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

std::string journalLine(const quendrilo::ui::TForm1& form)
{
    return "journal " + form.journalPath().toStdString() + '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace quendrilo;
    QApplication app(argc, argv);
    // Named as the program names itself: the journal goes where its goes.
    QApplication::setApplicationName(QStringLiteral("quendrilo"));
    ui::setMessageHandler([](QWidget*, const QString&) {});
    ui::setWarningHandler([](QWidget*, const QString& text) {
        print("warning " +
              QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString() + '\n');
    });

    ui::setQuestionHandler([](QWidget*, const QString&) { return true; });

    ui::TForm1 form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    ui::setMessageHandler([](QWidget*, const QString& text) {
        print("told " + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString() +
              '\n');
    });
    form.tellOfTheLastRun();
    ui::setMessageHandler([](QWidget*, const QString&) {});
    auto* batch = form.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"));
    batch->setValue(25);

    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "rnd") {
            QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
        } else if (command == "undo") {
            QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        } else if (command == "redo") {
            QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
        } else if (command.starts_with("batch ")) {
            batch->setValue(std::stoi(command.substr(6)));
        } else if (command.starts_with("limit ")) {
            const int p = std::stoi(command.substr(6));
            form.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(p))->setChecked(true);
            form.findChild<QSpinBox*>(QStringLiteral("SpinEdit%1").arg(p + 1))
                ->setValue(std::stoi(command.substr(8)));
        } else if (command.starts_with("open ")) {
            form.fileCommands().openSpinFile(QString::fromStdString(command.substr(5)));
        } else if (command == "resume") {
            form.findChild<QPushButton*>(QStringLiteral("ResumeButton"))->click();
        } else if (command == "block") {
            ui::setMessageHandler([&form](QWidget*, const QString& text) {
                std::string shown = "shown";
                const QString list =
                    form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
                for (const QString& n : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    shown += ' ' + n.toStdString();
                print("box " + text.toStdString() + '\n' + shown + '\n' + journalLine(form));
                QEventLoop().exec();
            });
        } else {
            const int n = std::stoi(command);
            auto* pad =
                form.findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(n == 0 ? 37 : n));
            QTest::mouseClick(pad, Qt::LeftButton);
        }
        std::string line = "done";
        for (std::int32_t n : form.undoableRun().entries())
            line += ' ' + std::to_string(n);
        print(line + '\n' + journalLine(form));
    }
    return 0;
}
