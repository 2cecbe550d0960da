#include "tools/simulator/SerialLine.h"

#include "tools/simulator/InProcessTerminal.h"

#ifndef _WIN32
#include "tools/simulator/PseudoTerminal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>
#else
namespace sim {
// Windows has no pseudo-terminals: the type is here only so that the line's
// members compile; none is ever made.
class PseudoTerminal {};
}  // namespace sim
#endif

namespace sim {

namespace {
constexpr int UnreadWatchMs = 20;

#ifdef _WIN32
constexpr bool HasPseudoTerminals = false;
#else
constexpr bool HasPseudoTerminals = true;
constexpr std::size_t ReadChunk = 256;
#endif

bool& InProcessChosen()
{
    static bool chosen = !HasPseudoTerminals;
    return chosen;
}
}  // namespace

void SerialLine::SetInProcess(bool inProcess)
{
    InProcessChosen() = inProcess || !HasPseudoTerminals;
}

bool SerialLine::InProcess()
{
    return InProcessChosen();
}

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
    if (inProcess_)
        return inProcess_->SlavePath();
#ifndef _WIN32
    if (pty_)
        return pty_->SlavePath();
#endif
    return {};
}

void SerialLine::Plug()
{
    if (Plugged())
        Unplug();
    if (InProcess()) {
        inProcess_ = std::make_unique<InProcessTerminal>();
        inProcess_->OnReadable = [this] { ReadAvailable(); };
    } else {
        PlugPseudoTerminal();
    }
    emit PluggedChanged(true);
}

void SerialLine::PlugPseudoTerminal()
{
#ifndef _WIN32
    pty_ = std::make_unique<PseudoTerminal>();
    notifier_ = new QSocketNotifier(pty_->MasterFd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SerialLine::ReadAvailable);
#endif
}

void SerialLine::Unplug()
{
    if (!Plugged())
        return;
    unreadWatch_.stop();
    if (notifier_) {
        // The notifier may be the one whose signal is running right now.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    pty_.reset();
    inProcess_.reset();
    emit PluggedChanged(false);
}

bool SerialLine::PeerHasPortOpen() const
{
    if (inProcess_)
        return inProcess_->PeerHasPortOpen();
#ifndef _WIN32
    if (pty_)
        return pty_->PeerHasPortOpen();
#endif
    return false;
}

bool SerialLine::Write(const std::uint8_t* bytes, std::size_t count)
{
    if (!Plugged())
        return false;
    if (discardWhileClosed_ && !PeerHasPortOpen())
        return false;
    if (inProcess_)
        return inProcess_->Write(bytes, count) == count;
#ifndef _WIN32
    const bool complete = pty_->Write(bytes, count) == count;
    if (discardWhileClosed_ && !unreadWatch_.isActive())
        unreadWatch_.start();
    return complete;
#else
    return false;
#endif
}

void SerialLine::SetDiscardWhilePortClosed(bool discard)
{
    discardWhileClosed_ = discard;
    if (!discard)
        unreadWatch_.stop();
}

void SerialLine::ReadAvailable()
{
    if (inProcess_) {
        std::vector<std::uint8_t> bytes;
        inProcess_->Collect(bytes);
        if (OnReceive && !bytes.empty())
            OnReceive(bytes.data(), bytes.size());
        return;
    }
#ifndef _WIN32
    PseudoTerminal* const pty = pty_.get();
    std::uint8_t buffer[ReadChunk];
    // Stop when the handler unplugged (or replugged) the line meanwhile.
    while (pty && pty_.get() == pty) {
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
#endif
}

// Bytes left unread when the port closes are thrown away, as a real UART
// does with data nobody reads; a pty would keep them for the next opener.
void SerialLine::WatchUnread()
{
#ifndef _WIN32
    if (!pty_ || pty_->PendingToPeer() == 0) {
        unreadWatch_.stop();
        return;
    }
    if (!pty_->PeerHasPortOpen()) {
        pty_->DiscardPendingToPeer();
        unreadWatch_.stop();
    }
#endif
}

}  // namespace sim
