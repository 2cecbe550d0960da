// The in-process lines by path, and the bytes crossing them both ways from the event loop as a device's would.
#include "tools/simulator/InProcessTerminal.h"

#include <QMetaObject>

#include <map>
#include <utility>

namespace sim {

namespace {

// The lines plugged in now, by path. The port finds its line here while any
// is plugged; with none, every path is the system's again.
std::map<std::string, TnrComm::InProcessLine*>& Plugged()
{
    static std::map<std::string, TnrComm::InProcessLine*> lines;
    return lines;
}

void FollowPluggedLines()
{
    if (Plugged().empty()) {
        TnrComm::SetInProcessLines({});
        return;
    }
    // Looks in the table at each call, so the function itself holds no line that could go stale.
    TnrComm::SetInProcessLines([](const std::string& path) -> TnrComm::InProcessLine* {
        const auto found = Plugged().find(path);
        return found == Plugged().end() ? nullptr : found->second;
    });
}

int NextNumber()
{
    static int number = 0;
    return ++number;
}

}  // namespace

InProcessTerminal::InProcessTerminal() : path_("SIM" + std::to_string(NextNumber()))
{
    Plugged()[path_] = this;
    FollowPluggedLines();
}

InProcessTerminal::~InProcessTerminal()
{
    Unplug();
}

std::size_t InProcessTerminal::Write(const std::uint8_t* bytes, std::size_t count)
{
    if (!plugged_)
        return 0;
    if (port_)
        port_->DeliverFromLine(bytes, count);
    else
        pending_.insert(pending_.end(), bytes, bytes + count);
    return count;
}

void InProcessTerminal::Collect(std::vector<std::uint8_t>& received)
{
    received.insert(received.end(), received_.begin(), received_.end());
    received_.clear();
}

void InProcessTerminal::Unplug()
{
    if (!plugged_)
        return;
    plugged_ = false;
    // The path leaves the table before the port is told, so an attempt to reopen it from LoseLine
    // finds no line here.
    Plugged().erase(path_);
    FollowPluggedLines();
    pending_.clear();
    if (TnrComm* const port = std::exchange(port_, nullptr))
        port->LoseLine();
}

void InProcessTerminal::PortOpened(TnrComm& port)
{
    port_ = &port;
    if (!pending_.empty()) {
        port.DeliverFromLine(pending_.data(), pending_.size());
        pending_.clear();
    }
}

void InProcessTerminal::PortClosed(TnrComm& port)
{
    // A close from a port that is not the current one leaves the current one connected.
    if (port_ == &port)
        port_ = nullptr;
}

void InProcessTerminal::Receive(const std::uint8_t* bytes, int n)
{
    if (n <= 0)
        return;
    received_.insert(received_.end(), bytes, bytes + n);
    // Each arrival posts a call, but the first to run may collect everything; the later ones then
    // find received_ empty and do nothing. Posting through context_ drops calls still queued when
    // the terminal is destroyed.
    if (OnReadable)
        QMetaObject::invokeMethod(
            &context_, [this] { if (OnReadable && !received_.empty()) OnReadable(); }, Qt::QueuedConnection);
}

}  // namespace sim
