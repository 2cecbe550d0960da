// Trying one sequence on a session of its own, with the window's seams pointed at the session being tried, and taking its outcome.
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

Outcome Explorer::Try(const Sequence& sequence, bool wholeTrace)
{
    ExploredSession session(clock_);
    if (wholeTrace)
        session.KeepWholeTrace();
    current_ = &session;
    const bool led = session.Lead(sequence.start);
    std::optional<std::size_t> notApplicableAt;
    for (std::size_t i = 0; led && i < sequence.events.size() && !notApplicableAt; ++i) {
        if (!session.Apply(sequence.events[i]))
            notApplicableAt = i;
    }
    if (led && !notApplicableAt)
        session.RunOn();
    Outcome outcome = OutcomeOf(session);
    outcome.led = led;
    outcome.notApplicableAt = notApplicableAt;
    current_ = nullptr;
    return outcome;
}

std::unique_ptr<ExploredSession> Explorer::NewSession()
{
    // The window traces while it is built; no session is current until then.
    current_ = nullptr;
    auto session = std::make_unique<ExploredSession>(clock_);
    current_ = session.get();
    return session;
}

void Explorer::EndSession(std::unique_ptr<ExploredSession> session)
{
    // Must precede the reset, or the seams could call into a session being destroyed.
    current_ = nullptr;
    session.reset();
}

std::vector<Start> Explorer::Starts()
{
    std::vector<Start> starts;
    for (int number = 0; number < SessionStateCount; ++number) {
        const auto state = static_cast<SessionState>(number);
        auto session = NewSession();
        const int ticks = session->TicksInPlace(state);
        EndSession(std::move(session));
        for (int entry = 1; entry <= ticks + 1; ++entry)
            starts.push_back(Start{state, entry});
    }
    // After what came before, a second run is an event away. After the half
    // pair, its run's closing read of register 12, which finds the pair
    // broken, and the write of register 12 that mends it, are starts too.
    for (const Before before : {Before::HalfPairReread, Before::NextKept})
        starts.push_back(Start{MONITORING_BEGIN, 1, before});
    starts.push_back(Start{SUCCESS, 3, Before::HalfPairReread});
    starts.push_back(Start{WRITING_TEMP_EXTERN_ENABLE, 1, Before::HalfPairReread});
    return starts;
}

Outcome Explorer::OutcomeOf(const ExploredSession& session)
{
    Outcome outcome;
    outcome.violations = session.Violations();
    outcome.allowed = session.Allowed();
    outcome.traceTail = session.TraceTail();
    return outcome;
}

}  // namespace explore
