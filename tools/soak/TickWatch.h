#pragma once

#include "tools/drive/TraceRecorder.h"

#include <chrono>
#include <optional>

class TProgrammerForm;

// Watches the session's timer from outside: after every tick and every
// received chunk it notes when the next tick is due, and at each tick how
// much later than that it came. A session that sets a wait and keeps it
// never shows more than the event loop's own delay here.
class TickWatch {
public:
    explicit TickWatch(TProgrammerForm& form);

    // Notes the wait as it stands now (after an operator's click).
    void Rearmed();

    std::chrono::milliseconds LongestLateness() const { return longest_; }
    long Ticks() const { return ticks_; }

private:
    void TickStarted();

    TProgrammerForm& form_;
    std::optional<drive::Clock::time_point> due_;
    std::chrono::milliseconds longest_{0};
    long ticks_ = 0;
};
