#pragma once

#include "tools/explore/Explorer.h"
#include "tools/explore/Sequence.h"

#include <optional>
#include <string>

namespace explore {

// What one process of the fork walk sends back to the walk's root about one
// sequence: what it came to, that the start state was not reached, or that
// the sequence's process ended without saying (it crashed or hung; its
// parent says so).
struct WalkRecord {
    enum class Kind : unsigned char { Judged, LeadFailed, Lost };
    Kind kind = Kind::Judged;
    Sequence sequence;
    Outcome outcome;
    std::string lostHow;
};

// A record as bytes on the walk's pipe: its length first, so the root can
// tell where one ends, then its fields.
std::string Encoded(const WalkRecord& record);
// Takes the first whole record off the front of bytes, if one has arrived;
// throws std::runtime_error on bytes that are no record.
std::optional<WalkRecord> TakeRecord(std::string& bytes);

}  // namespace explore
