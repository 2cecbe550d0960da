// The programmer exactly as its entry point runs it, except that the port
// list holds only the serial lines named on the command line: the system does
// not list pseudo-terminals, and tests need the whole program, signals and
// process exit included, on a simulated line.
#include "platform/TnrComm.h"
#include "window/EntryPoint.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> lines(argv + 1, argv + argc);
    TnrComm::SetDeviceLister([lines] { return lines; });
    int programArgc = 1;
    return RunProgrammer(programArgc, argv);
}
