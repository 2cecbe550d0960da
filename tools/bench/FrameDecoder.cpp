// Naming each request, reply, ACK and NAK on the cable in words, with its value in the register's own unit.
#include "tools/bench/FrameDecoder.h"

#include "Utility/QL_Serial.h"
#include "tools/bench/RegisterNames.h"
#include "tools/simulator/RegisterBank.h"
#include "tools/simulator/RequestReader.h"

#include <cstdio>

namespace bench {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The header and length values come from the simulator's own reader, so the decoder and the
// simulated transmitter cannot disagree on them.
constexpr std::uint8_t ReadHeader = sim::RequestReader::ReadHeader;
constexpr std::uint8_t WriteHeader = sim::RequestReader::WriteHeader;
constexpr std::uint8_t ReadRequestLength = sim::RequestReader::MinLength;
// ACK 06 02 08 and NAK 15 02 17.
constexpr std::uint8_t AckHeader = 0x06;
constexpr std::uint8_t NakHeader = 0x15;
// A length byte counts every byte before the checksum, itself and the header included, so a bare
// ACK has length 2.
constexpr std::uint8_t AckLength = 2;

std::string Fahrenheit(std::uint32_t bits)
{
    char text[48];
    // The literal is split before the F because a hex escape takes in every hex digit after it,
    // and F is one. Even the longest finite float, a minus sign and 39 digits, fits the 48 bytes.
    std::snprintf(text, sizeof text, "%.1f \xC2\xB0" "F", static_cast<double>(sim::BitsFloat(bits)));
    return text;
}

std::string Interval(std::uint32_t count)
{
    const std::string minutes = std::to_string(count / sim::value::CountsPerMinute) + " min";
    // Only a whole number of minutes is shown as minutes alone; otherwise the exact count leads
    // and the minutes in brackets are rounded down.
    if (count % sim::value::CountsPerMinute == 0)
        return minutes;
    return std::to_string(count) + " counts (" + minutes + ")";
}

std::string ValueText(Meaning meaning, std::uint32_t value)
{
    switch (meaning) {
    case Meaning::ProductType:
        return std::to_string(value) +
               (value == sim::value::KW3608ProductType ? " (KW3608)" : " (not a KW3608)");
    case Meaning::Identity:
        return std::to_string(value);
    case Meaning::Source:
        if (value == sim::value::SourceAmbient)
            return "ambient (22)";
        if (value == sim::value::SourceProbe)
            return "probe (158)";
        return "unknown value " + std::to_string(value);
    case Meaning::ExternEnable:
        if (value == sim::value::ExternAmbient)
            return "3 (ambient)";
        if (value == sim::value::ExternProbe)
            return "7 (probe)";
        return std::to_string(value);
    case Meaning::Temperature:
        return Fahrenheit(value);
    case Meaning::Interval:
        return Interval(value);
    }
    // Reached only for a value outside the enumeration, as each named meaning returns from its own
    // case.
    return {};
}

// "26 high threshold", or "99 unknown register".
std::string RegisterText(std::uint8_t number)
{
    const RegisterName* name = FindRegisterName(number);
    return std::to_string(number) + " " + (name ? name->name : "unknown register");
}

// The read header is valid from both ends because a read reply reuses it. An ACK from the
// programmer or a write header from the transmitter is refused here.
bool HeaderFrom(Sender from, std::uint8_t header)
{
    if (from == Sender::Programmer)
        return header == ReadHeader || header == WriteHeader;
    return header == ReadHeader || header == AckHeader || header == NakHeader;
}

}  // namespace

std::string FrameDecoder::Describe(Sender from, const Bytes& frame)
{
    if (frame.empty() || !HeaderFrom(from, frame[0]))
        return "unknown";
    // The length is also the index of the checksum. A missing length byte gives 0 here, and the
    // size test below then reports the frame as incomplete.
    const std::size_t length = frame.size() < 2 ? 0 : frame[1];
    // 61 03 FE has length 3 and needs four bytes, so with three it is incomplete; a fifth byte
    // would make it unknown.
    if (frame.size() < 3 || length + 1 > frame.size())
        return "incomplete";
    if (length + 1 < frame.size())
        return "unknown";
    // Here the frame is exactly length + 1 bytes and at least three, so the index is in range and
    // both helpers can rely on a length of 2 or more.
    if (SerialFramer::FrameChecksum(frame.data(), static_cast<int>(length)) != frame[length])
        return "bad checksum";
    return from == Sender::Programmer ? DescribeRequest(frame) : DescribeReply(frame);
}

std::string FrameDecoder::DescribeRequest(const Bytes& frame)
{
    // Too short to hold a register number before the checksum.
    if (frame[1] < ReadRequestLength)
        return "unknown";
    const std::uint8_t number = frame[2];
    if (frame[0] == ReadHeader) {
        if (frame[1] != ReadRequestLength)
            return "unknown";
        // Kept even for a register without a name; the reply to it then reads "unknown reply".
        lastRead_ = number;
        return "read " + RegisterText(number);
    }
    // A write is answered by ACK or NAK, so an earlier read must not name a reply that comes after
    // it.
    lastRead_.reset();
    const std::string what = "write " + RegisterText(number);
    // Header, length and register number are not value bytes: length 7 leaves a four-byte value,
    // starting at index 3.
    const int size = frame[1] - 3;
    const sim::RegisterLayout* layout = sim::FindLayout(number);
    const RegisterName* name = FindRegisterName(number);
    if (layout == nullptr || name == nullptr)
        return what;
    if (!layout->writable)
        return what + ", a register that cannot be written";
    // The value is decoded only once its size matches the layout, so a short write is described by
    // its byte count instead.
    if (size != layout->size)
        return what + ", " + std::to_string(size) + " bytes instead of " + std::to_string(layout->size);
    return what + " " + ValueText(name->meaning, sim::DecodeValue(*layout, frame.data() + 3));
}

std::string FrameDecoder::DescribeReply(const Bytes& frame) const
{
    if (frame[0] == AckHeader || frame[0] == NakHeader)
        return frame[1] != AckLength ? "unknown" : frame[0] == AckHeader ? "ACK" : "NAK";
    // A reply carries no register number, so only header and length come off: 61 05 01 E2 40 89
    // has a three-byte value.
    const int size = frame[1] - 2;
    const sim::RegisterLayout* layout = lastRead_ ? sim::FindLayout(*lastRead_) : nullptr;
    const RegisterName* name = lastRead_ ? FindRegisterName(*lastRead_) : nullptr;
    // The size check also catches a reply that does not fit the remembered register, though not
    // one of equal size from another register.
    if (layout == nullptr || name == nullptr || layout->size != size)
        return "unknown reply";
    const std::uint32_t value = sim::DecodeValue(*layout, frame.data() + 2);
    return std::string("reply ") + name->name + " " + ValueText(name->meaning, value);
}

}  // namespace bench
