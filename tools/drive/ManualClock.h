// An event dispatcher whose time moves only when its driver says so, so a driven window pauses for free and a run repeats exactly.
#pragma once

#include <QAbstractEventDispatcher>

#include <chrono>
#include <map>
#include <optional>

namespace drive {

// An event dispatcher whose time moves only when its driver says so. Qt's
// timers are registered and tell what is left of their countdown; posted
// events are served; socket notifiers are accepted and never signalled (the
// driver hands received bytes to the window itself). A pause costs no real
// time, and a run repeats exactly.
//
// Advance lets time pass and fires nothing, so a tick runs only when the
// driver asks for one (the receive fuzz target). RunUntil lets time pass as
// a real loop would: every countdown that falls due on the way fires, in the
// order they fall due (the explorer).
class ManualClock : public QAbstractEventDispatcher {
public:
    using Clock = std::chrono::steady_clock;

    Clock::time_point Now() const { return now_; }
    void Advance(std::chrono::milliseconds span) { now_ += span; }

    // When the countdown of a timer of object next falls due, if one runs.
    std::optional<Clock::time_point> NextDue(const QObject* object) const;
    // Moves time to until, firing on the way every countdown due by then.
    void RunUntil(Clock::time_point until);

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier*) override {}
    void unregisterSocketNotifier(QSocketNotifier*) override {}
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override {}
    void interrupt() override {}

private:
    struct Countdown {
        QObject* object = nullptr;
        qint64 interval = 0;
        Qt::TimerType type = Qt::CoarseTimer;
        Clock::time_point due;
    };

    Clock::time_point now_;
    std::map<int, Countdown> countdowns_;
};

}  // namespace drive
