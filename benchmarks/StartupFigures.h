// The programmer's start-up time and the empty Qt window it is judged against, with that window's resident memory as the memory floor.
#pragma once

#include "FigureTable.h"

#include <vector>

class QApplication;

// Start-up of the programmer to its first scan, against an empty Qt window
// started the same way in the same run; and the empty window's resident
// memory, the floor of the programmer's.
struct StartupFigures {
    Figure startup;
    double emptyWindowResidentMb = 0;
};

StartupFigures MeasureStartup();

// The empty window's side: shows a plain window and, once the event loop
// runs, prints "shown" and its resident memory in kB to standard error.
int RunEmptyWindow(QApplication& app);
