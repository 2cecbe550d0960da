// The fresh walk: an odometer over the events, each sequence on a window of
// its own, passing over the sequences whose beginning could not happen.

#include "tools/explore/FreshWalk.h"

#include "tools/explore/Explorer.h"

#include <set>
#include <utility>
#include <vector>

namespace explore {

namespace {

// Beginnings (from the start state walked) at whose last event the sequence
// could not go on.
using DeadEnds = std::set<std::vector<Event>>;

// Whether a beginning of events is a dead end; at is where it ends.
bool PassedOver(const DeadEnds& deadEnds, const std::vector<Event>& events, std::size_t& at)
{
    std::vector<Event> beginning;
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        beginning.push_back(events[i]);
        if (deadEnds.count(beginning) != 0) {
            at = i;
            return true;
        }
    }
    return false;
}

// An odometer over the events, the last place turning fastest; passing over
// at place k turns place k and sets the places after it back. False when the
// start state was not reached.
bool WalkLength(Explorer& explorer, const Start& start, std::size_t length, DeadEnds& deadEnds,
                const std::function<void(WalkRecord&&)>& take)
{
    const std::size_t kinds = AllEvents.size();
    std::vector<std::size_t> digits(length, 0);
    for (;;) {
        Sequence sequence{start, {}};
        for (const std::size_t digit : digits)
            sequence.events.push_back(AllEvents[digit]);

        std::size_t turn = length - 1;
        std::size_t deadAt = 0;
        if (PassedOver(deadEnds, sequence.events, deadAt)) {
            turn = deadAt;
        } else {
            Outcome outcome = explorer.Try(sequence);
            if (!outcome.led) {
                take({WalkRecord::Kind::LeadFailed, Sequence{start, {}}, std::move(outcome), {}});
                return false;
            }
            if (outcome.notApplicableAt) {
                turn = *outcome.notApplicableAt;
                deadEnds.insert({sequence.events.begin(),
                                 sequence.events.begin() + static_cast<std::ptrdiff_t>(turn) + 1});
            }
            take({WalkRecord::Kind::Judged, std::move(sequence), std::move(outcome), {}});
        }

        // Turn the odometer at place turn; the places after it start over.
        for (std::size_t i = turn + 1; i < length; ++i)
            digits[i] = 0;
        std::size_t place = turn;
        for (;;) {
            if (++digits[place] < kinds)
                break;
            digits[place] = 0;
            if (place == 0)
                return true;
            --place;
        }
    }
}

}  // namespace

void WalkFresh(Explorer& explorer, const Start& start, std::size_t depth,
               const std::function<void(WalkRecord&&)>& take)
{
    DeadEnds deadEnds;
    for (std::size_t length = 1; length <= depth; ++length) {
        if (!WalkLength(explorer, start, length, deadEnds, take))
            return;
    }
}

}  // namespace explore
