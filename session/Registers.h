// The transmitter's registers, the values the window writes to them, and the decoding of what they hold.
#pragma once

#include "window/ThresholdField.h"

#include <cstdint>
#include <string>

// The transmitter's registers.
enum Register : std::uint8_t {
    REG_PTI = 255,
    REG_TXID = 254,
    REG_TEMP_SOURCE = 58,
    REG_EXTERN_ENABLE = 12,
    REG_THRESH_HIGH = 26,
    REG_THRESH_LOW = 34,
    REG_SUP_INTERVAL = 4,
    REG_MEAS_INTERVAL = 8,
    REG_TEMP_PROBE = 252,
    REG_TEMP_AMBIENT = 253,
};

// Interval registers count 300000 per minute.
constexpr std::uint32_t CountsPerMinute = 300000;

// Register-58 and register-12 values, indexed by the selected TempSensor.
constexpr std::uint32_t TempSourceValues[2] = {22, 158};
constexpr std::uint32_t ExternEnableValues[2] = {3, 7};

// Decoding of read replies into DeviceReadings fields.
std::string DecodeIdentity(std::uint32_t value);        // registers 255, 254
std::int8_t DecodeTempSource(std::uint32_t value);      // register 58: 158 is the probe
std::int32_t DecodeInterval(std::uint32_t count);       // registers 4, 8: whole minutes

// The value register 12 must hold for a source (7 with the probe, 3 for any
// other): the one value the write sends and every comparison expects.
std::uint32_t ExternEnableFor(TempSensor sensor);

// The temperature register for the selected source (252 probe, 253 ambient).
std::uint8_t TemperatureRegister(TempSensor sensor);
