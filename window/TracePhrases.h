// The fixed wording of the trace lines and status messages that the tests and tools read, so a reworded message keeps every reader in step.
#pragma once

#include <string>
#include <string_view>

// The fixed openings of the trace lines that programs beside the window read
// (the tests, the soak run, the benchmarks, the fuzz targets): every tick, and
// every frame sent and chunk received.
inline constexpr std::string_view TickPhrase = "timer triggered for state ";
inline constexpr std::string_view SentPhrase = "TX: ";
inline constexpr std::string_view ReceivedPhrase = "RX: ";

// The openings of the status messages and trace lines whose meaning programs
// beside the window judge (the explorer's judge, the soak run, the bench, the
// benchmarks). The window composes its messages from these, so a reworded
// message keeps every reader's rule in step instead of silently switching it
// off.
inline constexpr std::string_view RecognisedPhrase = "reading TXID";
inline constexpr std::string_view TransmitterReadPhrase = "Transmitter read";
inline constexpr std::string_view ProgrammedPhrase = "Transmitter programmed";
inline constexpr std::string_view DeviceFailedPhrase = "DEVICE FAILED";
inline constexpr std::string_view ExceptionPhrase = "Exception: ";
inline constexpr std::string_view UncaughtExceptionPhrase = "uncaught exception";
inline constexpr std::string_view NotReadYetPhrase = "Transmitter not read yet";
inline constexpr std::string_view NoTransmitterPhrase = "No transmitter connected";
inline constexpr std::string_view NoAnswerPhrase = "The transmitter did not answer";
inline constexpr std::string_view AnotherTransmitterPhrase = "Another transmitter is connected";
inline constexpr std::string_view TemperatureShownPhrase = "temperature is ";
// How a run that wrote nothing, or whose writes were not confirmed, ends its
// message; and what a run left before its outcome says left it (the port's
// own name, then PortClosedPhrase and the reason, for a line that went).
inline constexpr std::string_view NothingWrittenPhrase = " - nothing was written";
inline constexpr std::string_view NotConfirmedPhrase = " - programming not confirmed";
inline constexpr std::string_view ReadPressedPhrase = "Read Transmitter pressed";
inline constexpr std::string_view RunStoppedPhrase = "Run stopped";
inline constexpr std::string_view WindowClosedPhrase = "Window closed";
inline constexpr std::string_view PortClosedPhrase = " closed: ";
// A port whose open goes on past the brief wait, and a window held up.
inline constexpr std::string_view SlowToOpenPhrase = " is slow to open; waiting up to 3 s";
inline constexpr std::string_view HeldUpPhrase = "the window did not answer for ";
// The connection panel's two texts.
inline constexpr std::string_view ConnectedText = "Transmitter connected";
inline constexpr std::string_view DisconnectedText = "disconnected";

// A message made of a phrase and what follows it.
inline std::string Phrase(std::string_view phrase, std::string_view rest = {})
{
    return std::string(phrase).append(rest);
}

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
