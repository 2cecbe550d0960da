// What this process costs the machine, as the system counts it: CPU time, resident memory and open file descriptors.
#pragma once

#include <chrono>

namespace drive {

// What this process costs the machine, as the system counts it.
std::chrono::microseconds CpuTime();  // user and system time so far
long ResidentKb();                    // resident memory now
int OpenDescriptors();                // file descriptors open now

}  // namespace drive
