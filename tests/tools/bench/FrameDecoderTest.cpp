// The bench's frame decoder, against frames written out by hand: every request, write and reply named in words, and what it cannot name said so.
#include "tools/bench/FrameDecoder.h"
#include "tools/bench/RegisterNames.h"
#include "tools/simulator/RegisterBank.h"

#include "fixtures/FormHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The frames below are written out whole, checksums worked by hand, so the
// decoder is checked against the wire format and not against the codec.

namespace {

using bench::FrameDecoder;
using bench::Sender;

// Feeds frames written as hex to a FrameDecoder and compares its words with the expected text.
// Each table row is an exchange run through DescribeLast, where only the text for the last frame
// counts and the earlier frames set what the decoder remembers. That memory matters because a
// reply carries no register number: its meaning, size and unit come from the latest read. The
// sender matters too, since read requests and replies both begin with 61.
constexpr Sender P = Sender::Programmer;
constexpr Sender T = Sender::Transmitter;

// hex holds a start byte, a length, the contents and a checksum, except where a case breaks the
// frame. The length counts every byte but the checksum, which is the low byte of the sum of the
// bytes before it: 61 + 03 + FF = 163, so 63.
struct Frame {
    Sender from;
    const char* hex;
};

// A short exchange on the line and what the decoder says of its last frame.
struct DecodeCase {
    // Used only in the failure message, to find the row; the decoder never sees it.
    const char* name;
    std::vector<Frame> frames;
    const char* expected;
};

std::string DescribeLast(const std::vector<Frame>& frames)
{
    // A new decoder for each row, so that no read is remembered from the row before. The case of a
    // reply to no read depends on this.
    FrameDecoder decoder;
    std::string said;
    for (const Frame& frame : frames)
        said = decoder.Describe(frame.from, HexBytes(frame.hex));
    return said;
}

// EXPECT carries on after a mismatch, so one run reports every row that fails.
void ExpectEach(const std::vector<DecodeCase>& cases)
{
    for (const DecodeCase& c : cases)
        EXPECT_EQ(DescribeLast(c.frames), c.expected) << c.name;
}

}  // namespace

// The register is the one content byte of a request, so 3A is read 58. Register 99 has no name,
// yet its frame is well formed and is still reported as a read.
TEST(FrameDecoderTest, NamesEveryReadRequest)
{
    ExpectEach({
        {"product type", {{P, "61 03 FF 63"}}, "read 255 product type"},
        {"TXID", {{P, "61 03 FE 62"}}, "read 254 TXID"},
        {"source", {{P, "61 03 3A 9E"}}, "read 58 temperature source"},
        {"external input", {{P, "61 03 0C 70"}}, "read 12 external-input enable"},
        {"high threshold", {{P, "61 03 1A 7E"}}, "read 26 high threshold"},
        {"low threshold", {{P, "61 03 22 86"}}, "read 34 low threshold"},
        {"supervision", {{P, "61 03 04 68"}}, "read 4 supervision interval"},
        {"measurement", {{P, "61 03 08 6C"}}, "read 8 measurement interval"},
        {"probe", {{P, "61 03 FC 60"}}, "read 252 probe temperature"},
        {"ambient", {{P, "61 03 FD 61"}}, "read 253 ambient temperature"},
        {"a register the transmitter lacks", {{P, "61 03 63 C7"}}, "read 99 unknown register"},
    });
}

