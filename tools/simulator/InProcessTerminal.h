// A serial line inside this process that the program's port opens by a path like a device, for one-process tests and for Windows, which has no pseudo-terminals.
#pragma once

#include "platform/TnrComm.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// A serial line inside this process, shaped like PseudoTerminal: our end is
// this object, the other end a device path ("SIM1", "SIM2", ...) that the
// program's serial port opens without any device file. It serves the tests
// and tools that run the window against a simulated device in one process,
// and every line on systems without pseudo-terminals (Windows).
//
// What the port sends is kept here until collected; what we write reaches
// the port from the event loop, as a device's bytes do. Like a pty, bytes
// written while no port is open wait for the next one to open.
class InProcessTerminal : private TnrComm::InProcessLine {
public:
    InProcessTerminal();
    ~InProcessTerminal() override;  // unplugs
    InProcessTerminal(const InProcessTerminal&) = delete;
    InProcessTerminal& operator=(const InProcessTerminal&) = delete;

    const std::string& SlavePath() const { return path_; }

    bool PeerHasPortOpen() const { return port_ != nullptr; }
    int PendingToPeer() const { return static_cast<int>(pending_.size()); }
    void DiscardPendingToPeer() { pending_.clear(); }

    // Takes every byte while the line is plugged; returns the count taken.
    std::size_t Write(const std::uint8_t* bytes, std::size_t count);
    std::size_t Write(const std::vector<std::uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    void Collect(std::vector<std::uint8_t>& received);

    // The far end goes away: an open port loses its line, the path is no
    // longer found, and nothing is taken any more.
    void Unplug();

    // Called from the event loop after bytes arrived from the port, as a
    // read notifier would be.
    std::function<void()> OnReadable;

private:
    void PortOpened(TnrComm& port) override;
    void PortClosed(TnrComm& port) override;
    void Receive(const std::uint8_t* bytes, int n) override;

    std::string path_;
    bool plugged_ = true;
    TnrComm* port_ = nullptr;
    std::vector<std::uint8_t> pending_;   // written while no port was open
    std::vector<std::uint8_t> received_;  // from the port, not yet collected
    QObject context_;                     // posts the readable calls
};

}  // namespace sim
