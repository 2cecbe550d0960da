// Random byte streams against a plain model of the receive rules: the framer holds what the model holds, never more than 255 bytes, and reports each frame once.
#include "Utility/QL_Serial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

// Random byte streams against a plain model of the receive rules: the framer
// must hold exactly what the model holds, never more than 255 bytes, agree on
// every poll, and report each frame once.
namespace {

using Bytes = std::vector<std::uint8_t>;

// The reference the framer is compared with, given the same bytes, sends and polls. Accept fills
// the buffer, Poll judges it, and Sent starts over with a new header to look for.
class ReceiveModel {
public:
    void Sent(std::uint8_t header)
    {
        lastHeader_ = header;
        held_.clear();
        taken_ = false;
    }

    void Accept(std::uint8_t b)
    {
        if (taken_)
            return;
        // Only an empty buffer is choosy: once a start byte is in, whatever follows is kept. With
        // last header 0x61, the bytes 00 61 03 leave 61 03 held.
        if (held_.empty() && b != lastHeader_ && b != 0x06 && b != 0x15)
            return;
        // The byte that overflows escapes the start-byte test above, which ran while the buffer
        // was still full. So the 256th byte becomes byte 0 of a new accumulation whatever its
        // value.
        if (held_.size() >= 255)
            held_.clear();
        held_.push_back(b);
    }

    FrameStatus Check() const
    {
        if (held_.size() < 3)
            return FrameStatus::FrameIncomplete;
        // The length byte is also the index of the checksum, so a frame takes length + 1 bytes.
        // Length 3 needs four bytes held; length 255 would need 256 and stays incomplete.
        const std::size_t length = held_[1];
        if (length >= held_.size())
            return FrameStatus::FrameIncomplete;
        // Only the low 8 bits of the sum count. Length 0 sums nothing and puts the checksum at
        // index 0, so such a frame passes only if its first byte is 0.
        const auto sum = std::accumulate(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(length), 0u);
        return static_cast<std::uint8_t>(sum) == held_[length] ? FrameStatus::FrameValid
                                                               : FrameStatus::FrameBadChecksum;
    }

    // A valid frame is reported once; until the next send nothing more is held.
    bool Poll()
    {
        if (taken_)
            return false;
        // Once a bad frame is cleared, the Check below sees an empty buffer and gives
        // FrameIncomplete, so the poll that drops a frame returns false.
        if (Check() == FrameStatus::FrameBadChecksum)
            held_.clear();
        taken_ = Check() == FrameStatus::FrameValid;
        return taken_;
    }

    const Bytes& Held() const { return held_; }
    bool Taken() const { return taken_; }
    std::uint8_t LastHeader() const { return lastHeader_; }

private:
    Bytes held_;
    std::uint8_t lastHeader_ = 0;
    bool taken_ = false;
};

class StreamGenerator {
public:
    explicit StreamGenerator(std::uint32_t seed) : rng_(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Below(256)); }

    // Frames, corrupted frames, noise and frames too long to ever complete,
    // so that valid polls, drops and overflows all occur.
    Bytes Piece(std::uint8_t lastHeader)
    {
        switch (Below(5)) {
        case 0:
        case 1:
            return Frame(lastHeader, false);
        case 2:
            return Frame(lastHeader, true);
        case 3:
            return Noise(1 + Below(20));
        default:
            return Endless(lastHeader);
        }
    }

private:
    std::uint8_t StartByte(std::uint8_t lastHeader)
    {
        const std::uint8_t starts[] = {lastHeader, 0x06, 0x15};
        return starts[Below(3)];
    }

    Bytes Frame(std::uint8_t lastHeader, bool corrupt)
    {
        // Mostly lengths 2 to 8, and one time in eight 2 to 254. At 254 the frame with its
        // checksum is 255 bytes, the longest that can still complete.
        const int length = 2 + (Below(8) == 0 ? Below(253) : Below(7));
        Bytes frame = {StartByte(lastHeader), static_cast<std::uint8_t>(length)};
        while (static_cast<int>(frame.size()) < length)
            frame.push_back(Byte());
        const auto sum = std::accumulate(frame.begin(), frame.end(), 0u);
        // An offset of 1 to 255 cannot wrap back to the right value modulo 256, so a corrupted
        // frame is certain to have a wrong checksum.
        frame.push_back(static_cast<std::uint8_t>(sum + (corrupt ? 1 + Below(255) : 0)));
        return frame;
    }

