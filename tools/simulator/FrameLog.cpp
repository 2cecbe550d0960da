// Picking requests, reads, writes and replies out of the simulated transmitter's line log, and the register and value of a logged frame.
#include "tools/simulator/FrameLog.h"

#include "Utility/HexText.h"

namespace sim {

// Filters the line log by kind, request byte and register, and reads single fields out of a frame
// by their offset. The lists returned are copies in logged order, so they stay valid after the log
// is cleared or grows.
bool FrameRecord::IsRead() const
{
    return kind == RecordKind::Request && !bytes.empty() && bytes[0] == 0x61;
}

bool FrameRecord::IsWrite() const
{
    return kind == RecordKind::Request && !bytes.empty() && bytes[0] == 0x62;
}

// A frame of fewer than three bytes also gives 0, so 0 alone does not prove that register 0 was
// named.
std::uint8_t FrameRecord::Register() const
{
    return bytes.size() > 2 ? bytes[2] : 0;
}

std::vector<std::uint8_t> FrameRecord::Value() const
{
    // A six-byte write request gives bytes 3 and 4, a five-byte read reply bytes 2 and 3. The
    // length check keeps the range from running backwards.
    const std::size_t from = direction == Direction::Received ? 3 : 2;
    if (bytes.size() < from + 1)
        return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end() - 1};
}

std::string FrameRecord::Hex() const
{
    return HexText(bytes.data(), static_cast<int>(bytes.size()));
}

template <typename Pred>
std::vector<FrameRecord> FrameLog::Select(Pred pred) const
{
    std::vector<FrameRecord> selected;
    for (const FrameRecord& r : records_)
        if (pred(r))
            selected.push_back(r);
    return selected;
}

std::vector<FrameRecord> FrameLog::ReceivedFrames() const
{
    // Bad checksums are matched by kind here, because IsRead and IsWrite accept good requests
    // only.
    return Select([](const FrameRecord& r) {
        return r.kind == RecordKind::Request || r.kind == RecordKind::BadChecksum;
    });
}

std::vector<FrameRecord> FrameLog::Requests() const
{
    return Select([](const FrameRecord& r) { return r.kind == RecordKind::Request; });
}

std::vector<FrameRecord> FrameLog::ReadsOf(std::uint8_t reg) const
{
    return Select([reg](const FrameRecord& r) { return r.IsRead() && r.Register() == reg; });
}

std::vector<FrameRecord> FrameLog::WritesTo(std::uint8_t reg) const
{
    return Select([reg](const FrameRecord& r) { return r.IsWrite() && r.Register() == reg; });
}

std::vector<FrameRecord> FrameLog::Replies() const
{
    return Select([](const FrameRecord& r) { return r.kind == RecordKind::Reply; });
}

}  // namespace sim
