// The simulated transmitter answers as a KW3608 does, and its faults, pacing, cable changes and frame log behave as the tests and the bench rely on.
#include "tools/simulator/SilentLine.h"
#include "tools/simulator/Transmitter.h"

#include "Utility/HexText.h"
#include "Utility/QL_Serial.h"
#include "platform/TnrComm.h"

#include "tools/drive/Serve.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <numeric>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using sim::Transmitter;
using sim::WriteFault;
namespace reg = sim::reg;

// Appends the additive checksum, computed here independently of the codec.
Bytes Sum(Bytes frame)
{
    // The sum is taken in unsigned int and cut to its low eight bits: 61 + 03 + FF gives 0x163, so
    // 63 is appended. It is computed before push_back grows the frame, so the checksum never
    // counts itself.
    frame.push_back(static_cast<std::uint8_t>(std::accumulate(frame.begin(), frame.end(), 0u)));
    return frame;
}

std::string Hex(const Bytes& bytes)
{
    return HexText(bytes.data(), static_cast<int>(bytes.size()));
}

// In replies and read requests alike the second byte counts everything after the header, itself
// and the checksum included. An answer without a value therefore has length 02, and 06 + 02 gives
// the closing 08.
const Bytes Ack{0x06, 0x02, 0x08};
const Bytes Nak{0x15, 0x02, 0x17};

// The program's end of the cable, opened the way a serial program opens it
// (non-blocking, exclusive), read chunk by chunk as the bytes arrive.
class RawPort {
public:
    explicit RawPort(const std::string& path)
    {
        // O_NONBLOCK lets Collect poll from inside the event loop. A blocking read would stop the
        // loop that also serves the simulated device in this same thread, and no reply could ever
        // be produced.
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ >= 0)
            ::ioctl(fd_, TIOCEXCL);
    }
    // Runs after an explicit Close as well, which is why Close does nothing once fd_ is -1.
    ~RawPort() { Close(); }
    RawPort(const RawPort&) = delete;
    RawPort& operator=(const RawPort&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // As a serial program closes: the line is no longer held exclusively.
    void Close()
    {
        if (fd_ < 0)
            return;
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        // Marks the port closed, so that a later Close cannot close an unrelated descriptor that
        // has been given the same number.
        fd_ = -1;
    }

    // A short or failed write fails the test. The fatal assertion returns from this function
    // alone, so the calling test goes on to its next statement.
    void Write(const Bytes& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    // Takes what has arrived as one more chunk; false once the line hung up.
    bool Collect()
    {
        std::uint8_t buffer[256];
        // One read makes one chunk, so chunk borders show the device's pauses only if Collect runs
        // between the pieces. Bytes that arrive between two calls are merged, up to the buffer's
        // 256.
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            chunks.emplace_back(buffer, buffer + n);
            chunkTimes.push_back(Clock::now());
        }
        // EAGAIN means an open line with nothing to read. End of file (0) or another error counts
        // as hung up.
        return n > 0 || (n == -1 && errno == EAGAIN);
    }

    // Joins the chunks without removing them, so bytes from earlier reads count again until a test
    // clears chunks.
    Bytes Received() const
    {
        Bytes all;
        for (const Bytes& chunk : chunks)
            all.insert(all.end(), chunk.begin(), chunk.end());
        return all;
    }

    // Serves the event loop until count bytes have arrived in all.
    Bytes WaitForBytes(std::size_t count, int timeoutMs = 3000)
    {
        // The outcome of the wait is not checked here: after a timeout the bytes so far are
        // returned, and the caller's comparison fails showing what did arrive. The count is a
        // total over all kept chunks, not a number of new bytes.
        drive::ServeUntil([&] {
            Collect();
            return Received().size() >= count;
        }, timeoutMs);
        return Received();
    }

    std::vector<Bytes> chunks;
    std::vector<Clock::time_point> chunkTimes;

private:
    int fd_ = -1;
};

// One simulated transmitter and a port opened on its device path.
class TransmitterSimulatorTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a port that did not
    // open.
    void SetUp() override { ASSERT_TRUE(port.IsOpen()) << device.DevicePath(); }

    // Writes a request and serves the event loop until the device has taken
    // every byte; an instant reply without latency is on the line by then.
    void Send(const Bytes& request)
    {
        // BytesReceived keeps growing over the whole test, so the wait is for an increase by the
        // request's size, not for an absolute count.
        const std::size_t before = device.BytesReceived();
        port.Write(request);
        ASSERT_TRUE(drive::ServeUntil([&] { return device.BytesReceived() >= before + request.size(); }));
    }

    // What the device answered a request with (nothing if it is silent).
    Bytes Exchange(const Bytes& request, std::size_t replySize)
    {
        // Starts the count from zero, so that WaitForBytes(replySize) waits for this reply and is
        // not satisfied by an earlier one.
        port.chunks.clear();
        Send(request);
        // A replySize of 0 says that silence is expected. There is no byte count to wait for then,
        // so the wait ends when the device has nothing left to send.
        return replySize == 0 ? NothingMore() : port.WaitForBytes(replySize);
    }

    // From the first request's arrival to the first reply's last byte, as
    // the device logged them.
    Clock::duration ReplyTime() const
    {
        // Uses the device's own log times, so delays in polling the port do not enter the
        // measurement. With no request or no reply the result is zero, which fails any check for a
        // positive minimum.
        const auto requests = device.Log().Requests();
        const auto replies = device.Replies();
        if (requests.empty() || replies.empty())
            return Clock::duration::zero();
        return replies.front().at - requests.front().at;
    }

    // What arrived within ms from now.
    Bytes NothingMoreWithin(int ms)
    {
        // Serves the full time even if bytes arrive early, since the tests that use this want to
        // see what should not come.
        drive::Serve(ms);
        port.Collect();
        return port.Received();
    }

    // What arrived up to now, after the device has finished sending.
    Bytes NothingMore()
    {
        // Ends as soon as no reply is pending, which keeps the checks for silence short. It relies
        // on Send having returned only after the device took the whole request.
        drive::ServeUntil([&] { return !device.ReplyPending(); });
        port.Collect();
        return port.Received();
    }

    // Must stay declared before port, whose initializer asks it for the path. Destruction runs the
    // other way round, so the port closes while the device still exists.
    Transmitter device;
    RawPort port{device.DevicePath()};
};

// ------------------------------------------------------------------ reads

struct ReadCase {
    const char* name;
    std::uint8_t reg;
    // A plain function pointer, so a case may use a lambda without captures but cannot refer to
    // the fixture.
    void (*setUp)(sim::RegisterBank&);
    Bytes reply;
};