    Bytes Noise(int count)
    {
        Bytes noise;
        for (int i = 0; i < count; ++i)
            noise.push_back(Byte());
        return noise;
    }

    Bytes Endless(std::uint8_t lastHeader)
    {
        // Length byte 0xFF with 102 to 401 bytes in total: some of these overflow the buffer by
        // themselves, the shorter ones only together with what follows.
        Bytes bytes = {StartByte(lastHeader), 0xFF};
        const Bytes tail = Noise(100 + Below(300));
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }

    std::mt19937 rng_;
};

struct Coverage {
    int valid = 0;
    int dropped = 0;
    int overflows = 0;
};

void SendSomething(SerialFramer& framer, ReceiveModel& model, StreamGenerator& gen)
{
    if (gen.Below(2) == 0)
        framer.SendReadRequest(gen.Byte());
    else
        framer.SendWriteValue(gen.Byte(), 0x01020304, 1 + gen.Below(4), ByteOrder::LittleEndian);
    // The header depends on which send was drawn, so the model takes it from the framer after the
    // send.
    model.Sent(framer.LastSentHeader());
}

void FeedChunk(SerialFramer& framer, ReceiveModel& model, const Bytes& chunk, Coverage& coverage)
{
    for (const std::uint8_t b : chunk) {
        if (model.Held().size() == 255)
            ++coverage.overflows;
        model.Accept(b);
    }
    framer.AcceptBytes(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
}

void PollBoth(SerialFramer& framer, ReceiveModel& model, Coverage& coverage)
{
    // Looked at before Poll, which empties the buffer of a bad frame and so removes the evidence.
    const bool hadBad = model.Check() == FrameStatus::FrameBadChecksum;
    const bool expected = model.Poll();
    ASSERT_EQ(framer.PollFrame(), expected);
    ASSERT_EQ(framer.FrameTaken(), model.Taken());
    coverage.dropped += hadBad ? 1 : 0;
    if (!expected)
        return;
    ++coverage.valid;
    EXPECT_EQ(framer.FrameKey(), (model.Held()[0] << 8) | model.Held()[1]);
    // Decoding past a short frame stays inside the fixed buffer.
    (void)framer.ReadUnsigned(4, ByteOrder::BigEndian);
    (void)framer.ReadFloat();
}

void RunStream(StreamGenerator& gen, Coverage& coverage)
{
    SerialFramer framer;
    ReceiveModel model;
    // One stream in four starts without a send, so that the last header is still 0 and a zero byte
    // can start a frame.
    if (gen.Below(4) != 0)
        SendSomething(framer, model, gen);
    for (int pieces = 1 + gen.Below(12); pieces > 0; --pieces) {
        const Bytes piece = gen.Piece(model.LastHeader());
        for (std::size_t at = 0; at < piece.size();) {
            const std::size_t size = std::min<std::size_t>(piece.size() - at, 1 + gen.Below(40));
            FeedChunk(framer, model, Bytes(piece.begin() + static_cast<std::ptrdiff_t>(at),
                                           piece.begin() + static_cast<std::ptrdiff_t>(at + size)), coverage);
            at += size;
            // The count is checked before it serves as the range to copy out of the receive
            // buffer.
            ASSERT_LE(framer.ReceiveCount(), 255);
            ASSERT_EQ(Bytes(framer.ReceiveBuffer(), framer.ReceiveBuffer() + framer.ReceiveCount()), model.Held());
            if (gen.Below(3) == 0) {
                // A failed ASSERT only leaves the function it stands in; this wrapper ends the
                // stream as well, before the two sides drift further apart.
                ASSERT_NO_FATAL_FAILURE(PollBoth(framer, model, coverage));
            }
        }
        if (gen.Below(10) == 0)
            SendSomething(framer, model, gen);
    }
}

TEST(SerialFramerPropertyTest, RandomStreamsMatchTheReceiveRulesAndStayWithin255Bytes)
{
    // One generator with a fixed seed runs through all the streams, so a stream depends on the
    // draws of those before it and cannot be replayed alone from the seed.
    StreamGenerator gen(3608);
    Coverage coverage;
    for (int stream = 0; stream < 10000; ++stream) {
        SCOPED_TRACE("stream " + std::to_string(stream));
        ASSERT_NO_FATAL_FAILURE(RunStream(gen, coverage));
    }
    // The streams must actually reach the paths they are meant to exercise.
    EXPECT_GT(coverage.valid, 0);
    EXPECT_GT(coverage.dropped, 0);
    EXPECT_GT(coverage.overflows, 0);
}

} // namespace
