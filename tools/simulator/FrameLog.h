// Everything the simulated transmitter received and sent, in order, so tests and the bench can see what crossed the line.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim {

enum class Direction { Received, Sent };

enum class RecordKind {
    Request,      // received frame with a good checksum
    BadChecksum,  // received frame with a wrong checksum; not answered
    Dropped,      // received bytes that start no request, or a torn one
    Reply,        // sent: read reply, ACK, NAK or a scripted reply
    Noise,        // sent: noise bytes put on the line before a reply
};

// One entry of the device's line log.
struct FrameRecord {
    std::chrono::steady_clock::time_point at;
    Direction direction = Direction::Received;
    RecordKind kind = RecordKind::Request;
    std::vector<std::uint8_t> bytes;
    // Sent bytes only: false if the port was closed or gone when they left.
    bool delivered = true;

    bool IsRead() const;   // a good read request
    bool IsWrite() const;  // a good write request
    // Byte 2: the register of a request.
    std::uint8_t Register() const;
    // The value bytes: of a write request from offset 3, of a read reply
    // from offset 2, up to the checksum.
    std::vector<std::uint8_t> Value() const;
    // "61 03 FF 63".
    std::string Hex() const;
};

// Everything the device received and sent, in order.
class FrameLog {
public:
    void Add(FrameRecord record) { records_.push_back(std::move(record)); }
    void Clear() { records_.clear(); }
    const std::vector<FrameRecord>& All() const { return records_; }

    // Received frames, good or bad checksum (not dropped bytes).
    std::vector<FrameRecord> ReceivedFrames() const;
    std::vector<FrameRecord> Requests() const;
    std::vector<FrameRecord> ReadsOf(std::uint8_t reg) const;
    std::vector<FrameRecord> WritesTo(std::uint8_t reg) const;
    std::vector<FrameRecord> Replies() const;

private:
    template <typename Pred>
    std::vector<FrameRecord> Select(Pred pred) const;

    std::vector<FrameRecord> records_;
};

}  // namespace sim
