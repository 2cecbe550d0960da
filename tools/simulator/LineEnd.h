// The simulated device's end of one plugged-in serial line, whichever kind the system has: a pseudo-terminal or a line inside the process.
#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace sim {

// The device's end of one plugged-in serial line, as SerialLine serves it.
// One class per kind of line: PseudoTerminalLineEnd (a pseudo-terminal whose
// slave path the program opens) and InProcessLineEnd (a line inside this
// process). MakeLineEnd, the one place that knows both, picks between them.
class LineEnd : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The path the program's serial port opens.
    virtual std::string DevicePath() const = 0;
    // True while the program has the port open.
    virtual bool PeerHasPortOpen() const = 0;
    // Hands bytes to the port's side; false when not every byte was taken.
    virtual bool Write(const std::uint8_t* bytes, std::size_t count) = 0;
    // Whether bytes the port has not read when it closes are thrown away, as
    // a real UART does with data nobody reads.
    virtual void SetDropUnreadOnClose(bool drop) = 0;
    // The far end goes away now: an open port sees the line hang up, and
    // nothing more is received. The object itself may go later.
    virtual void Unplug() = 0;

    // Every chunk read from the line, as it came, from the event loop. It
    // may unplug the line; no chunk follows then.
    std::function<void(const std::uint8_t* bytes, std::size_t count)> OnReceive;
};

// Whether lines made from now on live inside this process rather than on a
// pseudo-terminal: off by default where the system has pseudo-terminals,
// always on where it has none (Windows).
void ChooseInProcessLines(bool inProcess);
bool InProcessLinesChosen();

// A new line end of the kind chosen, owned by parent.
LineEnd* MakeLineEnd(QObject* parent);

}  // namespace sim
