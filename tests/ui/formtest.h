#pragma once

// Helpers shared by the window's tests: controls by name, memo lines, and a
// stand-in for the message boxes.

#include "ui/messages.h"
#include "ui/unit1.h"

#include <QAbstractButton>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <utility>

namespace quendrilo::ui::test {

// Takes the place of the modal boxes while it lives and keeps their texts.
// `onMessage` runs inside the box's place, while the pipeline waits.
class MessageRecorder {
public:
    MessageRecorder()
        : previous_(setMessageHandler([this](QWidget*, const QString& text) {
              texts.append(text);
              if (onMessage)
                  onMessage(text);
          }))
    {
    }
    ~MessageRecorder() { setMessageHandler(std::move(previous_)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QStringList texts;
    std::function<void(const QString&)> onMessage;

private:
    MessageHandler previous_;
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

// The balance of pair p recorded at the engine's current spin.
inline int recordedBalance(const TForm1& form, int p)
{
    const Engine& e = form.run().engine();
    return e.recordedBalance(p);
}

} // namespace quendrilo::ui::test
