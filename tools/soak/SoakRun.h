// A long run of the real window against a simulated transmitter with random faults and programming runs, judged on what the program must never do.
#pragma once

#include "tools/drive/TraceRecorder.h"
#include "tools/drive/WindowSeams.h"
#include "tools/simulator/Transmitter.h"
#include "tools/soak/Faults.h"
#include "tools/soak/SoakReport.h"
#include "tools/soak/SoakVerdict.h"
#include "tools/soak/TickWatch.h"

#include <memory>
#include <random>
#include <string>

class TProgrammerForm;

// A long run of the real window, offscreen, against a simulated transmitter:
// faults every 10 to 40 seconds, a programming run now and then, and a
// verdict on what the program must never do (stay away from monitoring long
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
    using Settings = ProgrammedSettings;

    bool Monitoring() const;
    int Seconds(int from, int to);

    void InjectFault();
    void ProgramOnce();
    Settings ChooseSettings();
    void AwaitMonitoring(drive::Clock::time_point faultEnded, const std::string& fault);

    double minutes_;
    std::mt19937 random_;
    SoakReport report_;
    SoakVerdict verdict_{report_};
    drive::TraceRecorder trace_;
    sim::Transmitter transmitter_;
    drive::WindowSeams seams_;
    std::unique_ptr<TProgrammerForm> form_;
    std::unique_ptr<TickWatch> watch_;
};
