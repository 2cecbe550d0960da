// The fresh walk: every sequence from one start state on a window of its own, the walk the reuse walk is held to.
#pragma once

// The fresh walk: every sequence from one start state on a window of its own.

#include "tools/explore/Sequence.h"
#include "tools/explore/WalkRecord.h"

#include <cstddef>
#include <functional>

namespace explore {

class Explorer;

// Walks every sequence of 1 to depth events from one start state, each tried
// on a window of its own led into the start state for it, and hands take a
// record of each: the shorter sequences first, then as an odometer over the
// events turns. An event that cannot happen ends its sequence there, and
// every longer sequence with that beginning is passed over, as it would end
// at the same event. It shares nothing between sequences, so it is the walk
// the reuse walk is held to.
void WalkFresh(Explorer& explorer, const Start& start, std::size_t depth,
               const std::function<void(WalkRecord&&)>& take);

}  // namespace explore
