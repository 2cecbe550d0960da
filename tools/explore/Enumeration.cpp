#include "tools/explore/Enumeration.h"

#include "tools/explore/Explorer.h"

#include <iomanip>
#include <ostream>

namespace explore {

namespace {

using RealClock = std::chrono::steady_clock;

constexpr auto ProgressEvery = std::chrono::seconds(10);
// Violations beyond these are counted, not described.
constexpr std::size_t DescribedViolations = 20;

double Seconds(RealClock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

}  // namespace

Enumeration::Enumeration(Explorer& explorer, std::ostream& report, std::ostream& progress)
    : explorer_(explorer), report_(report), progress_(progress)
{
}

void Enumeration::Explore(const std::vector<SessionState>& starts, int depth)
{
    began_ = RealClock::now();
    lastProgress_ = began_;
    for (const SessionState start : starts) {
        deadEnds_.clear();
        for (std::size_t length = 1; length <= static_cast<std::size_t>(depth); ++length)
            ExploreLength(start, length);
        ShowProgress(start);
    }
    figures_.elapsed = RealClock::now() - began_;
}

// Whether a beginning of events is a dead end; at is where it ends.
bool Enumeration::PassedOver(const std::vector<Event>& events, std::size_t& at) const
{
    std::vector<Event> beginning;
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        beginning.push_back(events[i]);
        if (deadEnds_.count(beginning) != 0) {
            at = i;
            return true;
        }
    }
    return false;
}

// An odometer over the events, the last place turning fastest; passing over
// at place k turns place k and sets the places after it back.
void Enumeration::ExploreLength(SessionState start, std::size_t length)
{
    const std::size_t kinds = AllEvents.size();
    std::vector<std::size_t> digits(length, 0);
    for (;;) {
        Sequence sequence{start, {}};
        for (const std::size_t digit : digits)
            sequence.events.push_back(AllEvents[digit]);

        std::size_t turn = length - 1;
        std::size_t deadAt = 0;
        if (PassedOver(sequence.events, deadAt)) {
            turn = deadAt;
        } else {
            const Outcome outcome = explorer_.Try(sequence);
            if (!outcome.led) {
                ++figures_.leadFailures;
                report_ << "LEAD FAILED: the session did not reach " << StateNames[start] << "\n";
                return;
            }
            if (outcome.notApplicableAt) {
                ++figures_.notApplicable;
                turn = *outcome.notApplicableAt;
                deadEnds_.insert({sequence.events.begin(),
                                  sequence.events.begin() + static_cast<std::ptrdiff_t>(turn) + 1});
            } else {
                ++figures_.tried;
            }
            for (const AllowedOutcome allowed : outcome.allowed)
                ++figures_.allowed[allowed];
            if (!outcome.violations.empty()) {
                ++figures_.violating;
                if (!figures_.firstViolationAfter)
                    figures_.firstViolationAfter = RealClock::now() - began_;
                Report(sequence, outcome.violations);
            }
        }
        ShowProgress(start);

        // Turn the odometer at place turn; the places after it start over.
        for (std::size_t i = turn + 1; i < length; ++i)
            digits[i] = 0;
        std::size_t place = turn;
        for (;;) {
            if (++digits[place] < kinds)
                break;
            digits[place] = 0;
            if (place == 0)
                return;
            --place;
        }
    }
}

void Enumeration::Report(const Sequence& sequence, const std::vector<std::string>& violations)
{
    if (figures_.violating > DescribedViolations)
        return;
    report_ << "VIOLATION " << figures_.violating << ":\n";
    for (const std::string& violation : violations)
        report_ << "  " << violation << "\n";
    report_ << InWords(sequence) << "  replay: " << ReplayCommand(sequence) << "\n" << std::flush;
    if (figures_.violating == DescribedViolations)
        report_ << "(further violations are counted, not described)\n";
}

void Enumeration::ShowProgress(SessionState start)
{
    const auto now = RealClock::now();
    if (now - lastProgress_ < ProgressEvery)
        return;
    lastProgress_ = now;
    progress_ << "explore: " << std::fixed << std::setprecision(0) << Seconds(now - began_) << " s, "
              << figures_.tried << " sequences tried, " << figures_.notApplicable << " not applicable, "
              << figures_.violating << " violating; at " << StateNames[start] << "\n"
              << std::flush;
}

void Enumeration::PrintTotals(int depth, std::size_t startCount) const
{
    report_ << "explore: depth " << depth << " from " << startCount << " states: " << figures_.tried
            << " sequences tried, " << figures_.notApplicable << " ended at an event that could not happen, "
            << figures_.violating << " with violations, in " << std::fixed << std::setprecision(1)
            << Seconds(figures_.elapsed) << " s";
    if (figures_.firstViolationAfter)
        report_ << "; the first violation after " << Seconds(*figures_.firstViolationAfter) << " s";
    report_ << "\n";
    for (const auto& [allowed, count] : figures_.allowed)
        report_ << "explore: " << count << " sequences met the allowed outcome " << TextOf(allowed).name << ": "
                << TextOf(allowed).why << "\n";
}

}  // namespace explore
