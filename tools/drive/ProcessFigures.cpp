// Reading this process's CPU time, resident memory and open descriptors from the system.
#include "tools/drive/ProcessFigures.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace drive {

std::chrono::microseconds CpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    // Reads each line's first word and skips the rest, so "VmRSS: 5120 kB" gives 5120. Without
    // such a line, or without the file, the result is -1.
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

int OpenDescriptors()
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++count;
    // The listing's own descriptor is counted too.
    return count - 1;
}

}  // namespace drive
