// Counts and reports what a walk of every short sequence came to.

#include "tools/explore/Enumeration.h"

#include "tools/explore/Explorer.h"
#include "tools/explore/FreshWalk.h"
#include "tools/explore/ReuseWalk.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace explore {

namespace {

using RealClock = std::chrono::steady_clock;

// ShowProgress compares this span only when a record arrives or a start state is done, so progress
// lines can be further apart than this but not closer.
constexpr auto ProgressEvery = std::chrono::seconds(10);
// Violations beyond these are counted, not described.
constexpr std::size_t DescribedViolations = 20;

// A floating-point duration takes the clock's ticks without a cast and keeps the fraction: 1500 ms
// gives 1.5, which the stream's precision then rounds.
double Seconds(RealClock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// The order the fresh walk tries a start state's sequences in: the shorter
// first, then as an odometer over the events turns.
std::vector<std::size_t> TriedOrder(const Sequence& sequence)
{
    // Braces make one element holding the length; parentheses would make that many zeros. With the
    // length in front, vector comparison puts shorter sequences first: TimerFires alone gives {1,
    // 36}, before ReplySplit then Nak, {2, 1, 9}.
    std::vector<std::size_t> order{sequence.events.size()};
    // An event absent from AllEvents (TimeRunsOn) gets the index one past its end, 37, and so
    // sorts after the others.
    for (const Event event : sequence.events)
        order.push_back(static_cast<std::size_t>(std::find(AllEvents.begin(), AllEvents.end(), event) -
                                                 AllEvents.begin()));
    return order;
}

}  // namespace

// The explorer and both streams are held by reference and must outlive this object.
Enumeration::Enumeration(Explorer& explorer, std::ostream& report, std::ostream& progress, Walk walk)
    : explorer_(explorer), report_(report), progress_(progress), walk_(walk)
{
}

void Enumeration::Explore(const std::vector<Start>& starts, int depth)
{
    // Set before the walk starts, since the progress lines and the time to the first violation are
    // measured from here. Starting lastProgress_ at the same moment holds the first progress line
    // back for a full interval.
    began_ = RealClock::now();
    lastProgress_ = began_;
    for (const Start& start : starts) {
        // depth must not be negative: the cast would turn -1 into an enormous depth.
        WalkFrom(start, static_cast<std::size_t>(depth));
        ShowProgress(start);
    }
    figures_.elapsed = RealClock::now() - began_;
}

// Records arrive in the order the walk finishes the sequences (the reuse
// walk's longer before their beginnings); the violating ones are reported
// once the start state is done, in the order the fresh walk meets them.
void Enumeration::WalkFrom(const Start& start, std::size_t depth)
{
    const auto take = [&](WalkRecord&& record) {
        Take(std::move(record), start);
    };
    if (walk_ == Walk::Fresh)
        WalkFresh(explorer_, start, depth, take);
    else
        ReuseWalk(explorer_, depth, take).Walk(start);
    // Has to follow the walk: only now is violating_ complete for this start state and fit to be
    // sorted.
    ReportViolating();
}

void Enumeration::Take(WalkRecord&& record, const Start& start)
{
    // Lost sequences and failed leads are written out at once, while violations wait in
    // violating_, so within one start state their lines come before its violations.
    switch (record.kind) {
    case WalkRecord::Kind::Judged: Count(record.sequence, record.outcome); break;
    case WalkRecord::Kind::LeadFailed: ReportLeadFailed(start); break;
    case WalkRecord::Kind::Lost: ReportLost(record.sequence, record.lostHow); break;
    }
    ShowProgress(start);
}

void Enumeration::Count(const Sequence& sequence, const Outcome& outcome)
{
    if (outcome.notApplicableAt)
        ++figures_.notApplicable;
    else
        ++figures_.tried;
    // A map entry comes into being at zero when its outcome is first met, so PrintTotals has no
    // line for outcomes that never occurred.
    for (const AllowedOutcome allowed : outcome.allowed)
        ++figures_.allowed[allowed];
    if (!outcome.violations.empty()) {
        ++figures_.violating;
        // Kept from the first violating record to arrive, which under the reuse walk need not be
        // the one printed as VIOLATION 1.
        if (!figures_.firstViolationAfter)
            figures_.firstViolationAfter = RealClock::now() - began_;
        violating_.push_back({sequence, outcome.violations});
    }
}

void Enumeration::ReportLeadFailed(const Start& start)
{
    ++figures_.leadFailures;
    report_ << "LEAD FAILED: the session did not reach " << StartName(start) << "\n";
}

void Enumeration::ReportLost(const Sequence& sequence, const std::string& how)
{
    ++figures_.lost;
    report_ << "LOST: " << SequenceText(sequence) << " " << how << "\n"
            << InWords(sequence) << "  replay: " << ReplayCommand(sequence) << "\n"
            << std::flush;
}

void Enumeration::ReportViolating()
{
    // Sorts one start state's finds only; the start states themselves stay in the order Explore
    // was given.
    std::stable_sort(violating_.begin(), violating_.end(), [](const Violating& a, const Violating& b) {
        return TriedOrder(a.sequence) < TriedOrder(b.sequence);
    });
    for (const Violating& found : violating_) {
        // reported_ runs on across start states, so the limit holds for the whole walk. The 21st
        // find raises it to 21 and leaves the loop; each later batch raises it once more and stops
        // at its first entry, so past the limit it is no longer a count of finds.
        // figures_.violating is.
        if (++reported_ > DescribedViolations)
            break;
        report_ << "VIOLATION " << reported_ << ":\n";
        for (const std::string& violation : found.violations)
            report_ << "  " << violation << "\n";
        report_ << InWords(found.sequence) << "  replay: " << ReplayCommand(found.sequence) << "\n" << std::flush;
        // Equality holds once in a walk, so the notice appears once, right after the 20th
        // description, even if no further violation follows.
        if (reported_ == DescribedViolations)
            report_ << "(further violations are counted, not described)\n";
    }
    // Drops the undescribed finds too; otherwise the next start state would report these again.
    violating_.clear();
}

void Enumeration::ShowProgress(const Start& start)
{
    const auto now = RealClock::now();
    if (now - lastProgress_ < ProgressEvery)
        return;
    lastProgress_ = now;
    progress_ << "explore: " << std::fixed << std::setprecision(0) << Seconds(now - began_) << " s, "
              << figures_.tried << " sequences tried, " << figures_.notApplicable << " not applicable, "
              << figures_.violating << " violating";
    if (figures_.lost > 0)
        progress_ << ", " << figures_.lost << " lost";
    progress_ << "; at " << StartName(start) << "\n"
              << std::flush;
}

// Both arguments are only printed, so they must match what Explore was given. The elapsed time is
// zero until Explore has finished.
void Enumeration::PrintTotals(int depth, std::size_t startCount) const
{
    report_ << "explore: depth " << depth << " from " << startCount << " states: " << figures_.tried
            << " sequences tried, " << figures_.notApplicable << " ended at an event that could not happen, "
            << figures_.violating << " with violations, in " << std::fixed << std::setprecision(1)
            << Seconds(figures_.elapsed) << " s";
    // Printed with one decimal, since fixed and setprecision(1) above stay in force on the stream.
    if (figures_.firstViolationAfter)
        report_ << "; the first violation after " << Seconds(*figures_.firstViolationAfter) << " s";
    if (figures_.lost > 0)
        report_ << "; " << figures_.lost << " lost (not finished: their beginning did not happen again)";
    report_ << "\n";
    for (const auto& [allowed, count] : figures_.allowed)
        report_ << "explore: " << count << " sequences met the allowed outcome " << TextOf(allowed).name << ": "
                << TextOf(allowed).why << "\n";
}

}  // namespace explore
