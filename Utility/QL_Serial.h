// The serial protocol layer: request frames out to the port, and complete, partial or corrupted replies told apart in the bytes that come back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Byte order of a value on the wire.
enum class ByteOrder : std::uint8_t { BigEndian, LittleEndian };

enum class FrameStatus : std::uint8_t { FrameValid = 1, FrameBadChecksum = 2, FrameIncomplete = 3 };

// The serial protocol layer: builds request frames with their additive
// checksum and hands them to the port; collects received bytes, finds the
// start of a reply, tells complete frames from partial and corrupted ones and
// decodes the value a reply carries. Both buffers are fixed arrays; only
// LastSentText builds a text.
class SerialFramer {
public:
    // The one operation the framer needs of the serial port.
    using SendFunction = std::function<void(const std::uint8_t* Buff, int N)>;

    static constexpr int BufferSize = 256;

    explicit SerialFramer(SendFunction send = {});

    // A value size other than 1 to 4, or a byte count other than 0 to 252
    // (the most a 256-byte frame can carry), throws std::out_of_range and
    // sends nothing; ReadUnsigned checks its size the same way.
    void SendReadRequest(std::uint8_t reg);
    void SendWriteValue(std::uint8_t reg, std::uint32_t value, int size, ByteOrder order);
    void SendWriteBytes(std::uint8_t reg, const std::uint8_t* bytes, int count);
    void SendWriteFloat(std::uint8_t reg, float value);

    // A byte received while a taken frame is held is dropped.
    void AcceptByte(std::uint8_t b);
    void AcceptBytes(const std::uint8_t* bytes, std::uint32_t count);
    FrameStatus CheckFrame() const;
    // True once for each valid frame at the head of the buffer: the call that
    // finds it marks it taken, and later calls return false until the next
    // send or ClearReceive. A corrupted frame is dropped with everything
    // behind it.
    bool PollFrame();
    // Whether PollFrame has reported the frame held. It stays readable
    // through FrameKey, ReadUnsigned and ReadFloat until the next send, and
    // nothing received meanwhile is added behind it.
    bool FrameTaken() const { return frameTaken_; }
    // Lets go of the frame taken, which was of no use (a late reply to an
    // earlier request, a NAK): what came behind it in the same chunk is
    // taken afresh, and later bytes are accepted again, so the reply awaited
    // is not lost behind it.
    void DropFrame();
    void ClearReceive();

    // (header << 8) | length byte of the frame at the head of the buffer.
    std::uint16_t FrameKey() const;
    std::uint32_t ReadUnsigned(int size, ByteOrder order) const;
    float ReadFloat() const;
    std::string LastSentText() const;

    static std::uint8_t FrameChecksum(const std::uint8_t* bytes, int count);

    int ReceiveCount() const { return rxCount_; }
    const std::uint8_t* ReceiveBuffer() const { return rx_; }
    std::uint8_t LastSentHeader() const { return lastSentHeader_; }
    // Whether the last frame sent was a read request of reg and no frame has
    // been taken since: its reply may still come.
    bool AwaitsReadReply(std::uint8_t reg) const;
    // The register of the last frame sent when it was a read request.
    std::optional<std::uint8_t> ReadRequested() const;

private:
    void SendFrame();

    SendFunction send_;
    std::uint8_t tx_[BufferSize] = {};
    std::uint8_t rx_[BufferSize] = {};
    int rxCount_ = 0;
    std::uint8_t lastSentHeader_ = 0;
    bool frameTaken_ = false;
};
