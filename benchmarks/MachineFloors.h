// This machine's own floors, measured now: its timer step and a bare round trip to the simulator.
#pragma once

#include "benchmarks/Floors.h"

#include <string>

// This machine's floors, measured now: the median of many runs each.
namespace floors {

// What a 1 ms step of a precise Qt timer takes.
Milliseconds TimerStep();

// One read of the product type straight over the line to the simulator and
// its reply back, without the programmer: the line's and the simulator's
// share of every step. The line must not be open elsewhere.
Milliseconds RoundTrip(const std::string& devicePath);

}  // namespace floors
