// The simulated KW3608's registers: their numbers, sizes and byte orders on the wire, and one transmitter's contents starting from a KW3608's defaults.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace sim {

// Register numbers of the KW3608.
namespace reg {
constexpr std::uint8_t ProductType = 255;
constexpr std::uint8_t Txid = 254;
constexpr std::uint8_t TempSource = 58;
constexpr std::uint8_t ExternEnable = 12;
constexpr std::uint8_t ThreshHigh = 26;
constexpr std::uint8_t ThreshLow = 34;
constexpr std::uint8_t SupInterval = 4;
constexpr std::uint8_t MeasInterval = 8;
constexpr std::uint8_t ProbeTemp = 252;
constexpr std::uint8_t AmbientTemp = 253;
}  // namespace reg

// Values the register map gives meaning to.
namespace value {
constexpr std::uint32_t KW3608ProductType = 11673125;
constexpr std::uint32_t SourceAmbient = 22;
constexpr std::uint32_t SourceProbe = 158;
constexpr std::uint32_t ExternAmbient = 3;
constexpr std::uint32_t ExternProbe = 7;
constexpr std::uint32_t CountsPerMinute = 300000;
}  // namespace value

// Size, byte order and access of a register on the wire. Floats travel as
// their bit pattern, least significant byte first.
struct RegisterLayout {
    std::uint8_t number;
    int size;
    bool bigEndian;
    bool writable;
};

// The layout of a register the transmitter has, or nullptr.
const RegisterLayout* FindLayout(std::uint8_t number);

// Bytes of a value in a register's size and order, and back.
std::vector<std::uint8_t> EncodeValue(const RegisterLayout& layout, std::uint32_t bits);
std::uint32_t DecodeValue(const RegisterLayout& layout, const std::uint8_t* bytes);

std::uint32_t FloatBits(float value);
float BitsFloat(std::uint32_t bits);

// The register contents of one transmitter. Every value is held as the bits
// that travel on the wire (a float as its IEEE-754 pattern), cut to the
// register's size. Starts with a KW3608's defaults: TXID 123456, ambient
// sensor, thresholds 80 and 40 °F, supervision 3 and measurement 1 minute,
// ambient 72.5 °F and probe 68.0 °F.
class RegisterBank {
public:
    RegisterBank();

    // Unknown registers throw std::out_of_range.
    std::uint32_t Bits(std::uint8_t number) const;
    void SetBits(std::uint8_t number, std::uint32_t bits);
    float Float(std::uint8_t number) const { return BitsFloat(Bits(number)); }
    void SetFloat(std::uint8_t number, float value) { SetBits(number, FloatBits(value)); }
    std::vector<std::uint8_t> Encoded(std::uint8_t number) const;

    std::uint32_t ProductType() const { return Bits(reg::ProductType); }
    void SetProductType(std::uint32_t pti) { SetBits(reg::ProductType, pti); }
    std::uint32_t Txid() const { return Bits(reg::Txid); }
    void SetTxid(std::uint32_t txid) { SetBits(reg::Txid, txid); }
    // Register 58 and the matching register 12 together.
    void SelectProbe(bool probe);

private:
    std::map<std::uint8_t, std::uint32_t> values_;
};

}  // namespace sim
