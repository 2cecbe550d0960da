#pragma once

#include "tools/explore/Sequence.h"
#include "tools/explore/WalkRecord.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace explore {

class Explorer;
class ExploredSession;

// Walks every sequence of 1 to depth events from one start state, leading
// the window into the state once and applying each beginning once. The walk
// is a tree of processes, one running at a time: a process has a sequence's
// events applied; for each next event it forks a child that applies that
// event (and ends there, "not applicable", when the event cannot happen),
// waits for the child, and once every longer sequence has been walked, lets
// time run on itself and is judged as its own sequence. Every process sends
// its record up one pipe to the walk's root, this process, which is the
// only one that reads or prints. A child that crashes, hangs past the limit
// or ends without its record is reported by its parent as lost, with its
// sequence; the walk goes on with the next one.
class ForkWalk {
public:
    using Take = std::function<void(WalkRecord&&)>;

    ForkWalk(Explorer& explorer, std::size_t depth, std::chrono::seconds limit);

    // Hands every record to take as it arrives, and calls waiting at least
    // once a second while the walk runs.
    void Walk(SessionState start, const Take& take, const std::function<void()>& waiting);

private:
    [[noreturn]] void Lead(SessionState start);
    void Branch(ExploredSession& session, Sequence& sequence);
    [[noreturn]] void Extend(ExploredSession& session, Sequence sequence);
    void Send(const WalkRecord& record) const;
    void SendLost(const Sequence& sequence, std::string how) const;
    void PlantedFault(const Sequence& sequence) const;

    Explorer& explorer_;
    std::size_t depth_;
    std::chrono::seconds limit_;
    int pipe_ = -1;
    // A fault planted for the walk's own test: this sequence's process
    // crashes, or hangs, where it would run on.
    std::optional<std::pair<std::string, std::string>> planted_;
};

}  // namespace explore
