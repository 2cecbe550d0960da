// The benchmarks' floors, worked out by hand from what a run carried: a
// floor set too high makes a slow program look fast.
#include "benchmarks/Floors.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using floors::Milliseconds;

struct FloorCase {
    const char* name;
    Milliseconds floor;  // as the benchmarks work it out
    double byHandMs;
};

void PrintTo(const FloorCase& c, std::ostream* out)
{
    *out << c.name;
}

class Floor : public ::testing::TestWithParam<FloorCase> {};

TEST_P(Floor, IsWhatTheRunCarriedAtLeastTakes)
{
    EXPECT_NEAR(GetParam().floor.count(), GetParam().byHandMs, 1e-9);
}

// A byte on a 9600-baud 8N1 line is 10 bits, 1.0416... ms: 24 bytes are 25 ms, 96 are 100 ms.
INSTANTIATE_TEST_SUITE_P(
    Floors, Floor,
    ::testing::Values(
        FloorCase{"ByteTimeIsTenBitsAt9600Baud", 24 * floors::ByteTime, 25.0},
        // A read: all but each reply's first byte on the wire, and a timer step per request.
        // 30 paced bytes are 31.25 ms, and six 1 ms steps.
        FloorCase{"ReadOfSixRepliesOfSixBytes", floors::PacedRead(36, 6, Milliseconds(1.0)), 37.25},
        FloorCase{"ReadOfOneByteRepliesCostsOnlyTheSteps", floors::PacedRead(6, 6, Milliseconds(1.1)), 6.6},
        FloorCase{"ReadWithASlowTimerCountsItOncePerRequest", floors::PacedRead(36, 6, Milliseconds(2.5)), 46.25},
        FloorCase{"ReadWithNoTimerIsTheWire", floors::PacedRead(25, 1, Milliseconds(0.0)), 25.0},
        // An unpaced step: a timer step and a bare round trip.
        FloorCase{"UnpacedStep", floors::UnpacedStep(Milliseconds(1.05), Milliseconds(0.12)), 1.17},
        // Programming: the wire, a second after each write, a timer step for every other tick.
        FloorCase{"UpdateOfAllSixSettings", floors::Update(96, 30, 6, Milliseconds(1.0)), 6124.0},
        // The ticks that end the waits after writes are those waits, not a step more.
        FloorCase{"UpdateOfOnlyTheWaitsAfterWrites", floors::Update(0, 6, 6, Milliseconds(5.0)), 6000.0},
        FloorCase{"UpdateOfOneSetting", floors::Update(48, 5, 1, Milliseconds(2.0)), 1058.0},
        FloorCase{"UpdateWithNothingWritten", floors::Update(24, 4, 0, Milliseconds(1.0)), 29.0}),
    [](const ::testing::TestParamInfo<FloorCase>& info) { return info.param.name; });

}  // namespace
