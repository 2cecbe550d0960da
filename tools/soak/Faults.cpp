// Turning each soak fault on in the simulated transmitter, drawn at random where it has a size, and off again to a sound line.
#include "tools/soak/Faults.h"

#include "tools/simulator/Transmitter.h"

#include <cstdint>
#include <vector>

// Maps each FaultKind to its name in the report and to calls on the simulated transmitter.
// BeginFault draws sizes from the caller's generator, so the same seed repeats them. EndFault must
// be given the kind that was begun, because an unplugged cable needs an extra step.
std::string FaultName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Unplug: return "unplug";
    case FaultKind::Noise: return "noise";
    case FaultKind::CorruptedReplies: return "corrupted replies";
    case FaultKind::Silence: return "silence";
    case FaultKind::SwappedTransmitter: return "swapped transmitter";
    case FaultKind::Naks: return "NAKs";
    }
    return "?";
}

void BeginFault(FaultKind kind, sim::Transmitter& transmitter, std::mt19937& random)
{
    switch (kind) {
    case FaultKind::Unplug:
        transmitter.Unplug();
        break;
    case FaultKind::Noise: {
        // One to 12 bytes, so this fault never sets an empty noise, which would change nothing.
        std::vector<std::uint8_t> noise(std::uniform_int_distribution<std::size_t>(1, 12)(random));
        for (std::uint8_t& b : noise)
            b = static_cast<std::uint8_t>(random());
        transmitter.SetNoiseBeforeReply(noise);
        break;
    }
    case FaultKind::CorruptedReplies:
        transmitter.CorruptNextReplies(std::uniform_int_distribution<int>(1, 3)(random));
        break;
    case FaultKind::Silence:
        transmitter.SetSilent(true);
        break;
    case FaultKind::SwappedTransmitter:
        transmitter.PlugSwapped();
        break;
    case FaultKind::Naks:
        // The lowest bit of the draw decides whether the refused value is stored all the same.
        transmitter.SetWriteFault(random() % 2 == 0 ? sim::WriteFault::NakWithoutStore
                                                    : sim::WriteFault::NakAndStore);
        break;
    }
}

void EndFault(FaultKind kind, sim::Transmitter& transmitter)
{
    // Runs for all kinds, so replies still due to be corrupted do not spill into the recovery. A
    // swap is not undone here; the next one brings the first transmitter back.
    transmitter.ClearFaults();
    if (kind == FaultKind::Unplug)
        transmitter.Plug();
}
