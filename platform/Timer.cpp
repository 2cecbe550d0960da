// A precise periodic timer that restarts its countdown only when its interval or its enabling really changes.
#include "platform/Timer.h"

#include "platform/Application.h"

TTimer::TTimer(QObject* owner) : QObject(owner)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TTimer::Tick);
    Restart();
}

int TTimer::Interval() const
{
    return interval_;
}

// QTimer restarts its countdown even for the interval it already has, so an
// unchanged value must not reach it.
void TTimer::SetInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    Restart();
}

bool TTimer::Enabled() const
{
    return enabled_;
}

int TTimer::RemainingTime() const
{
    return timer_.remainingTime();
}

// QTimer::start() on a running timer restarts it; enabling twice must not.
void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

// An interval of 0 or less never fires, as with the window library's timer.
void TTimer::Restart()
{
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

void TTimer::Tick()
{
    if (!OnTimer)
        return;
    // A copy, so a handler that replaces OnTimer does not destroy itself.
    const auto handler = OnTimer;
    CallHandler([&] { handler(this); });
}