// Leaves the fresh register bank as it is, so that every case has a setUp to call and the loop
// needs no null check.
void Defaults(sim::RegisterBank&) {}

// The expected bytes are written out in full to pin the byte order, which differs by register.
// Product type, TXID and source go high byte first: 123456 is 0x01E240, sent as 01 E2 40. Floats
// and intervals go low byte first: 80.0f is 0x42A00000, sent as 00 00 A0 42, and 900000 is
// 0x000DBBA0, sent as A0 BB 0D 00.
const ReadCase ReadCases[] = {
    {"product type", reg::ProductType, Defaults, {0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5B}},
    {"TXID 123456", reg::Txid, Defaults, {0x61, 0x05, 0x01, 0xE2, 0x40, 0x89}},
    {"source ambient 22", reg::TempSource, Defaults, {0x61, 0x04, 0x00, 0x16, 0x7B}},
    {"source probe 158", reg::TempSource, [](sim::RegisterBank& r) { r.SelectProbe(true); },
     {0x61, 0x04, 0x00, 0x9E, 0x03}},
    {"external enable 3", reg::ExternEnable, Defaults, {0x61, 0x03, 0x03, 0x67}},
    {"external enable 7", reg::ExternEnable, [](sim::RegisterBank& r) { r.SelectProbe(true); },
     {0x61, 0x03, 0x07, 0x6B}},
    {"high threshold 80.0", reg::ThreshHigh, Defaults, {0x61, 0x06, 0x00, 0x00, 0xA0, 0x42, 0x49}},
    {"low threshold 40.0", reg::ThreshLow, Defaults, {0x61, 0x06, 0x00, 0x00, 0x20, 0x42, 0xC9}},
    {"supervision 900000", reg::SupInterval, Defaults, {0x61, 0x06, 0xA0, 0xBB, 0x0D, 0x00, 0xCF}},
    {"measurement 300000", reg::MeasInterval, Defaults, {0x61, 0x06, 0xE0, 0x93, 0x04, 0x00, 0xDE}},
    {"measurement 4294967295", reg::MeasInterval,
     [](sim::RegisterBank& r) { r.SetBits(reg::MeasInterval, 0xFFFFFFFF); },
     {0x61, 0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0x63}},
    {"ambient 72.5", reg::AmbientTemp, Defaults, {0x61, 0x06, 0x00, 0x00, 0x91, 0x42, 0x3A}},
    {"probe 68.0", reg::ProbeTemp, Defaults, {0x61, 0x06, 0x00, 0x00, 0x88, 0x42, 0x31}},
    {"TXID 654321", reg::Txid, [](sim::RegisterBank& r) { r.SetTxid(654321); },
     {0x61, 0x05, 0x09, 0xFB, 0xF1, 0x5B}},
};

TEST_F(TransmitterSimulatorTest, ReadsAreAnsweredWithTheRegisterInItsSizeAndOrder)
{
    for (const ReadCase& c : ReadCases) {
        SCOPED_TRACE(c.name);
        // A new bank for each case keeps one case's probe selection or TXID out of the next.
        device.Registers() = sim::RegisterBank();
        c.setUp(device.Registers());
        EXPECT_EQ(Hex(Exchange(Sum({0x61, 0x03, c.reg}), c.reply.size())), Hex(c.reply));
    }
}

