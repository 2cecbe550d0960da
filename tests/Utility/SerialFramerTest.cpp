// How the framer builds request frames, finds, completes, drops and holds replies in the bytes received, and decodes the values they carry.
#include "Utility/HexText.h"
#include "Utility/QL_Serial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the additive checksum, computed here independently of the framer.
Bytes WithChecksum(Bytes frame)
{
    // The sum is taken before the byte is appended and keeps its low 8 bits: 61 03 07 gives 0x6B.
    frame.push_back(static_cast<std::uint8_t>(std::accumulate(frame.begin(), frame.end(), 0u)));
    return frame;
}

// A framer whose port records every frame handed to it.
class SerialFramerTest : public ::testing::Test {
protected:
    // Hands the bytes over as one chunk, so a test decides by its Feed calls where a reply is
    // split.
    void Feed(const Bytes& bytes) { framer.AcceptBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }

    Bytes Held() const
    {
        return Bytes(framer.ReceiveBuffer(), framer.ReceiveBuffer() + framer.ReceiveCount());
    }

    // Declared before the framer, so it is built first and destroyed last: the framer's port
    // writes into it.
    std::vector<Bytes> sent;
    // The port copies the n bytes while the call runs, so a recorded frame does not change when
    // the framer builds the next one.
    SerialFramer framer{[this](const std::uint8_t* buff, int n) { sent.emplace_back(buff, buff + n); }};
};

// ---------------------------------------------------------------- sending

struct SendCase {
    const char* name;
    // A callable rather than arguments, because the rows go through four different send methods.
    std::function<void(SerialFramer&)> send;
    // The whole frame as it goes out, checksum included.
    Bytes expected;
};

