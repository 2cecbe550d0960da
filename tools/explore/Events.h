// Everything the explorer can make happen to the window between two looks: the line, the transmitter's end of the cable, the cable, the operator and time.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace explore {

// Everything that can happen to the window between two looks at it: what
// the line brings, what happens at the transmitter's end of the cable, the
// cable itself, the operator, and time.
enum class Event {
    // The line, about the reply to the window's latest request.
    ReplyWhole,
    ReplySplit,
    ReplyByteByByte,
    ReplyCorrupted,
    ReplyGarbled,
    ReplyWrongLength,
    ReplyAfterStrayByte,
    ReplyPairedWithEarlier,
    ReplyLost,
    Nak,
    LateReply,
    ExpiredReply,
    // The transmitter's end, with the line to the PC kept.
    TransmitterTakenOff,
    OtherTransmitterPutOn,
    FirstTransmitterPutBack,
    ProbeDetached,
    ProbeAttached,
    WritesNakedNotStored,
    WritesAckedNotStored,
    WritesStoreOtherValue,
    WritesStoredThenNaked,
    Register12WritesLost,
    // The cable and the ports.
    PortVanishes,
    PortComesBack,
    SecondPortListed,
    HeldPortListed,
    // The operator.
    UpdatePressed,
    ReadPressed,
    UnitSwitched,
    SourceSwitched,
    ThresholdChanged,
    LowThresholdChanged,
    IntervalChanged,
    MeasurementIntervalChanged,
    RefusedValueTyped,
    KeepSettingsSwitched,
    // Time: the window's current wait runs out.
    TimerFires,
    // Time runs on to the next point where the session settles (a run
    // finishing, a read, a rescan), the transmitter answering every request
    // whole. The random walk draws it between its events; every sequence of
    // the exhaustive walk already ends with it, so that walk leaves it out.
    TimeRunsOn,
};

// The events of the exhaustive walk: all but TimeRunsOn.
constexpr std::size_t EventCount = static_cast<std::size_t>(Event::TimerFires) + 1;

constexpr std::array<Event, EventCount> AllEvents = [] {
    std::array<Event, EventCount> events{};
    for (std::size_t i = 0; i < EventCount; ++i)
        events[i] = static_cast<Event>(i);
    return events;
}();

// The event in words, for a report.
std::string Describe(Event event);
// The event's word on the command line ("whole", "timer", ...), and back.
std::string_view Word(Event event);
std::optional<Event> EventNamed(std::string_view word);
// Every event's word, for a usage message.
std::string EventWords();

}  // namespace explore
