// Reading the session's timer after the handler that wrote a trace line returns, and measuring how late each tick came.
#include "tools/soak/TickWatch.h"

#include "platform/Timer.h"
#include "window/TracePhrases.h"

#include <QTimer>

#include <algorithm>

TickWatch::TickWatch(const TTimer* timer) : timer_(timer)
{
    Rearmed();
}

void TickWatch::Rearmed()
{
    if (timer_)
        WaitSet(drive::Clock::now(), timer_->Enabled() ? timer_->RemainingTime() : -1);
}

void TickWatch::Line(const drive::TraceEntry& entry)
{
    if (entry.message.starts_with(TickPhrase)) {
        ++ticks_;
        if (due_) {
            const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(entry.at - *due_);
            longest_ = std::max(longest_, late);
        }
    }
    ReadTimerLater();
}

void TickWatch::WaitSet(drive::Clock::time_point at, int remainingMs)
{
    if (remainingMs < 0)
        due_.reset();
    else
        due_ = at + std::chrono::milliseconds(remainingMs);
}

// A line is written from inside a handler (a tick, a received chunk, an
// operator's click) that may still change the wait; the timer is read once
// the event loop is back, for all the lines that handler wrote.
void TickWatch::ReadTimerLater()
{
    if (!timer_ || readPending_)
        return;
    readPending_ = true;
    QTimer::singleShot(0, &context_, [this] {
        readPending_ = false;
        Rearmed();
    });
}
