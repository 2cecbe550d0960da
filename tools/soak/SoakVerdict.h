// Judges a soak run only from what it recorded: trace lines with their instants, the transmitter's registers after programming, the descriptors open.
#pragma once

#include "tools/drive/TraceRecorder.h"
#include "tools/soak/SoakReport.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace sim {
class RegisterBank;
}

// The settings an "Update Transmitter" asked for, as the window held them.
struct ProgrammedSettings {
    int sensor = 0;  // 0 ambient, 1 probe
    float high = 0;
    float low = 0;
    int supervision = 0;  // minutes
    int measurement = 0;  // minutes
};

// Judges a soak run from what it recorded, never from the window's inside:
// the trace lines with their instants, the transmitter's registers after
// "Transmitter programmed", the descriptors open at the start and the end.
// Counts and violations go to the report it was given.
class SoakVerdict {
public:
    // How long the program may stay away from monitoring after a fault ended.
    static constexpr std::chrono::milliseconds ReturnLimit{15000};

    explicit SoakVerdict(SoakReport& report) : report_(report) {}

    // Called with each violation as it is found.
    std::function<void(const std::string& violation)> OnViolation;

    // Every trace line as written: counts the monitoring cycles and the
    // complete reads, and notes when monitoring last began.
    void Line(const drive::TraceEntry& entry);

    // Whether a monitoring cycle has begun since the instant.
    bool BackSince(drive::Clock::time_point since) const;
    // After waiting waitedMs for that: monitoring must have begun again
    // within ReturnLimit of since. A fault's return counts towards the worst
    // one; the start's and the end's ("the start", "the end") do not.
    void JudgeReturn(drive::Clock::time_point since, const std::string& after, int waitedMs);
    // "Transmitter programmed" must mean the transmitter holds every setting.
    void JudgeProgrammed(const ProgrammedSettings& wanted, const sim::RegisterBank& held);
    // Descriptors open at the end beyond those at the start are a leak.
    void JudgeDescriptors(int start, int end);

    void Violation(const std::string& what);

private:
    SoakReport& report_;
    std::optional<drive::Clock::time_point> lastMonitoring_;
};
