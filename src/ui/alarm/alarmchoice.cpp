/*
 * Builds the alarm-mode row on a tab: a caption centred on the row's height, and a combo box that
 * fills the rest of the row. The box lists the modes in enum order, so its index is the mode. It
 * starts on the saved mode and saves each later choice.
 */
#include "ui/alarm/alarmchoice.h"

#include <QComboBox>
#include <QLabel>

namespace quendrilo::ui {

QComboBox* makeAlarmChoice(QWidget* tab, const QRect& room)
{
    auto* caption = new QLabel(QStringLiteral("Stop-loss alarm:"), tab);
    caption->setObjectName(QStringLiteral("AlarmLabel"));
    caption->adjustSize();
    // The caption is centred vertically: a 24-pixel row and a 16-pixel caption put it 4 pixels
    // below the row's top.
    caption->move(room.left(), room.top() + (room.height() - caption->height()) / 2);

    auto* choice = new QComboBox(tab);
    choice->setObjectName(QStringLiteral("AlarmChoice"));
    for (int i = 0; i < kAlarmModes; ++i)
        choice->addItem(alarmModeText(AlarmMode(i)));
    choice->setToolTip(QStringLiteral("How the stop-loss alarms are raised: the design's box at "
                                      "every entry while a pair is at its limit (a batch goes "
                                      "on), one box when a pair reaches it (a batch stops "
                                      "there), or a red banner on the table and no box"));
    choice->setCursor(Qt::PointingHandCursor);
    choice->setFocusPolicy(Qt::StrongFocus);
    // This is set before the connect below, so the starting choice is not written back to the
    // preferences.
    choice->setCurrentIndex(int(savedAlarmMode()));
    const int left = caption->geometry().right() + 5;
    // right() + 1 is the room's exclusive right edge, so the box ends flush with the room.
    choice->setGeometry(left, room.top(), room.right() + 1 - left, room.height());
    // The longest mode in a face that lets it show whole.
    QFont face = choice->font();
    // Shrinks the face one pixel at a time, down to 9. pixelSize() is -1 for a font sized in
    // points, and in that case the loop does not run.
    while (choice->sizeHint().width() > choice->width() && face.pixelSize() > 9) {
        face.setPixelSize(face.pixelSize() - 1);
        choice->setFont(face);
    }
    QObject::connect(choice, &QComboBox::currentIndexChanged, choice,
                     [](int index) { saveAlarmMode(AlarmMode(index)); });
    return choice;
}

} // namespace quendrilo::ui