// A frame is header, length byte, address byte, value and checksum. The header is 0x61 for a read
// and 0x62 for a write, and the length counts everything before the checksum. Writing 22 to 58 in
// two bytes gives length 5 and 62 + 05 + 3A + 00 + 16 = B7. The supervision rows count 300000 to
// the minute, so 3 minutes are 900000, or 0x0DBBA0, sent lowest byte first. Floats go out lowest
// byte first too: 80.0f is 0x42A00000, sent as 00 00 A0 42.
const SendCase SendCases[] = {
    {"read PTI", [](SerialFramer& f) { f.SendReadRequest(255); }, {0x61, 0x03, 0xFF, 0x63}},
    {"read TXID", [](SerialFramer& f) { f.SendReadRequest(254); }, {0x61, 0x03, 0xFE, 0x62}},
    {"read temperature source", [](SerialFramer& f) { f.SendReadRequest(58); }, {0x61, 0x03, 0x3A, 0x9E}},
    {"read external-input enable", [](SerialFramer& f) { f.SendReadRequest(12); }, {0x61, 0x03, 0x0C, 0x70}},
    {"read high threshold", [](SerialFramer& f) { f.SendReadRequest(26); }, {0x61, 0x03, 0x1A, 0x7E}},
    {"read low threshold", [](SerialFramer& f) { f.SendReadRequest(34); }, {0x61, 0x03, 0x22, 0x86}},
    {"read supervision interval", [](SerialFramer& f) { f.SendReadRequest(4); }, {0x61, 0x03, 0x04, 0x68}},
    {"read measurement interval", [](SerialFramer& f) { f.SendReadRequest(8); }, {0x61, 0x03, 0x08, 0x6C}},
    {"read probe temperature", [](SerialFramer& f) { f.SendReadRequest(252); }, {0x61, 0x03, 0xFC, 0x60}},
    {"read ambient temperature", [](SerialFramer& f) { f.SendReadRequest(253); }, {0x61, 0x03, 0xFD, 0x61}},
    {"write ambient source", [](SerialFramer& f) { f.SendWriteValue(58, 22, 2, ByteOrder::BigEndian); },
     {0x62, 0x05, 0x3A, 0x00, 0x16, 0xB7}},
    {"write probe source", [](SerialFramer& f) { f.SendWriteValue(58, 158, 2, ByteOrder::BigEndian); },
     {0x62, 0x05, 0x3A, 0x00, 0x9E, 0x3F}},
    {"write probe enable", [](SerialFramer& f) { f.SendWriteValue(12, 7, 1, ByteOrder::BigEndian); },
     {0x62, 0x04, 0x0C, 0x07, 0x79}},
    {"write ambient enable", [](SerialFramer& f) { f.SendWriteValue(12, 3, 1, ByteOrder::BigEndian); },
     {0x62, 0x04, 0x0C, 0x03, 0x75}},
    {"size 1 sends only the lowest byte", [](SerialFramer& f) { f.SendWriteValue(12, 0x12345607, 1, ByteOrder::LittleEndian); },
     {0x62, 0x04, 0x0C, 0x07, 0x79}},
    {"size 2 big-endian drops the upper bytes", [](SerialFramer& f) { f.SendWriteValue(58, 0x1234ABCD, 2, ByteOrder::BigEndian); },
     {0x62, 0x05, 0x3A, 0xAB, 0xCD, 0x19}},
    {"size 3 big-endian", [](SerialFramer& f) { f.SendWriteValue(254, 11673125, 3, ByteOrder::BigEndian); },
     {0x62, 0x06, 0xFE, 0xB2, 0x1E, 0x25, 0x5B}},
    {"size 4 big-endian", [](SerialFramer& f) { f.SendWriteValue(4, 0x01020304, 4, ByteOrder::BigEndian); },
     {0x62, 0x07, 0x04, 0x01, 0x02, 0x03, 0x04, 0x77}},
    {"size 4 little-endian", [](SerialFramer& f) { f.SendWriteValue(4, 0x01020304, 4, ByteOrder::LittleEndian); },
     {0x62, 0x07, 0x04, 0x04, 0x03, 0x02, 0x01, 0x77}},
    {"supervision 3 minutes", [](SerialFramer& f) { f.SendWriteValue(4, 900000, 4, ByteOrder::LittleEndian); },
     {0x62, 0x07, 0x04, 0xA0, 0xBB, 0x0D, 0x00, 0xD5}},
    {"supervision 1 minute", [](SerialFramer& f) { f.SendWriteValue(4, 300000, 4, ByteOrder::LittleEndian); },
     {0x62, 0x07, 0x04, 0xE0, 0x93, 0x04, 0x00, 0xE4}},
    {"supervision 60 minutes", [](SerialFramer& f) { f.SendWriteValue(4, 18000000, 4, ByteOrder::LittleEndian); },
     {0x62, 0x07, 0x04, 0x80, 0xA8, 0x12, 0x01, 0xA8}},
    {"high threshold 80 F", [](SerialFramer& f) { f.SendWriteFloat(26, 80.0f); },
     {0x62, 0x07, 0x1A, 0x00, 0x00, 0xA0, 0x42, 0x65}},
    {"low threshold 40 F", [](SerialFramer& f) { f.SendWriteFloat(34, 40.0f); },
     {0x62, 0x07, 0x22, 0x00, 0x00, 0x20, 0x42, 0xED}},
    {"bytes copied in their order",
     [](SerialFramer& f) {
         // The same two bytes as 158 written big-endian, so the expected frame equals that of the
         // probe source row: no byte order is applied to raw bytes.
         const std::uint8_t bytes[] = {0x00, 0x9E};
         f.SendWriteBytes(58, bytes, 2);
     },
     {0x62, 0x05, 0x3A, 0x00, 0x9E, 0x3F}},
    {"write without a value", [](SerialFramer& f) { f.SendWriteBytes(9, nullptr, 0); }, {0x62, 0x03, 0x09, 0x6E}},
};

