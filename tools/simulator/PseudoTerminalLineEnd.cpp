// Reading the pseudo-terminal's master end from the event loop, and dropping what the port left unread when it closes.
#include "tools/simulator/PseudoTerminalLineEnd.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace sim {

namespace {
constexpr int UnreadWatchMs = 20;
constexpr std::size_t ReadChunk = 256;
}  // namespace

// The notifier takes its descriptor from terminal_, which must therefore stay declared before
// notifier_.
PseudoTerminalLineEnd::PseudoTerminalLineEnd(QObject* parent)
    : LineEnd(parent),
      notifier_(new QSocketNotifier(terminal_.MasterFd(), QSocketNotifier::Read, this))
{
    connect(notifier_, &QSocketNotifier::activated, this, &PseudoTerminalLineEnd::ReadAvailable);
    unreadWatch_.setInterval(UnreadWatchMs);
    connect(&unreadWatch_, &QTimer::timeout, this, &PseudoTerminalLineEnd::WatchUnread);
}

bool PseudoTerminalLineEnd::Write(const std::uint8_t* bytes, std::size_t count)
{
    const bool complete = terminal_.Write(bytes, count) == count;
    if (dropUnread_ && !unreadWatch_.isActive())
        unreadWatch_.start();
    return complete;
}

void PseudoTerminalLineEnd::SetDropUnreadOnClose(bool drop)
{
    // Turning dropping on starts no timer; the next Write does.
    dropUnread_ = drop;
    if (!drop)
        unreadWatch_.stop();
}

void PseudoTerminalLineEnd::Unplug()
{
    plugged_ = false;
    unreadWatch_.stop();
    // Disabled before the terminal closes the descriptor, so the notifier does not watch a closed
    // one.
    notifier_->setEnabled(false);
    terminal_.Unplug();
}

void PseudoTerminalLineEnd::ReadAvailable()
{
    // The chunk passed on lives in this buffer, so a handler that keeps bytes must copy them.
    std::uint8_t buffer[ReadChunk];
    // Stop when the handler unplugged the line meanwhile.
    while (plugged_) {
        const ssize_t n = ::read(terminal_.MasterFd(), buffer, sizeof buffer);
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

void PseudoTerminalLineEnd::WatchUnread()
{
    if (terminal_.PendingToPeer() == 0) {
        unreadWatch_.stop();
        return;
    }
    // A close is seen at the next tick, about 20 ms later at most when the event loop is free.
    if (!terminal_.PeerHasPortOpen()) {
        terminal_.DiscardPendingToPeer();
        unreadWatch_.stop();
    }
}

}  // namespace sim