// Byte order depends on the register. The source goes high byte first, 00 9E for 158, while
// thresholds and intervals go low byte first: 00 00 A0 42 is the float with bits 42A00000, or
// 80.0, and A0 BB 0D 00 is 900000 counts, 3 minutes at 300000 a minute.
TEST(FrameDecoderTest, NamesEveryWriteWithItsValueInTheRegistersUnit)
{
    // 899999 counts are not whole minutes, so the raw count is shown with the minutes rounded down
    // to 2. The escape for the degree sign takes exactly four hex digits, so the F behind it stays
    // a letter.
    ExpectEach({
        {"ambient source", {{P, "62 05 3A 00 16 B7"}}, "write 58 temperature source ambient (22)"},
        {"probe source", {{P, "62 05 3A 00 9E 3F"}}, "write 58 temperature source probe (158)"},
        {"input for the probe", {{P, "62 04 0C 07 79"}}, "write 12 external-input enable 7 (probe)"},
        {"input for ambient", {{P, "62 04 0C 03 75"}}, "write 12 external-input enable 3 (ambient)"},
        {"high threshold", {{P, "62 07 1A 00 00 A0 42 65"}}, "write 26 high threshold 80.0 \u00B0F"},
        {"low threshold", {{P, "62 07 22 00 00 20 42 ED"}}, "write 34 low threshold 40.0 \u00B0F"},
        {"supervision", {{P, "62 07 04 A0 BB 0D 00 D5"}}, "write 4 supervision interval 3 min"},
        {"measurement", {{P, "62 07 08 80 A8 12 01 AC"}}, "write 8 measurement interval 60 min"},
        {"a count short of whole minutes", {{P, "62 07 04 9F BB 0D 00 D4"}},
         "write 4 supervision interval 899999 counts (2 min)"},
        {"a read-only register", {{P, "62 06 FE 00 00 01 67"}}, "write 254 TXID, a register that cannot be written"},
        {"the wrong size", {{P, "62 05 1A 00 00 81"}}, "write 26 high threshold, 2 bytes instead of 4"},
        {"a register the transmitter lacks", {{P, "62 04 63 01 CA"}}, "write 99 unknown register"},
    });
}

// Product type and TXID are three bytes, high byte first: 01 E2 40 is 123456. The product type has
// to match exactly, so a last byte of 24 instead of 25 already makes a foreign device.
TEST(FrameDecoderTest, NamesEachReplyByTheReadItAnswers)
{
    // After two reads in a row the reply is decoded by the second. ACK and NAK need no read before
    // them and name no register.
    ExpectEach({
        {"a KW3608", {{P, "61 03 FF 63"}, {T, "61 05 B2 1E 25 5B"}}, "reply product type 11673125 (KW3608)"},
        {"a foreign device", {{P, "61 03 FF 63"}, {T, "61 05 B2 1E 24 5A"}},
         "reply product type 11673124 (not a KW3608)"},
        {"TXID", {{P, "61 03 FE 62"}, {T, "61 05 01 E2 40 89"}}, "reply TXID 123456"},
        {"probe source", {{P, "61 03 3A 9E"}, {T, "61 04 00 9E 03"}}, "reply temperature source probe (158)"},
        {"ambient source", {{P, "61 03 3A 9E"}, {T, "61 04 00 16 7B"}}, "reply temperature source ambient (22)"},
        {"no source at all", {{P, "61 03 3A 9E"}, {T, "61 04 00 05 6A"}},
         "reply temperature source unknown value 5"},
        {"external input", {{P, "61 03 0C 70"}, {T, "61 03 07 6B"}}, "reply external-input enable 7 (probe)"},
        {"high threshold", {{P, "61 03 1A 7E"}, {T, "61 06 00 00 A0 42 49"}}, "reply high threshold 80.0 \u00B0F"},
        {"low threshold", {{P, "61 03 22 86"}, {T, "61 06 00 00 20 42 C9"}}, "reply low threshold 40.0 \u00B0F"},
        {"supervision", {{P, "61 03 04 68"}, {T, "61 06 A0 BB 0D 00 CF"}}, "reply supervision interval 3 min"},
        {"measurement", {{P, "61 03 08 6C"}, {T, "61 06 E0 93 04 00 DE"}}, "reply measurement interval 1 min"},
        {"probe", {{P, "61 03 FC 60"}, {T, "61 06 00 00 88 42 31"}}, "reply probe temperature 68.0 \u00B0F"},
        {"ambient", {{P, "61 03 FD 61"}, {T, "61 06 00 00 91 42 3A"}}, "reply ambient temperature 72.5 \u00B0F"},
        {"below zero", {{P, "61 03 FD 61"}, {T, "61 06 00 00 48 C1 70"}}, "reply ambient temperature -12.5 \u00B0F"},
        {"the latest read counts", {{P, "61 03 FF 63"}, {P, "61 03 FE 62"}, {T, "61 05 01 E2 40 89"}},
         "reply TXID 123456"},
        {"ACK", {{P, "62 07 1A 00 00 A0 42 65"}, {T, "06 02 08"}}, "ACK"},
        {"NAK", {{P, "62 07 1A 00 00 A0 42 65"}, {T, "15 02 17"}}, "NAK"},
        {"ACK out of the blue", {{T, "06 02 08"}}, "ACK"},
    });
}

