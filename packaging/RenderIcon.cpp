// kw3608-render-icon: writes the program's drawn icon as PNG files for the
// desktop's icon theme, or as one Windows icon file, so the menu and Explorer
// show the very icon the window shows.
//
//     kw3608-render-icon OUTPUT_DIR NAME SIZE...
//     kw3608-render-icon --ico FILE SIZE...
//
// The first writes OUTPUT_DIR/SIZExSIZE/apps/NAME.png for each size; the
// second FILE, an .ico holding every size. Runs without a display.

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

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (argc < 4 || std::find_if(sizes.begin(), sizes.end(), [](int size) { return size <= 0; }) != sizes.end()) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME SIZE...\n       %s --ico FILE SIZE...\n", argv[0],
                     argv[0]);
        return 2;
    }
    // Drawing needs no screen; a build machine has none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString first = QString::fromLocal8Bit(argv[1]);
    const QString second = QString::fromLocal8Bit(argv[2]);
    if (first == "--ico")
        return WriteIcoFile(second, sizes);
    return WriteThemeIcons(QDir(first), second, sizes);
}
