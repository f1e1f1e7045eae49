#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quendrilo::ui {

// Every modal message of the program goes through here: the stop-loss
// alarms, the capacity message and a browser that would not start. By
// default it is a modal box with one OK button; a test or the headless
// replay puts its own handler in place.
using MessageHandler = std::function<void(QWidget* parent, const QString& text)>;

// Installs `h` (an empty handler restores the modal box) and returns the
// handler that was in place.
MessageHandler setMessageHandler(MessageHandler h);

// Shows `text` through the current handler; returns once it is dismissed.
void showMessage(QWidget* parent, const QString& text);

} // namespace quendrilo::ui
