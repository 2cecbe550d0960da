#pragma once

#include <array>
#include <string_view>

namespace explore {

// What the program does on purpose that the judge would otherwise count as a
// violation. Each is named and explained here, and only here; the judge
// counts it instead, and the explorer prints how often each was met.
enum class AllowedOutcome {
    ChangedAtCableEndDuringRun,
    UpdateWhileScanStartsOver,
};

struct AllowedOutcomeText {
    AllowedOutcome outcome;
    std::string_view name;
    std::string_view why;
};

constexpr std::array<AllowedOutcomeText, 2> AllowedOutcomes{{
    {AllowedOutcome::ChangedAtCableEndDuringRun, "changed-at-cable-end-during-run",
     "The transmitter at the cable's end was taken off or changed after the programming run's TXID check had "
     "passed. The run checks the identity once, at its start (the replies carry no identity, and asking before "
     "every write would double the run's requests), so its remaining writes, and its outcome, concern whatever "
     "is on the cable then; monitoring asks for the TXID right after the run and reads a new transmitter "
     "afresh. Only writes and claims that follow such a change during the run are let pass."},
    {AllowedOutcome::UpdateWhileScanStartsOver, "update-while-scan-starts-over",
     "\"Update Transmitter\" was pressed after the session had turned back to port discovery (\"Read "
     "Transmitter\", a reply that came too late, a lost line) and before the scan recognised the transmitter "
     "again. The session has let go of the transmitter that answered, closes the port at its next step and says "
     "\"No transmitter connected - nothing was written\"; the scan finds the transmitter again moments later."},
}};

constexpr const AllowedOutcomeText& TextOf(AllowedOutcome outcome)
{
    return AllowedOutcomes[static_cast<std::size_t>(outcome)];
}

}  // namespace explore
