#include "tools/soak/TickWatch.h"

#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "window/Form.h"

#include <algorithm>

TickWatch::TickWatch(TProgrammerForm& form) : form_(form)
{
    // The window's own handlers stay; the watch runs around them.
    const auto tick = form_.TimerTick->OnTimer;
    form_.TimerTick->OnTimer = [this, tick](QObject* sender) {
        TickStarted();
        tick(sender);
        Rearmed();
    };
    const auto receive = form_.Port->OnAfterReceive;
    form_.Port->OnAfterReceive = [this, receive](QObject* com, const std::uint8_t* buffer, std::uint32_t count) {
        receive(com, buffer, count);
        Rearmed();
    };
    Rearmed();
}

void TickWatch::Rearmed()
{
    const int remaining = form_.TimerTick->Enabled() ? form_.TimerTick->RemainingTime() : -1;
    if (remaining < 0)
        due_.reset();
    else
        due_ = drive::Clock::now() + std::chrono::milliseconds(remaining);
}

void TickWatch::TickStarted()
{
    ++ticks_;
    if (!due_)
        return;
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(drive::Clock::now() - *due_);
    longest_ = std::max(longest_, late);
}
