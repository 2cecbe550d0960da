// The simulated device's end of a pseudo-terminal, which loses what the port left unread when it closes, as a real line does.
#pragma once

#include "tools/simulator/LineEnd.h"
#include "tools/simulator/PseudoTerminal.h"

#include <QTimer>

class QSocketNotifier;

namespace sim {

// A pseudo-terminal's master end, read from the event loop when bytes come.
// A pty keeps what the port left unread for its next opener, which a real
// line does not: while dropping is on, those bytes are thrown away when the
// port closes.
class PseudoTerminalLineEnd : public LineEnd {
    Q_OBJECT
public:
    explicit PseudoTerminalLineEnd(QObject* parent);

    std::string DevicePath() const override { return terminal_.SlavePath(); }
    bool PeerHasPortOpen() const override { return terminal_.PeerHasPortOpen(); }
    bool Write(const std::uint8_t* bytes, std::size_t count) override;
    void SetDropUnreadOnClose(bool drop) override;
    void Unplug() override;

private:
    void ReadAvailable();
    void WatchUnread();

    PseudoTerminal terminal_;
    QSocketNotifier* notifier_;
    // Runs only while the port holds unread bytes, to drop them if it closes.
    QTimer unreadWatch_;
    bool dropUnread_ = true;
    bool plugged_ = true;
};

}  // namespace sim