// Each request here is well framed and has a correct checksum, so the NAK can only come from the
// register or the value's size. A write's length byte is the value's size plus 3, for itself, the
// register and the checksum: one byte for the source makes 04, where the register needs 05.
TEST_F(TransmitterSimulatorTest, RequestsThatFitNoRegisterAreRefused)
{
    struct Case {
        const char* name;
        Bytes request;
    } cases[] = {
        {"read of an unknown register", Sum({0x61, 0x03, 0x64})},
        {"read with a length byte for a write", Sum({0x61, 0x04, 0xFF, 0x00})},
        {"write of the product type", Sum({0x62, 0x06, 0xFF, 0xB2, 0x1E, 0x26})},
        {"write of the TXID", Sum({0x62, 0x06, 0xFE, 0x00, 0x00, 0x01})},
        {"write of the ambient temperature", Sum({0x62, 0x07, 0xFD, 0x00, 0x00, 0xA0, 0x42})},
        {"write of the probe temperature", Sum({0x62, 0x07, 0xFC, 0x00, 0x00, 0xA0, 0x42})},
        {"write of an unknown register", Sum({0x62, 0x04, 0x63, 0x01})},
        {"one byte for the 2-byte source", Sum({0x62, 0x04, 0x3A, 0x9E})},
        {"two bytes for a float", Sum({0x62, 0x05, 0x1A, 0x00, 0x00})},
        {"two bytes for the 1-byte enable", Sum({0x62, 0x05, 0x0C, 0x00, 0x07})},
        {"a write without a value", Sum({0x62, 0x03, 0x3A})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Registers() = sim::RegisterBank();
        EXPECT_EQ(Hex(Exchange(c.request, Nak.size())), Hex(Nak));
        // The bank was renewed just before the request, so these are its default values, and a
        // refused write that still changed one of them would show. 11673125 is 0xB21E25, the
        // product type seen in the read replies.
        EXPECT_EQ(device.Registers().ProductType(), 11673125u);
        EXPECT_EQ(device.Registers().Txid(), 123456u);
        EXPECT_EQ(device.Registers().Bits(reg::TempSource), 22u);
        EXPECT_EQ(device.Registers().Bits(reg::ExternEnable), 3u);
        EXPECT_EQ(device.Registers().Float(reg::ThreshHigh), 80.0f);
    }
}

// ----------------------------------------------------------------- writes

struct WriteCase {
    const char* name;
    Bytes request;
    std::uint8_t reg;
    // Has to differ from stored in each row, or a write that was acknowledged and then ignored
    // would pass.
    std::uint32_t before;  // set first, so that the write has something to change
    // Holds the register's raw bits. Floats go in as their bit pattern, so the comparison is exact
    // and one type serves every register.
    std::uint32_t stored;
};

const WriteCase WriteCases[] = {
    {"high threshold 80.0", {0x62, 0x07, 0x1A, 0x00, 0x00, 0xA0, 0x42, 0x65}, reg::ThreshHigh,
     sim::FloatBits(75.0f), sim::FloatBits(80.0f)},
    {"low threshold 40.0", {0x62, 0x07, 0x22, 0x00, 0x00, 0x20, 0x42, 0xED}, reg::ThreshLow,
     sim::FloatBits(35.0f), sim::FloatBits(40.0f)},
    {"source probe 158", {0x62, 0x05, 0x3A, 0x00, 0x9E, 0x3F}, reg::TempSource, 22, 158},
    {"source ambient 22", {0x62, 0x05, 0x3A, 0x00, 0x16, 0xB7}, reg::TempSource, 158, 22},
    {"external enable 7", {0x62, 0x04, 0x0C, 0x07, 0x79}, reg::ExternEnable, 3, 7},
    {"external enable 3", {0x62, 0x04, 0x0C, 0x03, 0x75}, reg::ExternEnable, 7, 3},
    {"supervision 300000", {0x62, 0x07, 0x04, 0xE0, 0x93, 0x04, 0x00, 0xE4}, reg::SupInterval, 900000, 300000},
    {"supervision 900000", {0x62, 0x07, 0x04, 0xA0, 0xBB, 0x0D, 0x00, 0xD5}, reg::SupInterval, 300000, 900000},
    {"measurement 18000000", {0x62, 0x07, 0x08, 0x80, 0xA8, 0x12, 0x01, 0xAC}, reg::MeasInterval, 300000,
     18000000},
};

TEST_F(TransmitterSimulatorTest, WritesAreAcknowledgedStoredAndReadBack)
{
    for (const WriteCase& c : WriteCases) {
        SCOPED_TRACE(c.name);
        // Set directly in the bank, so the starting value does not depend on the write path under
        // test.
        device.Registers().SetBits(c.reg, c.before);
        EXPECT_EQ(Hex(Exchange(c.request, Ack.size())), Hex(Ack));
        EXPECT_EQ(device.Registers().Bits(c.reg), c.stored);
        // The read-back carries the bytes that were written.
        const Bytes value(c.request.begin() + 3, c.request.end() - 1);
        // The value is the request without its three leading bytes (header, length, register) and
        // its checksum. The reply carries no register byte, so its length is the value's size plus
        // 2: 06 for a float, 04 for the source, 03 for the enable.
        Bytes expected{0x61, static_cast<std::uint8_t>(value.size() + 2)};
        expected.insert(expected.end(), value.begin(), value.end());
        expected = Sum(expected);
        EXPECT_EQ(Hex(Exchange(Sum({0x61, 0x03, c.reg}), expected.size())), Hex(expected));
    }
}

// ---------------------------------------------------- gathering requests

TEST_F(TransmitterSimulatorTest, ARequestSplitAtEveryByteIsStillAnswered)
{
    const Bytes requests[] = {
        {0x61, 0x03, 0xFF, 0x63},
        {0x62, 0x07, 0x1A, 0x00, 0x00, 0xA0, 0x42, 0x65},
    };
    const Bytes replies[] = {{0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5B}, Ack};
    // One read and one write, because their lengths differ: four bytes against eight. The second
    // request also shows that nothing of the first was left in the device's buffer.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(Hex(requests[i]));
        port.chunks.clear();
        for (const std::uint8_t b : requests[i]) {
            // Checked before each byte goes out, so an answer to a partial request is caught at
            // the byte that caused it.
            EXPECT_TRUE(port.Received().empty()) << "answered before the request was complete";
            // Waits until the device has taken this byte before the next is written, which makes
            // the device really meet the request in pieces.
            Send({b});
            port.Collect();
        }
        EXPECT_EQ(Hex(port.WaitForBytes(replies[i].size())), Hex(replies[i]));
    }
    // Exactly two, so no fragment was logged as a request of its own.
    EXPECT_EQ(device.Log().Requests().size(), 2u);
}

// The device has to find the next possible start inside bytes it already holds. With a lone 61 in
// front, the stream is 61 61 03 FF 63: the second byte is no possible length, so one byte is
// dropped and the search goes on at the second 61. A write needs a length of at least 3, so 62 02
// is dropped too.
TEST_F(TransmitterSimulatorTest, BytesThatCannotStartARequestAreDroppedAndTheNextRequestFound)
{
    struct Case {
        const char* name;
        Bytes leading;
    } cases[] = {
        {"line noise", {0x00, 0xFF, 0x17}},
        {"a reply's header", {0x06}},
        {"a read header with an impossible length byte", {0x61}},
        {"a write header with length byte 2", {0x62, 0x02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the records of each case be checked by index from 0.
        device.ClearLog();
        Bytes stream = c.leading;
        stream.insert(stream.end(), {0x61, 0x03, 0xFF, 0x63});
        EXPECT_EQ(Hex(Exchange(stream, 6)), "61 05 B2 1E 25 5B");
        const auto& log = device.Log().All();
        // Three records in all: the leading bytes have to be logged together as one dropped run,
        // not one record per byte.
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0].kind, sim::RecordKind::Dropped);
        EXPECT_EQ(Hex(log[0].bytes), Hex(c.leading));
        EXPECT_EQ(log[1].kind, sim::RecordKind::Request);
        EXPECT_EQ(log[2].kind, sim::RecordKind::Reply);
    }
}

TEST_F(TransmitterSimulatorTest, ARequestWithABadChecksumGetsNoAnswer)
{
    // Differs from the 80.0 in the bad write below, so a write stored despite its checksum would
    // be noticed.
    device.Registers().SetFloat(reg::ThreshHigh, 75.0f);
    // Both frames are right except for a last byte one too high: 64 for 63 here, and 66 for 65 in
    // the write that follows.
    Send({0x61, 0x03, 0xFF, 0x64});
    Send({0x62, 0x07, 0x1A, 0x00, 0x00, 0xA0, 0x42, 0x66});
    EXPECT_EQ(Hex(NothingMore()), "");
    EXPECT_EQ(device.Registers().Float(reg::ThreshHigh), 75.0f);
    const auto frames = device.ReceivedFrames();
    // Frames with a bad checksum are listed among the received ones, although they get no answer.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, sim::RecordKind::BadChecksum);
    EXPECT_EQ(frames[1].kind, sim::RecordKind::BadChecksum);
    // The whole bad frame went: the next request is answered on its own.
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFF, 0x63}, 6)), "61 05 B2 1E 25 5B");
}

TEST_F(TransmitterSimulatorTest, ATornRequestIsAbandonedWhenTheLineGoesQuiet)
{
    device.SetInterByteTimeoutMs(50);
    // Length byte 03 still promises a register and a checksum, so the device has to wait for two
    // more bytes.
    Send({0x61, 0x03});
    // The log stays empty while the device is still waiting for the rest. Its first record is the
    // sign that the timeout has run out.
    ASSERT_TRUE(drive::ServeUntil([&] { return !device.Log().All().empty(); }));
    EXPECT_EQ(device.Log().All()[0].kind, sim::RecordKind::Dropped);
    EXPECT_EQ(Hex(device.Log().All()[0].bytes), "61 03");
    // Without that, 61 03 61 03 would be taken for one corrupted request.
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFF, 0x63}, 6)), "61 05 B2 1E 25 5B");
}

