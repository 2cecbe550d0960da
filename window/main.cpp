// The program's entry point, which does nothing but run the programmer.
#include "window/EntryPoint.h"

// The entry point takes no notice of its command line.
int main(int argc, char** argv)
{
    return RunProgrammer(argc, argv);
}
