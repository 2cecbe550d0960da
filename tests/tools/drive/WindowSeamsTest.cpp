// The window's seams lead to the driver while it lives and back to the defaults afterwards, so nothing is left dangling.
#include "tools/drive/WindowSeams.h"

#include "tools/drive/TraceRecorder.h"

#include "platform/Application.h"
#include "platform/TnrComm.h"
#include "window/Trace.h"
#include "window/TracePhrases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The seams lead to the driver while the object lives, and back to the
// defaults after: a later driver, or the real program, never finds a
// dangling lister or sink.
TEST(WindowSeamsTest, PointsThePortListAndTheTraceAtTheDriverAndPutsThemBack)
{
    // Taken before the seams exist. Only the count is compared later, so the system's ports must
    // not change while the test runs.
    const std::vector<std::string> systemPorts = [] {
        TnrComm port;
        port.DeviceListLoad();
        std::vector<std::string> names;
        for (int i = 0; i < port.DeviceCount(); ++i)
            names.push_back(std::to_string(i));
        return names;
    }();
    std::vector<std::string> shown;
    {
        drive::TraceRecorder trace;
        // Declared after trace so that it is destroyed first, while the recorder behind the sink
        // still exists.
        drive::WindowSeams seams([] { return std::vector<std::string>{"/dev/a", "/dev/b", "/dev/c"}; },
                                 trace.Sink(), [&](const std::string& message) { shown.push_back(message); });
        TnrComm port;
        port.DeviceListLoad();
        EXPECT_EQ(port.DeviceCount(), 3);
        TTraceWriter().DebugTrace(StateLine("SCANNING"));
        ASSERT_EQ(trace.Size(), 1u);
        EXPECT_EQ(trace.At(0).message, "timer triggered for state SCANNING");
        EXPECT_EQ(trace.At(0).line.substr(trace.At(0).line.size() - trace.At(0).message.size() - 2),
                  ": timer triggered for state SCANNING");
        ShowException("raised");
        EXPECT_EQ(shown, std::vector<std::string>{"raised"});
    }
    TnrComm port;
    port.DeviceListLoad();
    EXPECT_EQ(port.DeviceCount(), static_cast<int>(systemPorts.size())) << "the system's ports are listed again";
}

}  // namespace
