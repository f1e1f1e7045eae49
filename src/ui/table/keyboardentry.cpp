/*
 * Turns key presses into wheel numbers for a field and hint label that it does not own. key()
 * takes a digit, Return, Enter, Backspace or Escape; every accepted key goes through setTyped,
 * which keeps typed_, the field's text and the hint in step. refusal() checks each longer text
 * before it is taken, so typed_ is always empty or a number enter_ can receive.
 */
#include "ui/table/keyboardentry.h"

#include "intake/wheel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace quendrilo::ui {

KeyboardEntry::KeyboardEntry(QLineEdit* field, QLabel* hint, std::function<void(int)> enter,
                             std::function<void()> returnPressed)
    : field_(field), hint_(hint), enter_(std::move(enter)), returnPressed_(std::move(returnPressed))
{
    // Starts with an empty field and the hint hidden, the same state a cleared entry returns to.
    setTyped({});
}

bool KeyboardEntry::key(const QKeyEvent& event)
{
    // Digits, Return, Backspace and Escape alone, or digits of the keypad.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    // The keypad flag is masked off so keypad digits count as plain digits; Shift is let through,
    // but Ctrl or Alt with a key returns false so the window's shortcuts still get it.
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;

    const int k = event.key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        const QString longer = typed_ + QChar(u'0' + (k - Qt::Key_0));
        // Example: with "12" typed, a further "5" makes "125", three characters, so the field
        // keeps "12" and only the hint changes.
        if (const QString why = refusal(longer); !why.isEmpty())
            setTyped(typed_, why);
        else
            setTyped(longer);
        return true;
    }
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The hint is cleared before returnPressed_ runs, just as after an entered number.
        if (typed_.isEmpty()) {
            setTyped({});
            returnPressed_();
        } else {
            // The field is cleared before enter_ runs, so the callback already sees an empty
            // entry.
            const int n = typed_.toInt();
            setTyped({});
            enter_(n);
        }
        return true;
    // On an empty field left(-1) returns the whole, still empty, string. Backspace and Escape,
    // like every accepted key, also hide a showing hint.
    case Qt::Key_Backspace: setTyped(typed_.left(typed_.size() - 1)); return true;
    case Qt::Key_Escape: setTyped({}); return true;
    default: return false;
    }
}

QString KeyboardEntry::hint() const
{
    return hint_->text();
}

void KeyboardEntry::setTyped(const QString& typed, const QString& hint)
{
    typed_ = typed;
    field_->setText(typed);
    hint_->setText(hint);
    hint_->setVisible(!hint.isEmpty());
}

QString KeyboardEntry::refusal(const QString& typed)
{
    if (typed.size() > 2)
        return QStringLiteral("Two digits at most");
    // A leading zero passes: "07" reads as 7, so Return enters 7.
    if (typed.toInt() > kHighestNumber)
        return QStringLiteral("No %1 on the wheel").arg(typed);
    return {};
}

} // namespace quendrilo::ui
