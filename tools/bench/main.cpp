// kw3608-bench: the KW3608 Programmer working against a simulated transmitter,
// no cable, no hardware, no setup. With --show-batch it plays the start of a
// technician's batch by itself (see BatchTour).

#include "platform/Application.h"
#include "platform/TerminationSignals.h"
#include "tools/bench/BatchTour.h"
#include "tools/commandline/CommandLine.h"
#include "tools/bench/Bench.h"
#include "window/AppIcon.h"
#include "window/Form.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // Ctrl+C and kill end the bench as closing a window does: the loop ends and
    // the programmer's port is closed on the way out. Caught from here on, so
    // a signal during construction waits for the loop.
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Received, &app, &QCoreApplication::quit);
    tools::CommandLine commandLine("kw3608-bench", "The KW3608 Programmer against a simulated transmitter.");
    const QCommandLineOption showBatch(
        "show-batch", "Play the start of a batch: settings kept, the first transmitter programmed, the other read.");
    commandLine.Parse(app, {showBatch});
    Application->SetTitle("KW3608 Programmer");
    Application->setWindowIcon(AppIcon());
    try {
        bench::Bench bench;
        if (commandLine.IsSet(showBatch))
            new bench::BatchTour(bench);
        QObject::connect(&bench, &bench::Bench::Finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        Application->SetMainForm(&bench.ProgrammerWindow());
        Application->Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kw3608-bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
