// What a frame on the programming cable says, in a technician's words, for the bench's line view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Which end of the programming cable put a frame on the line.
enum class Sender { Programmer, Transmitter };

// Names what a frame on the programming cable says, in a technician's words:
//
//     61 03 FE 62             read 254 TXID
//     61 05 01 E2 40 89       reply TXID 123456
//     62 07 1A 00 00 A0 42 65 write 26 high threshold 80.0 °F
//     06 02 08                ACK
//
// A frame whose checksum does not add up is "bad checksum", one cut short is
// "incomplete", and bytes that are no frame of the protocol are "unknown".
// A read reply does not repeat its register, so the decoder remembers the
// last read request to name the reply that follows it. Pure: no I/O, no Qt.
class FrameDecoder {
public:
    std::string Describe(Sender from, const std::vector<std::uint8_t>& frame);

private:
    std::string DescribeRequest(const std::vector<std::uint8_t>& frame);
    std::string DescribeReply(const std::vector<std::uint8_t>& frame) const;

    // The register of the last read request; none after a write.
    std::optional<std::uint8_t> lastRead_;
};

}  // namespace bench
