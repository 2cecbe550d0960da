// kw3608-bench: the KW3608 Programmer working against a simulated transmitter,
// no cable, no hardware, no setup.

#include "platform/Application.h"
#include "platform/TerminationSignals.h"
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
    Application->SetTitle("KW3608 Programmer");
    Application->setWindowIcon(AppIcon());
    try {
        bench::Bench bench;
        QObject::connect(&bench, &bench::Bench::Finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        Application->SetMainForm(&bench.ProgrammerWindow());
        Application->Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kw3608-bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
