// The fuzz oracle's routing table, written apart from the receive handler: the reply each state awaits, the reading it fills and the frames it may come from.
#include "ReplyOracle.h"

#include "session/Registers.h"

#include <bit>
#include <string>

namespace oracle {

namespace {

// States that do not fix their reply by themselves: Awaited decides for them by the register of
// the latest read request.
bool AwaitedByRequest(SessionState state)
{
    switch (state) {
    case PREPARE_TEMP_SOURCE:
    case PREPARE_TEMP_EXTERN_ENABLE:
    case PREPARE_TEMP_THRESH_HIGH:
    case PREPARE_TEMP_THRESH_LOW:
    case PREPARE_SUP_INTERVAL:
    case PREPARE_MEAS_INTERVAL:
    case SUCCESS:
    case FAILED: return true;
    default: return false;
    }
}

// The length byte counts the header, itself and the value but not the checksum, so 6 means a
// four-byte value in a frame of seven bytes and 3 a single value byte. A register without an entry
// awaits nothing, so any reading stored on its reply counts as a broken invariant.
std::optional<AwaitedReply> AwaitedRegister(std::uint8_t reg)
{
    switch (reg) {
    case REG_TXID: return AwaitedReply{0x61, 5, Field::Txid};
    case REG_TEMP_SOURCE: return AwaitedReply{0x61, 4, Field::TempSource};
    case REG_EXTERN_ENABLE: return AwaitedReply{0x61, 3, Field::ExternEnable};
    case REG_THRESH_HIGH: return AwaitedReply{0x61, 6, Field::ThreshHigh};
    case REG_THRESH_LOW: return AwaitedReply{0x61, 6, Field::ThreshLow};
    case REG_SUP_INTERVAL: return AwaitedReply{0x61, 6, Field::SupInterval};
    case REG_MEAS_INTERVAL: return AwaitedReply{0x61, 6, Field::MeasInterval};
    // Both registers fill the one reading, so the field alone does not tell which of them was
    // read.
    case REG_TEMP_PROBE:
    case REG_TEMP_AMBIENT: return AwaitedReply{0x61, 6, Field::CurrentTemp};
    default: return std::nullopt;
    }
}

}  // namespace

// For the states listed in the switch the request is ignored, which is why TickChecked can pass
// nullopt when it asks about a verifying state.
std::optional<AwaitedReply> Awaited(SessionState state, std::optional<std::uint8_t> requested)
{
    // These states have no case below and would otherwise come out as awaiting nothing. With no
    // read requested, nothing is indeed awaited.
    if (AwaitedByRequest(state))
        return requested ? AwaitedRegister(*requested) : std::nullopt;
    switch (state) {
    case WRITING_TEMP_SOURCE:
    case WRITING_TEMP_EXTERN_ENABLE:
    case WRITING_TEMP_THRESH_HIGH:
    case WRITING_TEMP_THRESH_LOW:
    case WRITING_SUP_INTERVAL:
    // An acknowledgement carries no value: its three bytes are 06 02 08, the last being the
    // checksum. Field::None matches no changed reading, so a store in a writing state is caught.
    case WRITING_MEAS_INTERVAL: return AwaitedReply{0x06, 2, Field::None};
    case READING_PTI: return AwaitedReply{0x61, 5, Field::Pti};
    case READING_TXID:
    case MONITORING_TXID:
    case CHECKING: return AwaitedReply{0x61, 5, Field::Txid};
    case READING_TEMP_SOURCE:
    case VERIFYING_TEMP_SOURCE: return AwaitedReply{0x61, 4, Field::TempSource};
    case VERIFYING_TEMP_EXTERN_ENABLE: return AwaitedReply{0x61, 3, Field::ExternEnable};
    case READING_TEMP_THRESH_HIGH:
    case VERIFYING_TEMP_THRESH_HIGH: return AwaitedReply{0x61, 6, Field::ThreshHigh};
    case READING_TEMP_THRESH_LOW:
    case VERIFYING_TEMP_THRESH_LOW: return AwaitedReply{0x61, 6, Field::ThreshLow};
    case READING_SUP_INTERVAL:
    case VERIFYING_SUP_INTERVAL: return AwaitedReply{0x61, 6, Field::SupInterval};
    case READING_MEAS_INTERVAL:
    case VERIFYING_MEAS_INTERVAL: return AwaitedReply{0x61, 6, Field::MeasInterval};
    // The last member is keepsInterval: the reply may restart this wait but must not change its
    // length.
    case MONITORING_TEMP: return AwaitedReply{0x61, 6, Field::CurrentTemp, true};
    default: return std::nullopt;
    }
}

// A store of the value already held goes unseen, as only differences are reported.
std::vector<Field> ChangedFields(const DeviceReadings& before, const DeviceReadings& after)
{
    // Floats are compared by their bits, since a NaN differs from itself and would look like a
    // store, while a change from 0 to -0 would be missed.
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    std::vector<Field> changed;
    if (before.Pti != after.Pti) changed.push_back(Field::Pti);
    if (before.Txid != after.Txid) changed.push_back(Field::Txid);
    if (before.TempSource != after.TempSource) changed.push_back(Field::TempSource);
    if (bits(before.ThreshHigh) != bits(after.ThreshHigh)) changed.push_back(Field::ThreshHigh);
    if (bits(before.ThreshLow) != bits(after.ThreshLow)) changed.push_back(Field::ThreshLow);
    if (before.SupInterval != after.SupInterval) changed.push_back(Field::SupInterval);
    if (before.MeasInterval != after.MeasInterval) changed.push_back(Field::MeasInterval);
    if (bits(before.CurrentTemp) != bits(after.CurrentTemp)) changed.push_back(Field::CurrentTemp);
    if (before.ExternEnable != after.ExternEnable) changed.push_back(Field::ExternEnable);
    return changed;
}

// 0 stands for a state that verifies nothing. TickChecked asks only after PassedState has named a
// different state, so it never looks up 0.
std::uint8_t VerifiedRegister(SessionState state)
{
    switch (state) {
    case VERIFYING_TEMP_SOURCE: return 58;
    case VERIFYING_TEMP_EXTERN_ENABLE: return 12;
    case VERIFYING_TEMP_THRESH_HIGH: return 26;
    case VERIFYING_TEMP_THRESH_LOW: return 34;
    case VERIFYING_SUP_INTERVAL: return 4;
    case VERIFYING_MEAS_INTERVAL: return 8;
    default: return 0;
    }
}

// A state that verifies nothing is returned unchanged, which TickChecked takes as having no pass
// to check. This works because no verifying state passes to itself.
SessionState PassedState(SessionState state)
{
    switch (state) {
    case VERIFYING_TEMP_SOURCE: return PREPARE_TEMP_EXTERN_ENABLE;
    case VERIFYING_TEMP_EXTERN_ENABLE: return PREPARE_TEMP_THRESH_HIGH;
    case VERIFYING_TEMP_THRESH_HIGH: return PREPARE_TEMP_THRESH_LOW;
    case VERIFYING_TEMP_THRESH_LOW: return PREPARE_SUP_INTERVAL;
    case VERIFYING_SUP_INTERVAL: return PREPARE_MEAS_INTERVAL;
    case VERIFYING_MEAS_INTERVAL: return SUCCESS;
    default: return state;
    }
}

const char* FieldName(Field field)
{
    switch (field) {
    case Field::None: return "nothing";
    case Field::Pti: return "Pti";
    case Field::Txid: return "Txid";
    case Field::TempSource: return "TempSource";
    case Field::ThreshHigh: return "ThreshHigh";
    case Field::ThreshLow: return "ThreshLow";
    case Field::SupInterval: return "SupInterval";
    case Field::MeasInterval: return "MeasInterval";
    case Field::CurrentTemp: return "CurrentTemp";
    case Field::ExternEnable: return "ExternEnable";
    }
    return "?";
}

// Tries every offset, so a frame is found behind noise or inside a rejected candidate. An empty
// accept takes any frame with a good checksum.
bool HoldsFrame(std::span<const std::uint8_t> bytes, std::uint8_t header, std::uint8_t length,
                const std::function<bool(Frame)>& accept)
{
    // The checksum sits at start + length, so a length of 6 needs seven bytes. Adding on the left
    // avoids the wrap that size() - length would give on short input.
    for (std::size_t start = 0; start + length < bytes.size(); ++start) {
        if (bytes[start] != header || bytes[start + 1] != length)
            continue;
        // The sum wraps at 256 and leaves out the checksum: 61 03 01 adds up to 65.
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < length; ++i)
            sum = static_cast<std::uint8_t>(sum + bytes[start + i]);
        const Frame frame = bytes.subspan(start, std::size_t{length} + 1);
        // A candidate that fails does not end the search, as a later frame may carry the value.
        if (sum == frame[length] && (!accept || accept(frame)))
            return true;
    }
    return false;
}

