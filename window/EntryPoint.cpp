// The program's run from start to end: the application and its title, the window, the message loop, a stop asked from outside, and the port closed on the way out.
#include "window/EntryPoint.h"

#include "platform/Application.h"
#include "platform/EventLoopWatch.h"
#include "platform/Exception.h"
#include "platform/TerminationSignals.h"
#include "window/AppIcon.h"
#include "window/Form.h"

namespace {

// Longer than any handler of the window takes; a blocked call is far longer.
constexpr int HeldUpThresholdMs = 200;

}  // namespace

int RunProgrammer(int argc, char** argv)
{
    TApplication app(argc, argv);
    // Asked to stop from outside, the program ends as when its window is
    // closed, so the port is closed and its lock file removed.
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Received, &app, &TApplication::Terminate);
    try {
        Application->SetTitle("KW3608 Programmer");
        Application->setWindowIcon(AppIcon());
        ProgrammerForm = new TProgrammerForm(nullptr);
        ProgrammerForm->Record->TraceWhereItLives();
        Application->SetMainForm(ProgrammerForm);
        // A window that stopped answering says so in its trace afterwards,
        // so a freeze in the field shows in the trace sent in.
        TEventLoopWatch watch(HeldUpThresholdMs);
        watch.OnHeldUp = [](int heldUpMs) {
            if (ProgrammerForm)
                ProgrammerForm->ReportHeldUp(heldUpMs);
        };
        Application->Run();
    } catch (const Exception& error) {
        ShowException(error.Message());
    }
    delete ProgrammerForm;
    ProgrammerForm = nullptr;
    return 0;
}
