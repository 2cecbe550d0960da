#include "ManualClock.h"

#include <QCoreApplication>

bool ManualClock::processEvents(QEventLoop::ProcessEventsFlags /*flags*/)
{
    emit awake();
    QCoreApplication::sendPostedEvents();
    return false;
}

void ManualClock::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object)
{
    countdowns_[timerId] = {object, interval, timerType, now_ + std::chrono::milliseconds(interval)};
}

bool ManualClock::unregisterTimer(int timerId)
{
    return countdowns_.erase(timerId) > 0;
}

bool ManualClock::unregisterTimers(QObject* object)
{
    const auto removed = std::erase_if(countdowns_, [object](const auto& entry) {
        return entry.second.object == object;
    });
    return removed > 0;
}

QList<QAbstractEventDispatcher::TimerInfo> ManualClock::registeredTimers(QObject* object) const
{
    QList<TimerInfo> timers;
    for (const auto& [id, countdown] : countdowns_) {
        if (countdown.object == object)
            timers.append(TimerInfo(id, static_cast<int>(countdown.interval), countdown.type));
    }
    return timers;
}

// Whole milliseconds left, 0 once due, -1 for a timer not running; as Qt's
// own dispatchers answer.
int ManualClock::remainingTime(int timerId)
{
    const auto found = countdowns_.find(timerId);
    if (found == countdowns_.end())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(found->second.due - now_);
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}
