// A start state and the events that follow, as the explorer reports it and as its replay command brings it back.
#pragma once

#include "session/SessionState.h"
#include "tools/explore/Events.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace explore {

// A state to start from and the events that follow, one after the other.
struct Sequence {
    SessionState start = SCAN_BEGIN;
    std::vector<Event> events;
};

// "START:word,word,..." as the command line takes it, and back; nothing when
// a name or word is unknown.
std::string SequenceText(const Sequence& sequence);
std::optional<Sequence> ParseSequence(std::string_view text);
// The sequence in words, one event a line, for a report.
std::string InWords(const Sequence& sequence);
// The command that replays exactly this sequence.
std::string ReplayCommand(const Sequence& sequence);
// The state with this name.
std::optional<SessionState> StateNamed(std::string_view name);

}  // namespace explore
