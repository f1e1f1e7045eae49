/*
 * Writes a chart picture to a PNG file through a save file, and reports any failure as a warning.
 */
#include "ui/common/picturefile.h"

#include "ui/common/messages.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace quendrilo::ui {

bool writePng(QWidget* parent, const QImage& picture, const QString& path)
{
    QSaveFile file(path);
    QImageWriter writer(&file, "png");
    if (file.open(QIODevice::WriteOnly) && writer.write(picture) && file.commit())
        return true;
    // Names the file's own error when it has one, and the image writer's otherwise.
    const QString why =
        file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
    showWarning(parent, QStringLiteral("Could not write the chart to '%1': %2").arg(path, why));
    return false;
}

} // namespace quendrilo::ui
