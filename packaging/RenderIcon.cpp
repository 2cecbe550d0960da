// kw3608-render-icon: writes the program's drawn icon as PNG files for the
// desktop's icon theme, so the menu shows the very icon the window shows.
//
//     kw3608-render-icon OUTPUT_DIR NAME SIZE...
//
// writes OUTPUT_DIR/SIZExSIZE/apps/NAME.png for each size. Runs without a
// display.

#include "window/AppIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    // Drawing needs no screen; a build machine has none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString folder = QString("%1x%1/apps").arg(size);
        const QString file = output.filePath(folder + "/" + name + ".png");
        if (size <= 0 || !output.mkpath(folder) || !AppIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "kw3608-render-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
