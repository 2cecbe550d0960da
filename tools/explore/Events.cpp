// Each explorer event in words for a report, and its word on the command line and back.
#include "tools/explore/Events.h"

namespace explore {

namespace {

// One row of the table. The views point at string literals, which last as long as the program, so
// they can be handed out without copying.
struct EventText {
    Event event;
    std::string_view word;
    std::string_view words;
};

// One row more than AllEvents, which leaves out TimeRunsOn: 37 + 1 = 38. Rows must stand in the
// order of the enum, because TextOf uses the event's number as the index. Surplus rows do not
// compile; a missing one leaves an empty last entry, which InEventOrder finds. The words must stay
// distinct, as EventNamed returns the first match.
constexpr std::array<EventText, AllEvents.size() + 1> Texts{{
    {Event::ReplyWhole, "whole", "the awaited reply arrives whole"},
    {Event::ReplySplit, "split",
     "the awaited reply arrives in two chunks (split after its first byte, its second, ..., the place turning "
     "with every reply the line delivers)"},
    {Event::ReplyByteByByte, "bytes", "the awaited reply arrives one byte at a time (split at every place)"},
    {Event::ReplyCorrupted, "corrupt",
     "the awaited reply arrives with one byte changed (its header, length, a value byte or its checksum, an ACK's "
     "or NAK's too, the byte turning with every reply the line delivers)"},
    {Event::ReplyGarbled, "garble", "the awaited reply arrives with its header byte changed"},
    {Event::ReplyWrongLength, "length",
     "the awaited reply arrives with its length byte one too large or one too small, by turns"},
    {Event::ReplyAfterStrayByte, "stray",
     "a stray byte (0x00, or one like a header: 0x61, ACK 0x06, NAK 0x15, by turns) arrives just before the "
     "awaited reply, in one chunk"},
    {Event::ReplyPairedWithEarlier, "pair",
     "a reply left behind (or a NAK) and the awaited reply arrive together in one chunk"},
    {Event::ReplyLost, "lost", "the awaited reply never arrives"},
    {Event::Nak, "nak", "a NAK arrives instead of the awaited reply"},
    {Event::LateReply, "late", "a late reply to an earlier request arrives"},
    {Event::ExpiredReply, "expired", "a reply arrives after its request's wait ran out"},
    {Event::TransmitterTakenOff, "takeoff", "the transmitter is taken off the cable"},
    {Event::OtherTransmitterPutOn, "other", "another transmitter (other TXID and values) is put on the cable"},
    {Event::FirstTransmitterPutBack, "putback", "the first transmitter is put back on the cable"},
    {Event::ProbeDetached, "detach", "the probe is detached from the transmitter on the cable"},
    {Event::ProbeAttached, "attach", "the probe is attached to the transmitter on the cable again"},
    {Event::WritesNakedNotStored, "naknostore",
     "from now on the transmitter answers writes with NAK and does not store them"},
    {Event::WritesAckedNotStored, "acknostore",
     "from now on the transmitter answers writes with ACK and does not store them"},
    {Event::WritesStoreOtherValue, "storeother",
     "from now on the transmitter stores another value than the one written (the other source, a degree more, "
     "the next interval listed)"},
    {Event::WritesStoredThenNaked, "nakstored",
     "from now on the transmitter stores what is written and answers with NAK all the same"},
    {Event::Register12WritesLost, "lost12",
     "from now on the transmitter answers writes of register 12 alone with ACK and does not store them"},
    {Event::PortVanishes, "unplug", "the serial port vanishes"},
    {Event::PortComesBack, "plug", "the serial port comes back"},
    {Event::SecondPortListed, "port2", "a second serial port, with nothing on it, is listed before the cable's"},
    {Event::HeldPortListed, "held", "a serial port that cannot be opened (held by another program) is listed"},
    {Event::UpdatePressed, "update", "the operator presses \"Update Transmitter\""},
    {Event::ReadPressed, "read", "the operator presses \"Read Transmitter\""},
    {Event::UnitSwitched, "unit", "the operator switches the temperature unit"},
    {Event::SourceSwitched, "source", "the operator switches the temperature source"},
    {Event::ThresholdChanged, "threshold", "the operator lowers the high threshold by one degree"},
    {Event::LowThresholdChanged, "low", "the operator lowers the low threshold by one degree"},
    {Event::IntervalChanged, "interval", "the operator picks the next supervision interval"},
    {Event::MeasurementIntervalChanged, "meas", "the operator picks the next measurement interval"},
    {Event::RefusedValueTyped, "refused", "the operator types a threshold the field refuses (not a number): into the high box, or into the low box when the "
     "high box already shows such a text"},
    {Event::KeepSettingsSwitched, "keep",
     "the operator switches \"Keep these settings for the next transmitter\""},
    {Event::TimerFires, "timer", "the window's current wait runs out (its timer fires)"},
    {Event::TimeRunsOn, "runon",
     "time runs on until the session settles again, the transmitter answering every request whole"},
}};

// Compares each row's event with its own position. An entry left without a row is zero-initialised
// and reads as ReplyWhole, number 0, so it fails anywhere but in the first place: with the last
// row missing, entry 37 holds 0 and the result is false.
constexpr bool InEventOrder()
{
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        if (static_cast<std::size_t>(Texts[i].event) != i)
            return false;
    }
    return true;
}
// Makes a misplaced or missing row a build error instead of a wrong text in a report. It sees only
// the entries the table has: an event added after TimeRunsOn would not enlarge the table, so its
// size must be raised along with the enum.
static_assert(InEventOrder(), "the texts are looked up by the event's number");

// Constant-time lookup without a range check, so the event must be one of the enumerators and not
// a number cast from outside. The reference is to the static table and stays valid.
const EventText& TextOf(Event event)
{
    return Texts[static_cast<std::size_t>(event)];
}

}  // namespace

// Returns a string of its own, which the caller may extend or keep.
std::string Describe(Event event)
{
    return std::string(TextOf(event).words);
}

// Gives the word that EventNamed turns back into the same event, so a sequence written with these
// words can be read in again.
std::string_view Word(Event event)
{
    return TextOf(event).word;
}

// Matches the whole word exactly, case included: "timer" gives TimerFires, while "Timer" and
// "time" give nothing. It searches the table rather than AllEvents, so "runon" is found although
// the exhaustive walk does not use that event.
std::optional<Event> EventNamed(std::string_view word)
{
    for (const EventText& text : Texts) {
        if (text.word == word)
            return text.event;
    }
    // An unknown or empty word ends here, and the caller has to check for it before using the
    // result.
    return std::nullopt;
}

std::string EventWords()
{
    std::string words;
    // The separator goes before each word except the first, when the string is still empty, so the
    // list reads "whole, split, bytes" and on to "runon" with no comma at either end. The view is
    // made a string because it cannot be joined to a character pointer directly.
    for (const EventText& text : Texts)
        words += (words.empty() ? "" : ", ") + std::string(text.word);
    return words;
}

}  // namespace explore
