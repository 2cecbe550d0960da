#include "window/AppIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>

QIcon AppIcon()
{
    QIcon icon;
    // Each image is named by its side in pixels ("72.png").
    const QDir images(":/AppIcon");
    for (const QString& name : images.entryList(QDir::Files)) {
        const int side = QFileInfo(name).baseName().toInt();
        icon.addFile(images.filePath(name), QSize(side, side));
    }
    return icon;
}
