// The soak run's judgements: how soon monitoring comes back after a fault, whether "Transmitter programmed" holds, and descriptor leaks.
#include "tools/soak/SoakVerdict.h"

#include "session/Registers.h"
#include "tools/simulator/RegisterBank.h"
#include "window/TracePhrases.h"

// Judges the run from trace lines and the transmitter's registers, and writes the results into the
// report. Line counts cycles and remembers when monitoring was last seen; BackSince and
// JudgeReturn rest on that time, so lines must keep coming in during a wait. Failed judgements all
// pass through Violation.
void SoakVerdict::Line(const drive::TraceEntry& entry)
{
    if (entry.message == StateLine("MONITORING_TEMP")) {
        ++report_.cycles;
        lastMonitoring_ = entry.at;
    } else if (entry.message == TransmitterReadPhrase) {
        ++report_.reads;
    }
}

bool SoakVerdict::BackSince(drive::Clock::time_point since) const
{
    // Strictly later, so a cycle from before the fault ended does not count; before the first
    // cycle the answer is false.
    return lastMonitoring_ && *lastMonitoring_ > since;
}

void SoakVerdict::JudgeReturn(drive::Clock::time_point since, const std::string& after, int waitedMs)
{
    if (!BackSince(since)) {
        Violation("no monitoring within " + std::to_string(waitedMs / 1000) + " s after " + after);
        return;
    }
    // Measured to the latest monitoring line, not the first, so call this as soon as BackSince
    // turns true.
    const auto away = std::chrono::duration_cast<std::chrono::milliseconds>(*lastMonitoring_ - since);
    if (away > ReturnLimit)
        Violation("back to monitoring only " + std::to_string(away.count()) + " ms after " + after);
    // Start and end must keep the limit too, but they are not faults and stay out of the worst
    // figure.
    if (after != "the start" && after != "the end" && away > report_.worstReturn) {
        report_.worstReturn = away;
        report_.worstReturnFault = after;
    }
}

void SoakVerdict::JudgeProgrammed(const ProgrammedSettings& wanted, const sim::RegisterBank& held)
{
    std::string wrong;
    if (held.Bits(sim::reg::TempSource) != TempSourceValues[wanted.sensor])
        wrong += " source";
    if (held.Bits(sim::reg::ExternEnable) != ExternEnableValues[wanted.sensor])
        wrong += " external-input enable";
    // Compared exactly, without tolerance.
    if (held.Float(sim::reg::ThreshHigh) != wanted.high)
        wrong += " high threshold";
    if (held.Float(sim::reg::ThreshLow) != wanted.low)
        wrong += " low threshold";
    // Whole-number division drops the remainder: one count above 5 minutes still reads as 5, one
    // below reads as 4.
    if (held.Bits(sim::reg::SupInterval) / CountsPerMinute != static_cast<std::uint32_t>(wanted.supervision))
        wrong += " supervision interval";
    if (held.Bits(sim::reg::MeasInterval) / CountsPerMinute != static_cast<std::uint32_t>(wanted.measurement))
        wrong += " measurement interval";
    // Mismatches are gathered first, so one violation names them all.
    if (!wrong.empty())
        Violation("\"Transmitter programmed\" reported, but the transmitter holds other values for:" + wrong);
}

void SoakVerdict::JudgeDescriptors(int start, int end)
{
    report_.descriptorsStart = start;
    report_.descriptorsEnd = end;
    if (end > start)
        Violation("open descriptors grew from " + std::to_string(start) + " to " + std::to_string(end));
}

void SoakVerdict::Violation(const std::string& what)
{
    // Recorded before the optional callback runs, so the report holds it with or without a
    // listener.
    report_.violations.push_back(what);
    if (OnViolation)
        OnViolation(what);
}
