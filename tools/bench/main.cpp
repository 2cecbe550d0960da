// kw3608-bench: the KW3608 Programmer working against a simulated transmitter,
// no cable, no hardware, no setup.

#include "platform/Application.h"
#include "tools/bench/Bench.h"
#include "window/AppIcon.h"
#include "window/Form.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    Application->SetTitle("KW3608 Programmer");
    Application->setWindowIcon(AppIcon());
    try {
        bench::Bench bench;
        QObject::connect(&bench, &bench::Bench::Finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        Application->SetMainForm(&bench.Programmer());
        Application->Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kw3608-bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
