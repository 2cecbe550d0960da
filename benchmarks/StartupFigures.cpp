// Timing the programmer's start to its first scan against an empty Qt window started the same way, and the empty window itself.
#include "StartupFigures.h"

#include "benchmarks/Median.h"
#include "tools/drive/ProcessFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Runs = 5;

struct Start {
    double ms = 0;
    std::string line;  // the line that showed the start was done
};

// Starts program and waits for a standard-error line containing marker.
Start TimeStart(const QString& program, const QStringList& arguments, const QString& marker)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    // Both programs write what marks their start to standard error.
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray seen;
    Start start;
    while (start.line.empty()) {
        if (!process.waitForReadyRead(30000))
            throw std::runtime_error(program.toStdString() + " did not start within 30 s");
        // A line may be split between two reads, so everything received so far is kept and
        // searched again.
        seen += process.readAllStandardError();
        for (const QByteArray& line : seen.split('\n')) {
            if (line.contains(marker.toUtf8())) {
                start = {clock.nsecsElapsed() / 1e6, line.toStdString()};
                break;
            }
        }
    }
    // Only the start is timed. The wait after the kill gives the process up to 5 s to go before
    // the next one is launched.
    process.kill();
    process.waitForFinished(5000);
    return start;
}

}  // namespace

StartupFigures MeasureStartup()
{
    std::vector<double> programmer;
    std::vector<double> empty;
    std::vector<double> emptyResident;
    const QString self = QCoreApplication::applicationFilePath();
    // The two programs take turns, so a slow spell of the machine tends to fall on both.
    for (int i = 0; i < Runs; ++i) {
        programmer.push_back(
            TimeStart(KW3608_PROGRAMMER_PATH, {}, "collecting system serial port information").ms);
        const Start start = TimeStart(self, {"--empty-window"}, "shown");
        empty.push_back(start.ms);
        // The number behind the first space is divided by 1024: "shown 20480" gives 20.0.
        emptyResident.push_back(std::stod(start.line.substr(start.line.find(' ') + 1)) / 1024.0);
    }
    return {{"start-up to the first scan", Median(programmer), Median(empty), "ms", "-"}, Median(emptyResident)};
}

int RunEmptyWindow(QApplication& app)
{
    QWidget window;
    window.resize(562, 294);
    window.show();
    // A zero timer fires only once exec() runs the event loop, so the marker shows a running
    // application, not merely that show() has returned.
    QTimer::singleShot(0, [] {
        std::fprintf(stderr, "shown %ld\n", drive::ResidentKb());
        std::fflush(stderr);
    });
    return app.exec();
}
