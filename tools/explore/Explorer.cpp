#include "tools/explore/Explorer.h"

#include "tools/explore/ExploredSession.h"

namespace explore {

Explorer::Explorer(drive::ManualClock& clock) : clock_(clock)
{
    // Only the messages are judged, so no time text is formatted.
    seams_ = std::make_unique<drive::WindowSeams>(
        [this] { return current_ ? current_->Ports() : std::vector<std::string>{}; },
        [this](const boost::posix_time::ptime&, const std::string& message) {
            if (current_)
                current_->Traced(message);
        },
        [this](const std::string& message) {
            if (current_)
                current_->ExceptionShown(message);
        });

}

Explorer::~Explorer() = default;

Outcome Explorer::Try(const Sequence& sequence)
{
    Outcome outcome;
    ExploredSession session(clock_);
    current_ = &session;
    if (!session.Lead(sequence.start)) {
        outcome.led = false;
    } else {
        for (std::size_t i = 0; i < sequence.events.size() && !outcome.notApplicableAt; ++i) {
            if (!session.Apply(sequence.events[i]))
                outcome.notApplicableAt = i;
        }
        if (!outcome.notApplicableAt)
            session.RunOn();
    }
    outcome.violations = session.Violations();
    outcome.allowed = session.Allowed();
    outcome.traceTail = session.TraceTail();
    current_ = nullptr;
    return outcome;
}

}  // namespace explore
