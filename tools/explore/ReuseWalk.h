// The default walk of every short sequence, reusing a window wherever an event that cannot happen leaves it as it was.
#pragma once

#include "tools/explore/Sequence.h"
#include "tools/explore/WalkRecord.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace explore {

class Explorer;
class ExploredSession;

// Walks every sequence of 1 to depth events from one start state in this
// process, a window reused wherever it can be: an event that cannot happen
// leaves the window as it was (ExploredSession::Apply does nothing when it
// answers false), so the window led into a sequence's beginning tries every
// next event until one can happen, carries on with that one as the longer
// sequence, and ends by running on as the one sequence it is judged for.
// A window is led for each sequence tried, none for those that ended early.
// The walk counts on a session doing the same when led the same way; a
// beginning that cannot be applied again is reported as lost.
class ReuseWalk {
public:
    using Take = std::function<void(WalkRecord&&)>;

    ReuseWalk(Explorer& explorer, std::size_t depth, Take take);

    void Walk(const Start& start);

private:
    void Node(Sequence& sequence, std::unique_ptr<ExploredSession> session);
    std::unique_ptr<ExploredSession> LeadInto(const Sequence& beginning);

    Explorer& explorer_;
    std::size_t depth_;
    Take take_;
};

}  // namespace explore
