/*
 * Builds a QIcon from every frame an image reader yields, taking the format from the argument or
 * from the file's lowercase suffix.
 */
#include "common/platform/iconfile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace tamsel::platform {

QIcon iconFromFile(const QString& path, const QByteArray& format)
{
    QIcon icon;
    QImageReader reader(path, format.isEmpty() ? QFileInfo(path).suffix().toLower().toLatin1() : format);
    do {
        const QImage image = reader.read();
        // Unreadable frames are skipped; if none can be read, the icon stays null.
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

} // namespace tamsel::platform
