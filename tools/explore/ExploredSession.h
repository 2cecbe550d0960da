// One session of the real window against a simulated transmitter under the manual clock: led into a state, exposed to events, then let settle while judged.
#pragma once

#include "session/SessionState.h"
#include "tools/explore/Sequence.h"
#include "tools/explore/Events.h"
#include "tools/explore/Judge.h"
#include "tools/explore/ScriptedLine.h"
#include "tools/simulator/SilentLine.h"
#include "tools/simulator/Transmitter.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TProgrammerForm;

namespace drive {
class ManualClock;
}

namespace explore {

// One session of the real window, on an in-process line to a simulated
// transmitter, under the process's manual clock. It is led into a state by
// the actions that get there in a real session, then exposed to events one
// at a time, then time runs on until the session settles. The judge watches
// throughout, and judges the values shown after every event that leaves the
// session settled.
class ExploredSession : public CableView {
public:
    explicit ExploredSession(drive::ManualClock& clock);
    ~ExploredSession() override;
    ExploredSession(const ExploredSession&) = delete;
    ExploredSession& operator=(const ExploredSession&) = delete;

    // Leads a fresh window into start with a sound transmitter answering at
    // once; false when the state, or its entry, was not reached.
    bool Lead(const Start& start);
    // On a fresh window led into the state: how many of its ticks in a row
    // stay in it (each sending a request), its replies arriving whole.
    int TicksInPlace(SessionState state);
    static constexpr int MaxTicksInPlace = 16;
    // Lets the event happen; false when it cannot happen now (no reply to
    // arrive, no wait running, the cable already so).
    bool Apply(Event event);
    // Nothing more happens but time: the transmitter answers every request
    // whole and at once, and the window's waits run out, until the session
    // settles or the longest chain of the program's own waits has passed.
    void RunOn();

    SessionState State() const;
    const std::vector<std::string>& Violations() const { return judge_->Violations(); }
    const std::set<AllowedOutcome>& Allowed() const { return judge_->Allowed(); }
    // The window's latest trace messages, oldest first; all of them once
    // KeepWholeTrace is called, for a sequence replayed on its own.
    const std::deque<std::string>& TraceTail() const { return traceTail_; }
    void KeepWholeTrace() { traceKept_ = SIZE_MAX; }

    // The process's seams call these for the session that is current.
    void Traced(const std::string& message);
    void ExceptionShown(const std::string& message);
    std::vector<std::string> Ports() const;

    std::optional<std::uint32_t> TxidOnLine() const override;
    bool ProbeAttachedOnLine() const override;
    const sim::RegisterBank* Registers(std::uint32_t txid) const override;
    bool PortListed(const std::string& name) const override;

private:
    void Settle();
    bool FireTimer();
    // The lead's steps: into the state's entry on the window as it stands;
    // on to the state's next entry; through what came before the start.
    bool LeadInto(SessionState target, int entry, bool changeEverySetting);
    bool LeadOnTo(SessionState target);
    bool LeadThroughHalfPairReread();
    bool LeadThroughNextKept();
    // Time runs on until the judge finds the session settled, at least one
    // wait running out first when atLeastOneWait; the values shown are judged
    // there. False when no wait was running to run out.
    bool LetTimeRunOn(bool atLeastOneWait);
    void ChangeEverySetting();
    bool GoingStraightOn() const;
    bool ChangeAtCableEnd(Event event);
    bool SetWriteFault(Event event);
    bool ListPort(Event event);
    void OperatorChanges(Event event);
    bool FirstOnCable() const;
    bool PutOnCable(bool first);
    std::uint32_t SenderTxid() const;

    drive::ManualClock& clock_;
    std::unique_ptr<sim::Transmitter> transmitter_;
    std::unique_ptr<TProgrammerForm> form_;
    std::unique_ptr<ScriptedLine> line_;
    std::unique_ptr<Judge> judge_;
    std::uint32_t firstTxid_ = 0;
    // Ports listed before the cable's: one with nothing on it, one that
    // cannot be opened.
    std::unique_ptr<sim::SilentLine> secondPort_;
    bool heldPortListed_ = false;
    // What belongs to each transmitter rather than to the cable's end, [0]
    // the first, [1] the other: whether its probe is attached, and the fault
    // of its writes (the event that set it).
    struct OwnFaults {
        bool probeAttached = true;
        std::optional<Event> writeFault;
    };
    OwnFaults own_[2];
    OwnFaults& OwnOnCable() { return own_[FirstOnCable() ? 0 : 1]; }
    void ApplyWriteFault(std::optional<Event> fault);
    std::deque<std::string> traceTail_;
    std::size_t traceKept_;
};

}  // namespace explore
