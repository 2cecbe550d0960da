// Taking request frames, bad checksums and dropped bytes off the front of what the simulated device receives.
#include "tools/simulator/RequestReader.h"

#include "Utility/QL_Serial.h"

#include <utility>

namespace sim {

namespace {

void FlushDropped(std::vector<RequestReader::Event>& events, std::vector<std::uint8_t>& dropped)
{
    if (dropped.empty())
        return;
    events.push_back({RequestReader::Event::Kind::Dropped, std::move(dropped)});
    dropped.clear();
}

}  // namespace

std::vector<RequestReader::Event> RequestReader::Feed(const std::uint8_t* bytes, std::size_t count)
{
    held_.insert(held_.end(), bytes, bytes + count);
    std::vector<Event> events;
    std::vector<std::uint8_t> dropped;
    while (ExtractOne(events, dropped)) {
    }
    FlushDropped(events, dropped);
    return events;
}

// Takes one byte or one frame off the front; false when it has to wait.
bool RequestReader::ExtractOne(std::vector<Event>& events, std::vector<std::uint8_t>& dropped)
{
    if (held_.empty())
        return false;
    const bool startByte = held_[0] == ReadHeader || held_[0] == WriteHeader;
    if (startByte && held_.size() < 2)
        return false;
    const std::uint8_t length = startByte ? held_[1] : 0;
    // Only the start byte goes, since the byte after it may itself begin a frame: in 61 61 03 the
    // first 61 would have length 0x61, above 7, and the second is then tried.
    if (!startByte || length < MinLength || length > MaxLength) {
        dropped.push_back(held_[0]);
        held_.erase(held_.begin());
        return true;
    }
    // The length byte leaves out the checksum: length 3 means 4 bytes, with the checksum at index
    // 3.
    if (held_.size() < std::size_t{length} + 1)
        return false;
    FlushDropped(events, dropped);
    std::vector<std::uint8_t> frame(held_.begin(), held_.begin() + length + 1);
    held_.erase(held_.begin(), held_.begin() + length + 1);
    const bool good = frame[length] == SerialFramer::FrameChecksum(frame.data(), length);
    events.push_back({good ? Event::Kind::Frame : Event::Kind::BadChecksum, std::move(frame)});
    return true;
}

std::vector<std::uint8_t> RequestReader::Abandon()
{
    return std::exchange(held_, {});
}

}  // namespace sim
