// A beat on the window's thread that tells when the event loop was held up for longer than a threshold.
#include "platform/EventLoopWatch.h"

#include "platform/Application.h"

TEventLoopWatch::TEventLoopWatch(int thresholdMs, QObject* owner) : QObject(owner), thresholdMs_(thresholdMs)
{
    beat_.setTimerType(Qt::PreciseTimer);
    beat_.setInterval(BeatMs);
    connect(&beat_, &QTimer::timeout, this, &TEventLoopWatch::Beat);
    since_.start();
    beat_.start();
}

void TEventLoopWatch::Beat()
{
    const qint64 elapsed = since_.restart();
    if (elapsed - BeatMs <= thresholdMs_ || !OnHeldUp)
        return;
    const auto handler = OnHeldUp;
    CallHandler([&] { handler(static_cast<int>(elapsed)); });
}
