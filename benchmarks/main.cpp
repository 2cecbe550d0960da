// kw3608-benchmarks: the programmer's figures against their floors, each
// measured in the same run. Run through scripts/benchmarks.sh.

#include "FigureTable.h"
#include "SessionFigures.h"
#include "StartupFigures.h"

#include "platform/Application.h"
#include "tools/commandline/CommandLine.h"
#include "tools/drive/RecordAway.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace {

// An hour per situation is more than any run needs.
constexpr std::uint64_t MaxCpuSeconds = 3600;

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before app exists. A value already in the environment wins, which lets a run
    // use a real display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication app(argc, argv);
    drive::KeepRecordOutOfDocuments();

    tools::CommandLine line("kw3608-benchmarks",
                            "The KW3608 Programmer's figures against their floors, measured in the same run.");
    const QCommandLineOption cpuSecondsOption(
        "cpu-seconds", "Seconds over which CPU use is measured in each situation, 1 to 3600 (default 20).", "N",
        "20");
    // The start-up floor: the benchmarks start themselves with it.
    QCommandLineOption emptyWindowOption("empty-window", "Show an empty window only.");
    emptyWindowOption.setFlags(QCommandLineOption::HiddenFromHelp);
    line.Parse(app, {cpuSecondsOption, emptyWindowOption});
    // This has to return before anything is measured: the process started as the floor would
    // otherwise reach MeasureStartup itself and start further ones.
    if (line.IsSet(emptyWindowOption))
        return RunEmptyWindow(app);
    // The upper bound of 3600 fits an int, so the cast loses nothing. The option's help text
    // spells out the same range and has to change with MaxCpuSeconds.
    const int cpuSeconds =
        static_cast<int>(line.WholeNumber(cpuSecondsOption, 1, MaxCpuSeconds, "a number of seconds"));

    try {
        const StartupFigures startup = MeasureStartup();
        std::vector<Figure> figures = SessionFigures(cpuSeconds).Measure();
        // Figures are matched by their unit text, so each one in "MB" gets the empty window's
        // memory as its floor, replacing what Measure left there. The start-up figure is appended
        // after the loop and keeps its own floor.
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
