// Making the program's icon from the images rendered at build time into its resources, without drawing or decoding anything at start-up.
#include "window/AppIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <vector>

namespace {

// Each image is named by its side in pixels ("72.argb32") and holds its
// premultiplied ARGB pixels row after row. The images point into the
// program's resources, which live as long as the program: they are listed
// once, and every window's icon is made from them.
const std::vector<QImage>& IconImages()
{
    static const std::vector<QImage> images = [] {
        std::vector<QImage> found;
        const QDir folder(":/AppIcon");
        for (const QString& name : folder.entryList(QDir::Files)) {
            const int side = QFileInfo(name).baseName().toInt();
            const QResource pixels(folder.filePath(name));
            if (pixels.compressionAlgorithm() != QResource::NoCompression ||
                pixels.size() != qint64(side) * side * 4)
                continue;
            found.emplace_back(pixels.data(), side, side, QImage::Format_ARGB32_Premultiplied);
        }
        return found;
    }();
    return images;
}

}  // namespace

QIcon AppIcon()
{
    QIcon icon;
    for (const QImage& image : IconImages())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}
