#include "platform/Application.h"
#include "platform/Exception.h"
#include "window/AppIcon.h"
#include "window/Form.h"

// The entry point takes no notice of its command line.
int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    try {
        Application->SetTitle("KW3608 Programmer");
        Application->setWindowIcon(AppIcon());
        ProgrammerForm = new TProgrammerForm(nullptr);
        Application->SetMainForm(ProgrammerForm);
        Application->Run();
    } catch (const Exception& error) {
        ShowException(error.Message());
    }
    delete ProgrammerForm;
    ProgrammerForm = nullptr;
    return 0;
}
