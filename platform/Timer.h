// The session's periodic timer, whose countdown an unchanged interval or a repeated enable leaves alone.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A periodic timer with the window library's semantics: writing the interval it
// already has, or enabling it while enabled, leaves the running countdown alone;
// a different interval, or enabling a disabled timer, restarts the countdown.
// Ticks arrive on the thread that owns the timer (the window's thread). Like the
// window library's timer it starts with interval 1000 and enabled, so it counts
// from construction; an interval of 0 or less never fires.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* owner = nullptr);

    int Interval() const;
    void SetInterval(int ms);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Milliseconds until the next tick; -1 while none is due. For programs
    // that watch the session's timing from outside (the soak run).
    int RemainingTime() const;

    std::function<void(QObject* Sender)> OnTimer;

private:
    void Restart();
    void Tick();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};
