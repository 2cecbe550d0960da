// A serial line that records what the program sends on it and never answers.
#include "tools/simulator/SilentLine.h"

namespace sim {

SilentLine::SilentLine(QObject* parent) : QObject(parent)
{
    line_.OnReceive = [this](const std::uint8_t* bytes, std::size_t count) {
        chunks_.push_back({std::chrono::steady_clock::now(), {bytes, bytes + count}});
        // Comes after the chunk is stored, so a slot finds it in the log.
        emit BytesReceived();
    };
}

std::vector<std::uint8_t> SilentLine::ReceivedBytes() const
{
    std::vector<std::uint8_t> all;
    for (const Chunk& chunk : chunks_)
        all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
    return all;
}

}  // namespace sim