// ------------------------------------------------------------------ faults

TEST_F(TransmitterSimulatorTest, ASilentTransmitterAnswersNothingButStillListens)
{
    device.SetSilent(true);
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFF, 0x63}, 0)), "");
    EXPECT_EQ(Hex(Exchange({0x62, 0x04, 0x0C, 0x07, 0x79}, 0)), "");
    // Silence has to cover the effect of a write as well as its answer. The write above carried 7,
    // and the default is 3.
    EXPECT_EQ(device.Registers().Bits(reg::ExternEnable), 3u) << "a silent device stored a write";
    // Requests are logged even while the device is silent, so a test can tell a request that was
    // never sent from one that was not answered.
    EXPECT_EQ(device.ReceivedFrames().size(), 2u);
    device.SetSilent(false);
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFF, 0x63}, 6)), "61 05 B2 1E 25 5B");
}

TEST_F(TransmitterSimulatorTest, SilenceForOneRegisterOrAnUnattachedProbeLeavesTheOthersAnswering)
{
    // Each row pairs the register that falls silent with one of the same reply size that must go
    // on answering.
    struct Case {
        const char* name;
        void (*fault)(Transmitter&);
        std::uint8_t silentReg;
        std::uint8_t answeringReg;
        std::size_t replySize;  // of either register
    } cases[] = {
        {"silent TXID", [](Transmitter& t) { t.SetSilentFor(reg::Txid, true); }, reg::Txid, reg::ProductType, 6},
        {"probe unattached", [](Transmitter& t) { t.SetProbeAttached(false); }, reg::ProbeTemp, reg::AmbientTemp,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearFaults();
        c.fault(device);
        EXPECT_EQ(Hex(Exchange(Sum({0x61, 0x03, c.silentReg}), 0)), "");
        EXPECT_EQ(Exchange(Sum({0x61, 0x03, c.answeringReg}), c.replySize).size(), c.replySize);
        // The same register must answer again once the fault is cleared, which shows that the
        // silence came from the fault and not from the request.
        device.ClearFaults();
        EXPECT_EQ(Exchange(Sum({0x61, 0x03, c.silentReg}), c.replySize).size(), c.replySize);
    }
}

TEST_F(TransmitterSimulatorTest, WriteFaultsChooseTheAnswerAndWhetherTheValueIsKept)
{
    const Bytes writeProbe{0x62, 0x05, 0x3A, 0x00, 0x9E, 0x3F};
    struct Case {
        // None is listed as well, so the table also shows that the ordinary write gives an ACK and
        // is kept.
        WriteFault fault;
        Bytes answer;
        std::uint32_t stored;
    } cases[] = {
        {WriteFault::None, Ack, 158},
        {WriteFault::NakAndStore, Nak, 158},
        {WriteFault::NakWithoutStore, Nak, 22},
        {WriteFault::AckWithoutStore, Ack, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        // Puts the source back to 22 before each round. Otherwise the 158 stored by one case would
        // still be there for the cases that expect nothing to be kept.
        device.Registers().SelectProbe(false);
        device.SetWriteFault(c.fault);
        EXPECT_EQ(Hex(Exchange(writeProbe, 3)), Hex(c.answer));
        EXPECT_EQ(device.Registers().Bits(reg::TempSource), c.stored);
    }
}

// Uses the form of SetWriteFault that names a register. The second write goes to another register
// and has to be both acknowledged and stored.
TEST_F(TransmitterSimulatorTest, AWriteFaultForOneRegisterLeavesTheOthersSound)
{
    device.SetWriteFault(reg::TempSource, WriteFault::NakWithoutStore);
    EXPECT_EQ(Hex(Exchange({0x62, 0x05, 0x3A, 0x00, 0x9E, 0x3F}, 3)), Hex(Nak));
    EXPECT_EQ(Hex(Exchange({0x62, 0x04, 0x0C, 0x07, 0x79}, 3)), Hex(Ack));
    EXPECT_EQ(device.Registers().Bits(reg::TempSource), 22u);
    EXPECT_EQ(device.Registers().Bits(reg::ExternEnable), 7u);
}

TEST_F(TransmitterSimulatorTest, AStoreOverrideKeepsAnotherValueThanTheOneAcknowledged)
{
    const Bytes write80{0x62, 0x07, 0x1A, 0x00, 0x00, 0xA0, 0x42, 0x65};
    struct Case {
        const char* name;
        void (*fault)(Transmitter&);
        // Compared exactly. With the lowest bit flipped, 0x42A00000 becomes 0x42A00001, the next
        // float above 80 and less than 0.00001 away, so a comparison with a tolerance would miss
        // the fault.
        float stored;
    } cases[] = {
        {"fixed value", [](Transmitter& t) { t.StoreFixedValue(reg::ThreshHigh, sim::FloatBits(70.0f)); }, 70.0f},
        {"lowest bit flipped", [](Transmitter& t) { t.StoreWithFlippedBit(reg::ThreshHigh, 0); },
         sim::BitsFloat(sim::FloatBits(80.0f) ^ 1u)},
        {"function of the value",
         [](Transmitter& t) {
             // The override gets and returns raw register bits, so it has to convert to float and
             // back. Here a written 80 is kept as 79.
             t.SetStoreOverride(reg::ThreshHigh, [](std::uint32_t w) { return sim::FloatBits(sim::BitsFloat(w) - 1); });
         },
         79.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearFaults();
        // A third value, neither the 80 written nor the one the fault should keep, so a write that
        // stored nothing fails as well.
        device.Registers().SetFloat(reg::ThreshHigh, 60.0f);
        c.fault(device);
        EXPECT_EQ(Hex(Exchange(write80, 3)), Hex(Ack));
        EXPECT_EQ(device.Registers().Float(reg::ThreshHigh), c.stored);
        // Guards the table itself: a row whose kept value equalled the written one would test
        // nothing.
        EXPECT_NE(device.Registers().Float(reg::ThreshHigh), 80.0f);
    }
    // A null function takes the override away. The last case had turned 80 into 79, so the
    // repeated write has to arrive unchanged.
    device.SetStoreOverride(reg::ThreshHigh, nullptr);
    Exchange(write80, 3);
    EXPECT_EQ(device.Registers().Float(reg::ThreshHigh), 80.0f);
}

TEST_F(TransmitterSimulatorTest, EveryStoredWriteIsAnnouncedBeforeItIsAcknowledged)
{
    std::vector<std::uint8_t> announced;
    std::vector<float> heldWhenAnnounced;
    // A connection to a plain functor calls it directly during the emission. The value read inside
    // is therefore what the register holds at the moment of the announcement, before the ACK has
    // been seen here.
    QObject::connect(&device, &Transmitter::RegisterStored, [&](std::uint8_t reg) {
        announced.push_back(reg);
        heldWhenAnnounced.push_back(device.Registers().Float(reg::ThreshHigh));
    });
    const Bytes write80{0x62, 0x07, 0x1A, 0x00, 0x00, 0xA0, 0x42, 0x65};
    // Starts from another value than the one written, so reading 80 in the handler proves that the
    // store came first.
    device.Registers().SetFloat(reg::ThreshHigh, 60.0f);

    EXPECT_EQ(Hex(Exchange(write80, 3)), Hex(Ack));
    ASSERT_EQ(announced, std::vector<std::uint8_t>{reg::ThreshHigh});
    EXPECT_EQ(heldWhenAnnounced.front(), 80.0f) << "announced after the value was stored";

    // A write that is refused, or acknowledged without being kept, changes
    // nothing and announces nothing; a read never does.
    for (const WriteFault fault : {WriteFault::NakWithoutStore, WriteFault::AckWithoutStore}) {
        // AckWithoutStore stays set after the loop, but the read and the wrong-sized write that
        // follow store nothing in any case.
        device.SetWriteFault(fault);
        Exchange(write80, 3);
    }
    Exchange({0x61, 0x03, 0x1A, 0x7E}, 7);
    Exchange({0x62, 0x05, 0x1A, 0x00, 0x00, 0x81}, 3);  // wrong size: NAK
    // Still the single announcement from the first write, after two writes not kept, one read and
    // one refused write.
    EXPECT_EQ(announced.size(), 1u);

    device.SetWriteFault(WriteFault::NakAndStore);
    EXPECT_EQ(Hex(Exchange(write80, 3)), Hex(Nak));
    EXPECT_EQ(announced.size(), 2u) << "a NAK that stores all the same is announced";
}

// The framer of the program, fed by what the device answers.
class FramerOnPort {
public:
    explicit FramerOnPort(RawPort& port) : port_(port) {}
    void Request(std::uint8_t reg) { framer.SendReadRequest(reg); }
    // The lambda holds this and uses port_, which is initialized after the framer. So the framer
    // must not write during construction, and a copy of this object would still write through the
    // original.
    SerialFramer framer{[this](const std::uint8_t* b, int n) { port_.Write(Bytes(b, b + n)); }};

private:
    RawPort& port_;
};

TEST_F(TransmitterSimulatorTest, CorruptedRepliesFailTheFramersChecksumCheckUntilTheCountIsUsedUp)
{
    // The count is per reply sent. Two replies go out with their last byte one too high, 5C for
    // 5B, and the third is sound with no further call.
    device.CorruptNextReplies(2);
    FramerOnPort program(port);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        port.chunks.clear();
        program.Request(reg::ProductType);
        const Bytes reply = port.WaitForBytes(6);
        // The same framer takes all three replies, so the test also shows that two bad frames do
        // not stop it from accepting the next good one.
        program.framer.AcceptBytes(reply.data(), static_cast<std::uint32_t>(reply.size()));
        EXPECT_EQ(program.framer.CheckFrame(), i < 2 ? FrameStatus::FrameBadChecksum : FrameStatus::FrameValid);
        EXPECT_EQ(Hex(reply), i < 2 ? "61 05 B2 1E 25 5C" : "61 05 B2 1E 25 5B");
    }
    const Bytes ackCorrupted{0x06, 0x02, 0x09};
    // Corruption applies to short answers too: the ACK's checksum 08 goes out as 09.
    device.CorruptNextReplies(1);
    EXPECT_EQ(Hex(Exchange({0x62, 0x04, 0x0C, 0x07, 0x79}, 3)), Hex(ackCorrupted));
}

TEST_F(TransmitterSimulatorTest, SplitRepliesArriveInTheirChunks)
{
    // The offsets are positions in the reply at which a new piece starts: {2, 4} cuts six bytes
    // into 0-1, 2-3 and 4-5.
    device.SetSplitOffsets({2, 4});
    // Also gives the polling port time to read one piece before the next arrives. Without a gap
    // two pieces could land in the same read.
    device.SetChunkGapMs(30);
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFF, 0x63}, 6)), "61 05 B2 1E 25 5B");
    ASSERT_EQ(port.chunks.size(), 3u);
    EXPECT_EQ(Hex(port.chunks[0]), "61 05");
    EXPECT_EQ(Hex(port.chunks[1]), "B2 1E");
    EXPECT_EQ(Hex(port.chunks[2]), "25 5B");
    EXPECT_GE(ReplyTime(), std::chrono::milliseconds(60)) << "two gaps of 30 ms";
}

