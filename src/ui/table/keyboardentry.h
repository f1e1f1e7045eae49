#pragma once

#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace quendrilo::ui {

// A number typed on the keyboard: digits of the main row or of the keypad
// show in a small field, Return (or Enter) enters the number, Backspace
// takes the last digit back and Escape clears the field. A digit that
// would make no number of the wheel (37 and above, or a third digit) is
// refused: the field keeps what it held, always a number Return can enter,
// and a hint beside it says why until the next key.
class KeyboardEntry {
public:
    // `enter` takes a number, 0 to 36. Return with no number typed calls
    // `returnPressed` instead (the window enters the pad button that has
    // the keyboard, if any).
    KeyboardEntry(QLineEdit* field, QLabel* hint, std::function<void(int)> enter,
                  std::function<void()> returnPressed);

    // Acts on a key; false if the key is not one it takes.
    bool key(const QKeyEvent& event);

    QString typed() const { return typed_; }
    QString hint() const;

private:
    // `hint` says why a digit was refused; empty for none.
    void setTyped(const QString& typed, const QString& hint = {});
    // Why `typed` is no number of the wheel; empty if it is one.
    static QString refusal(const QString& typed);

    QLineEdit* field_;
    QLabel* hint_;
    std::function<void(int)> enter_;
    std::function<void()> returnPressed_;
    QString typed_;
};

} // namespace quendrilo::ui
