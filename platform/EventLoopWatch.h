// Notices when the event loop of the window's thread was held up (a handler that ran long, a call that blocked), so a freeze shows in the trace.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Beats every BeatMs on the thread it lives on; a beat that comes more than
// thresholdMs late means the thread's event loop did not run for that long,
// and OnHeldUp is told for how long (from the beat before to this one).
class TEventLoopWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int BeatMs = 50;

    explicit TEventLoopWatch(int thresholdMs, QObject* owner = nullptr);

    std::function<void(int heldUpMs)> OnHeldUp;

private:
    void Beat();

    const int thresholdMs_;
    QTimer beat_;
    QElapsedTimer since_;
};
