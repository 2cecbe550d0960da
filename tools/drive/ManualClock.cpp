// The manual clock's countdowns: registered, answered, and fired one at a time, earliest first, as time is moved on.
#include "tools/drive/ManualClock.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <algorithm>

namespace drive {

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

std::optional<ManualClock::Clock::time_point> ManualClock::NextDue(const QObject* object) const
{
    std::optional<Clock::time_point> next;
    for (const auto& [id, countdown] : countdowns_) {
        if (countdown.object == object && (!next || countdown.due < *next))
            next = countdown.due;
    }
    return next;
}

// One countdown at a time, the earliest first (the lowest id among equals,
// so a run repeats exactly). Its next round is set before it fires, since
// what it runs may stop or restart it; posted events are served after each,
// as a real loop serves them between two timers.
void ManualClock::RunUntil(Clock::time_point until)
{
    for (;;) {
        const auto earliest = std::min_element(countdowns_.begin(), countdowns_.end(),
                                               [](const auto& a, const auto& b) {
                                                   return a.second.due < b.second.due;
                                               });
        if (earliest == countdowns_.end() || earliest->second.due > until)
            break;
        const int id = earliest->first;
        QObject* object = earliest->second.object;
        now_ = std::max(now_, earliest->second.due);
        earliest->second.due = now_ + std::chrono::milliseconds(std::max<qint64>(earliest->second.interval, 1));
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        QCoreApplication::sendPostedEvents();
    }
    now_ = std::max(now_, until);
}

}  // namespace drive
