#include "tools/simulator/SerialLine.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace sim {

namespace {
constexpr int UnreadWatchMs = 20;
constexpr std::size_t ReadChunk = 256;
}  // namespace

SerialLine::SerialLine(QObject* parent) : QObject(parent)
{
    unreadWatch_.setInterval(UnreadWatchMs);
    connect(&unreadWatch_, &QTimer::timeout, this, &SerialLine::WatchUnread);
    Plug();
}

SerialLine::~SerialLine()
{
    Unplug();
}

std::string SerialLine::DevicePath() const
{
    return pty_ ? pty_->SlavePath() : std::string();
}

void SerialLine::Plug()
{
    if (pty_)
        Unplug();
    pty_ = std::make_unique<PseudoTerminal>();
    notifier_ = new QSocketNotifier(pty_->MasterFd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SerialLine::ReadAvailable);
    emit PluggedChanged(true);
}

void SerialLine::Unplug()
{
    if (!pty_)
        return;
    unreadWatch_.stop();
    // The notifier may be the one whose signal is running right now.
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
    pty_.reset();
    emit PluggedChanged(false);
}

bool SerialLine::PeerHasPortOpen() const
{
    return pty_ && pty_->PeerHasPortOpen();
}

bool SerialLine::Write(const std::uint8_t* bytes, std::size_t count)
{
    if (!pty_)
        return false;
    if (discardWhileClosed_ && !pty_->PeerHasPortOpen())
        return false;
    const bool complete = pty_->Write(bytes, count) == count;
    if (discardWhileClosed_ && !unreadWatch_.isActive())
        unreadWatch_.start();
    return complete;
}

void SerialLine::SetDiscardWhilePortClosed(bool discard)
{
    discardWhileClosed_ = discard;
    if (!discard)
        unreadWatch_.stop();
}

void SerialLine::ReadAvailable()
{
    PseudoTerminal* const pty = pty_.get();
    std::uint8_t buffer[ReadChunk];
    // Stop when the handler unplugged (or replugged) the line meanwhile.
    while (pty_.get() == pty) {
        const ssize_t n = ::read(pty->MasterFd(), buffer, sizeof buffer);
        if (n > 0) {
            if (OnReceive)
                OnReceive(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == -1 && errno == EINTR)
            continue;
        if (n == 0 || (n == -1 && errno != EAGAIN && errno != EWOULDBLOCK))
            notifier_->setEnabled(false);  // a broken master would spin the loop
        return;
    }
}

void SerialLine::WatchUnread()
{
    if (!pty_ || pty_->PendingToPeer() == 0) {
        unreadWatch_.stop();
        return;
    }
    if (!pty_->PeerHasPortOpen()) {
        pty_->DiscardPendingToPeer();
        unreadWatch_.stop();
    }
}

}  // namespace sim
