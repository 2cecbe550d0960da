// kw3608-soak: runs the programmer's window offscreen against a simulated
// transmitter for a while, injecting faults and programming runs, then
// prints what happened. Exits 1 when the program misbehaved.

#include "platform/Application.h"
#include "tools/commandline/CommandLine.h"
#include "tools/drive/RecordAway.h"
#include "tools/soak/SoakRun.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>

namespace {

// A week: far beyond any run worth starting, and well inside the clock's range.
constexpr double MaxMinutes = 10080;
constexpr std::uint64_t MaxSeed = 4294967295;
// How often a run says how it goes.
constexpr int ProgressIntervalMs = 60000;

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication app(argc, argv);
    drive::KeepRecordOutOfDocuments();

    tools::CommandLine line("kw3608-soak", "Soak run of the KW3608 Programmer against a simulated transmitter.");
    const QCommandLineOption minutesOption(
        "minutes", "How long to run, above 0 and up to 10080 (may be a fraction; default 30).", "N", "30");
    const QCommandLineOption seedOption("seed", "Seed of the fault schedule, 0 to 4294967295 (default: random).",
                                        "S");
    const QCommandLineOption traceOption("trace", "Also write the program's trace to standard error.");
    line.Parse(app, {minutesOption, seedOption, traceOption});
    const double minutes = line.PositiveNumber(minutesOption, MaxMinutes, "a number of minutes");
    const unsigned seed = line.IsSet(seedOption)
                              ? static_cast<unsigned>(line.WholeNumber(seedOption, 0, MaxSeed, "a seed"))
                              : std::random_device{}();

    SoakRun run(minutes, seed, line.IsSet(traceOption));
    // The run serves the event loop throughout, so the line comes on time.
    QElapsedTimer clock;
    clock.start();
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout,
                     [&] { run.SoFar().PrintProgress(std::cerr, clock.elapsed() / 60000.0); });
    progress.start(ProgressIntervalMs);
    const SoakReport report = run.Run();
    progress.stop();
    report.Print(std::cout);
    return report.Passed() ? 0 : 1;
}
