// Building request frames with their checksum, and finding, checking and decoding the replies in the bytes received.
#include "Utility/QL_Serial.h"

#include "Utility/HexText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t ReadHeader = 0x61;
constexpr std::uint8_t WriteHeader = 0x62;
constexpr std::uint8_t AckHeader = 0x06;
constexpr std::uint8_t NakHeader = 0x15;

// Header, length byte and register number precede the value of a request.
constexpr int RequestPrefix = 3;
constexpr int ReplyValueOffset = 2;
// The length byte addresses the checksum, so a frame never exceeds 256 bytes.
constexpr int MaxLengthByte = SerialFramer::BufferSize - 1;
constexpr int MaxWriteBytes = MaxLengthByte - RequestPrefix;
// One byte short of the buffer: a frame whose length byte is 255 never
// completes and is dropped at the next overflow.
constexpr int MaxHeld = SerialFramer::BufferSize - 1;

static_assert(sizeof(float) == sizeof(std::uint32_t), "floats travel as 32-bit IEEE singles");

void CheckValueSize(int size)
{
    if (size < 1 || size > 4)
        throw std::out_of_range("value size must be 1 to 4 bytes, not " + std::to_string(size));
}

// Least significant byte first, whatever the host's byte order.
std::array<std::uint8_t, 4> FloatWireBytes(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

} // namespace

SerialFramer::SerialFramer(SendFunction send) : send_(std::move(send)) {}

void SerialFramer::SendFrame()
{
    lastSentHeader_ = tx_[0];
    // A half-received or taken reply to an earlier request is of no use any more.
    ClearReceive();
    const int length = tx_[1];
    tx_[length] = FrameChecksum(tx_, length);
    if (send_)
        send_(tx_, length + 1);
}

void SerialFramer::SendReadRequest(std::uint8_t reg)
{
    tx_[0] = ReadHeader;
    tx_[1] = RequestPrefix;
    tx_[2] = reg;
    SendFrame();
}

void SerialFramer::SendWriteValue(std::uint8_t reg, std::uint32_t value, int size, ByteOrder order)
{
    CheckValueSize(size);
    std::array<std::uint8_t, 4> bytes{};
    switch (order) {
    case ByteOrder::BigEndian:
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
        break;
    case ByteOrder::LittleEndian:
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
        break;
    default:
        assert(false);
        return;
    }
    SendWriteBytes(reg, bytes.data(), size);
}

void SerialFramer::SendWriteBytes(std::uint8_t reg, const std::uint8_t* bytes, int count)
{
    if (count < 0 || count > MaxWriteBytes)
        throw std::out_of_range("a write carries 0 to " + std::to_string(MaxWriteBytes)
                                + " bytes, not " + std::to_string(count));
    tx_[0] = WriteHeader;
    tx_[1] = static_cast<std::uint8_t>(count + RequestPrefix);
    tx_[2] = reg;
    for (int i = 0; i < count; ++i)
        tx_[RequestPrefix + i] = bytes[i];
    SendFrame();
}

void SerialFramer::SendWriteFloat(std::uint8_t reg, float value)
{
    const auto bytes = FloatWireBytes(value);
    SendWriteBytes(reg, bytes.data(), static_cast<int>(bytes.size()));
}

void SerialFramer::ClearReceive()
{
    rxCount_ = 0;
    frameTaken_ = false;
}

bool SerialFramer::AwaitsReadReply(std::uint8_t reg) const
{
    return lastSentHeader_ == ReadHeader && tx_[2] == reg && !frameTaken_;
}

std::optional<std::uint8_t> SerialFramer::ReadRequested() const
{
    if (lastSentHeader_ != ReadHeader)
        return std::nullopt;
    return tx_[2];
}

void SerialFramer::DropFrame()
{
    if (!frameTaken_)
        return;
    const int size = std::min(rx_[1] + 1, rxCount_);
    const std::vector<std::uint8_t> behind(rx_ + size, rx_ + rxCount_);
    ClearReceive();
    AcceptBytes(behind.data(), static_cast<std::uint32_t>(behind.size()));
}

void SerialFramer::AcceptByte(std::uint8_t b)
{
    // One request, one reply: whatever follows a frame already acted on
    // (trailing bytes, a repeated reply, noise) must not act again.
    if (frameTaken_)
        return;
    // Only the start of a reply to the last request, an ACK or a NAK may
    // open an accumulation; anything else on an idle line is noise.
    if (rxCount_ == 0 && b != lastSentHeader_ && b != AckHeader && b != NakHeader)
        return;
    if (rxCount_ >= MaxHeld)
        rxCount_ = 0;
    rx_[rxCount_++] = b;
}

void SerialFramer::AcceptBytes(const std::uint8_t* bytes, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        AcceptByte(bytes[i]);
}

FrameStatus SerialFramer::CheckFrame() const
{
    if (rxCount_ < 3)
        return FrameStatus::FrameIncomplete;
    const int length = rx_[1];
    if (length > rxCount_ - 1)
        return FrameStatus::FrameIncomplete;
    return rx_[length] == FrameChecksum(rx_, length) ? FrameStatus::FrameValid
                                                     : FrameStatus::FrameBadChecksum;
}

bool SerialFramer::PollFrame()
{
    if (frameTaken_)
        return false;
    FrameStatus status = CheckFrame();
    if (status == FrameStatus::FrameBadChecksum) {
        // Nothing behind a corrupted frame can be trusted to start a new one.
        rxCount_ = 0;
        status = CheckFrame();
    }
    frameTaken_ = status == FrameStatus::FrameValid;
    return frameTaken_;
}

std::uint16_t SerialFramer::FrameKey() const
{
    return static_cast<std::uint16_t>((rx_[0] << 8) | rx_[1]);
}

std::uint32_t SerialFramer::ReadUnsigned(int size, ByteOrder order) const
{
    CheckValueSize(size);
    const std::uint8_t* value = rx_ + ReplyValueOffset;
    std::uint32_t result = 0;
    switch (order) {
    case ByteOrder::BigEndian:
        for (int i = 0; i < size; ++i)
            result = (result << 8) | value[i];
        return result;
    case ByteOrder::LittleEndian:
        for (int i = 0; i < size; ++i)
            result |= std::uint32_t{value[i]} << (8 * i);
        return result;
    default:
        assert(false);
        return 0;
    }
}

float SerialFramer::ReadFloat() const
{
    const std::uint8_t* value = rx_ + ReplyValueOffset;
    const std::uint32_t bits = std::uint32_t{value[0]} | (std::uint32_t{value[1]} << 8)
                               | (std::uint32_t{value[2]} << 16) | (std::uint32_t{value[3]} << 24);
    return std::bit_cast<float>(bits);
}

std::string SerialFramer::LastSentText() const
{
    return HexText(tx_, tx_[1] + 1);
}

std::uint8_t SerialFramer::FrameChecksum(const std::uint8_t* bytes, int count)
{
    if (count == 0)
        count = bytes[1];
    std::uint8_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return sum;
}
