// One serial port's open and close, each run on a thread of their own, so that a port whose open or close hangs (a Bluetooth link) never holds up the window.
#pragma once

#include <QSerialPort>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QThread;

// One opening of one port, from the open to the close. The open runs on a
// thread of its own; the caller waits for it as long as it likes (or not at
// all) and is told when it settles. An opened device port is handed to the
// caller's thread, where it is read and written as usual; closing hands it
// back to the opening's thread, which waits for the bytes still queued and
// closes it there. An open nobody waits for any more is abandoned: if it
// succeeds later, the port is closed again at once, without a byte sent.
//
// The opening's thread is a plain thread that ends after the close; one whose
// open or close never returns is left to the process's end.
class PortOpening : public std::enable_shared_from_this<PortOpening> {
public:
    // Runs on the opening's thread with the port's path, just before the
    // system's open (or close) of it: the seam where tests make a port hang.
    using Hook = std::function<void(const std::string& path)>;
    static void SetOpenHook(Hook hook);
    static void SetCloseHook(Hook hook);
    static bool HasHooks();

    // Why the open failed, as the port reported it.
    struct Failure {
        QSerialPort::SerialPortError error = QSerialPort::NoError;
        std::string systemWording;
    };

    // Begins opening path at 9600 baud 8N1 without flow control, once the
    // opening before it of the same path (previous, if any) has closed. A
    // line that is no device (inside this process) only runs the hooks: the
    // caller attaches to it. settled is called on the caller's thread, from
    // its event loop, when the open has settled, unless Detach came first.
    static std::shared_ptr<PortOpening> Begin(const std::string& path, bool device,
                                              std::shared_ptr<PortOpening> previous, QObject* context,
                                              std::function<void()> settled);
    ~PortOpening();
    PortOpening(const PortOpening&) = delete;
    PortOpening& operator=(const PortOpening&) = delete;

    const std::string& Path() const { return path_; }

    // Waits up to ms for the open to settle; true when it has.
    bool WaitSettled(int ms);
    bool Settled() const;
    // Once settled: whether it opened, the port (a device's, now the caller's
    // thread's; nullptr for a line inside the process), and why it failed.
    bool Opened() const;
    QSerialPort* Port() const;
    Failure FailureOf() const;

    // Nobody waits for this open any more. Until it settles it is pending;
    // a port it opens after this is closed at once.
    void Abandon();
    bool Abandoned() const;

    // Closes the opened port on the opening's thread, after the bytes still
    // queued (up to writeTimeoutMs). The caller stops using the port here.
    void Close(int writeTimeoutMs);
    // Waits up to ms for the close to end; true when it has (or nothing is
    // open).
    bool WaitClosed(int ms);

    // The caller is going away: settled is not called any more.
    void Detach();

private:
    PortOpening(std::string path, bool device, std::shared_ptr<PortOpening> previous, QThread* home);
    void Run();
    void WaitClosedForever();
    void CloseHere(QSerialPort* port, int writeTimeoutMs);

    const std::string path_;
    const bool device_;
    std::shared_ptr<PortOpening> previous_;
    QThread* const home_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> notify_;
    bool settled_ = false;
    bool opened_ = false;
    bool abandoned_ = false;
    bool closeAsked_ = false;
    bool closed_ = false;
    int writeTimeoutMs_ = 0;
    QSerialPort* port_ = nullptr;
    QThread* thread_ = nullptr;
    Failure failure_;
};