TEST_F(SerialFramerTest, BuildsEachWorkedFrameAndHandsItToThePortOnce)
{
    for (const SendCase& c : SendCases) {
        SCOPED_TRACE(c.name);
        // The rows share one framer and one record, so the record is emptied before each send;
        // otherwise the count below would grow with every row.
        sent.clear();
        c.send(framer);
        // Fatal, because the next check reads sent[0].
        ASSERT_EQ(sent.size(), 1u);
        // Compared as hex text so that a failure prints the two frames readably.
        EXPECT_EQ(HexText(sent[0].data(), static_cast<int>(sent[0].size())),
                  HexText(c.expected.data(), static_cast<int>(c.expected.size())));
        EXPECT_EQ(framer.LastSentText(), HexText(c.expected.data(), static_cast<int>(c.expected.size())));
        EXPECT_EQ(framer.LastSentHeader(), c.expected[0]);
    }
}

TEST_F(SerialFramerTest, LastSentTextOfTheProductTypeRequest)
{
    // The table compares the trace text with HexText's own output; the literal here fixes the
    // format itself: two upper-case digits a byte, one space between, none at the end.
    framer.SendReadRequest(255);
    EXPECT_EQ(framer.LastSentText(), "61 03 FF 63");
}

TEST_F(SerialFramerTest, LastSentHeaderIsZeroBeforeTheFirstSend)
{
    // Zero is also what a first received byte is compared with until something is sent, which is
    // why a zero byte can start a frame then.
    EXPECT_EQ(framer.LastSentHeader(), 0);
}

TEST(SerialFramerUnbound, WithoutAPortTheFrameIsStillBuiltAndTraceable)
{
    // Built without a port, so the text and the header are the only signs of the send. They must
    // come from building the frame, not from handing it over.
    SerialFramer framer;
    framer.SendWriteFloat(26, 80.0f);
    EXPECT_EQ(framer.LastSentText(), "62 07 1A 00 00 A0 42 65");
    EXPECT_EQ(framer.LastSentHeader(), 0x62);
}

TEST_F(SerialFramerTest, TheLargestWriteFillsTheTransmitBufferExactly)
{
    // Three leading bytes, 252 value bytes and the checksum make 256. The length byte is then 3 +
    // 252 = 255, the highest it can hold, so one more value byte could not be expressed.
    const Bytes value(252, 0x01);
    framer.SendWriteBytes(7, value.data(), static_cast<int>(value.size()));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 256u);
    EXPECT_EQ(sent[0][1], 255);
    // 0x62 + 0xFF + 0x07 + 252 × 1 = 0x264.
    EXPECT_EQ(sent[0][255], 0x64);
}

TEST_F(SerialFramerTest, SizesThatCannotBeFramedAreRefusedWithoutSending)
{
    // Holds a full 253 bytes, so that the size alone is the reason for the refusal: 253 would need
    // a length of 256, which does not fit in a byte.
    const Bytes value(253, 0x00);
    EXPECT_THROW(framer.SendWriteValue(4, 1, 0, ByteOrder::BigEndian), std::out_of_range);
    EXPECT_THROW(framer.SendWriteValue(4, 1, 5, ByteOrder::LittleEndian), std::out_of_range);
    EXPECT_THROW(framer.SendWriteBytes(4, value.data(), 253), std::out_of_range);
    EXPECT_THROW(framer.SendWriteBytes(4, value.data(), -1), std::out_of_range);
    EXPECT_THROW((void)framer.ReadUnsigned(0, ByteOrder::BigEndian), std::out_of_range);
    EXPECT_THROW((void)framer.ReadUnsigned(5, ByteOrder::LittleEndian), std::out_of_range);
    // A refusal must come before anything has changed: no frame reached the port, and the last
    // header is still that of a framer that has sent nothing.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(framer.LastSentHeader(), 0);
}

TEST_F(SerialFramerTest, SendingDiscardsHalfAReply)
{
    framer.SendReadRequest(255);
    // The first half of 61 05 B2 1E 25 5B. If it were kept across the next send, the second half
    // would complete a valid frame, and the answer to request 255 would pass for the answer to
    // 254.
    Feed({0x61, 0x05, 0xB2});
    ASSERT_EQ(framer.ReceiveCount(), 3);

    framer.SendReadRequest(254);
    EXPECT_EQ(framer.ReceiveCount(), 0);
    // The rest of the old reply cannot start a frame and is dropped too.
    Feed({0x1E, 0x25, 0x5B});
    // None of the three bytes is 0x61, 0x06 or 0x15, so the emptied buffer takes none of them.
    EXPECT_EQ(framer.ReceiveCount(), 0);
    EXPECT_FALSE(framer.PollFrame());
}