// A frame with fewer bytes than its length asks for is incomplete, and one that is all there with
// a wrong sum has a bad checksum. A well-formed reply that does not fit the latest read is an
// unknown reply.
TEST(FrameDecoderTest, SaysBadChecksumUnknownOrIncompleteWhereItCannotNameAFrame)
{
    // The start byte is judged before the length: 00 5A FF is far too short for a length of 5A,
    // yet it is unknown and not incomplete. A write ends the latest read, so a data reply after it
    // has nothing to be decoded by.
    ExpectEach({
        {"request off by one", {{P, "61 03 FF 64"}}, "bad checksum"},
        {"reply off by one", {{P, "61 03 FF 63"}, {T, "61 05 B2 1E 25 5C"}}, "bad checksum"},
        {"ACK off by one", {{T, "06 02 09"}}, "bad checksum"},
        {"write off by one", {{P, "62 07 1A 00 00 A0 42 66"}}, "bad checksum"},
        {"reply to no read", {{T, "61 05 01 E2 40 89"}}, "unknown reply"},
        {"reply after a write", {{P, "62 04 0C 07 79"}, {T, "61 05 01 E2 40 89"}}, "unknown reply"},
        {"reply of the wrong size", {{P, "61 03 1A 7E"}, {T, "61 05 01 E2 40 89"}}, "unknown reply"},
        {"reply to a register the transmitter lacks", {{P, "61 03 63 C7"}, {T, "61 03 07 6B"}}, "unknown reply"},
        {"noise", {{T, "00 5A FF"}}, "unknown"},
        {"nothing", {{P, ""}}, "unknown"},
        {"the programmer sending an ACK", {{P, "06 02 08"}}, "unknown"},
        {"the transmitter sending a write", {{T, "62 04 0C 07 79"}}, "unknown"},
        {"a read request of the wrong length", {{P, "61 04 FF 00 64"}}, "unknown"},
        {"a write without a register", {{P, "62 02 64"}}, "unknown"},
        {"an ACK of the wrong length", {{T, "06 03 00 09"}}, "unknown"},
        {"bytes behind the checksum", {{P, "61 03 FF 63 00"}}, "unknown"},
        {"cut after the length byte", {{P, "61 05 B2"}}, "incomplete"},
        {"a header alone", {{P, "61"}}, "incomplete"},
        {"cut before the checksum", {{P, "62 07 1A 00 00 A0 42"}}, "incomplete"},
    });
}

// The decoder's names and the simulated transmitter's register layouts must
// cover the same registers, or a frame would go undecoded.
TEST(FrameDecoderTest, EveryRegisterOfTheTransmitterHasAName)
{
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int number = 0; number <= 255; ++number) {
        const auto reg = static_cast<std::uint8_t>(number);
        // Only presence is compared, but both ways: a name without a layout fails just as a layout
        // without a name does.
        EXPECT_EQ(sim::FindLayout(reg) != nullptr, bench::FindRegisterName(reg) != nullptr) << number;
    }
}
