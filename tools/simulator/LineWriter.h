// How the simulated device's bytes leave for the line: at once or at 9600-baud pace, after a latency, in the chunks a reply is split into.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace sim {

// How bytes leave the device: all at once, or one by one at the pace of a
// 9600 baud 8N1 line (ten bit times, about 1.0417 ms a byte).
enum class Pacing { Instant, Baud9600 };

// What the device puts on the line for one request, and when.
struct Transmission {
    std::vector<std::uint8_t> bytes;
    // Offsets at which a new chunk begins; chunks are written separately with
    // a gap between them, so the reader sees them apart.
    std::vector<std::size_t> splitAt;
    // The first byte does not leave before this instant (the reply latency).
    std::chrono::steady_clock::time_point notBefore{};
    // Called once the last byte has gone, with false if any byte did not
    // reach an open port.
    std::function<void(bool delivered)> done;
};

// Sends transmissions in order, one after the other, from this thread's event
// loop. With instant pacing, no latency and no split, a transmission is
// written before Send returns.
class LineWriter : public QObject {
    Q_OBJECT
public:
    using WriteFunction = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;

    explicit LineWriter(WriteFunction write, QObject* parent = nullptr);

    void SetPacing(Pacing pacing) { pacing_ = pacing; }
    Pacing CurrentPacing() const { return pacing_; }
    void SetChunkGapMs(int ms) { chunkGap_ = std::chrono::milliseconds(ms); }

    void Send(Transmission transmission);
    // Forgets everything not sent yet (the line was unplugged).
    void Clear();
    bool Idle() const { return queue_.empty(); }

    static constexpr std::chrono::nanoseconds ByteTime{1041667};

private:
    using Clock = std::chrono::steady_clock;

    void Pump();
    void WriteStep(Transmission& front, Clock::time_point now);
    std::size_t ChunkEnd(const Transmission& t) const;
    void Finish();
    void WakeAt(Clock::time_point when, Clock::time_point now);

    WriteFunction write_;
    Pacing pacing_ = Pacing::Instant;
    std::chrono::milliseconds chunkGap_{20};
    std::deque<Transmission> queue_;
    std::size_t pos_ = 0;        // bytes of the front transmission written
    bool frontStarted_ = false;  // its start time has been fixed
    bool delivered_ = true;
    bool pumping_ = false;
    Clock::time_point nextAt_{};  // when the next byte or chunk may go
    QTimer timer_;
};

}  // namespace sim
