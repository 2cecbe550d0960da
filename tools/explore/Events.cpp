#include "tools/explore/Events.h"

namespace explore {

namespace {

struct EventText {
    Event event;
    std::string_view word;
    std::string_view words;
};

constexpr std::array<EventText, AllEvents.size()> Texts{{
    {Event::ReplyWhole, "whole", "the awaited reply arrives whole"},
    {Event::ReplySplit, "split", "the awaited reply arrives in two chunks"},
    {Event::ReplyCorrupted, "corrupt", "the awaited reply arrives with a bad checksum"},
    {Event::ReplyLost, "lost", "the awaited reply never arrives"},
    {Event::Nak, "nak", "a NAK arrives instead of the awaited reply"},
    {Event::LateReply, "late", "a late reply to an earlier request arrives"},
    {Event::TransmitterTakenOff, "takeoff", "the transmitter is taken off the cable"},
    {Event::OtherTransmitterPutOn, "other", "another transmitter (other TXID and values) is put on the cable"},
    {Event::FirstTransmitterPutBack, "putback", "the first transmitter is put back on the cable"},
    {Event::PortVanishes, "unplug", "the serial port vanishes"},
    {Event::PortComesBack, "plug", "the serial port comes back"},
    {Event::UpdatePressed, "update", "the operator presses \"Update Transmitter\""},
    {Event::ReadPressed, "read", "the operator presses \"Read Transmitter\""},
    {Event::UnitSwitched, "unit", "the operator switches the temperature unit"},
    {Event::ThresholdChanged, "threshold", "the operator lowers the high threshold by one degree"},
    {Event::IntervalChanged, "interval", "the operator picks the next supervision interval"},
    {Event::TimerFires, "timer", "the window's current wait runs out (its timer fires)"},
}};

constexpr bool InEventOrder()
{
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        if (static_cast<std::size_t>(Texts[i].event) != i)
            return false;
    }
    return true;
}
static_assert(InEventOrder(), "the texts are looked up by the event's number");

const EventText& TextOf(Event event)
{
    return Texts[static_cast<std::size_t>(event)];
}

}  // namespace

std::string Describe(Event event)
{
    return std::string(TextOf(event).words);
}

std::string_view Word(Event event)
{
    return TextOf(event).word;
}

std::optional<Event> EventNamed(std::string_view word)
{
    for (const EventText& text : Texts) {
        if (text.word == word)
            return text.event;
    }
    return std::nullopt;
}

std::string EventWords()
{
    std::string words;
    for (const EventText& text : Texts)
        words += (words.empty() ? "" : ", ") + std::string(text.word);
    return words;
}

}  // namespace explore
