#pragma once

#include "tools/drive/TraceRecorder.h"
#include "tools/simulator/Transmitter.h"
#include "tools/soak/Faults.h"
#include "tools/soak/SoakReport.h"
#include "tools/soak/TickWatch.h"

#include <memory>
#include <optional>
#include <random>
#include <string>

class TProgrammerForm;

// A long run of the real window, offscreen, against a simulated transmitter:
// faults every 10 to 40 seconds, a programming run now and then, and a
// watch on what the program must never do (stay away from monitoring long
// after a fault has ended, report success for a value that did not arrive,
// leak descriptors).
class SoakRun {
public:
    SoakRun(double minutes, unsigned seed, bool echoTrace);
    ~SoakRun();

    SoakReport Run();
    // What the run has counted so far, while it runs.
    const SoakReport& SoFar() const { return report_; }

private:
    struct Settings {
        int sensor = 0;
        float high = 0;
        float low = 0;
        int supervision = 0;
        int measurement = 0;
    };

    void CountLine(const drive::TraceRecorder::Entry& entry);
    bool Monitoring() const;
    int Seconds(int from, int to);

    void InjectFault();
    void ProgramOnce();
    Settings ChooseSettings();
    void CheckProgrammed(const Settings& wanted);
    void AwaitMonitoring(drive::Clock::time_point faultEnded, const std::string& fault);
    void Violation(const std::string& what);

    double minutes_;
    std::mt19937 random_;
    drive::TraceRecorder trace_;
    sim::Transmitter transmitter_;
    std::unique_ptr<TProgrammerForm> form_;
    std::unique_ptr<TickWatch> watch_;
    SoakReport report_;
    std::optional<drive::Clock::time_point> lastMonitoring_;
};
