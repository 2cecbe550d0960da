// The serial line inside the process: the serial component opens it by its
// path like a device, bytes cross it both ways from the event loop, and
// unplugging it is a lost line. The simulated transmitter on such a line is
// read and programmed by the real window as on a pseudo-terminal.

#include "endtoend/OperatorEndToEnd.h"

#include "platform/Edit.h"
#include "platform/Exception.h"
#include "platform/TnrComm.h"
#include "tools/drive/Serve.h"
#include "tools/simulator/InProcessTerminal.h"
#include "tools/simulator/SerialLine.h"
#include "Utility/HexText.h"
#include "fixtures/OperatorInput.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A serial component listing the given paths, with what it received and the
// reasons of every lost line.
struct Port {
    explicit Port(std::vector<std::string> paths)
    {
        // The lister is static, not part of this component, so it has to be in place before the
        // list is loaded. It keeps its own copy of the paths, and index 0 then selects the first
        // of them.
        TnrComm::SetDeviceLister([paths] { return paths; });
        comm.DeviceListLoad();
        comm.SetDeviceIndex(0);
        comm.OnAfterReceive = [this](QObject*, const std::uint8_t* bytes, std::uint32_t n) {
            received.insert(received.end(), bytes, bytes + n);
            ++chunks;
        };
        comm.OnLineLost = [this](QObject*, const std::string& reason) { lost.push_back(reason); };
    }
    // Takes the static lister away again, so that a later test does not find this one's paths.
    ~Port() { TnrComm::SetDeviceLister({}); }

    TnrComm comm;
    Bytes received;
    int chunks = 0;
    std::vector<std::string> lost;
};

TEST(InProcessTerminal, BytesCrossTheLineBothWaysAndArriveFromTheEventLoop)
{
    sim::InProcessTerminal line;
    Port port({line.SlavePath()});
    port.comm.SetActive(true);
    EXPECT_TRUE(line.PeerHasPortOpen());

    const Bytes request = HexBytes("61 03 FF 63");
    port.comm.SendData(request.data(), static_cast<int>(request.size()));
    Bytes atTheFarEnd;
    // No event loop runs between sending and collecting: bytes towards the far end are there as
    // soon as SendData returns.
    line.Collect(atTheFarEnd);
    EXPECT_EQ(atTheFarEnd, request);

    const Bytes reply = HexBytes("61 05 B2 1E 25 5B");
    EXPECT_EQ(line.Write(reply), reply.size());
    // The other direction is deferred. The handler runs only once the event loop is served, so a
    // writer is never re-entered by the port's own reaction.
    EXPECT_TRUE(port.received.empty()) << "received inside the far end's write";
    ASSERT_TRUE(drive::ServeUntil([&] { return !port.received.empty(); }, 2000));
    EXPECT_EQ(port.received, reply);
    // One write arrives as one chunk, not byte by byte.
    EXPECT_EQ(port.chunks, 1);
}

TEST(InProcessTerminal, BytesWrittenWhileNoPortIsOpenWaitForTheNextOne)
{
    sim::InProcessTerminal line;
    Port port({line.SlavePath()});
    const Bytes early = HexBytes("AA 55");
    line.Write(early);
    EXPECT_EQ(line.PendingToPeer(), 2);

    port.comm.SetActive(true);
    ASSERT_TRUE(drive::ServeUntil([&] { return !port.received.empty(); }, 2000));
    EXPECT_EQ(port.received, early);
    EXPECT_EQ(line.PendingToPeer(), 0);
}

TEST(InProcessTerminal, BytesOnTheWayWhenThePortClosesAreLost)
{
    sim::InProcessTerminal line;
    Port port({line.SlavePath()});
    port.comm.SetActive(true);
    line.Write(HexBytes("61 04 00 16 7B"));
    // The port closes before the event loop has run, so the bytes are still on their way. Unlike
    // bytes written while no port is open, these must not wait for the next opening.
    port.comm.SetActive(false);
    EXPECT_FALSE(line.PeerHasPortOpen());
    port.comm.SetActive(true);
    // Gives leftover bytes the time to arrive. Without it the check below would pass even if they
    // were still queued.
    drive::Serve(50);
    EXPECT_TRUE(port.received.empty());
}

