// Tries each sequence on a session of its own, or hands out sessions a walk keeps, and says what each sequence came to.
#pragma once

#include "tools/drive/WindowSeams.h"
#include "tools/explore/AllowedOutcomes.h"
#include "tools/explore/Sequence.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace drive {
class ManualClock;
}

namespace explore {

class ExploredSession;

// What one sequence came to.
struct Outcome {
    // The session could not be led into the start state (an explorer fault).
    bool led = true;
    // The first event that could not happen where it came, if one could not.
    std::optional<std::size_t> notApplicableAt;
    std::vector<std::string> violations;
    std::set<AllowedOutcome> allowed;
    std::deque<std::string> traceTail;
};

// Tries sequences one at a time, each on a session of its own, with the
// window's seams pointed at the session being tried (Try), or hands out a
// session that a walk keeps past one sequence (NewSession).
class Explorer {
public:
    explicit Explorer(drive::ManualClock& clock);
    ~Explorer();
    Explorer(const Explorer&) = delete;
    Explorer& operator=(const Explorer&) = delete;

    // With wholeTrace, the outcome holds the window's whole trace, not only
    // its latest messages.
    Outcome Try(const Sequence& sequence, bool wholeTrace = false);

    // A fresh session that the window's seams serve from now on, for the walks
    // that keep a session past one sequence.
    std::unique_ptr<ExploredSession> NewSession();
    // Ends a session from NewSession; the seams serve none until the next.
    void EndSession(std::unique_ptr<ExploredSession> session);
    // What the session has come to so far.
    static Outcome OutcomeOf(const ExploredSession& session);
    // Every start: each state's first entry, and each later entry of a state
    // that ticks in place (a run's TXID confirmations, its closing reads).
    std::vector<Start> Starts();

private:
    drive::ManualClock& clock_;
    ExploredSession* current_ = nullptr;
    std::unique_ptr<drive::WindowSeams> seams_;
};

}  // namespace explore
