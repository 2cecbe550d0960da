// What a soak run counted and measured, and what it found wrong, for its report and its verdict.
#pragma once

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// What a soak run counted and measured, and what it found wrong.
struct SoakReport {
    double minutes = 0;
    unsigned seed = 0;
    long cycles = 0;  // monitoring cycles: TXID and temperature read
    long reads = 0;   // complete reads of the transmitter
    std::map<std::string, int> programming;  // outcome -> runs
    std::map<std::string, int> faults;       // kind -> times injected
    long recoveries = 0;  // faults that ended with nothing found wrong
    std::chrono::milliseconds worstReturn{0};
    std::string worstReturnFault;
    std::chrono::milliseconds longestLateTick{0};
    long residentKbStart = 0;
    long residentKbEnd = 0;
    int descriptorsStart = 0;
    int descriptorsEnd = 0;
    std::vector<std::string> violations;

    bool Passed() const { return violations.empty(); }
    void Print(std::ostream& out) const;
    // One line on how the run goes so far, for a long run to say as it goes.
    void PrintProgress(std::ostream& out, double minutesSoFar) const;
};