// -------------------------------------------------------------- receiving

enum class LastSent { Nothing, Read, Write };

// One chunk of input, and what the framer must hold and conclude afterwards. The last send matters
// because it sets which header may start a reply: 0x61 after a read, 0x62 after a write, 0 before
// the first send.
struct AcceptCase {
    const char* name;
    LastSent lastSent;
    Bytes input;
    // What is left of the input once the bytes that cannot start a frame have been dropped in
    // front.
    Bytes held;
    FrameStatus status;
};

// The checksum sits at the index given by the length byte, and at least three bytes must be held.
// For 06 02 08 the length is 2 and 06 + 02 = 08, so it is valid. With length 0 nothing is summed
// and byte 0 is compared with 0: 00 00 00 passes and 61 00 00 fails. ACK and NAK start a frame
// whatever was sent last, while a read reply needs a read before it.
const AcceptCase AcceptCases[] = {
    {"noise before a reply is dropped", LastSent::Read, {0x00, 0x61, 0x03, 0x07, 0x6B}, {0x61, 0x03, 0x07, 0x6B},
     FrameStatus::FrameValid},
    {"ACK after a read", LastSent::Read, {0x06, 0x02, 0x08}, {0x06, 0x02, 0x08}, FrameStatus::FrameValid},
    {"NAK after a read", LastSent::Read, {0x15, 0x02, 0x17}, {0x15, 0x02, 0x17}, FrameStatus::FrameValid},
    {"ACK after a write", LastSent::Write, {0x06, 0x02, 0x08}, {0x06, 0x02, 0x08}, FrameStatus::FrameValid},
    {"NAK after a write", LastSent::Write, {0x15, 0x02, 0x17}, {0x15, 0x02, 0x17}, FrameStatus::FrameValid},
    {"ACK before any send", LastSent::Nothing, {0x06, 0x02, 0x08}, {0x06, 0x02, 0x08}, FrameStatus::FrameValid},
    {"a read reply cannot start while a write is pending", LastSent::Write, {0x61, 0x03, 0x07, 0x6B}, {},
     FrameStatus::FrameIncomplete},
    {"a zero byte starts a frame before the first send", LastSent::Nothing, {0x00}, {0x00},
     FrameStatus::FrameIncomplete},
    {"a read reply cannot start before the first send", LastSent::Nothing, {0x61, 0x03}, {},
     FrameStatus::FrameIncomplete},
    {"two bytes are never a frame, even with length byte 0", LastSent::Nothing, {0x00, 0x00}, {0x00, 0x00},
     FrameStatus::FrameIncomplete},
    {"length byte 2 needs a third byte", LastSent::Read, {0x06, 0x02}, {0x06, 0x02}, FrameStatus::FrameIncomplete},
    {"checksum not yet arrived", LastSent::Read, {0x61, 0x05, 0xB2, 0x1E, 0x25}, {0x61, 0x05, 0xB2, 0x1E, 0x25},
     FrameStatus::FrameIncomplete},
    {"checksum off by one", LastSent::Read, {0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5C}, {0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5C},
     FrameStatus::FrameBadChecksum},
    {"length byte 0 with byte 0 zero", LastSent::Nothing, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00},
     FrameStatus::FrameValid},
    {"length byte 0 with byte 0 non-zero", LastSent::Read, {0x61, 0x00, 0x00}, {0x61, 0x00, 0x00},
     FrameStatus::FrameBadChecksum},
    {"surplus bytes take no part in the check", LastSent::Read, {0x61, 0x03, 0x07, 0x6B, 0x99, 0x00},
     {0x61, 0x03, 0x07, 0x6B, 0x99, 0x00}, FrameStatus::FrameValid},
};

