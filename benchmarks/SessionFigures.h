// The figures taken from the real window against kw3608-sim in another process: reading, programming, CPU and memory.
#pragma once

#include "FigureTable.h"

#include "benchmarks/Floors.h"

#include "tools/drive/TraceRecorder.h"
#include "tools/drive/WindowSeams.h"

#include <memory>
#include <string>
#include <vector>

class TProgrammerForm;

// The figures taken from the real window in this process against
// kw3608-sim in another: reading, programming, CPU and memory.
class SessionFigures {
public:
    explicit SessionFigures(int cpuSeconds);
    // Defined in the source file, where TProgrammerForm is complete, as unique_ptr needs to delete
    // it.
    ~SessionFigures();

    std::vector<Figure> Measure();

private:
    struct Read {
        double ms = 0;
        int rxBytes = 0;
    };

    void StartOn(const std::string& devicePath);
    Read ReadOnce();
    Figure PacedRead(floors::Milliseconds timerStep);
    Figure UnpacedStep(floors::Milliseconds timerStep);
    std::vector<Figure> UpdateAndMonitoring(floors::Milliseconds timerStep);
    Figure TimedUpdate(const char* name, int writes, floors::Milliseconds timerStep, std::size_t& done);
    double CpuMsPerMinute();
    struct Scan {
        double readMs = 0;
        double longestDelayMs = 0;
    };
    Scan TimedScan();
    std::vector<Figure> ScanPastAHangingPort();

    int cpuSeconds_;
    drive::TraceRecorder trace_;
    std::string devicePath_;
    // Listed before the transmitter while set: a port whose open hangs.
    std::string hangingPath_;
    // Must stay below trace_, whose sink its constructor is given, and above form_, which is thus
    // destroyed first.
    drive::WindowSeams seams_;
    std::unique_ptr<TProgrammerForm> form_;
};
