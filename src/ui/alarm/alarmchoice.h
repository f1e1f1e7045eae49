#pragma once

#include "ui/alarm/alarmmode.h"

#include <QRect>

class QComboBox;
class QWidget;

namespace quendrilo::ui {

// The choice of the alarm mode, "Stop-loss alarm:" and a list of the
// modes, made on `tab` across `room` (one row). It shows the mode kept by
// the last start, and keeps every mode chosen; the list's index is the
// mode.
QComboBox* makeAlarmChoice(QWidget* tab, const QRect& room);

} // namespace quendrilo::ui