TEST_F(SerialFramerTest, AcceptsOnlyStartBytesIntoAnEmptyBufferAndChecksTheHeadFrame)
{
    for (const AcceptCase& c : AcceptCases) {
        SCOPED_TRACE(c.name);
        // A new framer for each row, since the rows with nothing sent need a last header of 0 and
        // a send cannot be undone.
        SerialFramer f;
        // Only the header of the request matters here; the address 58 has no influence on what is
        // accepted.
        if (c.lastSent == LastSent::Read)
            f.SendReadRequest(58);
        else if (c.lastSent == LastSent::Write)
            f.SendWriteValue(58, 22, 2, ByteOrder::BigEndian);
        f.AcceptBytes(c.input.data(), static_cast<std::uint32_t>(c.input.size()));
        EXPECT_EQ(Bytes(f.ReceiveBuffer(), f.ReceiveBuffer() + f.ReceiveCount()), c.held);
        EXPECT_EQ(f.CheckFrame(), c.status);
        // CheckFrame only looks.
        EXPECT_EQ(f.ReceiveCount(), static_cast<int>(c.held.size()));
    }
}

TEST_F(SerialFramerTest, AReplySplitAnywhereCompletesWithItsLastByte)
{
    const Bytes reply = {0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5B};
    // Runs from 1 to 5, so both parts hold at least one byte and the first part is never the whole
    // reply.
    for (std::size_t split = 1; split < reply.size(); ++split) {
        SCOPED_TRACE("split after byte " + std::to_string(split));
        // The send also lets go of the frame taken in the previous round; without it the framer
        // would ignore the bytes of this one.
        framer.SendReadRequest(255);
        Feed(Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(split)));
        EXPECT_FALSE(framer.PollFrame());
        Feed(Bytes(reply.begin() + static_cast<std::ptrdiff_t>(split), reply.end()));
        ASSERT_TRUE(framer.PollFrame());
        // The key is the first two bytes of the frame, header in the high byte and length in the
        // low one: 0x61 and 0x05.
        EXPECT_EQ(framer.FrameKey(), 0x6105);
        // Values are read from the third byte on: B2 1E 25 is 0xB21E25, which is 11673125.
        EXPECT_EQ(framer.ReadUnsigned(3, ByteOrder::BigEndian), 11673125u);
    }
}

TEST_F(SerialFramerTest, ACorruptedFrameIsDroppedWithEverythingBehindIt)
{
    framer.SendReadRequest(255);
    // The right checksum is 5B. The 06 02 08 behind it would be a valid ACK by itself, but it goes
    // with the bad frame because the drop empties the whole buffer.
    Feed({0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5C, 0x06, 0x02, 0x08});
    EXPECT_FALSE(framer.PollFrame());
    EXPECT_EQ(framer.ReceiveCount(), 0);

    // The line is usable again: the next reply is found from its first byte.
    Feed({0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5B});
    EXPECT_TRUE(framer.PollFrame());
}

// A frame is reported to one poll only; until the next send it stays
// readable and nothing received is added behind it, so neither trailing bytes
// nor a repeated reply can be reported as another frame.
TEST_F(SerialFramerTest, AValidFrameIsReportedOnceAndHeldUntilTheNextSend)
{
    framer.SendReadRequest(12);
    Feed({0x61, 0x03, 0x07, 0x6B});
    EXPECT_FALSE(framer.FrameTaken());
    ASSERT_TRUE(framer.PollFrame());
    EXPECT_TRUE(framer.FrameTaken());
    EXPECT_FALSE(framer.PollFrame());

    // A complete and valid reply, then 300 start bytes, more than the buffer holds. The taken
    // frame must survive both: nothing is appended, and the overflow rule does not start the
    // buffer afresh.
    Feed({0x61, 0x03, 0x09, 0x6D});
    Feed(Bytes(300, 0x06));
    EXPECT_FALSE(framer.PollFrame());
    EXPECT_EQ(framer.ReceiveCount(), 4);
    // The frame still checks as valid; it is the taken mark, not the check, that keeps the poll
    // above from reporting it again.
    EXPECT_EQ(framer.CheckFrame(), FrameStatus::FrameValid);
    EXPECT_EQ(framer.FrameKey(), 0x6103);
    EXPECT_EQ(framer.ReadUnsigned(1, ByteOrder::BigEndian), 7u);

    // The send clears the buffer and the taken mark together, so a reply of the same shape is
    // accepted and read as 9 instead of the old 7.
    framer.SendReadRequest(12);
    EXPECT_EQ(framer.ReceiveCount(), 0);
    EXPECT_FALSE(framer.FrameTaken());
    Feed({0x61, 0x03, 0x09, 0x6D});
    ASSERT_TRUE(framer.PollFrame());
    EXPECT_EQ(framer.ReadUnsigned(1, ByteOrder::BigEndian), 9u);
}

