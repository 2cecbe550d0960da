// A sequence as command-line text and back, in words for a report, and the command that replays it.
#include "tools/explore/Sequence.h"

#include <algorithm>
#include <iterator>

namespace explore {

// The index of the name is the state's value, so StateNames must stay in the order of the
// SessionState enumerators.
std::optional<SessionState> StateNamed(std::string_view name)
{
    for (int state = 0; state < SessionStateCount; ++state) {
        if (StateNames[state] == name)
            return static_cast<SessionState>(state);
    }
    return std::nullopt;
}

namespace {

struct BeforeName {
    Before before;
    std::string_view name;
    std::string_view words;
};

// Before::Nothing has no row, so StartName and InWords add nothing for it. A new kind needs a row
// here, or its starts are written as if nothing came before and read back that way.
constexpr BeforeName BeforeNames[] = {
    {Before::HalfPairReread, "half-pair-reread",
     "after a run to the probe left between registers 58 and 12 and the transmitter read again"},
    {Before::NextKept, "next-kept",
     "after the first transmitter programmed with the settings kept and the other one put on and read"},
};

}  // namespace

// Writes the state's name, then the entry if above 1, then what came before: entry 3 with NextKept
// ends in #3@next-kept. StartNamed takes the parts off again, so the two must change together.
std::string StartName(const Start& start)
{
    std::string name = StateNames[start.state];
    if (start.entry > 1) {
        name += '#';
        name += std::to_string(start.entry);
    }
    for (const BeforeName& before : BeforeNames) {
        if (before.before == start.before) {
            name += '@';
            name += before.name;
        }
    }
    return name;
}

std::optional<Start> StartNamed(std::string_view name)
{
    Before before = Before::Nothing;
    // The @ part is written last and so is cut off first; what is left holds only the state and
    // perhaps an entry. An unknown name here rejects the whole text instead of being ignored.
    if (const auto at = name.find('@'); at != std::string_view::npos) {
        const std::string_view beforeName = name.substr(at + 1);
        const auto known = std::find_if(std::begin(BeforeNames), std::end(BeforeNames),
                                        [&](const BeforeName& b) { return b.name == beforeName; });
        if (known == std::end(BeforeNames))
            return std::nullopt;
        before = known->before;
        name = name.substr(0, at);
    }
    const auto hash = name.find('#');
    // With no # in the name, hash is npos and substr gives the whole of it.
    const auto state = StateNamed(name.substr(0, hash));
    if (!state)
        return std::nullopt;
    if (hash == std::string_view::npos)
        return Start{*state, 1, before};
    const std::string_view digits = name.substr(hash + 1);
    // Checked before std::stoi, which would accept a sign or leading spaces and throw on no digits
    // or too large a number. Three digits keep the entry to 999 at most.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int entry = std::stoi(std::string(digits));
    // Entry 1 is written without a suffix, so #0 and #1 are both refused.
    if (entry < 2)
        return std::nullopt;
    return Start{*state, entry, before};
}

// A sequence without events ends in the colon, which ParseSequence reads back as an empty list.
std::string SequenceText(const Sequence& sequence)
{
    // Appended piece by piece: GCC 12 at -O2 misreads a temporary's
    // concatenation as an overlapping copy.
    std::string text = StartName(sequence.start);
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
    const auto start = StartNamed(text.substr(0, colon));
    if (!start)
        return std::nullopt;
    Sequence sequence{*start, {}};
    const std::string_view events = text.substr(colon + 1);
    // Returned here because the loop below would look up an empty word as an event.
    if (events.empty())
        return sequence;
    // Every word between commas must name an event, the last one too.
    std::size_t from = 0;
    // For two words of one letter, as in a,b, the first pass takes position 0 up to the comma at
    // 1, and the second starts at 2 and runs to the end. After a trailing comma, from equals the
    // size, where substr still gives an empty word and does not throw.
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
    std::string words = "  from " + StartName(sequence.start);
    for (const BeforeName& before : BeforeNames) {
        if (before.before == sequence.start.before) {
            words += ", ";
            words += before.words;
        }
    }
    // The entry counts from 1, so entry 3 reads as after 2 ticks.
    if (sequence.start.entry > 1)
        words += ", after " + std::to_string(sequence.start.entry - 1) + " of its ticks in place, the last one's reply "
                 "not yet arrived";
    words += ", reached as a real session reaches it:\n";
    for (std::size_t i = 0; i < sequence.events.size(); ++i)
        words += "  " + std::to_string(i + 1) + ". " + Describe(sequence.events[i]) + "\n";
    // Stands for the RunOn that the walks call before judging; it is no event and so has no
    // number.
    words += "  then time runs on, the transmitter answering every request\n";
    return words;
}

std::string ReplayCommand(const Sequence& sequence)
{
    // The argument is the text ParseSequence reads, so a change to its form must be made in both.
    return "kw3608-explore --replay " + SequenceText(sequence);
}

}  // namespace explore
