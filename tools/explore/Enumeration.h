#pragma once

#include "tools/explore/AllowedOutcomes.h"
#include "tools/explore/Sequence.h"

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace explore {

class Explorer;

// Walks every sequence of 1 to depth events from each start state, in order.
// An event that cannot happen where it comes ends its sequence there, and
// every longer sequence with that beginning is passed over (it would be
// passed over at the same event). Each violating sequence is reported with
// the sequence in words and the command that replays it; a line of progress
// goes to the progress stream at least every ten seconds.
class Enumeration {
public:
    struct Figures {
        std::size_t tried = 0;          // ran to the end and were judged
        std::size_t notApplicable = 0;  // ended early at an event that could not happen
        std::size_t violating = 0;      // tried, with at least one violation
        std::size_t leadFailures = 0;   // the start state was not reached
        // Tried sequences that met each allowed outcome.
        std::map<AllowedOutcome, std::size_t> allowed;
        std::chrono::steady_clock::duration elapsed{};
        // How long the walk had run when it met its first violation.
        std::optional<std::chrono::steady_clock::duration> firstViolationAfter;
    };

    Enumeration(Explorer& explorer, std::ostream& report, std::ostream& progress);

    void Explore(const std::vector<SessionState>& starts, int depth);
    const Figures& Totals() const { return figures_; }
    void PrintTotals(int depth, std::size_t startCount) const;

private:
    void ExploreLength(SessionState start, std::size_t length);
    bool PassedOver(const std::vector<Event>& events, std::size_t& at) const;
    void Report(const Sequence& sequence, const std::vector<std::string>& violations);
    void ShowProgress(SessionState start);

    Explorer& explorer_;
    std::ostream& report_;
    std::ostream& progress_;
    Figures figures_;
    std::chrono::steady_clock::time_point began_;
    std::chrono::steady_clock::time_point lastProgress_;
    // Beginnings (from the current start state) at whose last event the
    // sequence could not go on.
    std::set<std::vector<Event>> deadEnds_;
};

}  // namespace explore
