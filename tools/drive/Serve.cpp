// Serving the event loop for a while, or until a condition holds, so the window's timer, port and simulated lines run meanwhile.
#include "tools/drive/Serve.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace drive {

void Serve(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ServeUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Slices last 5 ms, or what is left when that is less: 3 ms left gives a slice of 3.
        Serve(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 5)));
    }
    return true;
}

}  // namespace drive
