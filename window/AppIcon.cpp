#include "window/AppIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QResource>

QIcon AppIcon()
{
    QIcon icon;
    // Each image is named by its side in pixels ("72.argb32") and holds its
    // premultiplied ARGB pixels row after row.
    const QDir images(":/AppIcon");
    for (const QString& name : images.entryList(QDir::Files)) {
        const int side = QFileInfo(name).baseName().toInt();
        const QResource pixels(images.filePath(name));
        if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != qint64(side) * side * 4)
            continue;
        const QImage image(pixels.data(), side, side, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
