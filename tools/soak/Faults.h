// The faults a soak run injects into the simulated transmitter's line: unplug, noise, corrupted replies, silence, a swapped transmitter and NAKs.
#pragma once

#include <random>
#include <string>

namespace sim {
class Transmitter;
}

// The faults a soak run injects into the simulated transmitter's line.
enum class FaultKind { Unplug, Noise, CorruptedReplies, Silence, SwappedTransmitter, Naks };
constexpr int FaultKindCount = 6;

std::string FaultName(FaultKind kind);

// Turns the fault on; the swap is over once it is done.
void BeginFault(FaultKind kind, sim::Transmitter& transmitter, std::mt19937& random);
// Turns it off again: the line is plugged in and the transmitter sound.
void EndFault(FaultKind kind, sim::Transmitter& transmitter);
