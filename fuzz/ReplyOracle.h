// What the receive handler may do with the bytes a state receives, stated independently of the handler so the fuzzer can check it.
#pragma once

#include "session/DeviceReadings.h"
#include "session/SessionState.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// What the receive handler may do with the bytes a state receives, written
// from the protocol's routing table independently of the handler: which
// reply a state awaits, which reading that reply fills, and whether a value
// stored can have come from a frame received since the last request.
namespace oracle {

enum class Field { None, Pti, Txid, TempSource, ThreshHigh, ThreshLow, SupInterval, MeasInterval,
                   CurrentTemp, ExternEnable };

struct AwaitedReply {
    std::uint8_t header = 0;
    std::uint8_t length = 0;
    Field field = Field::None;  // None for a write's ACK
    bool keepsInterval = false;  // the live temperature leaves the wait as it was
};

// requested is the register of the window's last read request (none when
// its last frame was a write): the programming run's TXID checks and closing
// reads are awaited by the register asked for, not by the state.
std::optional<AwaitedReply> Awaited(SessionState state, std::optional<std::uint8_t> requested);

// The fields whose values differ (floats by their bits, so NaN equals NaN).
std::vector<Field> ChangedFields(const DeviceReadings& before, const DeviceReadings& after);

const char* FieldName(Field field);

// The register a verifying state reads back (0 for any other state), and
// the state it goes on to when the value read back is right (itself for any
// other state).
std::uint8_t VerifiedRegister(SessionState state);
SessionState PassedState(SessionState state);

using Frame = std::span<const std::uint8_t>;

// True when the bytes hold, anywhere, a whole frame with this header and
// length byte and a good checksum for which accept returns true.
bool HoldsFrame(std::span<const std::uint8_t> bytes, std::uint8_t header, std::uint8_t length,
                const std::function<bool(Frame)>& accept = {});

// True when the field's value in readings is what such a frame carries.
bool CarriesValueOf(Frame frame, Field field, const DeviceReadings& readings);

}  // namespace oracle
