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
    ReplyCorrupted,
    ReplyLost,
    Nak,
    LateReply,
    // The transmitter's end, with the line to the PC kept.
    TransmitterTakenOff,
    OtherTransmitterPutOn,
    FirstTransmitterPutBack,
    // The cable.
    PortVanishes,
    PortComesBack,
    // The operator.
    UpdatePressed,
    ReadPressed,
    UnitSwitched,
    ThresholdChanged,
    IntervalChanged,
    // Time: the window's current wait runs out.
    TimerFires,
};

constexpr std::array<Event, 17> AllEvents{
    Event::ReplyWhole,          Event::ReplySplit,       Event::ReplyCorrupted,  Event::ReplyLost,
    Event::Nak,                 Event::LateReply,        Event::TransmitterTakenOff,
    Event::OtherTransmitterPutOn, Event::FirstTransmitterPutBack, Event::PortVanishes,
    Event::PortComesBack,       Event::UpdatePressed,    Event::ReadPressed,     Event::UnitSwitched,
    Event::ThresholdChanged,    Event::IntervalChanged,  Event::TimerFires,
};

// The event in words, for a report.
std::string Describe(Event event);
// The event's word on the command line ("whole", "timer", ...), and back.
std::string_view Word(Event event);
std::optional<Event> EventNamed(std::string_view word);
// Every event's word, for a usage message.
std::string EventWords();

}  // namespace explore