// After the reply, the trickle's bytes come one at a time, a period apart,
// and a request meanwhile is still answered.
TEST_F(TransmitterSimulatorTest, TrickledBytesFollowTheReplyOneAtATime)
{
    device.SetTrickleAfterReply({0x06, 0x02, 0x08, 0x00}, 60);
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFF, 0x63}, 6)), "61 05 B2 1E 25 5B");
    // Affects later replies. The trickle that the first reply started runs on, as the wait for its
    // four bytes below requires.
    device.SetTrickleAfterReply({}, 60);
    // The reply's six bytes are still in chunks, so the total to wait for includes them.
    const Bytes received = port.WaitForBytes(6 + 4);
    EXPECT_EQ(Hex(received), "61 05 B2 1E 25 5B 06 02 08 00");
    // One chunk for the reply and one for each of the four trickled bytes.
    ASSERT_EQ(port.chunks.size(), 5u);
    // Chunk 0 is the reply and chunk 1 the first trickled byte, so the gaps between trickled bytes
    // start at index 2. The times match the chunks by index because the one clear so far came
    // before anything had arrived. The limit is half the 60 ms period, since the times are taken
    // when the port is polled.
    for (std::size_t i = 2; i < port.chunks.size(); ++i)
        EXPECT_GE(port.chunkTimes[i] - port.chunkTimes[i - 1], std::chrono::milliseconds(30)) << i;

    // Turned off, the next reply comes alone.
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFE, 0x62}, 6)), "61 05 01 E2 40 89");
    // More than three trickle periods, long enough for a trickled byte to show if the setting were
    // still on.
    EXPECT_EQ(Hex(NothingMoreWithin(200)), "61 05 01 E2 40 89");
}

