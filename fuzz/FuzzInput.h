// How the fuzz targets read their input: chunks of received bytes as on the wire, and command bytes to the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The input layout both targets read: a sequence of records. A byte below
// 0x80 is a chunk of that many received bytes, which follow (fewer when the
// input ends first). A byte of 0x80 or more is a command to the target, which
// reads its own arguments. Real frames therefore sit in a seed as they are on
// the wire, behind their chunk's length.
class FuzzInput {
public:
    struct Record {
        bool command = false;
        std::uint8_t code = 0;                 // the command byte
        std::span<const std::uint8_t> chunk;  // the received bytes
    };

    FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}

    bool AtEnd() const { return rest_.empty(); }

    // The next byte, or 0 once the input is used up.
    std::uint8_t Byte()
    {
        if (rest_.empty())
            return 0;
        const std::uint8_t b = rest_.front();
        rest_ = rest_.subspan(1);
        return b;
    }

    std::optional<Record> Next()
    {
        if (rest_.empty())
            return std::nullopt;
        const std::uint8_t head = Byte();
        if (head >= 0x80)
            return Record{true, head, {}};
        const std::size_t length = head < rest_.size() ? head : rest_.size();
        const Record record{false, head, rest_.first(length)};
        rest_ = rest_.subspan(length);
        return record;
    }

private:
    std::span<const std::uint8_t> rest_;
};
