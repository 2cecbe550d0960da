// Choosing whether simulated lines live on pseudo-terminals or inside the process, and making a line end of the kind chosen.
#include "tools/simulator/LineEnd.h"

#include "tools/simulator/InProcessLineEnd.h"

// The one place that knows which kinds of line this system has.
#ifndef _WIN32
#include "tools/simulator/PseudoTerminalLineEnd.h"
#endif

namespace sim {

namespace {
#ifdef _WIN32
constexpr bool HasPseudoTerminals = false;
#else
constexpr bool HasPseudoTerminals = true;
#endif

bool& InProcessChosen()
{
    static bool chosen = !HasPseudoTerminals;
    return chosen;
}
}  // namespace

void ChooseInProcessLines(bool inProcess)
{
    InProcessChosen() = inProcess || !HasPseudoTerminals;
}

bool InProcessLinesChosen()
{
    return InProcessChosen();
}

LineEnd* MakeLineEnd(QObject* parent)
{
#ifndef _WIN32
    if (!InProcessLinesChosen())
        return new PseudoTerminalLineEnd(parent);
#endif
    return new InProcessLineEnd(parent);
}

}  // namespace sim
