#pragma once

#include <array>
#include <string_view>

namespace explore {

// What the program does on purpose that the judge would otherwise count as a
// violation. Each is named and explained here, and only here; the judge
// counts it instead, and the explorer prints how often each was met.
enum class AllowedOutcome {
    ChangedAtCableEndDuringRun,
};

struct AllowedOutcomeText {
    AllowedOutcome outcome;
    std::string_view name;
    std::string_view why;
};

constexpr std::array<AllowedOutcomeText, 1> AllowedOutcomes{{
    {AllowedOutcome::ChangedAtCableEndDuringRun, "changed-at-cable-end-during-run",
     "The transmitter at the cable's end was taken off or changed after the programming run's TXID check had "
     "passed. The run checks the identity once, at its start (the replies carry no identity, and asking before "
     "every write would double the run's requests), so its remaining writes, and its outcome, concern whatever "
     "is on the cable then; monitoring asks for the TXID right after the run and reads a new transmitter "
     "afresh. Only writes and claims that follow such a change during the run are let pass."},
}};

constexpr const AllowedOutcomeText& TextOf(AllowedOutcome outcome)
{
    return AllowedOutcomes[static_cast<std::size_t>(outcome)];
}

}  // namespace explore
