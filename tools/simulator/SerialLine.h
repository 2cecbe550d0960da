// The simulated device's end of a serial cable, plugged in and unplugged as a technician's cable is, on a pseudo-terminal or inside the process.
#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace sim {

class LineEnd;

// The device's end of a serial cable, served from the Qt event loop of this
// thread: a pseudo-terminal whose slave path the program under test opens,
// or a line inside this process (see LineEnd for the two kinds).
// Unplugging closes both ends, so an open port sees the line hang up;
// plugging in again creates a new pair, usually with a new device path.
class SerialLine : public QObject {
    Q_OBJECT
public:
    explicit SerialLine(QObject* parent = nullptr);  // plugged in
    ~SerialLine() override;

    // Whether lines plugged in from now on live inside this process rather
    // than on a pseudo-terminal: off by default where the system has
    // pseudo-terminals, always on where it has none.
    static void SetInProcess(bool inProcess);
    static bool InProcess();

    // The path to open, read at call time; empty while unplugged.
    std::string DevicePath() const;
    bool Plugged() const { return end_ != nullptr; }
    void Plug();  // a plugged line is unplugged first
    void Unplug();

    // True while the program has the port open.
    bool PeerHasPortOpen() const;

    // Hands bytes to the line. Returns false when they did not reach an open
    // port: unplugged, the port closed (see SetDiscardWhilePortClosed), or
    // the line full.
    bool Write(const std::uint8_t* bytes, std::size_t count);

    // A real line loses what is sent while no port is open; a pty would keep
    // it for the next opener. On by default; off for a plain terminal, which
    // does not mark the line as open.
    void SetDiscardWhilePortClosed(bool discard);

    // Every chunk read from the line, as it came.
    std::function<void(const std::uint8_t* bytes, std::size_t count)> OnReceive;

signals:
    void PluggedChanged(bool plugged);

private:
    LineEnd* end_ = nullptr;  // a child; unplugged ends are deleted later
    bool discardWhileClosed_ = true;
};

}  // namespace sim
