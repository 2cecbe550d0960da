// The program from start to end, shared by main() and the test program that runs it on a line of its own.
#pragma once

// The program from start to end: the application object and its title, the
// main window, the message loop until the window closes (or SIGINT/SIGTERM
// asks it to), then the window destroyed, which closes the port. Returns the
// program's exit status, 0. main() is nothing but this; a test program runs
// the same steps after pointing the port list at a line of its own.
int RunProgrammer(int argc, char** argv);
