// What a walk hands the enumeration about one sequence: judged, start state not reached, or lost.
#pragma once

// What a walk hands the enumeration about one sequence.

#include "tools/explore/Explorer.h"
#include "tools/explore/Sequence.h"

#include <string>

namespace explore {

// What one sequence came to, that the start state was not reached, or that
// the sequence was not finished (the reuse walk could not lead a window into
// its beginning again; lostHow says why).
struct WalkRecord {
    enum class Kind : unsigned char { Judged, LeadFailed, Lost };
    Kind kind = Kind::Judged;
    Sequence sequence;
    Outcome outcome;
    std::string lostHow;
};

}  // namespace explore
