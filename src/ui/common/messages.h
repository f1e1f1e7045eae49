#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quendrilo::ui {

// Every modal message of the program goes through here, so that a test can
// answer it. By default each is a modal box with one OK button; a test
// puts its own handler in place.
using MessageHandler = std::function<void(QWidget* parent, const QString& text)>;

// The messages of the run: the stop-loss alarms and the capacity message,
// and a browser that would not start. Installs `h` (an empty handler
// restores the modal box) and returns the handler that was in place.
MessageHandler setMessageHandler(MessageHandler h);

// Shows `text` through the current handler; returns once it is dismissed.
void showMessage(QWidget* parent, const QString& text);

// The warnings about files: a spin file refused or unreadable, a file that
// could not be written, a journal that cannot be kept. A box with a warning
// sign by default.
MessageHandler setWarningHandler(MessageHandler h);
void showWarning(QWidget* parent, const QString& text);

// The questions asked before a run is replaced or a file deleted: true for
// yes. A box with a question mark, Yes and No buttons, No the default, by
// default.
using QuestionHandler = std::function<bool(QWidget* parent, const QString& text)>;
QuestionHandler setQuestionHandler(QuestionHandler h);
bool askQuestion(QWidget* parent, const QString& text);

} // namespace quendrilo::ui
