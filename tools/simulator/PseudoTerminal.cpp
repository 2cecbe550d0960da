// Opening a raw 9600-baud pseudo-terminal pair, writing and collecting bytes on it without blocking, and hanging it up as a pulled cable does.
#include "tools/simulator/PseudoTerminal.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

[[noreturn]] void ThrowSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

void SetFlag(int fd, int getCmd, int setCmd, int flag)
{
    // The current flags are read first so that adding one keeps the others.
    const int flags = ::fcntl(fd, getCmd);
    if (flags == -1 || ::fcntl(fd, setCmd, flags | flag) == -1)
        ThrowSystemError("fcntl");
}

}  // namespace

PseudoTerminal::PseudoTerminal()
{
    termios raw{};
    ::cfmakeraw(&raw);
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    if (::openpty(&master_, &slave_, nullptr, &raw, nullptr) == -1)
        ThrowSystemError("openpty");
    // No destructor runs for a constructor that throws, so both descriptors have to be closed
    // here.
    try {
        SetFlag(master_, F_GETFL, F_SETFL, O_NONBLOCK);
        // Close-on-exec keeps a program started from this process from inheriting the descriptors
        // and holding the line open.
        SetFlag(master_, F_GETFD, F_SETFD, FD_CLOEXEC);
        SetFlag(slave_, F_GETFD, F_SETFD, FD_CLOEXEC);
        const char* name = ::ttyname(slave_);
        if (name == nullptr)
            ThrowSystemError("ttyname");
        path_ = name;
    } catch (...) {
        ::close(slave_);
        ::close(master_);
        throw;
    }
}

PseudoTerminal::~PseudoTerminal()
{
    ::close(slave_);
    Unplug();
}

void PseudoTerminal::Unplug()
{
    if (master_ >= 0)
        ::close(master_);  // the peer's port sees the line hang up
    // Marks the master as gone, so a second call, such as the destructor's, closes nothing, and
    // Write and Collect skip their loops.
    master_ = -1;
}

termios PseudoTerminal::LineSettings() const
{
    termios settings{};
    ::tcgetattr(slave_, &settings);
    return settings;
}

void PseudoTerminal::SetLineSettings(const termios& settings)
{
    if (::tcsetattr(slave_, TCSANOW, &settings) == -1)
        ThrowSystemError("tcsetattr");
}

void PseudoTerminal::Collect(std::vector<std::uint8_t>& received)
{
    std::uint8_t chunk[512];
    ssize_t n = 0;
    while (master_ >= 0 && (n = ::read(master_, chunk, sizeof chunk)) > 0)
        received.insert(received.end(), chunk, chunk + n);
}

bool PseudoTerminal::PeerHasPortOpen() const
{
#ifdef TIOCGEXCL
    int exclusive = 0;
    // Exclusive mode belongs to the terminal rather than to one descriptor, so our own slave
    // descriptor shows what the peer has set.
    if (::ioctl(slave_, TIOCGEXCL, &exclusive) == 0)
        return exclusive != 0;
#endif
    // Without a way to tell, assume somebody listens.
    return true;
}

int PseudoTerminal::PendingToPeer() const
{
    int pending = 0;
    // What the master writes is the slave's input, so the unread count is asked of the slave. A
    // failed query counts as nothing pending.
    if (::ioctl(slave_, FIONREAD, &pending) == -1)
        return 0;
    return pending;
}

// Flushes the slave's input queue only; bytes the peer has sent to the master stay.
void PseudoTerminal::DiscardPendingToPeer()
{
    ::tcflush(slave_, TCIFLUSH);
}

std::size_t PseudoTerminal::Write(const std::uint8_t* bytes, std::size_t count)
{
    std::size_t done = 0;
    // A short write goes on from where it stopped. The result is below count if the line fills or
    // the master is closed.
    while (master_ >= 0 && done < count) {
        const ssize_t n = ::write(master_, bytes + done, count - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == -1 && errno == EINTR)
            continue;
        else
            break;  // a full line (EAGAIN) drops the rest, as an overrun would
    }
    return done;
}

}  // namespace sim