TEST_F(TransmitterSimulatorTest, NoiseGoesOnTheLineBeforeTheReplyAndTheFramerSkipsIt)
{
    // None of these bytes is the header of a reply seen in these tests (61, 06 or 15), so the
    // framer has to pass over all three before it finds the frame.
    device.SetNoiseBeforeReply({0x00, 0xFF, 0x42});
    FramerOnPort program(port);
    program.Request(reg::Txid);
    const Bytes received = port.WaitForBytes(9);
    EXPECT_EQ(Hex(received), "00 FF 42 61 05 01 E2 40 89");
    program.framer.AcceptBytes(received.data(), static_cast<std::uint32_t>(received.size()));
    ASSERT_TRUE(program.framer.PollFrame());
    // The bytes 01 E2 40, high byte first: 65536 + 57856 + 64 = 123456.
    EXPECT_EQ(program.framer.ReadUnsigned(3, ByteOrder::BigEndian), 123456u);
    const auto sent = device.Log().All();
    // The request, the noise and the reply. Noise gets a record of its own, so the logged reply
    // holds nothing but the frame.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].kind, sim::RecordKind::Noise);
    EXPECT_EQ(sent[2].kind, sim::RecordKind::Reply);
    EXPECT_EQ(sent[2].Hex(), "61 05 01 E2 40 89");
}

TEST_F(TransmitterSimulatorTest, AForeignDeviceAnswersTheProductTypeWithAnotherValue)
{
    // One less than the real product type, so the last value byte and the checksum each drop by
    // one: 24 and 5A.
    device.SetForeignProductType(11673124);
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFF, 0x63}, 6)), "61 05 B2 1E 24 5A");
    // A scripted reply takes precedence over the foreign product type set above, and its bytes go
    // out exactly as given.
    device.SetScriptedReply(reg::ProductType, Bytes{0x61, 0x04, 0x12, 0x34, 0xDB});
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFF, 0x63}, 5)), "61 04 12 34 DB");
    // One call removes both the scripted reply and the foreign product type.
    device.ClearFaults();
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFF, 0x63}, 6)), "61 05 B2 1E 25 5B");
}

TEST_F(TransmitterSimulatorTest, TheReplyLatencyHoldsTheReplyBack)
{
    device.SetReplyLatencyMs(300);
    // Taken before the write, so the time measured at the port can come out longer than the
    // latency but never shorter.
    const auto sentAt = Clock::now();
    port.Write({0x61, 0x03, 0xFF, 0x63});
    EXPECT_EQ(Hex(port.WaitForBytes(6)), "61 05 B2 1E 25 5B");
    EXPECT_GE(port.chunkTimes.front() - sentAt, std::chrono::milliseconds(300));
    EXPECT_GE(ReplyTime(), std::chrono::milliseconds(300));
}

TEST_F(TransmitterSimulatorTest, At9600BaudTheBytesLeaveOneByOne)
{
    device.SetPacing(sim::Pacing::Baud9600);
    port.Write({0x61, 0x03, 0xFD, 0x61});
    EXPECT_EQ(Hex(port.WaitForBytes(7)), "61 06 00 00 91 42 3A");
    // Seven bytes: the last leaves at least six byte times after the first.
    EXPECT_GE(ReplyTime(), 6 * sim::LineWriter::ByteTime);
}

TEST_F(TransmitterSimulatorTest, RepliesToBackToBackRequestsFollowEachOtherInOrder)
{
    device.SetPacing(sim::Pacing::Baud9600);
    // Both requests go out in one write, so the second is already waiting while the first reply
    // leaves byte by byte. The replies must queue up and not mix.
    port.Write({0x61, 0x03, 0xFF, 0x63, 0x61, 0x03, 0xFE, 0x62});
    EXPECT_EQ(Hex(port.WaitForBytes(12)), "61 05 B2 1E 25 5B 61 05 01 E2 40 89");
}

// ------------------------------------------------------ unplug and swap

TEST_F(TransmitterSimulatorTest, UnpluggingHangsUpTheLineAndPluggingInServesANewOne)
{
    const std::string first = device.DevicePath();
    device.Unplug();
    EXPECT_FALSE(device.Plugged());
    EXPECT_EQ(device.DevicePath(), "");
    // The port opened in the fixture is kept open across the unplugging, because the hang-up can
    // only be seen on a descriptor of the old line.
    EXPECT_FALSE(port.Collect()) << "the open port did not see the line go away";

    device.Plug();
    ASSERT_NE(device.DevicePath(), "");
    // The old port stays on the dead line, so the path has to be asked for again and opened anew.
    RawPort again(device.DevicePath());
    ASSERT_TRUE(again.IsOpen());
    again.Write({0x61, 0x03, 0xFE, 0x62});
    EXPECT_EQ(Hex(again.WaitForBytes(6)), "61 05 01 E2 40 89");
}

TEST_F(TransmitterSimulatorTest, ASwapBringsTheSecondTransmitterAndASecondSwapTheFirstBack)
{
    // A TXID of its own makes it plain from the reply which transmitter is connected: 777 is
    // 0x000309, sent as 00 03 09.
    device.SecondTransmitter().SetTxid(777);
    device.Registers().SetFloat(reg::ThreshHigh, 90.0f);
    device.PlugSwapped();
    {
        // The block closes this port before the second swap puts another line in its place.
        RawPort swapped(device.DevicePath());
        swapped.Write({0x61, 0x03, 0xFE, 0x62});
        EXPECT_EQ(Hex(swapped.WaitForBytes(6)), Hex(Sum({0x61, 0x05, 0x00, 0x03, 0x09})));
        EXPECT_EQ(device.Registers().Float(reg::ThreshHigh), 90.0f) << "the second one's own configuration";
    }
    device.PlugSwapped();
    RawPort back(device.DevicePath());
    back.Write({0x61, 0x03, 0xFE, 0x62});
    EXPECT_EQ(Hex(back.WaitForBytes(6)), "61 05 01 E2 40 89");
    // Set before the first swap, so the first transmitter kept its configuration while it was
    // unplugged.
    EXPECT_EQ(device.Registers().Float(reg::ThreshHigh), 90.0f);
}