TEST(InProcessTerminal, UnpluggingLosesTheLineOnceAndThePathNoLongerOpens)
{
    auto line = std::make_unique<sim::InProcessTerminal>();
    // Copied, because the line itself is destroyed before the path is tried again.
    const std::string path = line->SlavePath();
    Port port({path});
    port.comm.SetActive(true);

    line->Unplug();
    // The port is inactive at once, but the event that reports it comes later from the event loop.
    EXPECT_FALSE(port.comm.Active());
    EXPECT_TRUE(port.lost.empty()) << "the line-lost event came inside the unplug";
    ASSERT_TRUE(drive::ServeUntil([&] { return !port.lost.empty(); }, 2000));
    // Serves on after the first event, so that a second one would be counted below.
    drive::Serve(50);
    ASSERT_EQ(port.lost.size(), 1u);
    EXPECT_NE(port.lost.front().find("went away"), std::string::npos) << port.lost.front();

    line.reset();
    try {
        // The lister still offers the old path at index 0, so this attempt reaches the opening
        // itself, and the exception has to name the path.
        port.comm.SetActive(true);
        FAIL() << "a path unplugged opened";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(path), std::string::npos) << error.Message();
    }
}

TEST(InProcessTerminal, EachLineHasAPathOfItsOwn)
{
    sim::InProcessTerminal first;
    sim::InProcessTerminal second;
    EXPECT_NE(first.SlavePath(), second.SlavePath());

    // Only the second line's path is listed, so opening the port must leave the first line
    // untouched.
    Port port({second.SlavePath()});
    port.comm.SetActive(true);
    EXPECT_TRUE(second.PeerHasPortOpen());
    EXPECT_FALSE(first.PeerHasPortOpen());
}

// The whole program against the simulated transmitter on lines inside the
// process, as the Windows build runs its end-to-end suite.
class InProcessEndToEndTest : public OperatorEndToEndTest {
protected:
    void SetUp() override
    {
        // The switch is static and has to be on before the fixture sets up and the test adds its
        // transmitters. TearDown goes in reverse order and turns it off last, or later tests would
        // get this kind of line too.
        sim::SerialLine::SetInProcess(true);
        OperatorEndToEndTest::SetUp();
    }
    void TearDown() override
    {
        OperatorEndToEndTest::TearDown();
        sim::SerialLine::SetInProcess(false);
    }
};

TEST_F(InProcessEndToEndTest, TheWindowReadsProgramsAndVerifiesATransmitterOnTheLine)
{
    sim::Transmitter& device = AddTransmitter();
    // A match at position 0 means the path starts with SIM, which shows that the switch took
    // effect.
    EXPECT_EQ(device.DevicePath().rfind("SIM", 0), 0u) << device.DevicePath();
    StartProgram();
    // The position returned is handed to the later wait, so that only lines traced after this one
    // count there.
    const std::size_t read = WaitForLine("Transmitter read");
    EXPECT_EQ(Text(Form().EditTXID), "123456");

    // The operator clicks into the box, types, and clicks the button.
    ASSERT_TRUE(ShowActive(Form()));
    QTest::mouseClick(Form().EditHigh, Qt::LeftButton);
    // Selects the value already in the box. Without it, 85 would be added to the old digits
    // instead of replacing them.
    QTest::keyClick(Form().EditHigh, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Form().EditHigh, "85");
    QTest::mouseClick(Form().ButtonUpdateDevice, Qt::LeftButton);
    WaitForLine("Transmitter programmed", read);
    // Looks into the transmitter's registers rather than the window, so the value must have
    // crossed the line. 85 has an exact float form, which allows the plain comparison.
    EXPECT_EQ(device.Registers().Float(sim::reg::ThreshHigh), 85.0f);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(InProcessEndToEndTest, AnUnpluggedLineIsSeenAndTheTransmitterFoundAgainOnItsNewPath)
{
    sim::Transmitter& device = AddTransmitter();
    StartProgram();
    WaitForLine("Transmitter read");
    const std::string firstPath = device.DevicePath();

    device.Unplug();
    ASSERT_TRUE(WaitFor([&] { return Form().StatusPanel0->text() == "disconnected"; }, 10000)) << TraceTail();
    // Taken before plugging in again: the first "Transmitter read" lies before this mark and
    // cannot satisfy the wait below, while nothing traced after the return is missed.
    const std::size_t lost = TraceSize();
    device.Plug();
    EXPECT_NE(device.DevicePath(), firstPath);
    WaitForLine(device.DevicePath() + " being scanned", lost, 15000);
    WaitForLine("Transmitter read", lost, 15000);
}

}  // namespace