// Bytes that came in the same chunk as the frame, before it was polled, stay
// behind it and take no part.
TEST_F(SerialFramerTest, SurplusBytesOfTheFramesChunkStayBehindIt)
{
    framer.SendReadRequest(12);
    Feed({0x61, 0x03, 0x07, 0x6B, 0x61, 0x03, 0x09, 0x6D});
    ASSERT_TRUE(framer.PollFrame());
    EXPECT_EQ(framer.ReadUnsigned(1, ByteOrder::BigEndian), 7u);
    // Both replies are held, four bytes each. The second is valid too, but it is not at the head
    // of the buffer, and the first one is still taken, so the next poll returns false.
    EXPECT_EQ(framer.ReceiveCount(), 8);
    EXPECT_FALSE(framer.PollFrame());
}

// A frame let go (it was of no use) leaves what came behind it in its chunk
// to be found afresh, and the line accepts bytes again.
TEST_F(SerialFramerTest, AFrameLetGoLeavesTheBytesBehindItToBeFoundAfresh)
{
    framer.SendReadRequest(12);
    // A NAK of three bytes, one stray byte, and a read reply of four.
    Feed({0x15, 0x02, 0x17, 0x33, 0x61, 0x03, 0x07, 0x6B});
    ASSERT_TRUE(framer.PollFrame());
    EXPECT_EQ(framer.FrameKey(), 0x1502);
    // Takes the three bytes of the NAK away and looks for a start byte in the other five right
    // here, without waiting for a poll: 33 is skipped and four bytes remain.
    framer.DropFrame();
    EXPECT_FALSE(framer.FrameTaken());
    // The stray byte before the reply is noise on an idle line.
    EXPECT_EQ(framer.ReceiveCount(), 4);
    ASSERT_TRUE(framer.PollFrame());
    EXPECT_EQ(framer.ReadUnsigned(1, ByteOrder::BigEndian), 7u);

    // This time nothing lies behind the frame, so the buffer ends up empty.
    framer.DropFrame();
    EXPECT_EQ(framer.ReceiveCount(), 0);
    EXPECT_FALSE(framer.PollFrame());
    // No send comes in between: dropping a frame is enough to reopen the line, and 0x61 from the
    // last request still counts as a start byte.
    Feed({0x61, 0x03, 0x09, 0x6D});
    ASSERT_TRUE(framer.PollFrame());
    EXPECT_EQ(framer.ReadUnsigned(1, ByteOrder::BigEndian), 9u);
}

// Letting go of nothing changes nothing: a partial frame keeps accumulating.
TEST_F(SerialFramerTest, DroppingWithoutATakenFrameKeepsAPartialOne)
{
    framer.SendReadRequest(12);
    Feed({0x61, 0x03});
    // No poll has reported a frame, so there is none to let go and the two bytes stay.
    framer.DropFrame();
    EXPECT_EQ(framer.ReceiveCount(), 2);
    Feed({0x07, 0x6B});
    EXPECT_TRUE(framer.PollFrame());
}

TEST_F(SerialFramerTest, ClearReceiveEmptiesTheBufferAndForgetsTheTakenFrame)
{
    framer.SendReadRequest(12);
    Feed({0x61, 0x03, 0x07, 0x6B});
    ASSERT_TRUE(framer.PollFrame());
    // Unlike DropFrame, this keeps nothing of what was received.
    framer.ClearReceive();
    EXPECT_EQ(framer.ReceiveCount(), 0);
    EXPECT_FALSE(framer.FrameTaken());
    EXPECT_FALSE(framer.PollFrame());
    // Accepted without a new request, so clearing has left the last sent header in place.
    Feed({0x61, 0x03, 0x07, 0x6B});
    EXPECT_TRUE(framer.PollFrame());
}