// At the cable's far end the line to the PC stays: the same port, open all
// along, meets silence or another transmitter.
TEST_F(TransmitterSimulatorTest, ATransmitterTakenOffTheCableLeavesTheLineAndAnswersNothing)
{
    const std::string path = device.DevicePath();
    device.TakeOffCable();
    EXPECT_FALSE(device.OnCable());
    EXPECT_TRUE(device.Plugged());
    // Unlike Unplug, which leaves an empty path, this keeps the line to the PC and the port opened
    // on it.
    EXPECT_EQ(device.DevicePath(), path);
    EXPECT_TRUE(Exchange({0x61, 0x03, 0xFE, 0x62}, 0).empty());
    // A complete and correct write of 85.0 (0x42AA0000), a value other than the default 80, so
    // storing it would show.
    EXPECT_TRUE(Exchange({0x62, 0x07, 0x1A, 0x00, 0x00, 0xAA, 0x42, 0x6F}, 0).empty());
    EXPECT_EQ(device.Registers().Float(reg::ThreshHigh), 80.0f) << "a write to an empty cable end stores nothing";
    EXPECT_TRUE(port.Collect()) << "the line stays";

    device.PutBackOnCable();
    // Goes through the port opened in the fixture: no reopening is needed after the transmitter
    // returns.
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFE, 0x62}, 6)), "61 05 01 E2 40 89");
}

TEST_F(TransmitterSimulatorTest, AReplyStillToGoIsCutOffWhenItsTransmitterLeavesTheCable)
{
    // std::function, because these actions capture the fixture, which the plain function pointers
    // of the other tables cannot do.
    for (const auto& [name, leave] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"taken off", [&] { device.TakeOffCable(); }}, {"another put on", [&] { device.PutOtherOnCable(); }}}) {
        SCOPED_TRACE(name);
        // Keeps the reply waiting while the transmitter leaves. Send returns once the request is
        // taken, well before the 200 ms are over.
        device.SetReplyLatencyMs(200);
        port.chunks.clear();
        Send({0x61, 0x03, 0xFE, 0x62});
        leave();
        // Twice the latency, so a reply that was delayed and not cut off would have arrived by
        // then.
        EXPECT_TRUE(NothingMoreWithin(400).empty());
        device.SetReplyLatencyMs(0);
        device.PutBackOnCable();
        // Restores the first transmitter for the next round. Putting one back on the cable does
        // not undo an exchange, so a foreign TXID calls for a second exchange.
        if (device.Registers().Txid() != 123456)
            device.PutOtherOnCable();
    }
}

TEST_F(TransmitterSimulatorTest, AnotherTransmitterPutOnTheCableAnswersFromTheNextRequestWithItsOwnValues)
{
    device.SecondTransmitter().SetTxid(777);
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFE, 0x62}, 6)), "61 05 01 E2 40 89");
    device.PutOtherOnCable();
    EXPECT_TRUE(device.Plugged());
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFE, 0x62}, 6)), Hex(Sum({0x61, 0x05, 0x00, 0x03, 0x09})));
    // 90.0f is 0x42B40000, sent low byte first as 00 00 B4 42. The value comes from the second
    // transmitter's own defaults, as the test set nothing but its TXID.
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0x1A, 0x7E}, 7)), Hex(Sum({0x61, 0x06, 0x00, 0x00, 0xB4, 0x42})))
        << "90 °F, not the first one's 80";
    // The bytes 40 54 89 00 are 0x00895440, or 9000000. At 300000 counts a minute that makes 30
    // minutes.
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0x04, 0x68}, 7)), Hex(Sum({0x61, 0x06, 0x40, 0x54, 0x89, 0x00})))
        << "30 minutes";

    device.PutOtherOnCable();
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFE, 0x62}, 6)), "61 05 01 E2 40 89") << "the first one is back";

    // Onto a cable left empty.
    device.TakeOffCable();
    // The first transmitter was the last one on the cable, so the other one is the second, even
    // though the cable end is empty now.
    device.PutOtherOnCable();
    EXPECT_TRUE(device.OnCable());
    EXPECT_EQ(Hex(Exchange({0x61, 0x03, 0xFE, 0x62}, 6)), Hex(Sum({0x61, 0x05, 0x00, 0x03, 0x09})));
}

TEST_F(TransmitterSimulatorTest, AReplyToAPortClosedMeanwhileIsLostNotKeptForTheNextOpener)
{
    device.SetReplyLatencyMs(50);
    port.Write({0x61, 0x03, 0xFF, 0x63});
    // The request has to reach the device before the port closes. Closed any earlier, the test
    // might show a lost request and not a lost reply.
    ASSERT_TRUE(drive::ServeUntil([&] { return device.BytesReceived() == 4; }));
    port.Close();
    // The device logs a reply that nobody received, and marks it as not delivered.
    ASSERT_TRUE(drive::ServeUntil([&] { return !device.Replies().empty(); }));
    EXPECT_FALSE(device.Replies()[0].delivered);

    RawPort reopened(device.DevicePath());
    reopened.Write({0x61, 0x03, 0xFE, 0x62});
    // A reply kept from before would arrive first and show the product type, B2 1E 25, in place of
    // the TXID.
    EXPECT_EQ(Hex(reopened.WaitForBytes(6)), "61 05 01 E2 40 89");
}

// ------------------------------------------------------------------ log

TEST_F(TransmitterSimulatorTest, TheLogHoldsEveryFrameInOrderWithItsDirection)
{
    std::vector<std::string> signalled;
    QObject::connect(&device, &Transmitter::FrameReceived,
                     [&](const sim::FrameRecord& r) { signalled.push_back(r.Hex()); });
    Exchange({0x61, 0x03, 0xFF, 0x63}, 6);
    Exchange({0x62, 0x04, 0x0C, 0x07, 0x79}, 3);
    // Read after the write of 7, so the last reply also shows that the log follows the state of
    // the device.
    Exchange({0x61, 0x03, 0x0C, 0x70}, 4);

    const auto& log = device.Log().All();
    ASSERT_EQ(log.size(), 6u);
    const char* expected[] = {"61 03 FF 63", "61 05 B2 1E 25 5B", "62 04 0C 07 79",
                              "06 02 08",    "61 03 0C 70",       "61 03 07 6B"};
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].Hex(), expected[i]);
        // Each request is answered before the next is sent, so received and sent frames alternate,
        // beginning with a received one.
        EXPECT_EQ(log[i].direction, i % 2 == 0 ? sim::Direction::Received : sim::Direction::Sent);
        if (i > 0) {
            // Equal times are allowed, because an instant reply may fall on the same clock reading
            // as its request.
            EXPECT_LE(log[i - 1].at, log[i].at);
        }
    }
    EXPECT_EQ(signalled, (std::vector<std::string>{"61 03 FF 63", "62 04 0C 07 79", "61 03 0C 70"}));
    ASSERT_EQ(device.WritesTo(reg::ExternEnable).size(), 1u);
    // Value() is the written value alone, without header, length, register and checksum.
    EXPECT_EQ(device.WritesTo(reg::ExternEnable)[0].Value(), Bytes{0x07});
    EXPECT_EQ(device.ReadsOf(reg::ExternEnable).size(), 1u);
    EXPECT_EQ(device.ReadsOf(reg::Txid).size(), 0u);
    device.ClearLog();
    EXPECT_TRUE(device.Log().All().empty());
}

