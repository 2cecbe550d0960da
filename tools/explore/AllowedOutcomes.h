// What the program does on purpose that the explorer's judge would otherwise count as a violation, each named and explained here only.
#pragma once

#include <array>
#include <string_view>

namespace explore {

// What the program does on purpose that the judge would otherwise count as a
// violation. Each is named and explained here, and only here; the judge
// counts it instead, and the explorer prints how often each was met.
enum class AllowedOutcome {
    // The enumerators take their values from their order, 0 here up to 9, and TextOf uses that
    // value as the row number in AllowedOutcomes. Insert, move or remove one only together with
    // its row, or every later outcome gets another's name and explanation.
    UpdateWhileScanStartsOver,
    // Covers a port that is still there but refuses to open; the scan reacts just as it does to
    // PortGoneBeforeOpen, so the trace's shape alone does not separate the two.
    PortCannotBeOpened,
    // Kept apart from PortCannotBeOpened by its cause, a port that vanished between listing and
    // opening, so the two are counted separately.
    PortGoneBeforeOpen,
    RefusedValueShown,
    // Excuses the failure message alone. What the same swap does to the marks afterwards is a
    // separate outcome, MarksAfterFailedAcrossPutBack.
    FailedAcrossPutBack,
    // Concerns the displayed temperature, not the claim at the end of a run; a wrong suffix there
    // falls under ProbeChangedAfterLastAnswer.
    TemperatureKeptWhileProbeSilent,
    // The reading half of a swap between two steps: the window ends up with mixed or outdated
    // values, but nothing is written to the wrong transmitter.
    ReadAcrossSwapInAStep,
    // The writing half, and the narrower excuse: it covers the one write that follows a confirmed
    // TXID, not a second one after the run's next check.
    WrittenAcrossSwapInAStep,
    ProbeChangedAfterLastAnswer,
    // Follows from FailedAcrossPutBack: the foreign read-back stays as the last value read, so the
    // marks can be off after the run has ended, until the next read replaces it.
    MarksAfterFailedAcrossPutBack,
};

// One row of the table. Both texts are views that own nothing, so they must point at string
// literals or other storage that lasts as long as the table.
struct AllowedOutcomeText {
    // Names the enumerator the row belongs to. TextOf goes by position and does not read it, so a
    // row in the wrong place is not noticed there.
    AllowedOutcome outcome;
    std::string_view name;
    std::string_view why;
};

// Rows stand in the order of the enumerators. The size is written out and has to grow with them:
// an extra row does not compile, but a missing one does, leaving a last row with empty texts and
// outcome 0. The outer braces are for std::array, the inner ones for the array it holds.
constexpr std::array<AllowedOutcomeText, 10> AllowedOutcomes{{
    {AllowedOutcome::UpdateWhileScanStartsOver, "update-while-scan-starts-over",
     "\"Update Transmitter\" was pressed after the session had turned back to port discovery (\"Read "
     "Transmitter\", a reply that came too late, a lost line) and before the scan recognised the transmitter "
     "again. The session has let go of the transmitter that answered, closes the port at its next step and says "
     "\"No transmitter connected - nothing was written\"; the scan finds the transmitter again moments later."},
    {AllowedOutcome::PortCannotBeOpened, "port-cannot-be-opened",
     "A listed port could not be opened (held by another program). The scan traces the reason after "
     "\"Exception: \", shows it on the status line until the next scan and goes on with the next port."},
    {AllowedOutcome::PortGoneBeforeOpen, "port-gone-before-open",
     "The serial port vanished after the scan had listed it and before the scan came to open it. The open fails "
     "as for any port that cannot be opened: the reason after \"Exception: \", and the scan goes on."},
    {AllowedOutcome::RefusedValueShown, "refused-value-shown",
     "The operator typed a threshold that is not a number. The field keeps its value and the application's "
     "standard message box says why, as for any error in an operator's action."},
    {AllowedOutcome::FailedAcrossPutBack, "failed-across-put-back",
     "During a run another transmitter was put on the cable and the first one put back. A read-back answered by "
     "the other transmitter differs from the value written; the TXID asked before the run says \"DEVICE FAILED\" "
     "shows the first transmitter on the line again, and nothing on the line tells the two read-backs apart. "
     "The message is about the read-back it got; no write and no \"Transmitter programmed\" is excused."},
    {AllowedOutcome::TemperatureKeptWhileProbeSilent, "temperature-kept-while-probe-silent",
     "The probe was detached after the window had shown its temperature. A temperature request that gets no "
     "answer leaves the display as it was, so the last temperature the probe gave stays shown; the claim of a "
     "run still says \"Probe unattached\" from its own read."},
    {AllowedOutcome::ReadAcrossSwapInAStep, "read-across-swap-in-a-step",
     "The transmitter at the cable's end changed in the millisecond between one reply of a read and the window's "
     "next request (or its \"Transmitter read\"). Replies carry no TXID, so the read holds values of both, or "
     "of one no longer on the line; monitoring's TXID check a moment later finds another TXID or none and scans "
     "again, and no run writes before confirming the TXID. Nothing on the line could tell the window sooner."},
    {AllowedOutcome::WrittenAcrossSwapInAStep, "written-across-swap-in-a-step",
     "The transmitter at the cable's end changed in the millisecond between the reply confirming its TXID and "
     "the write that follows. A write frame carries no TXID, so the write reaches the one put on; the run's next "
     "TXID check finds it and ends \"programming not confirmed\". Only this one write goes astray, and no "
     "\"Transmitter programmed\" is excused."},
    {AllowedOutcome::ProbeChangedAfterLastAnswer, "probe-changed-after-last-answer",
     "The probe was attached or detached after the transmitter had answered the run's temperature read (or its "
     "last request before the claim, the TXID read that confirms it): while a reply was on its way, between the "
     "two reads, or in the window's 1 ms step to the claim. The suffix says what the probe was at the run's own "
     "temperature read; the TXID read that ends the run confirms the transmitter, not its probe, and any read "
     "after it would leave the same gap. Only the suffix is excused: the claim's TXID and every register are "
     "judged at the claim as always."},
    {AllowedOutcome::MarksAfterFailedAcrossPutBack, "marks-after-failed-across-put-back",
     "A run ended \"DEVICE FAILED\" because another transmitter, put on and taken off again during it, answered "
     "a read-back: its value is what the window last read of that setting, so until the next read the marks "
     "compare the window's settings with it rather than with what the transmitter on the line holds. A read-back "
     "carries no TXID, so no program could tell; \"Update Transmitter\" confirms the TXID and reads every "
     "setting back before it claims anything, and no \"Transmitter programmed\" is excused."},
}};

// Returns a reference into the constant table, so nothing is copied and the result stays valid for
// the whole run.
constexpr const AllowedOutcomeText& TextOf(AllowedOutcome outcome)
{
    // PortGoneBeforeOpen has the value 2 and so picks the third row, "port-gone-before-open". The
    // index is not checked at run time, so only the declared enumerators may be passed, not a
    // number cast to the type.
    return AllowedOutcomes[static_cast<std::size_t>(outcome)];
}

}  // namespace explore