TEST_F(SerialFramerTest, TheByteAfter255HeldStartsANewAccumulationWhateverItsValue)
{
    // After a read, 0x61 and 0x06 may start a frame in an empty buffer, 0x00 and 0xFF may not.
    // Taking both kinds shows that the start-byte test is not applied after an overflow.
    for (const std::uint8_t next : {std::uint8_t{0x00}, std::uint8_t{0x61}, std::uint8_t{0x06}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE("next byte " + std::to_string(next));
        framer.SendReadRequest(255);
        // Length byte 255 asks for 256 bytes, which the buffer never holds.
        Bytes stream = {0x61, 0xFF};
        // Pads to 255 bytes in total, header and length byte included: full, but not yet
        // overflowing.
        stream.resize(255, 0xAA);
        Feed(stream);
        ASSERT_EQ(framer.ReceiveCount(), 255);
        EXPECT_EQ(framer.CheckFrame(), FrameStatus::FrameIncomplete);

        // The 256th byte: the 255 held are discarded and this one is kept as the first of the next
        // accumulation.
        framer.AcceptByte(next);
        EXPECT_EQ(framer.ReceiveCount(), 1);
        EXPECT_EQ(framer.ReceiveBuffer()[0], next);
    }
}

TEST_F(SerialFramerTest, AnAckRightAfterAnOverflowIsFound)
{
    framer.SendReadRequest(255);
    Bytes stream = {0x61, 0xFF};
    stream.resize(255, 0x00);
    Feed(stream);
    // 06 overflows the full buffer and becomes its first byte; 02 and 08 follow and complete the
    // frame, so no byte of the ACK is lost.
    Feed({0x06, 0x02, 0x08});
    ASSERT_TRUE(framer.PollFrame());
    EXPECT_EQ(framer.FrameKey(), 0x0602);
}

// --------------------------------------------------------------- decoding

struct UnsignedCase {
    const char* name;
    // The value's bytes in the order they arrive; the test puts the header, length byte and
    // checksum around them.
    Bytes value;
    ByteOrder order;
    std::uint32_t expected;
};

// Sizes from one to four bytes. The same number appears in both orders: B2 1E 25 big-endian and 25
// 1E B2 little-endian are both 11673125. The rows with the top bit set would show a sign creeping
// in: F0 must read as 240, not -16.
const UnsignedCase UnsignedCases[] = {
    {"all ones little-endian is not negative", {0xFF, 0xFF, 0xFF, 0xFF}, ByteOrder::LittleEndian, 4294967295u},
    {"all ones big-endian", {0xFF, 0xFF, 0xFF, 0xFF}, ByteOrder::BigEndian, 4294967295u},
    {"top bit kept as magnitude", {0x80, 0x00, 0x00, 0x01}, ByteOrder::BigEndian, 0x80000001u},
    {"PTI", {0xB2, 0x1E, 0x25}, ByteOrder::BigEndian, 11673125u},
    {"TXID", {0x01, 0xE2, 0x40}, ByteOrder::BigEndian, 123456u},
    {"interval of 3 minutes", {0xA0, 0xBB, 0x0D, 0x00}, ByteOrder::LittleEndian, 900000u},
    {"probe source", {0x00, 0x9E}, ByteOrder::BigEndian, 158u},
    {"two bytes little-endian", {0x9E, 0x00}, ByteOrder::LittleEndian, 158u},
    {"one byte above 127", {0xF0}, ByteOrder::LittleEndian, 240u},
    {"three bytes little-endian", {0x25, 0x1E, 0xB2}, ByteOrder::LittleEndian, 11673125u},
};

TEST_F(SerialFramerTest, ReadsUnsignedValuesInBothOrders)
{
    for (const UnsignedCase& c : UnsignedCases) {
        SCOPED_TRACE(c.name);
        framer.SendReadRequest(4);
        // The length counts the header and itself besides the value, so three value bytes give
        // length 5, which is where WithChecksum then puts the checksum.
        Bytes reply = {0x61, static_cast<std::uint8_t>(c.value.size() + 2)};
        reply.insert(reply.end(), c.value.begin(), c.value.end());
        Feed(WithChecksum(reply));
        ASSERT_TRUE(framer.PollFrame());
        EXPECT_EQ(framer.ReadUnsigned(static_cast<int>(c.value.size()), c.order), c.expected);
    }
}

TEST_F(SerialFramerTest, ReadsTheWorkedFloatReply)
{
    framer.SendReadRequest(253);
    // The value bytes are lowest first, so they read as 0x42910000, which is 72.5. The checksum is
    // the low byte of 61 + 06 + 00 + 00 + 91 + 42 = 13A.
    Feed({0x61, 0x06, 0x00, 0x00, 0x91, 0x42, 0x3A});
    ASSERT_TRUE(framer.PollFrame());
    EXPECT_EQ(framer.FrameKey(), 0x6106);
    EXPECT_EQ(framer.ReadFloat(), 72.5f);
}

TEST_F(SerialFramerTest, FloatsSurviveTheWireBothWaysUnchanged)
{
    // Includes values that arithmetic or a conversion to text could alter: a negative zero, a
    // number too small for the normal range, the infinities and a NaN.
    const float values[] = {80.0f, -40.5f, 0.0f, -0.0f, 1e-40f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (const float value : values) {
        SCOPED_TRACE(std::to_string(value));
        framer.SendWriteFloat(26, value);
        ASSERT_EQ(sent.back().size(), 8u);
        // Bytes 3 to 6 of the eight are the float; header, length, address and checksum are left
        // out. They are copied before the read request below becomes the last frame sent.
        const Bytes body(sent.back().begin() + 3, sent.back().begin() + 7);

        framer.SendReadRequest(26);
        Bytes reply = {0x61, 0x06};
        reply.insert(reply.end(), body.begin(), body.end());
        Feed(WithChecksum(reply));
        ASSERT_TRUE(framer.PollFrame());
        const float back = framer.ReadFloat();
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(back));
        } else {
            EXPECT_EQ(back, value);
            // Needed besides the equality, because -0.0 and 0.0 compare equal.
            EXPECT_EQ(std::signbit(back), std::signbit(value));
        }
    }
}

