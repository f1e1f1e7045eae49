/*
 * Routes the program's modal messages, warnings and yes/no questions through three replaceable
 * handlers, each held in a function-local static that starts as a Qt message box. The set
 * functions swap in a new handler and hand back the old one. The show and ask functions copy the
 * current handler before calling it.
 */
#include "ui/common/messages.h"

#include <QMessageBox>

#include <utility>

namespace quendrilo::ui {

namespace {

void modalBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quendrilo"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void warningBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quendrilo"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

bool questionBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quendrilo"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default button, so pressing Enter alone declines.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

MessageHandler& messageHandler()
{
    // Initialised on the first call, so the default handler exists before any caller reaches it.
    static MessageHandler h = modalBox;
    return h;
}

MessageHandler& warningHandler()
{
    static MessageHandler h = warningBox;
    return h;
}

QuestionHandler& questionHandler()
{
    static QuestionHandler h = questionBox;
    return h;
}

} // namespace

MessageHandler setMessageHandler(MessageHandler h)
{
    // Calling an empty std::function throws, so an empty handler is replaced by the default box.
    if (!h)
        h = modalBox;
    return std::exchange(messageHandler(), std::move(h));
}

void showMessage(QWidget* parent, const QString& text)
{
    // A copy, so that a handler may replace itself while it runs.
    const MessageHandler h = messageHandler();
    h(parent, text);
}

MessageHandler setWarningHandler(MessageHandler h)
{
    if (!h)
        h = warningBox;
    return std::exchange(warningHandler(), std::move(h));
}

void showWarning(QWidget* parent, const QString& text)
{
    const MessageHandler h = warningHandler();
    h(parent, text);
}

QuestionHandler setQuestionHandler(QuestionHandler h)
{
    if (!h)
        h = questionBox;
    return std::exchange(questionHandler(), std::move(h));
}

bool askQuestion(QWidget* parent, const QString& text)
{
    const QuestionHandler h = questionHandler();
    return h(parent, text);
}

} // namespace quendrilo::ui
