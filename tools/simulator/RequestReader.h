// Finds the read and write requests in the bytes the simulated device receives, and finds the next one again after noise or a torn request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// Gathers request frames from the bytes the device receives. Only 0x61 (read)
// and 0x62 (write) start a request, and a request's length byte lies between
// 3 (a read) and 7 (a write of four bytes); any other byte where a frame
// should start is dropped, so the reader finds the next frame again after
// noise or a torn request.
class RequestReader {
public:
    struct Event {
        enum class Kind { Frame, BadChecksum, Dropped };
        Kind kind;
        std::vector<std::uint8_t> bytes;
    };

    static constexpr std::uint8_t ReadHeader = 0x61;
    static constexpr std::uint8_t WriteHeader = 0x62;
    static constexpr std::uint8_t MinLength = 3;
    static constexpr std::uint8_t MaxLength = 7;

    // What the new bytes completed, in the order it happened.
    std::vector<Event> Feed(const std::uint8_t* bytes, std::size_t count);

    bool HoldsPartialFrame() const { return !held_.empty(); }
    // Gives up the partial frame held (the line went quiet in mid-frame).
    std::vector<std::uint8_t> Abandon();

private:
    bool ExtractOne(std::vector<Event>& events, std::vector<std::uint8_t>& dropped);

    std::vector<std::uint8_t> held_;
};

}  // namespace sim
