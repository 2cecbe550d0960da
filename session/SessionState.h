// The session's states, whose names are also their trace texts, and the product type that identifies a KW3608.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The session's states; each name is also its trace text, and the number is
// part of the receive handler's routing key.
enum SessionState : std::int8_t {
    SCAN_BEGIN = 0,
    SCANNING,
    SCAN_NEXT,
    READING_PTI,
    READING_TXID,
    READING_TEMP_SOURCE,
    READING_TEMP_THRESH_HIGH,
    READING_TEMP_THRESH_LOW,
    READING_SUP_INTERVAL,
    READING_MEAS_INTERVAL,
    MONITORING_BEGIN,
    MONITORING_TXID,
    MONITORING_TEMP,
    CHECKING,
    PREPARE_TEMP_SOURCE,
    WRITING_TEMP_SOURCE,
    VERIFYING_TEMP_SOURCE,
    PREPARE_TEMP_EXTERN_ENABLE,
    WRITING_TEMP_EXTERN_ENABLE,
    VERIFYING_TEMP_EXTERN_ENABLE,
    PREPARE_TEMP_THRESH_HIGH,
    WRITING_TEMP_THRESH_HIGH,
    VERIFYING_TEMP_THRESH_HIGH,
    PREPARE_TEMP_THRESH_LOW,
    WRITING_TEMP_THRESH_LOW,
    VERIFYING_TEMP_THRESH_LOW,
    PREPARE_SUP_INTERVAL,
    WRITING_SUP_INTERVAL,
    VERIFYING_SUP_INTERVAL,
    PREPARE_MEAS_INTERVAL,
    WRITING_MEAS_INTERVAL,
    VERIFYING_MEAS_INTERVAL,
    SUCCESS,
    FAILED,
};

constexpr int SessionStateCount = 34;

// The states of a programming run, from the check of the TXID to the outcome
// and its closing reads.
constexpr bool InProgrammingRun(SessionState state)
{
    return state >= CHECKING && state <= FAILED;
}

// The state names, indexed by state number; built once at start-up.
extern const std::array<std::string, SessionStateCount> StateNames;

// The product-type text that identifies a KW3608.
extern const std::string ExpectedPti;
