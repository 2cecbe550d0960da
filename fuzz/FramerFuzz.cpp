// Fuzz target: the reply framer fed an arbitrary byte stream cut into
// arbitrary chunks, with requests sent in between (each request empties the
// receive buffer and changes which header may open a reply). A frame is
// reported once, and nothing is added behind it until the next request.
//
// Commands (see FuzzInput.h): 0x80 to 0xBF sends a read request of the
// register in the next byte; 0xC0 to 0xFF sends a write to the register in the
// next byte of (code & 3) + 1 of the four value bytes after it, big-endian
// when bit 2 of the code is clear.

#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "Utility/QL_Serial.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint8_t Sum(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum = static_cast<std::uint8_t>(sum + bytes.at(i));
    return sum;
}

// What goes to the port is one whole frame with its checksum.
void CheckSent(const std::uint8_t* bytes, int count)
{
    FUZZ_REQUIRE(count >= 4 && count <= SerialFramer::BufferSize, "sent %d bytes", count);
    const std::vector<std::uint8_t> frame(bytes, bytes + count);
    FUZZ_REQUIRE(frame[1] + 1 == count, "length byte %d, %d bytes sent", frame[1], count);
    FUZZ_REQUIRE(frame[count - 1] == Sum(frame, static_cast<std::size_t>(count - 1)), "bad checksum sent");
}

std::uint32_t BigEndianValue(const std::vector<std::uint8_t>& frame, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | frame.at(static_cast<std::size_t>(2 + i));
    return value;
}

std::uint32_t LittleEndianValue(const std::vector<std::uint8_t>& frame, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= std::uint32_t{frame.at(static_cast<std::size_t>(2 + i))} << (8 * i);
    return value;
}

// A frame reported complete fits in what is held and has a good checksum,
// and each decoding reads its value from inside the frame: the decoded values
// equal those taken from a copy of the frame alone.
void CheckReportedFrame(const SerialFramer& framer)
{
    const int held = framer.ReceiveCount();
    const std::uint8_t* rx = framer.ReceiveBuffer();
    FUZZ_REQUIRE(held >= 3, "a frame of %d bytes", held);
    const int length = rx[1];
    FUZZ_REQUIRE(length + 1 <= held, "length byte %d with %d bytes held", length, held);
    const std::vector<std::uint8_t> frame(rx, rx + length + 1);
    FUZZ_REQUIRE(frame[static_cast<std::size_t>(length)] == Sum(frame, static_cast<std::size_t>(length)),
                 "a frame with a bad checksum reported complete");
    FUZZ_REQUIRE(framer.FrameKey() == ((rx[0] << 8) | rx[1]), "frame key");
    for (int size = 1; size <= 4 && 2 + size <= length; ++size) {
        FUZZ_REQUIRE(framer.ReadUnsigned(size, ByteOrder::BigEndian) == BigEndianValue(frame, size),
                     "big-endian %d-byte value", size);
        FUZZ_REQUIRE(framer.ReadUnsigned(size, ByteOrder::LittleEndian) == LittleEndianValue(frame, size),
                     "little-endian %d-byte value", size);
    }
    if (length >= 6)
        FUZZ_REQUIRE(std::bit_cast<std::uint32_t>(framer.ReadFloat()) == LittleEndianValue(frame, 4),
                     "float bits");
}

void Poll(SerialFramer& framer)
{
    const int before = framer.ReceiveCount();
    if (framer.FrameTaken()) {
        // A frame is reported to one poll only.
        FUZZ_REQUIRE(!framer.PollFrame(), "a frame reported twice");
        FUZZ_REQUIRE(framer.FrameTaken() && framer.ReceiveCount() == before, "a taken frame changed by a poll");
        return;
    }
    const FrameStatus status = framer.CheckFrame();
    const bool valid = framer.PollFrame();
    FUZZ_REQUIRE(valid == (status == FrameStatus::FrameValid), "poll disagrees with the check");
    if (valid) {
        FUZZ_REQUIRE(framer.FrameTaken(), "a frame reported but not marked taken");
        CheckReportedFrame(framer);
        return;
    }
    // A corrupted frame goes with everything behind it; a partial one stays.
    const int expected = status == FrameStatus::FrameBadChecksum ? 0 : before;
    FUZZ_REQUIRE(framer.ReceiveCount() == expected, "%d bytes held after the poll, %d expected",
                 framer.ReceiveCount(), expected);
    FUZZ_REQUIRE(framer.CheckFrame() == FrameStatus::FrameIncomplete, "left a frame that is not incomplete");
}

void Send(SerialFramer& framer, FuzzInput& input, std::uint8_t code)
{
    const std::uint8_t reg = input.Byte();
    if (code < 0xC0) {
        framer.SendReadRequest(reg);
    } else {
        std::uint8_t bytes[4] = {input.Byte(), input.Byte(), input.Byte(), input.Byte()};
        std::uint32_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        const ByteOrder order = (code & 4) == 0 ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
        framer.SendWriteValue(reg, value, (code & 3) + 1, order);
    }
    FUZZ_REQUIRE(framer.ReceiveCount() == 0 && !framer.FrameTaken(), "a request left %d received bytes",
                 framer.ReceiveCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SerialFramer framer(CheckSent);
    FuzzInput input(data, size);
    while (const auto record = input.Next()) {
        if (record->command) {
            Send(framer, input, record->code);
            continue;
        }
        for (const std::uint8_t b : record->chunk) {
            const int before = framer.ReceiveCount();
            framer.AcceptByte(b);
            const int held = framer.ReceiveCount();
            FUZZ_REQUIRE(held >= 0 && held <= SerialFramer::BufferSize - 1, "%d bytes held", held);
            // Nothing is added behind a frame already reported.
            FUZZ_REQUIRE(!framer.FrameTaken() || held == before, "a byte added behind a taken frame");
        }
        Poll(framer);
    }
    return 0;
}
