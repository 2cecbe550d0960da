// The test run's entry point: one headless application object for every test.
#include "platform/Application.h"
#include "tools/drive/RecordAway.h"

#include <QtGlobal>

#include <gtest/gtest.h>

// One application object for the whole test run, headless.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    drive::KeepRecordOutOfDocuments();
    return RUN_ALL_TESTS();
}
