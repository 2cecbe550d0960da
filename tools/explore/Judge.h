// What rules the explorer's judge holds the program to: true claims of programmed, read and failed, writes only to a transmitter read, no exceptions, a true record.
#pragma once

#include "session/SessionState.h"
#include "tools/explore/AllowedOutcomes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QLineEdit;
class TProgrammerForm;

namespace sim {
class RegisterBank;
}

namespace explore {

class ScriptedLine;

// The two threshold boxes, by which the operator's refused text is told.
enum class ThresholdBox { High, Low };

// What the judge may ask of the cable's far end: which transmitter is on the
// line now (none while the port is gone or the cable is empty), whether its
// probe is attached, and the registers of either transmitter by its TXID.
class CableView {
public:
    virtual ~CableView() = default;
    virtual std::optional<std::uint32_t> TxidOnLine() const = 0;
    virtual bool ProbeAttachedOnLine() const = 0;
    virtual const sim::RegisterBank* Registers(std::uint32_t txid) const = 0;
    // Whether the port by this name is listed among the PC's ports now.
    virtual bool PortListed(const std::string& name) const = 0;
};

// Holds the window to what it tells the technician and what it does to a
// transmitter, with the simulated transmitters' registers as the truth:
//  - "Transmitter programmed" only while the transmitter on the line has the
//    TXID shown and holds every setting shown, as the window holds it and as
//    it shows it (registers 58 and 12 as a pair, whatever wrote them last),
//    with a suffix true to the probe on the line at the claim (a temperature
//    reply the line lost reads as silence: unattached);
//  - nothing written to a transmitter whose values the window has not read
//    completely;
//  - "DEVICE FAILED" only when a write or a read-back of the run truly
//    failed (a fault on the line or in the transmitter's writes);
//  - "Transmitter read" only after a read whose every reply came from the
//    transmitter on the line, the values shown being its own; "Transmitter
//    not read yet" only while the window holds no complete read of it;
//  - "No transmitter connected" only when the window's latest request got no
//    transmitter's answer; "Another transmitter is connected" only when one
//    with another TXID answered or is on the line;
//  - no exception traced or reaching the operator;
//  - one row in the programming record for every run begun that has ended
//    or was left, none lost, a "Transmitter programmed" row true to the
//    transmitter's registers;
//  - once time has run on, and after every event that leaves the session
//    settled: monitoring the transmitter on the line, showing it connected
//    with its TXID and every value it holds, or scanning and showing
//    "disconnected" when there is none; a text the operator typed and a
//    threshold box refused is excused in that box alone, while it holds it.
// What the program does on purpose that breaks a rule is an allowed outcome,
// counted; none excuses a "Transmitter programmed".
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
    // The transmitter at the cable's end was taken off or changed.
    // inStep: while the window took a 1 ms step, from a reply to the action
    // that follows it, where nothing on the line can tell it.
    void CableEndChanged(bool inStep);
    // From now on the writes of the transmitter with this TXID do not land as
    // sent.
    void WritesFaulty(std::uint32_t txid) { faultyWriters_.insert(txid); }
    // A port that cannot be opened is listed, by this name.
    void HeldPortListed(std::string name) { heldPort_ = std::move(name); }
    // The operator typed a text this box refuses (it holds the text now): the
    // box keeps it until a number is put in its place, and the message that
    // says why reaches the operator once. The box is not judged on what it
    // shows while it holds that text; the other box is, and this one again
    // once the text is gone.
    void RefusedValueTyped(ThresholdBox box);
    // The operator changed a setting: until the next read or programming,
    // the window shows it instead of the transmitter's.
    void OperatorEdited() { operatorEdited_ = true; }
    // "Update Transmitter" is being pressed: outside a run, it begins one.
    void UpdatePressed();
    // After each event and once time has run on: the programming record took
    // one row for every run begun that has ended or was left, wrote or holds
    // every row it took, and a "Transmitter programmed" row holds, read back,
    // what the transmitter with its TXID holds.
    void JudgeRecord();
    // After each event and each wait run out: the record, and the values
    // shown wherever the session is settled.
    void AfterEvent();
    // Whether the session is where it must be once time has run on.
    bool Settled() const;
    // Once settled: every value shown against the transmitter on the line
    // (each fault found reported once, however often it is judged).
    void JudgeShownValues();
    // Time ran on for its whole bound without the session settling.
    void Stuck(int boundMs);

    const std::vector<std::string>& Violations() const { return violations_; }
    // The allowed outcomes met, each once.
    const std::set<AllowedOutcome>& Allowed() const { return allowed_; }

private:
    void Violation(std::string what);
    // A violation not already reported in these words.
    void ViolationOnce(std::string what);
    const QLineEdit* Box(ThresholdBox box) const;
    // A refused text's excuse ends once its box holds another text.
    void ForgetReplacedRefusals();
    void JudgeProbeSuffix(const std::string& message);
    void RunBegins();
    void JudgeProgrammed(const std::string& message);
    void JudgeDeviceFailed();
    void JudgeTransmitterRead();
    void JudgeException(const std::string& message);
    void JudgeMarks(const sim::RegisterBank& bank);
    // The settings the window shows that the registers do not hold, in words;
    // with pair, register 12 is held to the source shown as well (a read does
    // not show register 12; a claim of a programmed transmitter rests on it).
    std::vector<std::string> SettingsDiffering(const sim::RegisterBank& bank, bool pair) const;
    std::string WindowTxid() const;
    void JudgeNewestRow();

    const TProgrammerForm& form_;
    const ScriptedLine& line_;
    const CableView& cable_;
    // The transmitters whose replies the current read of the window took, and
    // the one its last complete read came from alone.
    std::set<std::uint32_t> readFrom_;
    std::optional<std::uint32_t> readCompletelyFrom_;
    // The current programming run: the line's fault count and whether the
    // cable's end changed since it began.
    int lineFaultsAtRunStart_ = 0;
    bool changedDuringRun_ = false;
    // The last run failed on a read-back another transmitter answered, put on
    // and taken off again during it: until the next read or run, the marks
    // rest on that read-back.
    bool readBackAcrossPutBack_ = false;
    // The cable's end changed in a 1 ms step: during the read under way, and
    // since the latest TXID request (which confirms the transmitter).
    bool stepChangeInRead_ = false;
    bool stepChangeSinceTxid_ = false;
    // Whether the probe was attached to the transmitter on the line when the
    // window's latest request went out (when it answered, if it did).
    bool probeAtLatestRequest_ = false;
    // The run's latest temperature request: whether the probe was attached
    // when it went out, and whether it was answered.
    bool temperatureAskedInRun_ = false;
    bool probeAttachedWhenAsked_ = false;
    bool temperatureAwaited_ = false;
    bool temperatureAnswered_ = false;
    std::set<std::uint32_t> faultyWriters_;
    std::optional<std::string> heldPort_;
    // The text each threshold box refused, while the box still holds it.
    std::array<std::optional<std::string>, 2> refusedText_;
    bool refusalToShow_ = false;
    bool operatorEdited_ = false;
    // Runs begun by the operator, and the record's rows judged so far.
    std::size_t runsBegun_ = 0;
    std::size_t rowsJudged_ = 0;
    std::vector<std::string> violations_;
    std::set<AllowedOutcome> allowed_;
};

}  // namespace explore
