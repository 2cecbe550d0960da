// The programmer exactly as its entry point runs it, except that the port
// list holds only the serial lines named on the command line: the system does
// not list pseudo-terminals, and tests need the whole program, signals and
// process exit included, on a simulated line. "--hang-open PATH" first makes
// that line's open never return, as a Bluetooth link's whose device is away.
#include "platform/PortOpening.h"
#include "platform/TnrComm.h"
#include "window/EntryPoint.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> lines(argv + 1, argv + argc);
    if (lines.size() >= 2 && lines[0] == "--hang-open") {
        const std::string hanging = lines[1];
        lines.erase(lines.begin(), lines.begin() + 2);
        PortOpening::SetOpenHook([hanging](const std::string& path) {
            while (path == hanging)
                std::this_thread::sleep_for(std::chrono::hours(1));
        });
    }
    TnrComm::SetDeviceLister([lines] { return lines; });
    int programArgc = 1;
    return RunProgrammer(programArgc, argv);
}
