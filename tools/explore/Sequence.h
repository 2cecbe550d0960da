// A start state and the events that follow, as the explorer reports it and as its replay command brings it back.
#pragma once

#include "session/SessionState.h"
#include "tools/explore/Events.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace explore {

// What a session went through before it is led into its start state, so
// that a second run is a short sequence away.
enum class Before : std::int8_t {
    // A fresh window, the first transmitter on the cable.
    Nothing,
    // A run to the probe left between registers 58 and 12 (58 written and
    // verified, the TXID asked before 12's write never answered), then the
    // transmitter read again: the window shows the probe, the transmitter
    // holds a half pair.
    HalfPairReread,
    // The first transmitter programmed with every setting changed and the
    // settings kept, then the other transmitter put on the cable and read:
    // the window shows the kept settings, not the other's.
    NextKept,
};

// Where a sequence starts: a state reached as a real session reaches it, at
// its first entry, or (entry 2, 3, ...) once the state has ticked entry - 1
// times in place, each tick's request out and its reply not yet arrived: a
// run's second TXID confirmation, its third closing read. The entry counts
// from the end of what came before.
struct Start {
    Start(SessionState s = SCAN_BEGIN, int e = 1, Before b = Before::Nothing) : state(s), entry(e), before(b) {}
    SessionState state;
    int entry;
    Before before;
    friend bool operator==(const Start&, const Start&) = default;
};

// "SUCCESS" for a first entry, "SUCCESS#3" for a later one, and
// "MONITORING_BEGIN@half-pair-reread" after what came before; and back.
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
