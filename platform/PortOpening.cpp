// A serial port opened and closed on a thread of its own and handed to the window's thread while open, so a hanging open or close leaves the window answering.
#include "platform/PortOpening.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <chrono>
#include <thread>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

PortOpening::Hook& OpenHook()
{
    static PortOpening::Hook hook;
    return hook;
}

PortOpening::Hook& CloseHook()
{
    static PortOpening::Hook hook;
    return hook;
}

// Copied under the lock, so a test putting a hook back while an opening's
// thread is about to call it does not race with that call.
void RunHook(PortOpening::Hook& which, const std::string& path)
{
    PortOpening::Hook hook;
    {
        const std::lock_guard lock(HookMutex());
        hook = which;
    }
    if (hook)
        hook(path);
}

}  // namespace

void PortOpening::SetOpenHook(Hook hook)
{
    const std::lock_guard lock(HookMutex());
    OpenHook() = std::move(hook);
}

void PortOpening::SetCloseHook(Hook hook)
{
    const std::lock_guard lock(HookMutex());
    CloseHook() = std::move(hook);
}

bool PortOpening::HasHooks()
{
    const std::lock_guard lock(HookMutex());
    return static_cast<bool>(OpenHook()) || static_cast<bool>(CloseHook());
}

PortOpening::PortOpening(std::string path, bool device, std::shared_ptr<PortOpening> previous, QThread* home)
    : path_(std::move(path)), device_(device), previous_(std::move(previous)), home_(home)
{
}

PortOpening::~PortOpening() = default;

std::shared_ptr<PortOpening> PortOpening::Begin(const std::string& path, bool device,
                                                std::shared_ptr<PortOpening> previous, QObject* context,
                                                std::function<void()> settled)
{
    std::shared_ptr<PortOpening> opening(new PortOpening(path, device, std::move(previous), context->thread()));
    // Called on the opening's thread with the lock held; Detach takes the
    // lock too, so context is alive while the call is posted to it.
    opening->notify_ = [context, settled = std::move(settled)] {
        QMetaObject::invokeMethod(context, settled, Qt::QueuedConnection);
    };
    // Detached: a thread whose open never returns is left to the process's
    // end; the others end after the close.
    std::thread([opening] { opening->Run(); }).detach();
    return opening;
}

void PortOpening::Run()
{
    // The port's notifiers are made on this thread while it opens, and need
    // an event dispatcher here, which an event loop's construction provides
    // (no loop is ever run on it).
    { const QEventLoop dispatcherMade; }
    if (previous_) {
        // The same port can be opened only once its last opening has closed.
        previous_->WaitClosedForever();
        previous_.reset();
    }
    RunHook(OpenHook(), path_);
    QSerialPort* port = nullptr;
    Failure failure;
    bool opened = !device_;
    if (device_) {
        port = new QSerialPort;
        port->setPortName(QString::fromStdString(path_));
        port->setBaudRate(QSerialPort::Baud9600);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        opened = port->open(QIODevice::ReadWrite);
        if (!opened) {
            failure = {port->error(), port->errorString().toStdString()};
            delete port;
            port = nullptr;
        }
    }

    std::unique_lock lock(mutex_);
    thread_ = QThread::currentThread();
    opened_ = opened;
    failure_ = failure;
    if (abandoned_) {
        // Too late: closed again at once, nothing sent.
        settled_ = true;
        lock.unlock();
        if (opened)
            CloseHere(port, 0);
        lock.lock();
        closed_ = true;
        changed_.notify_all();
        return;
    }
    // The caller's thread reads and writes it from now on.
    if (port)
        port->moveToThread(home_);
    port_ = port;
    settled_ = true;
    closed_ = !opened;
    changed_.notify_all();
    if (notify_)
        notify_();
    if (!opened)
        return;

    changed_.wait(lock, [this] { return closeAsked_; });
    QSerialPort* const toClose = std::exchange(port_, nullptr);
    const int writeTimeoutMs = writeTimeoutMs_;
    lock.unlock();
    CloseHere(toClose, writeTimeoutMs);
    lock.lock();
    closed_ = true;
    changed_.notify_all();
}

void PortOpening::CloseHere(QSerialPort* port, int writeTimeoutMs)
{
    RunHook(CloseHook(), path_);
    if (!port)
        return;
    if (writeTimeoutMs > 0 && port->bytesToWrite() > 0)
        port->waitForBytesWritten(writeTimeoutMs);
#ifdef Q_OS_WIN
    // The port's reads were started on the window's thread too, and closing
    // cancels only this thread's own: cancel them all first.
    ::CancelIoEx(reinterpret_cast<HANDLE>(port->handle()), nullptr);
#endif
    port->close();
    delete port;
}

bool PortOpening::WaitSettled(int ms)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return settled_; });
}

bool PortOpening::Settled() const
{
    const std::lock_guard lock(mutex_);
    return settled_;
}

bool PortOpening::Opened() const
{
    const std::lock_guard lock(mutex_);
    return settled_ && opened_;
}

QSerialPort* PortOpening::Port() const
{
    const std::lock_guard lock(mutex_);
    return port_;
}

PortOpening::Failure PortOpening::FailureOf() const
{
    const std::lock_guard lock(mutex_);
    return failure_;
}

void PortOpening::Abandon()
{
    std::unique_lock lock(mutex_);
    abandoned_ = true;
    notify_ = nullptr;
    const bool openAndKept = settled_ && opened_ && !closeAsked_;
    lock.unlock();
    if (openAndKept)
        Close(0);
}

bool PortOpening::Abandoned() const
{
    const std::lock_guard lock(mutex_);
    return abandoned_;
}

void PortOpening::Close(int writeTimeoutMs)
{
    const std::lock_guard lock(mutex_);
    if (!settled_ || !opened_ || closeAsked_)
        return;
    // Back to the opening's thread, which closes it; the notifiers leave
    // this thread's event loop here.
    if (port_)
        port_->moveToThread(thread_);
    writeTimeoutMs_ = writeTimeoutMs;
    closeAsked_ = true;
    changed_.notify_all();
}

bool PortOpening::WaitClosed(int ms)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return closed_; });
}

void PortOpening::WaitClosedForever()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_; });
}

void PortOpening::Detach()
{
    const std::lock_guard lock(mutex_);
    notify_ = nullptr;
}
