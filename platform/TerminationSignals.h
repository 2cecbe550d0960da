// SIGINT and SIGTERM as a Qt signal, so a program stopped from outside closes its port and lock file as when its window is closed.
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a Qt signal, delivered by the event loop of
// the thread that created this object. A program asked to stop from outside
// (Ctrl+C, kill, the desktop session ending) can then leave the way it does
// when its window is closed: the loop ends, destructors run, the serial port is
// closed and its lock file removed. Without this the process would die on the
// spot and leave the lock file behind.
//
// The C signal handler only writes the signal's number to a pipe; a signal
// that comes before the event loop runs waits there. One object at a time; the
// destructor puts back the handlers that were there before. On systems without
// these signals the object never emits anything.
class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignals(QObject* parent = nullptr);
    ~TTerminationSignals() override;

    // False when the handlers could not be installed (no pipe, or another
    // object of this class is alive).
    bool Installed() const { return notifier_ != nullptr; }

signals:
    void Received(int signalNumber);

private:
    void ReadPending();

    QSocketNotifier* notifier_ = nullptr;
};
