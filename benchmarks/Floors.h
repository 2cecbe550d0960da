// The least a read, a step or a programming run can take, worked out from what the run carried, so each figure is judged against its own floor.
#pragma once

#include <chrono>

// What the programmer's figures are judged against: the least a run can take
// on this line with this machine's timer, worked out from what the run
// itself carried and measured. Pure arithmetic; the machine's own floors
// (its timer step, a bare round trip) are measured in MachineFloors.
namespace floors {

using Milliseconds = std::chrono::duration<double, std::milli>;

// The time one byte takes on a 9600-baud 8N1 line: start, 8 data, stop bit.
constexpr Milliseconds ByteTime{10.0 / 9.6};
// The programmer's wait after each write's acknowledgement before it verifies.
constexpr Milliseconds WaitAfterWrite{1000.0};

// A read of `replies` replies carrying receivedBytes in all, on the paced
// line, with one timer step per request. The simulated line hands over each
// reply's first byte at once and paces the rest one byte time apart, so a
// reply of n bytes spends n - 1 byte times on the wire.
constexpr Milliseconds PacedRead(int receivedBytes, int replies, Milliseconds timerStep)
{
    return (receivedBytes - replies) * ByteTime + replies * timerStep;
}

// One request/reply step on an unpaced line: a timer step and a bare round
// trip to the simulator.
constexpr Milliseconds UnpacedStep(Milliseconds timerStep, Milliseconds roundTrip)
{
    return timerStep + roundTrip;
}

// A programming run of `writes` settings over `ticks` timer ticks carrying
// receivedBytes: the bytes' wire time, the wait after each write, and a timer
// step for every other tick.
constexpr Milliseconds Update(int receivedBytes, int ticks, int writes, Milliseconds timerStep)
{
    return receivedBytes * ByteTime + writes * WaitAfterWrite + (ticks - writes) * timerStep;
}

}  // namespace floors
