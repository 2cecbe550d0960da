// kw3608-benchmarks: the programmer's figures against their floors, each
// measured in the same run. Run through scripts/benchmarks.sh.

#include "FigureTable.h"
#include "SessionFigures.h"
#include "StartupFigures.h"

#include "platform/Application.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--empty-window") == 0)
        return RunEmptyWindow(argc, argv);
    // Seconds over which CPU use is measured in each situation.
    int cpuSeconds = 20;
    if (argc > 2 && std::strcmp(argv[1], "--cpu-seconds") == 0)
        cpuSeconds = std::max(1, std::atoi(argv[2]));

    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    TApplication app(appArgc, argv);
    try {
        const StartupFigures startup = MeasureStartup();
        std::vector<Figure> figures = SessionFigures(cpuSeconds).Measure();
        for (Figure& f : figures)
            if (f.unit == "MB")
                f.floor = startup.emptyWindowResidentMb;
        figures.push_back(startup.startup);
        std::cout << "KW3608 Programmer benchmarks: floors measured in the same run; "
                     "CPU over "
                  << cpuSeconds << " s each\n";
        PrintFigures(std::cout, figures);
    } catch (const std::exception& error) {
        std::cerr << "kw3608-benchmarks: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
