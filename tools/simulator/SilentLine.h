// A serial port with nothing on the other end: what the program sends is kept for a test and never answered.
#pragma once

#include "tools/simulator/SerialLine.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// A serial port with nothing on the other end: whatever the program sends is
// taken off the line (and kept for a test to look at) and never answered.
class SilentLine : public QObject {
    Q_OBJECT
public:
    struct Chunk {
        std::chrono::steady_clock::time_point at;
        std::vector<std::uint8_t> bytes;
    };

    explicit SilentLine(QObject* parent = nullptr);  // plugged in

    std::string DevicePath() const { return line_.DevicePath(); }
    bool Plugged() const { return line_.Plugged(); }
    void Plug() { line_.Plug(); }
    void Unplug() { line_.Unplug(); }

    const std::vector<Chunk>& ReceivedChunks() const { return chunks_; }
    // Every byte received, in order.
    std::vector<std::uint8_t> ReceivedBytes() const;
    void ClearLog() { chunks_.clear(); }

signals:
    void BytesReceived();

private:
    SerialLine line_;
    std::vector<Chunk> chunks_;
};

}  // namespace sim