// --------------------------------------------- through the program's port

// The program's serial component and framer on the simulator's line.
class SimulatorThroughTnrCommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asks for the path at each call, so loading the list again after a replug finds the new
        // line.
        TnrComm::SetDeviceLister([this] { return std::vector<std::string>{device.DevicePath()}; });
        // Installed before the port is activated, so no byte can arrive without a handler. The
        // chunks are kept for the test and the same bytes go on to the framer.
        comm.OnAfterReceive = [this](QObject*, const std::uint8_t* b, std::uint32_t n) {
            chunks.emplace_back(b, b + n);
            framer.AcceptBytes(b, n);
        };
        // The order matters: the list has to be loaded before an index into it can be chosen, and
        // the device chosen before the port is opened.
        comm.DeviceListLoad();
        comm.SetDeviceIndex(0);
        comm.SetActive(true);
    }
    // The lister is set on the class and not on comm, so it would outlive this fixture and go on
    // using its this pointer.
    void TearDown() override { TnrComm::SetDeviceLister(nullptr); }

    Transmitter device;
    TnrComm comm;
    std::vector<Bytes> chunks;
    SerialFramer framer{[this](const std::uint8_t* b, int n) { comm.SendData(b, n); }};
};

TEST_F(SimulatorThroughTnrCommTest, TheProgramsPortReadsTheConfigurationAndWritesAThreshold)
{
    framer.SendReadRequest(reg::SupInterval);
    ASSERT_TRUE(drive::ServeUntil([&] { return framer.PollFrame(); }));
    // The key joins the reply's header and length byte: 61 and 06 for a four-byte value, 06 and 02
    // for the ACK below.
    EXPECT_EQ(framer.FrameKey(), 0x6106);
    // 900000 counts divided by 300000 a minute gives 3 minutes.
    EXPECT_EQ(framer.ReadUnsigned(4, ByteOrder::LittleEndian) / 300000, 3u);

    framer.SendWriteFloat(reg::ThreshLow, 45.0f);
    ASSERT_TRUE(drive::ServeUntil([&] { return framer.PollFrame(); }));
    EXPECT_EQ(framer.FrameKey(), 0x0602);
    // The device stores a value before it acknowledges it, so the register can be checked as soon
    // as the ACK frame is in.
    EXPECT_EQ(device.Registers().Float(reg::ThreshLow), 45.0f);
}

// Counts the socket activations the whole application sees: a port that
// keeps a dead line open spins on them.
class SocketActivity : public QObject {
public:
    // A filter on the application object sees the events of all objects in its thread, so the
    // port's internal notifiers are counted without access to them.
    SocketActivity() { QCoreApplication::instance()->installEventFilter(this); }
    ~SocketActivity() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct)
            ++count;
        // Returning false passes the event on. Filtering it out would stop the very port and
        // device being watched.
        return false;
    }
    int count = 0;
};

TEST_F(SimulatorThroughTnrCommTest, UnpluggingClosesTheProgramsPortWithoutABusyLoop)
{
    ASSERT_TRUE(comm.Active());
    SocketActivity activity;
    device.Unplug();
    ASSERT_TRUE(drive::ServeUntil([&] { return !comm.Active(); }));
    // Separates the activity needed to notice the hang-up and close from what goes on afterwards.
    const int afterClose = activity.count;
    // A descriptor that has hung up stays ready to read, so a notifier left on it would fire on
    // each pass of the loop and push the count far beyond the limit within 200 ms.
    drive::Serve(200);
    EXPECT_LE(activity.count - afterClose, 2) << "the event loop spins on the dead line";
    EXPECT_LE(afterClose, 20);

    // Plugged in again, the new line is found and answers.
    device.Plug();
    // The list still holds the path of the old line, so it has to be loaded again before the port
    // is reopened.
    comm.DeviceListLoad();
    comm.SetDeviceIndex(0);
    comm.SetActive(true);
    framer.SendReadRequest(reg::Txid);
    ASSERT_TRUE(drive::ServeUntil([&] { return framer.PollFrame(); }));
    EXPECT_EQ(framer.ReadUnsigned(3, ByteOrder::BigEndian), 123456u);
}

TEST_F(SimulatorThroughTnrCommTest, PacedSplitRepliesReachTheReceiveHandlerInPieces)
{
    device.SetPacing(sim::Pacing::Baud9600);
    // Cuts the seven-byte reply into 3 and 4 bytes, so the float itself is torn: its first byte
    // comes in the first piece and the other three in the second.
    device.SetSplitOffsets({3});
    device.SetChunkGapMs(30);
    framer.SendReadRequest(reg::AmbientTemp);
    ASSERT_TRUE(drive::ServeUntil([&] { return framer.PollFrame(); }));
    EXPECT_EQ(framer.ReadFloat(), 72.5f);
    // A minimum and not an exact count, because at 9600 baud each piece may itself arrive in
    // several reads.
    EXPECT_GE(chunks.size(), 2u);
}

// ------------------------------------------------------------ silent line

TEST(SilentLineTest, TakesWhatThePortSendsAndAnswersNothing)
{
    // Declared before comm, so that the line outlives the port opened on it.
    sim::SilentLine line;
    TnrComm::SetDeviceLister([&] { return std::vector<std::string>{line.DevicePath()}; });
    TnrComm comm;
    int received = 0;
    comm.OnAfterReceive = [&](QObject*, const std::uint8_t*, std::uint32_t) { ++received; };
    comm.DeviceListLoad();
    comm.SetDeviceIndex(0);
    comm.SetActive(true);
    const Bytes request{0x61, 0x03, 0xFF, 0x63};
    comm.SendData(request.data(), 4);
    comm.SendData(request.data(), 4);
    // Both sends have to arrive complete. The bytes are compared afterwards, so a failure shows
    // what was received.
    ASSERT_TRUE(drive::ServeUntil([&] { return line.ReceivedBytes().size() == 8; }));
    EXPECT_EQ(Hex(line.ReceivedBytes()), "61 03 FF 63 61 03 FF 63");
    // Leaves time for an answer or an echo to reach the handler before the count is checked.
    drive::Serve(50);
    EXPECT_EQ(received, 0);

    line.Unplug();
    EXPECT_TRUE(drive::ServeUntil([&] { return !comm.Active(); }));
    // The lister refers to the local line, so it has to go before this function returns.
    TnrComm::SetDeviceLister(nullptr);
}

}  // namespace
