#pragma once

// Helpers shared by the window's tests: controls by name, memo lines, and a
// stand-in for the message boxes.

#include "ui/common/filedialogs.h"
#include "ui/common/messages.h"
#include "ui/files/filecommands.h"
#include "ui/notebook/carnetmodel.h"
#include "ui/temporarysessions.h"
#include "ui/temporarysettings.h"
#include "ui/window/unit1.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <utility>

namespace quendrilo::ui::test {

// Takes the place of the modal boxes while it lives and keeps their texts.
// `onMessage` runs inside the box's place, while the pipeline waits. The
// questions asked meanwhile are kept too, and answered with `answer`.
class MessageRecorder {
public:
    MessageRecorder()
        : previous_(setMessageHandler([this](QWidget*, const QString& text) {
              texts.append(text);
              if (onMessage)
                  onMessage(text);
          })),
          previousQuestion_(setQuestionHandler([this](QWidget*, const QString& text) {
              questions.append(text);
              return answer;
          }))
    {
    }
    ~MessageRecorder()
    {
        setQuestionHandler(std::move(previousQuestion_));
        setMessageHandler(std::move(previous_));
    }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QStringList texts;
    std::function<void(const QString&)> onMessage;
    QStringList questions;
    bool answer = true;

private:
    MessageHandler previous_;
    QuestionHandler previousQuestion_;
};

// Takes the place of the warning boxes while it lives and keeps their texts.
class WarningRecorder {
public:
    WarningRecorder()
        : previous_(
              setWarningHandler([this](QWidget*, const QString& text) { texts.append(text); }))
    {
    }
    ~WarningRecorder() { setWarningHandler(std::move(previous_)); }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    QStringList texts;

private:
    MessageHandler previous_;
};

// Answers the file dialogs with `answer` while it lives, and keeps which
// dialogs were asked for and the path each started with.
class FileChooser {
public:
    explicit FileChooser(QString answer)
        : answer_(std::move(answer)),
          previous_(setFileDialogHandler([this](QWidget*, FileChoice c, const QString& start) {
              asked.append(c);
              suggested.append(start);
              return answer_;
          }))
    {
    }
    ~FileChooser() { setFileDialogHandler(std::move(previous_)); }
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    QList<FileChoice> asked;
    QStringList suggested;

private:
    QString answer_;
    FileDialogHandler previous_;
};

template <typename T> T* control(const QWidget& form, const QString& name)
{
    T* w = form.findChild<T*>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

inline QLineEdit* edit(const QWidget& form, int n)
{
    return control<QLineEdit>(form, QStringLiteral("Edit%1").arg(n));
}

inline QPlainTextEdit* memo(const QWidget& form, int n)
{
    return control<QPlainTextEdit>(form, QStringLiteral("Memo%1").arg(n));
}

inline QStringList lines(const QPlainTextEdit* m)
{
    const QString text = m->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

inline QColor fieldColour(const QLineEdit* e)
{
    return e->palette().color(QPalette::Base);
}

inline const QColor kFieldGreen(0, 128, 0);
inline const QColor kFieldYellow(255, 255, 0);

inline bool idle(const QLineEdit* e)
{
    return e->text() == QLatin1String("0") && fieldColour(e) == kFieldGreen;
}

inline void click(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

// Shows the window and waits until it has the keyboard.
inline void showActive(TForm1& form)
{
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// Every pair followed, with these stop-loss limits.
inline void followAll(TForm1& form, std::array<int, 3> limits)
{
    for (int p = 1; p <= 3; ++p) {
        control<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(p))->setChecked(true);
        control<QSpinBox>(form, QStringLiteral("SpinEdit%1").arg(p + 1))
            ->setValue(limits[std::size_t(p - 1)]);
    }
}

inline void enter(TForm1& form, std::initializer_list<int> spins)
{
    for (int n : spins)
        form.SETTEXT(n);
}

inline void enter(TForm1& form, const QList<int>& spins)
{
    for (int n : spins)
        form.SETTEXT(n);
}

inline QList<int> entriesOf(const TForm1& form)
{
    const auto e = form.undoableRun().entries();
    return QList<int>(e.begin(), e.end());
}

// The banner of the alarms and the balances in the tab bar's corner, as a
// window shows them (the banner on the "Table" tab, whichever tab shows).
inline QString glance(const TForm1& form)
{
    const auto* banner = control<QLabel>(form, QStringLiteral("AlarmBanner"));
    return control<QLabel>(form, QStringLiteral("CornerBalances"))->text() +
           QStringLiteral(" | banner ") +
           (banner->isHidden() ? QStringLiteral("hidden") : banner->text());
}

// What two windows show of their runs, compared: the spin list, the letter
// memos, the twelve fields (text and colour), the banner and the corner's
// balances, and every cell of the notebook as its model serves it, up to
// the longer of the two notebooks. The first difference, or an empty
// string.
inline QString firstDifference(const TForm1& a, const TForm1& b)
{
    if (glance(a) != glance(b))
        return QStringLiteral("'%1' against '%2'").arg(glance(a), glance(b));
    for (int m : {1, 3, 4, 5}) {
        if (memo(a, m)->toPlainText() != memo(b, m)->toPlainText())
            return QStringLiteral("Memo%1: %2 lines against %3")
                .arg(m)
                .arg(lines(memo(a, m)).size())
                .arg(lines(memo(b, m)).size());
    }
    for (int n = 1; n <= 12; ++n) {
        if (edit(a, n)->text() != edit(b, n)->text() ||
            fieldColour(edit(a, n)) != fieldColour(edit(b, n)))
            return QStringLiteral("Edit%1: '%2' %3 against '%4' %5")
                .arg(n)
                .arg(edit(a, n)->text(), fieldColour(edit(a, n)).name(), edit(b, n)->text(),
                     fieldColour(edit(b, n)).name());
    }
    const int rows = std::max(a.carnetModel().carnet().lastWrittenRow(),
                              b.carnetModel().carnet().lastWrittenRow());
    for (int row = 0; row <= rows + 1; ++row) {
        for (int col = 0; col < 55; ++col) {
            if (a.carnetModel().gridText(col, row) != b.carnetModel().gridText(col, row))
                return QStringLiteral("notebook cell %1, %2: '%3' against '%4'")
                    .arg(col)
                    .arg(row)
                    .arg(a.carnetModel().gridText(col, row), b.carnetModel().gridText(col, row));
        }
    }
    return {};
}

// `count` spins drawn from 0 to 36 by a generator seeded with `seed`.
inline QList<int> randomSpins(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wheel(0, 36);
    QList<int> spins;
    for (int i = 0; i < count; ++i)
        spins << wheel(random);
    return spins;
}

// The balance of pair p recorded at the engine's current spin.
inline int recordedBalance(const TForm1& form, int p)
{
    const Engine& e = form.run().engine();
    return e.recordedBalance(p);
}

} // namespace quendrilo::ui::test
