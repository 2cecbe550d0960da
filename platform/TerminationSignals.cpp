// The signal handler and pipe that carry SIGINT and SIGTERM to the event loop, and the handlers put back afterwards.
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX

namespace {

constexpr int CaughtSignals[] = {SIGINT, SIGTERM};

// The pipe from the C handler to the event loop; -1 while no object is alive.
int signalPipe[2] = {-1, -1};
struct sigaction previous[std::size(CaughtSignals)];

// Only async-signal-safe calls here. The write end does not block, so a burst
// of signals that fills the pipe loses signals, never hangs the handler.
extern "C" void WriteSignalToPipe(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool OpenPipe()
{
    if (::pipe(signalPipe) != 0)
        return false;
    for (const int fd : signalPipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFL, ::fcntl(signalPipe[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(signalPipe[0], F_SETFL, ::fcntl(signalPipe[0], F_GETFL) | O_NONBLOCK);
    return true;
}

void ClosePipe()
{
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

}  // namespace

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent)
{
    if (signalPipe[0] >= 0 || !OpenPipe())
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TTerminationSignals::ReadPending);
    struct sigaction action {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume, so the rest of the program never sees EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(CaughtSignals); ++i)
        ::sigaction(CaughtSignals[i], &action, &previous[i]);
}

TTerminationSignals::~TTerminationSignals()
{
    if (notifier_ == nullptr)
        return;
    for (std::size_t i = 0; i < std::size(CaughtSignals); ++i)
        ::sigaction(CaughtSignals[i], &previous[i], nullptr);
    delete notifier_;
    notifier_ = nullptr;
    ClosePipe();
}

void TTerminationSignals::ReadPending()
{
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit Received(byte);
}

#else

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent) {}

TTerminationSignals::~TTerminationSignals() = default;

void TTerminationSignals::ReadPending() {}

#endif
