#pragma once

#include "session/SessionState.h"
#include "tools/explore/AllowedOutcomes.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TProgrammerForm;

namespace sim {
class RegisterBank;
}

namespace explore {

class ScriptedLine;

// What the judge may ask of the cable's far end: which transmitter is on the
// line now (none while the port is gone or the cable is empty), and the
// registers of either transmitter by its TXID.
class CableView {
public:
    virtual ~CableView() = default;
    virtual std::optional<std::uint32_t> TxidOnLine() const = 0;
    virtual const sim::RegisterBank* Registers(std::uint32_t txid) const = 0;
};

// Holds the window to what it tells the technician and what it does to a
// transmitter, with the simulated transmitters' registers as the truth:
//  - "Transmitter programmed" only while the transmitter on the line holds
//    every value the window shows;
//  - nothing written to a transmitter whose values the window has not read
//    completely;
//  - "No transmitter connected" only when the window's latest request got no
//    transmitter's answer; "Another transmitter is connected" only when one
//    with another TXID answered or is on the line;
//  - no exception reaching the operator;
//  - once time has run on: monitoring the transmitter on the line and showing
//    it connected, or scanning and showing "disconnected" when there is none.
class Judge {
public:
    Judge(const TProgrammerForm& form, const ScriptedLine& line, const CableView& cable);

    // Every message the window traces (and shows), as it is written.
    void Reported(const std::string& message);
    // A reply reached the window whole from the transmitter with this TXID.
    void Answered(std::uint32_t txid);
    // A write stored a value in the transmitter with this TXID.
    void Written(std::uint32_t txid, std::uint8_t reg);
    void ExceptionShown(const std::string& message);
    // The transmitter at the cable's end was taken off or changed while the
    // session was in state.
    void CableEndChanged(SessionState state);
    // Whether the session is where it must be once time has run on.
    bool Settled() const;
    // Time ran on for its whole bound without the session settling.
    void Stuck(int boundMs);

    const std::vector<std::string>& Violations() const { return violations_; }
    // The allowed outcomes met, each once.
    const std::set<AllowedOutcome>& Allowed() const { return allowed_; }

private:
    void Violation(std::string what);
    // Whether a write or claim about another transmitter than the one read
    // follows a change at the cable's end during the run.
    bool AllowedAfterChangeDuringRun();
    void JudgeProgrammed();
    std::string WindowTxid() const;

    const TProgrammerForm& form_;
    const ScriptedLine& line_;
    const CableView& cable_;
    // The transmitters whose replies the current read of the window took, and
    // the one its last complete read came from alone.
    std::set<std::uint32_t> readFrom_;
    std::optional<std::uint32_t> readCompletelyFrom_;
    // The current run's TXID check has asked, and the cable's end changed
    // once it had its answer.
    bool checkAsked_ = false;
    bool changedDuringRun_ = false;
    std::vector<std::string> violations_;
    std::set<AllowedOutcome> allowed_;
};

}  // namespace explore
