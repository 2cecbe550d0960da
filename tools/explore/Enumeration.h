// Counts and reports what a walk of every short sequence came to: sequences tried, violating, not applicable or lost, each violation with its replay command.
#pragma once

// Counts and reports what a walk of every short sequence came to.

#include "tools/explore/AllowedOutcomes.h"
#include "tools/explore/Sequence.h"
#include "tools/explore/WalkRecord.h"

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace explore {

class Explorer;

// Walks every sequence of 1 to depth events from each start state, with the
// walk chosen, and counts and reports the records it hands over. Each
// violating sequence is reported with the sequence in words and the command
// that replays it, in the same order whichever the walk; a line of progress
// goes to the progress stream at least every ten seconds.
//
// The two walks give the same figures. The reuse walk (ReuseWalk.h), the
// default, leads a window for each sequence tried and none for one that ends
// early. The fresh walk (FreshWalk.h) tries each sequence on a window of its
// own, led into the start state for it.
class Enumeration {
public:
    enum class Walk { Reuse, Fresh };

    struct Figures {
        std::size_t tried = 0;          // ran to the end and were judged
        std::size_t notApplicable = 0;  // ended early at an event that could not happen
        std::size_t violating = 0;      // tried, with at least one violation
        std::size_t leadFailures = 0;   // the start state was not reached
        std::size_t lost = 0;           // not finished: the beginning did not happen again
        // Tried sequences that met each allowed outcome.
        std::map<AllowedOutcome, std::size_t> allowed;
        std::chrono::steady_clock::duration elapsed{};
        // How long the walk had run when it met its first violation.
        std::optional<std::chrono::steady_clock::duration> firstViolationAfter;
    };

    Enumeration(Explorer& explorer, std::ostream& report, std::ostream& progress, Walk walk);

    void Explore(const std::vector<Start>& starts, int depth);
    const Figures& Totals() const { return figures_; }
    void PrintTotals(int depth, std::size_t startCount) const;

private:
    struct Violating {
        Sequence sequence;
        std::vector<std::string> violations;
    };

    void WalkFrom(const Start& start, std::size_t depth);
    void Take(WalkRecord&& record, const Start& start);
    void Count(const Sequence& sequence, const Outcome& outcome);
    void ReportLeadFailed(const Start& start);
    void ReportLost(const Sequence& sequence, const std::string& how);
    void ReportViolating();
    void ShowProgress(const Start& start);

    Explorer& explorer_;
    std::ostream& report_;
    std::ostream& progress_;
    Walk walk_;
    Figures figures_;
    // Violating sequences counted and not yet reported, and how many were.
    std::vector<Violating> violating_;
    std::size_t reported_ = 0;
    std::chrono::steady_clock::time_point began_;
    std::chrono::steady_clock::time_point lastProgress_;
};

}  // namespace explore
