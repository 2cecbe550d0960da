#pragma once

#include "tools/explore/AllowedOutcomes.h"
#include "tools/explore/Sequence.h"
#include "tools/explore/WalkRecord.h"

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace explore {


// Walks every sequence of 1 to depth events from each start state. An event
// that cannot happen where it comes ends its sequence there, and every longer
// sequence with that beginning is passed over (it would be passed over at the
// same event). Each violating sequence is reported with the sequence in words
// and the command that replays it, in the same order whichever the walk; a
// line of progress goes to the progress stream at least every ten seconds.
//
// Three walks give the same figures. The fresh walk tries each sequence on a
// window of its own, led into the start state for it. The reuse walk
// (ReuseWalk.h), the default, leads a window for each sequence tried and
// none for one that ends early. The fork walk (ForkWalk.h) leads a window
// once per start state and forks a process for each sequence, so each
// beginning is applied once; it is the fastest where forking is cheap.
class Enumeration {
public:
    struct Walk {
        enum class Kind { Reuse, Fresh, Fork };
        Kind kind = Kind::Reuse;
        // How long one process of the fork walk may take for its own part.
        std::chrono::seconds limit{60};
    };

    struct Figures {
        std::size_t tried = 0;          // ran to the end and were judged
        std::size_t notApplicable = 0;  // ended early at an event that could not happen
        std::size_t violating = 0;      // tried, with at least one violation
        std::size_t leadFailures = 0;   // the start state was not reached
        std::size_t lost = 0;           // fork walk: a process crashed or hung
        // Tried sequences that met each allowed outcome.
        std::map<AllowedOutcome, std::size_t> allowed;
        std::chrono::steady_clock::duration elapsed{};
        // How long the walk had run when it met its first violation.
        std::optional<std::chrono::steady_clock::duration> firstViolationAfter;
    };

    Enumeration(Explorer& explorer, std::ostream& report, std::ostream& progress, Walk walk);

    void Explore(const std::vector<SessionState>& starts, int depth);
    const Figures& Totals() const { return figures_; }
    void PrintTotals(int depth, std::size_t startCount) const;

private:
    struct Violating {
        Sequence sequence;
        std::vector<std::string> violations;
    };

    bool ExploreLength(SessionState start, std::size_t length);
    void WalkFrom(SessionState start, std::size_t depth);
    void Take(WalkRecord&& record, SessionState start);
    bool PassedOver(const std::vector<Event>& events, std::size_t& at) const;
    void Count(const Sequence& sequence, const Outcome& outcome);
    void ReportLeadFailed(SessionState start);
    void ReportLost(const Sequence& sequence, const std::string& how);
    void ReportViolating();
    void ShowProgress(SessionState start);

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
    // Beginnings (from the current start state) at whose last event the
    // sequence could not go on.
    std::set<std::vector<Event>> deadEnds_;
};

}  // namespace explore
