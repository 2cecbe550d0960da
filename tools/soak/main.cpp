// kw3608-soak: runs the programmer's window offscreen against a simulated
// transmitter for a while, injecting faults and programming runs, then
// prints what happened. Exits 1 when the program misbehaved.

#include "platform/Application.h"
#include "tools/soak/SoakRun.h"

#include <QCommandLineParser>

#include <cstdlib>
#include <iostream>
#include <random>

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription("Soak run of the KW3608 Programmer against a simulated transmitter.");
    parser.addHelpOption();
    parser.addOption({"minutes", "How long to run (may be a fraction).", "N", "30"});
    parser.addOption({"seed", "Seed of the fault schedule (default: random).", "S"});
    parser.addOption({"trace", "Also write the program's trace to standard error."});
    parser.process(app);

    bool ok = false;
    const double minutes = parser.value("minutes").toDouble(&ok);
    if (!ok || minutes <= 0) {
        std::cerr << "kw3608-soak: --minutes takes a positive number\n";
        return 2;
    }
    const unsigned seed = parser.isSet("seed") ? parser.value("seed").toUInt() : std::random_device{}();

    SoakRun run(minutes, seed, parser.isSet("trace"));
    const SoakReport report = run.Run();
    report.Print(std::cout);
    return report.Passed() ? 0 : 1;
}
