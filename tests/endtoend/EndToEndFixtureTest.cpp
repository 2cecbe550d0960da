// The end-to-end fixture itself: the trace seen whole and in order, lines scanned in the order added, and an unplugged line listed only once plugged in.
#include "endtoend/EndToEndFixture.h"

#include "Utility/HexText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// WaitForState and WaitForLine return trace indexes, and each wait starts from the index before
// it, so a line written too early is not found and the wait times out.
TEST_F(EndToEndFixture, SeesTheProgramsFirstTraceLinesInOrder)
{
    sim::Transmitter& device = AddTransmitter();
    StartProgram();

    const std::size_t begin = WaitForState("SCAN_BEGIN");
    EXPECT_EQ(begin, 0u) << TraceTail();
    const std::size_t collecting = WaitForLine("collecting system serial port information", begin);
    const std::size_t scanning = WaitForState("SCANNING", collecting);
    // Both lines must already be there when the wait returns, with no further serving of the event
    // loop: a tick at index 2 needs five entries, so that 3 and 4 can be read.
    ASSERT_GE(TraceSize(), scanning + 3);
    EXPECT_EQ(Message(scanning + 1), "TX: 61 03 FF 63");
    EXPECT_EQ(Message(scanning + 2), device.DevicePath() + " being scanned");

    // The request reached the simulated transmitter, and its answer the program.
    const std::size_t received = WaitForLine("RX: 61 05 B2 1E 25 5B", scanning);
    WaitForState("READING_PTI", received);
    ASSERT_EQ(device.ReadsOf(sim::reg::ProductType).size(), 1u);
    EXPECT_EQ(device.ReadsOf(sim::reg::ProductType)[0].Hex(), "61 03 FF 63");
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(EndToEndFixture, KeepsEachLineWholeWithItsMessageAndTime)
{
    StartProgram();
    const std::size_t collecting = WaitForLine("collecting system serial port information");
    // The fraction is optional but has six digits when present: "12:30:05: " and "12:30:05.000123:
    // " both match.
    const std::regex timeText(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?: )");
    for (std::size_t i = 0; i <= collecting; ++i) {
        SCOPED_TRACE(Trace()[i].line);
        EXPECT_TRUE(std::regex_search(Trace()[i].line, timeText));
        EXPECT_EQ(Trace()[i].line.substr(Trace()[i].line.size() - Message(i).size()), Message(i));
        if (i > 0) {
            // Equal instants are allowed, since two lines may be written within one clock step.
            EXPECT_LE(LineTime(i - 1), LineTime(i));
        }
    }
    EXPECT_EQ(FindLine("collecting system serial port"), collecting);
    EXPECT_EQ(FindLineMatching(std::regex("^collecting .* information$")), collecting);
    // The search includes its starting index, so it has to begin one later to pass this line;
    // finding nothing or a later scan's line are both fine.
    EXPECT_NE(FindLine("collecting", collecting + 1), collecting);
    EXPECT_FALSE(TryWaitForLine("a line the program never writes", 0, 100).has_value());
}

TEST_F(EndToEndFixture, ScansTheLinesInTheOrderAddedAndWaitsOutASilentOne)
{
    sim::SilentLine& silent = AddSilentLine();
    sim::Transmitter& device = AddTransmitter();
    StartProgram();

    const std::size_t first = WaitForLine(silent.DevicePath() + " being scanned");
    const std::size_t second = WaitForLine(device.DevicePath() + " being scanned", first);
    // The bound leaves 100 ms of slack below the 3000 ms reply wait.
    EXPECT_GE(Between(first, second), 2900ms) << "the silent port was given up before its reply timeout";
    // Equality also shows that the silent line was asked exactly once.
    EXPECT_EQ(HexText(silent.ReceivedBytes().data(), static_cast<int>(silent.ReceivedBytes().size())),
              "61 03 FF 63");
    WaitForLine("RX: 61 05 B2 1E 25 5B", second);
}

TEST_F(EndToEndFixture, AnUnpluggedLineIsListedOnlyOnceItIsPluggedInAgain)
{
    sim::Transmitter& device = AddTransmitter();
    device.Unplug();
    StartProgram();

    const std::size_t firstScan = WaitForState("SCAN_BEGIN");
    // Starting at firstScan itself would return the same tick again. A second SCAN_BEGIN means
    // that one whole scan has passed without the unplugged line.
    const std::size_t secondScan = WaitForState("SCAN_BEGIN", firstScan + 1);
    EXPECT_FALSE(FindLine("being scanned").has_value()) << TraceTail();
    EXPECT_TRUE(device.ReceivedFrames().empty());

    device.Plug();
    WaitForLine(device.DevicePath() + " being scanned", secondScan);
    // The trace line can come before the simulator has taken in the request, so the count is
    // waited for.
    EXPECT_TRUE(WaitFor([&] { return device.ReadsOf(sim::reg::ProductType).size() == 1; }));
}

}  // namespace
