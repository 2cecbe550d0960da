// The trace recorder finds and waits for lines from an index on, and shows the tail of what it recorded.
#include "tools/drive/TraceRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TraceRecorderTest, FindsAndWaitsForLinesFromAnIndexOn)
{
    drive::TraceRecorder trace;
    for (const char* line : {"t: TX: 61 03 FF 63", "t: RX: 61 05", "t: TX: 61 03 FE 62"})
        trace.Record(line);
    EXPECT_EQ(trace.Find("TX: "), 0u);
    // The start index is included in the search, and the result is not relative to it.
    EXPECT_EQ(trace.Find("TX: ", 1), 2u);
    EXPECT_FALSE(trace.Find("TX: ", 3).has_value());
    EXPECT_EQ(trace.Messages(1), (std::vector<std::string>{"RX: 61 05", "TX: 61 03 FE 62"}));
    EXPECT_FALSE(trace.WaitForState("SCANNING", 0, 20).has_value());
    EXPECT_NE(trace.Tail(1).find("[2] t: TX: 61 03 FE 62"), std::string::npos) << trace.Tail(1);
}

}  // namespace
