// Watches the session's timer from outside, through its trace, to tell how much later than due each tick came.
#pragma once

#include "tools/drive/TraceRecorder.h"

#include <QObject>

#include <chrono>
#include <optional>

class TTimer;

// Watches the session's timer from outside, through its trace: each tick
// writes its state's line as it begins, so at that line the watch tells how
// much later than due the tick came. When the tick is due it learns from the
// wait as the window left it: after each line it reads the timer once the
// handler that wrote the line has returned. A session that sets a wait and
// keeps it never shows more than the event loop's own delay here.
class TickWatch {
public:
    // Reads the given timer after the lines; without one, only WaitSet tells
    // the watch when ticks are due (for recorded runs).
    explicit TickWatch(const TTimer* timer = nullptr);

    // Every trace line as written.
    void Line(const drive::TraceEntry& entry);
    // The wait as it stood at the instant: remainingMs until the next tick,
    // or below 0 when none is due.
    void WaitSet(drive::Clock::time_point at, int remainingMs);
    // Reads the timer now (after an operator's click).
    void Rearmed();

    std::chrono::milliseconds LongestLateness() const { return longest_; }
    long Ticks() const { return ticks_; }

private:
    void ReadTimerLater();

    const TTimer* timer_;
    // Pending reads end with the watch.
    QObject context_;
    bool readPending_ = false;
    std::optional<drive::Clock::time_point> due_;
    std::chrono::milliseconds longest_{0};
    long ticks_ = 0;
};
