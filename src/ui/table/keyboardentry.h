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
// takes the last digit back and Escape clears the field. What is not a
// number of the wheel (37 and above, or a third digit) is shown with a
// hint beside the field, and Return enters nothing until it is mended.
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
    void setTyped(const QString& typed);

    QLineEdit* field_;
    QLabel* hint_;
    std::function<void(int)> enter_;
    std::function<void()> returnPressed_;
    QString typed_;
};

} // namespace quendrilo::ui
