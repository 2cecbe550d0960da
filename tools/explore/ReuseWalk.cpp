// The reuse walk's tree of sequences: each next event tried on the window at hand, and a window led afresh only where it must be.
#include "tools/explore/ReuseWalk.h"

#include "tools/explore/ExploredSession.h"
#include "tools/explore/Explorer.h"

namespace explore {

ReuseWalk::ReuseWalk(Explorer& explorer, std::size_t depth, Take take)
    : explorer_(explorer), depth_(depth), take_(std::move(take))
{
}

void ReuseWalk::Walk(const Start& start)
{
    Sequence sequence{start, {}};
    if (auto session = LeadInto(sequence))
        Node(sequence, std::move(session));
}

// The session has the sequence's events applied. Each next event is tried on
// it; the first that can happen takes it on to the longer sequence, and the
// events after that one get a window led afresh. The sequence itself is
// judged last, on whichever window is left.
void ReuseWalk::Node(Sequence& sequence, std::unique_ptr<ExploredSession> session)
{
    if (sequence.events.size() < depth_) {
        for (const Event event : AllEvents) {
            if (!session && !(session = LeadInto(sequence)))
                return;
            sequence.events.push_back(event);
            if (session->Apply(event)) {
                Node(sequence, std::move(session));
            } else {
                WalkRecord record{WalkRecord::Kind::Judged, sequence, Explorer::OutcomeOf(*session), {}};
                record.outcome.notApplicableAt = sequence.events.size() - 1;
                take_(std::move(record));
            }
            sequence.events.pop_back();
        }
    }
    if (!session && !(session = LeadInto(sequence)))
        return;
    if (!sequence.events.empty()) {
        session->RunOn();
        take_({WalkRecord::Kind::Judged, sequence, Explorer::OutcomeOf(*session), {}});
    }
    explorer_.EndSession(std::move(session));
}

// A fresh window led into the start state with the beginning's events
// applied; nothing when it could not be, which is reported.
std::unique_ptr<ExploredSession> ReuseWalk::LeadInto(const Sequence& beginning)
{
    auto session = explorer_.NewSession();
    if (!session->Lead(beginning.start)) {
        explorer_.EndSession(std::move(session));
        if (beginning.events.empty())
            take_({WalkRecord::Kind::LeadFailed, beginning, {}, {}});
        else
            take_({WalkRecord::Kind::Lost, beginning, {}, "was not finished: the start state was reached once and not again"});
        return nullptr;
    }
    for (const Event event : beginning.events) {
        if (!session->Apply(event)) {
            explorer_.EndSession(std::move(session));
            take_({WalkRecord::Kind::Lost, beginning, {},
                   "was not finished: its events could all happen once and not when applied again to a window led "
                   "the same way"});
            return nullptr;
        }
    }
    return session;
}

}  // namespace explore
