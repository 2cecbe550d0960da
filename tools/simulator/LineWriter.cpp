// Sending the simulated device's transmissions in order from the event loop: latency first, then chunk by chunk or byte by byte at 9600 baud.
#include "tools/simulator/LineWriter.h"

#include <algorithm>
#include <utility>

namespace sim {

// Queues transmissions and writes them from one loop, Pump, which the single-shot timer enters
// again when the next byte or chunk is due. The position, started and delivered fields describe
// the front transmission alone, while nextAt_ carries over to the one after it.
LineWriter::LineWriter(WriteFunction write, QObject* parent)
    : QObject(parent), write_(std::move(write))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LineWriter::Pump);
}

// A running timer means the front is waiting for its time, and the newcomer must wait behind it.
void LineWriter::Send(Transmission transmission)
{
    queue_.push_back(std::move(transmission));
    if (!timer_.isActive())
        Pump();
}

void LineWriter::Clear()
{
    queue_.clear();
    timer_.stop();
    pos_ = 0;
    frontStarted_ = false;
    delivered_ = true;
}

void LineWriter::Pump()
{
    // A completion callback may send again; the running loop picks that up.
    if (pumping_)
        return;
    pumping_ = true;
    while (!queue_.empty()) {
        const Clock::time_point now = Clock::now();
        Transmission& front = queue_.front();
        if (!frontStarted_) {
            // Fixed once per transmission, at the latest of line free, latency over and now.
            nextAt_ = std::max({nextAt_, front.notBefore, now});
            frontStarted_ = true;
        }
        if (now < nextAt_) {
            WakeAt(nextAt_, now);
            break;
        }
        WriteStep(front, now);
    }
    pumping_ = false;
}

void LineWriter::WriteStep(Transmission& front, Clock::time_point now)
{
    const std::size_t end = ChunkEnd(front);
    const std::size_t left = end - pos_;
    const std::size_t count = pacing_ == Pacing::Baud9600 ? std::min<std::size_t>(1, left) : left;
    if (count > 0 && !write_(front.bytes.data() + pos_, count))
        delivered_ = false;
    pos_ += count;
    // Counting from the due time keeps late wake-ups from adding up: a byte due at 1.04 ms but
    // sent at 2 ms puts the next at 2.08.
    if (pacing_ == Pacing::Baud9600)  // due one byte time after this one
        nextAt_ = std::max(nextAt_ + ByteTime, now);
    if (pos_ >= front.bytes.size())
        Finish();
    else if (pos_ == end)
        nextAt_ = now + chunkGap_;
}

std::size_t LineWriter::ChunkEnd(const Transmission& t) const
{
    // Splits need no order: ten bytes split at 7 and 3 end their chunks at 3, 7 and 10.
    std::size_t end = t.bytes.size();
    for (const std::size_t at : t.splitAt)
        if (at > pos_ && at < end)
            end = at;
    return end;
}

void LineWriter::Finish()
{
    // The callback may send again, so the entry is gone and the state reset before it runs.
    auto done = std::move(queue_.front().done);
    const bool delivered = delivered_;
    queue_.pop_front();
    pos_ = 0;
    frontStarted_ = false;
    delivered_ = true;
    if (done)
        done(delivered);
}

void LineWriter::WakeAt(Clock::time_point when, Clock::time_point now)
{
    // Rounded up, as waking early would find nothing due.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - now);
    timer_.start(static_cast<int>(wait.count()));
}

}  // namespace sim
