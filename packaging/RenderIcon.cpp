// kw3608-render-icon: writes the program's drawn icon as PNG files for the
// desktop's icon theme, as one Windows icon file, or as the window's own
// images, so the menu, Explorer and the window show the very same icon.
//
//     kw3608-render-icon OUTPUT_DIR NAME SIZE...
//     kw3608-render-icon --ico FILE SIZE...
//     kw3608-render-icon --pixels OUTPUT_DIR SIZE...
//
// The first writes OUTPUT_DIR/SIZExSIZE/apps/NAME.png for each size; the
// second FILE, an .ico holding every size; the third OUTPUT_DIR/SIZE.argb32
// for each size, the bare pixels (premultiplied ARGB, 32 bits a pixel in the
// machine's byte order, row after row) the window shows without decoding.
// Runs without a display.

#include "IcoFile.h"
#include "AppIconDrawing.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

int WriteThemeIcons(const QDir& output, const QString& name, const std::vector<int>& sizes)
{
    for (const int size : sizes) {
        const QString folder = QString("%1x%1/apps").arg(size);
        const QString file = output.filePath(folder + "/" + name + ".png");
        if (!output.mkpath(folder) || !DrawAppIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "kw3608-render-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

int WriteIcoFile(const QString& path, const std::vector<int>& sizes)
{
    std::vector<QImage> images;
    for (const int size : sizes)
        images.push_back(DrawAppIcon(size).toImage());
    QFile file(path);
    try {
        if (file.open(QIODevice::WriteOnly) && file.write(IcoFile(images)) >= 0 && file.flush())
            return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kw3608-render-icon: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "kw3608-render-icon: cannot write %s\n", qPrintable(path));
    return 1;
}

int WritePixelFiles(const QDir& output, const std::vector<int>& sizes)
{
    for (const int size : sizes) {
        const QImage image = DrawAppIcon(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QFile file(output.filePath(QString("%1.argb32").arg(size)));
        const auto bytes = reinterpret_cast<const char*>(image.constBits());
        if (!output.mkpath(".") || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes, image.sizeInBytes()) != image.sizeInBytes() || !file.flush()) {
            std::fprintf(stderr, "kw3608-render-icon: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (argc < 4 || std::find_if(sizes.begin(), sizes.end(), [](int size) { return size <= 0; }) != sizes.end()) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT_DIR NAME SIZE...\n       %s --ico FILE SIZE...\n"
                     "       %s --pixels OUTPUT_DIR SIZE...\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    // Drawing needs no screen; a build machine has none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString first = QString::fromLocal8Bit(argv[1]);
    const QString second = QString::fromLocal8Bit(argv[2]);
    if (first == "--ico")
        return WriteIcoFile(second, sizes);
    if (first == "--pixels")
        return WritePixelFiles(QDir(second), sizes);
    return WriteThemeIcons(QDir(first), second, sizes);
}
