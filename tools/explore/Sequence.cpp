// A sequence as command-line text and back, in words for a report, and the command that replays it.
#include "tools/explore/Sequence.h"

namespace explore {

std::optional<SessionState> StateNamed(std::string_view name)
{
    for (int state = 0; state < SessionStateCount; ++state) {
        if (StateNames[state] == name)
            return static_cast<SessionState>(state);
    }
    return std::nullopt;
}

std::string SequenceText(const Sequence& sequence)
{
    // Appended piece by piece: GCC 12 at -O2 misreads a temporary's
    // concatenation as an overlapping copy.
    std::string text = StateNames[sequence.start];
    text += ':';
    for (std::size_t i = 0; i < sequence.events.size(); ++i) {
        if (i != 0)
            text += ',';
        text += Word(sequence.events[i]);
    }
    return text;
}

std::optional<Sequence> ParseSequence(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto start = StateNamed(text.substr(0, colon));
    if (!start)
        return std::nullopt;
    Sequence sequence{*start, {}};
    const std::string_view events = text.substr(colon + 1);
    if (events.empty())
        return sequence;
    // Every word between commas must name an event, the last one too.
    std::size_t from = 0;
    for (;;) {
        const auto comma = events.find(',', from);
        const auto event = EventNamed(events.substr(from, comma == std::string_view::npos ? comma : comma - from));
        if (!event)
            return std::nullopt;
        sequence.events.push_back(*event);
        if (comma == std::string_view::npos)
            return sequence;
        from = comma + 1;
    }
}

std::string InWords(const Sequence& sequence)
{
    std::string words = "  from " + StateNames[sequence.start] + ", reached as a real session reaches it:\n";
    for (std::size_t i = 0; i < sequence.events.size(); ++i)
        words += "  " + std::to_string(i + 1) + ". " + Describe(sequence.events[i]) + "\n";
    words += "  then time runs on, the transmitter answering every request\n";
    return words;
}

std::string ReplayCommand(const Sequence& sequence)
{
    return "kw3608-explore --replay " + SequenceText(sequence);
}

}  // namespace explore
