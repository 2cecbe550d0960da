// The simulated device's end of a line inside this process, for systems and tests without pseudo-terminals.
#pragma once

#include "tools/simulator/InProcessTerminal.h"
#include "tools/simulator/LineEnd.h"

namespace sim {

// A line inside this process (InProcessTerminal). Bytes on their way when the
// port closes are lost by the line itself, so there is nothing to drop here.
class InProcessLineEnd : public LineEnd {
    Q_OBJECT
public:
    explicit InProcessLineEnd(QObject* parent);

    std::string DevicePath() const override { return terminal_.SlavePath(); }
    bool PeerHasPortOpen() const override { return terminal_.PeerHasPortOpen(); }
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    void SetDropUnreadOnClose(bool) override {}
    void Unplug() override;

private:
    void ReadAvailable();

    InProcessTerminal terminal_;
    bool plugged_ = true;
};

}  // namespace sim