// ------------------------------------------------------- checksum helper

TEST(SerialFramerChecksum, ACountOfZeroTakesTheLengthByte)
{
    // With a count of 0 the length byte, 3, says how many bytes to sum: 61 + 03 + FF = 163, of
    // which 63 is kept. The explicit count of 3 must give the same.
    const std::uint8_t frame[] = {0x61, 0x03, 0xFF, 0x63};
    EXPECT_EQ(SerialFramer::FrameChecksum(frame, 0), 0x63);
    EXPECT_EQ(SerialFramer::FrameChecksum(frame, 3), 0x63);
    // Here the length byte is 0 as well, so nothing is summed.
    const std::uint8_t empty[] = {0x00, 0x00};
    EXPECT_EQ(SerialFramer::FrameChecksum(empty, 0), 0x00);
}

// ---------------------------------------------------- programming errors

#ifndef NDEBUG
TEST(SerialFramerDeathTest, AByteOrderOutsideTheTwoMembersFailsAnAssertion)
{
    // In this style the child process runs the test binary afresh instead of continuing from a
    // bare fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto bogus = static_cast<ByteOrder>(7);
    SerialFramer framer;
    // Size 4 is within range, so the bad order is what ends the process. The pattern is matched
    // against the assertion's message; with NDEBUG asserts compile to nothing, hence the guard
    // around this test.
    EXPECT_DEATH(framer.SendWriteValue(4, 1, 4, bogus), "false");
    EXPECT_DEATH((void)framer.ReadUnsigned(4, bogus), "false");
}
#endif

} // namespace
