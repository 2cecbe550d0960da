#pragma once

#include <string>
#include <string_view>

// The fixed openings of the trace lines that programs beside the window read
// (the tests, the soak run, the benchmarks, the fuzz targets): every tick, and
// every frame sent and chunk received.
inline constexpr std::string_view TickPhrase = "timer triggered for state ";
inline constexpr std::string_view SentPhrase = "TX: ";
inline constexpr std::string_view ReceivedPhrase = "RX: ";

// The message of a whole trace line: what follows the time text and ": ". The
// time text holds colons but never a colon followed by a space.
inline std::string_view TraceMessage(std::string_view line)
{
    const std::size_t separator = line.find(": ");
    return separator == std::string_view::npos ? line : line.substr(separator + 2);
}

// The tick line of a state, e.g. "timer triggered for state SCANNING".
inline std::string StateLine(std::string_view state)
{
    return std::string(TickPhrase).append(state);
}
