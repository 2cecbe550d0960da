// The values last read from the transmitter, and the no-value markers that let a state tell a reply from a timeout.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

// No-value markers: a state sets a field to its marker before requesting it,
// and the state after tells a reply from a timeout by comparing with it.
extern const std::string EmptyIdentity;
constexpr float NoTemperature = std::numeric_limits<float>::infinity();
constexpr std::int32_t NoInteger = std::numeric_limits<std::int32_t>::min();
constexpr std::int8_t NoTempSource = 3;
// The TXID marker while monitoring: the text of NoInteger, which no TXID equals.
extern const std::string NoTxidText;

// The values last read from the transmitter.
struct DeviceReadings {
    std::string Pti;
    std::string Txid;
    std::int8_t TempSource = 0;
    float ThreshHigh = 0;
    float ThreshLow = 0;
    std::int32_t SupInterval = 0;
    std::int32_t MeasInterval = 0;
    float CurrentTemp = 0;
    std::int32_t ExternEnable = 0;
};