namespace {

// The value starts behind header and length, so 00 9E gives 158. The caller must keep size within
// the frame's value bytes.
std::uint32_t BigEndian(Frame frame, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | frame[2 + i];
    return value;
}

std::uint32_t LittleEndian(Frame frame, std::size_t size)
{
    std::uint32_t value = 0;
    // Widened before the shift, as a byte of 0x80 or more moved up by 24 would reach the sign bit
    // of an int. E0 93 04 00 gives 300000.
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint32_t{frame[2 + i]} << (8 * i);
    return value;
}

bool SameFloat(float stored, Frame frame)
{
    return std::bit_cast<std::uint32_t>(stored) == LittleEndian(frame, 4);
}

}  // namespace

// Indexes the frame unchecked, so it relies on HoldsFrame passing only frames of the length
// awaited for the field.
bool CarriesValueOf(Frame frame, Field field, const DeviceReadings& r)
{
    switch (field) {
    // Kept as decimal text without leading zeros: 00 01 02 must be stored as "258".
    case Field::Pti: return r.Pti == std::to_string(BigEndian(frame, 3));
    case Field::Txid: return r.Txid == std::to_string(BigEndian(frame, 3));
    case Field::TempSource: return r.TempSource == (BigEndian(frame, 2) == 158 ? 1 : 0);
    case Field::ExternEnable: return r.ExternEnable == static_cast<std::int32_t>(frame[2]);
    case Field::ThreshHigh: return SameFloat(r.ThreshHigh, frame);
    case Field::ThreshLow: return SameFloat(r.ThreshLow, frame);
    case Field::CurrentTemp: return SameFloat(r.CurrentTemp, frame);
    // The division drops the remainder, so 600000 and 899999 both match a stored 2.
    case Field::SupInterval: return r.SupInterval == static_cast<std::int32_t>(LittleEndian(frame, 4) / 300000);
    case Field::MeasInterval: return r.MeasInterval == static_cast<std::int32_t>(LittleEndian(frame, 4) / 300000);
    case Field::None: return false;
    }
    return false;
}

}  // namespace oracle
