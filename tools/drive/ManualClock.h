#pragma once

#include <QAbstractEventDispatcher>

#include <chrono>
#include <map>

// The event dispatcher of the receive fuzz target: Qt's timers are
// registered and tell what is left of their countdown, but time moves only
// when Advance is called and no timer ever fires, so a tick runs only when
// the target asks for one. A pause costs no real time, and a run repeats
// exactly. Posted events are served; socket notifiers are accepted and never
// signalled (the target hands received bytes to the window itself).
class ManualClock : public QAbstractEventDispatcher {
public:
    using Clock = std::chrono::steady_clock;

    Clock::time_point Now() const { return now_; }
    void Advance(std::chrono::milliseconds span) { now_ += span; }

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
