#pragma once

#include <QString>

class QImage;
class QWidget;

namespace quendrilo::ui {

// Writes `picture` to `path` as a PNG file, all or nothing (through a file
// beside it that takes the name once whole). A failure is said in a
// warning box over `parent`, naming the file and why; false then.
bool writePng(QWidget* parent, const QImage& picture, const QString& path);

} // namespace quendrilo::ui
