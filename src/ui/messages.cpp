#include "ui/messages.h"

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

MessageHandler& handler()
{
    static MessageHandler h = modalBox;
    return h;
}

} // namespace

MessageHandler setMessageHandler(MessageHandler h)
{
    if (!h)
        h = modalBox;
    return std::exchange(handler(), std::move(h));
}

void showMessage(QWidget* parent, const QString& text)
{
    // A copy, so that a handler may replace itself while it runs.
    const MessageHandler h = handler();
    h(parent, text);
}

} // namespace quendrilo::ui
