// The simulated transmitter's register layouts and defaults, and values encoded to and decoded from their bytes on the wire.
#include "tools/simulator/RegisterBank.h"

#include <array>
#include <bit>
#include <stdexcept>
#include <string>

namespace sim {

namespace {

constexpr std::array<RegisterLayout, 10> Layouts{{
    {reg::ProductType, 3, true, false},
    {reg::Txid, 3, true, false},
    {reg::TempSource, 2, true, true},
    {reg::ExternEnable, 1, true, true},
    {reg::ThreshHigh, 4, false, true},
    {reg::ThreshLow, 4, false, true},
    {reg::SupInterval, 4, false, true},
    {reg::MeasInterval, 4, false, true},
    {reg::ProbeTemp, 4, false, false},
    {reg::AmbientTemp, 4, false, false},
}};

const RegisterLayout& LayoutOf(std::uint8_t number)
{
    const RegisterLayout* layout = FindLayout(number);
    if (layout == nullptr)
        throw std::out_of_range("no register " + std::to_string(number));
    return *layout;
}

std::uint32_t SizeMask(int size)
{
    // Four bytes need their own case because shifting a 32-bit value by 32 is undefined. Size 3
    // gives 0xFFFFFF.
    return size >= 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
}

}  // namespace

const RegisterLayout* FindLayout(std::uint8_t number)
{
    for (const RegisterLayout& layout : Layouts)
        if (layout.number == number)
            return &layout;
    // Unknown numbers give null here, while LayoutOf throws. A pointer that is found refers to the
    // static table and stays valid.
    return nullptr;
}

std::vector<std::uint8_t> EncodeValue(const RegisterLayout& layout, std::uint32_t bits)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(layout.size));
    for (int i = 0; i < layout.size; ++i) {
        // For 123456 (0x01E240) in 3 bytes, big-endian shifts of 16, 8 and 0 give 01 E2 40;
        // little-endian gives 40 E2 01.
        const int shift = 8 * (layout.bigEndian ? layout.size - 1 - i : i);
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> shift);
    }
    return bytes;
}

std::uint32_t DecodeValue(const RegisterLayout& layout, const std::uint8_t* bytes)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < layout.size; ++i) {
        const int shift = 8 * (layout.bigEndian ? layout.size - 1 - i : i);
        // Reads layout.size bytes without a length check, so the caller must supply that many. The
        // cast comes before the shift, as a high byte moved up 24 bits could overflow int.
        bits |= static_cast<std::uint32_t>(bytes[i]) << shift;
    }
    return bits;
}

std::uint32_t FloatBits(float value)
{
    // Copies the bit pattern without converting the number: 80.0f becomes 0x42A00000, not 80.
    return std::bit_cast<std::uint32_t>(value);
}

float BitsFloat(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

RegisterBank::RegisterBank()
{
    SetProductType(value::KW3608ProductType);
    SetTxid(123456);
    // Sets both source registers to ambient. The two starting temperatures, 72.5 and 68, lie
    // between the thresholds of 40 and 80.
    SelectProbe(false);
    SetFloat(reg::ThreshHigh, 80.0f);
    SetFloat(reg::ThreshLow, 40.0f);
    SetBits(reg::SupInterval, 3 * value::CountsPerMinute);
    SetBits(reg::MeasInterval, 1 * value::CountsPerMinute);
    SetFloat(reg::AmbientTemp, 72.5f);
    SetFloat(reg::ProbeTemp, 68.0f);
}

std::uint32_t RegisterBank::Bits(std::uint8_t number) const
{
    // Called only for its check, so an unknown number fails with a message that names it.
    LayoutOf(number);
    return values_.at(number);
}

void RegisterBank::SetBits(std::uint8_t number, std::uint32_t bits)
{
    // The right side is evaluated first, so an unknown number throws before values_ is touched.
    // Bits beyond the register's size are cut off: 0x1FF in a one-byte register is kept as 0xFF.
    values_[number] = bits & SizeMask(LayoutOf(number).size);
}

std::vector<std::uint8_t> RegisterBank::Encoded(std::uint8_t number) const
{
    return EncodeValue(LayoutOf(number), Bits(number));
}

void RegisterBank::SelectProbe(bool probe)
{
    // The two registers change together so that they agree on the source; setting one through
    // SetBits leaves the other as it was.
    SetBits(reg::TempSource, probe ? value::SourceProbe : value::SourceAmbient);
    SetBits(reg::ExternEnable, probe ? value::ExternProbe : value::ExternAmbient);
}

}  // namespace sim
