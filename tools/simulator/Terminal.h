// The far end of a serial line that a test plays byte by byte: a pseudo-terminal, or a line inside the process on Windows.
#pragma once

// The far end of a serial line that a test plays byte by byte: a
// pseudo-terminal where the system has them, a line inside the process where
// it has none (Windows). Both give SlavePath, Write, Collect, Unplug and
// PeerHasPortOpen alike.
#ifdef _WIN32
#include "tools/simulator/InProcessTerminal.h"
namespace sim {
using Terminal = InProcessTerminal;
}
#else
#include "tools/simulator/PseudoTerminal.h"
namespace sim {
using Terminal = PseudoTerminal;
}
#endif
