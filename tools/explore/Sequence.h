// A start state and the events that follow, as the explorer reports it and as its replay command brings it back.
#pragma once

#include "session/SessionState.h"
#include "tools/explore/Events.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace explore {

// Where a sequence starts: a state reached as a real session reaches it, at
// its first entry, or (entry 2, 3, ...) once the state has ticked entry - 1
// times in place, each tick's request out and its reply not yet arrived: a
// run's second TXID confirmation, its third closing read.
struct Start {
    Start(SessionState s = SCAN_BEGIN, int e = 1) : state(s), entry(e) {}
    SessionState state;
    int entry;
    friend bool operator==(const Start&, const Start&) = default;
};

// "SUCCESS" for a first entry, "SUCCESS#3" for a later one, and back.
std::string StartName(const Start& start);
std::optional<Start> StartNamed(std::string_view name);

// A state to start from and the events that follow, one after the other.
struct Sequence {
    Start start;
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
