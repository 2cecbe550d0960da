// The serial component with a port whose open or close hangs: the caller goes on, hears when the open ends, gives it up, and a port that returns late is closed without a byte sent.
#include "fixtures/OpenError.h"
#include "platform/Exception.h"
#include "platform/PortList.h"
#include "platform/TnrComm.h"

#include "tools/drive/PortGate.h"
#include "tools/drive/Serve.h"
#include "tools/simulator/Terminal.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using drive::PortGate;

using Bytes = std::vector<std::uint8_t>;

class HangingPortTest : public ::testing::Test {
protected:
    void TearDown() override { TnrComm::SetDeviceLister(nullptr); }

    static void Select(TnrComm& port, const std::vector<std::string>& paths, int index)
    {
        TnrComm::SetDeviceLister([paths] { return paths; });
        port.DeviceListLoad();
        port.SetDeviceIndex(index);
    }

    // Whether a call posted to the event loop now runs while the gate holds:
    // the caller's thread is free.
    static bool EventLoopRunsWhile(const PortGate& gate)
    {
        bool ran = false;
        QMetaObject::invokeMethod(
            qApp, [&] { ran = gate.Waiting() > 0; }, Qt::QueuedConnection);
        drive::ServeUntil([&] { return ran; }, 5000);
        return ran;
    }

    static Bytes Received(sim::Terminal& line)
    {
        Bytes bytes;
        line.Collect(bytes);
        return bytes;
    }
};

// The open waits at the gate: writing Active returns, the event loop runs,
// and the port's end of the open is told; the port then reads and writes on
// the caller's thread as any other.
TEST_F(HangingPortTest, AnOpenThatHangsLeavesTheCallerFreeAndIsTakenWhenItEnds)
{
    sim::Terminal line;
    PortGate gate(PortGate::At::Open, line.SlavePath());
    TnrComm port;
    int settled = 0;
    port.OnOpenSettled = [&](QObject*) { ++settled; };
    Bytes received;
    port.OnAfterReceive = [&](QObject*, const std::uint8_t* bytes, std::uint32_t n) {
        received.insert(received.end(), bytes, bytes + n);
    };
    Select(port, {line.SlavePath()}, 0);

    port.SetActive(true);
    EXPECT_FALSE(port.Active());
    EXPECT_TRUE(port.Opening());
    ASSERT_TRUE(drive::ServeUntil([&] { return gate.Waiting() == 1; }, 5000));
    EXPECT_TRUE(EventLoopRunsWhile(gate)) << "the caller's thread waited for the open";
    EXPECT_EQ(settled, 0);
    EXPECT_THROW(port.SendData("x", 1), Exception) << "sent on a port still opening";

    gate.Release();
    ASSERT_TRUE(drive::ServeUntil([&] { return settled == 1; }, 5000)) << "the open's end was not told";
    EXPECT_FALSE(port.Active()) << "taken before it was asked for";
    port.SetActive(true);
    ASSERT_TRUE(port.Active());
    EXPECT_FALSE(port.Opening());
    EXPECT_TRUE(gate.ReleasedByTest());

    const Bytes frame = {0x61, 0x03, 0xFF, 0x63};
    port.SendData(frame.data(), static_cast<int>(frame.size()));
    Bytes far;
    ASSERT_TRUE(drive::ServeUntil([&] {
        line.Collect(far);
        return far.size() >= frame.size();
    }, 5000));
    EXPECT_EQ(far, frame);
    const Bytes reply = {0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5B};
    line.Write(reply);
    ASSERT_TRUE(drive::ServeUntil([&] { return received.size() >= reply.size(); }, 5000))
        << "bytes were not received on the caller's thread";
    EXPECT_EQ(received, reply);

    port.SetActive(false);
    EXPECT_FALSE(port.Active());
    EXPECT_TRUE(drive::ServeUntil([&] { return !line.PeerHasPortOpen(); }, 5000));
}

// Given up, the open raises the port's reason; asked again while it still
// hangs, the port is refused at once with the same reason. When it returns it
// is closed again with nothing sent, and the port opens as usual afterwards.
TEST_F(HangingPortTest, AnOpenGivenUpIsRefusedWhileItHangsAndClosedWithoutAByteWhenItReturns)
{
    sim::Terminal line;
    auto gate = std::make_unique<PortGate>(PortGate::At::Open, line.SlavePath());
    TnrComm port;
    int settled = 0;
    port.OnOpenSettled = [&](QObject*) { ++settled; };
    Select(port, {line.SlavePath()}, 0);
    port.SetActive(true);
    ASSERT_TRUE(port.Opening());
    ASSERT_TRUE(drive::ServeUntil([&] { return gate->Waiting() == 1; }, 5000));

    const std::string reason = "Cannot open serial port " + line.SlavePath() + ": it did not open within 3 s.";
    try {
        port.GiveUpOpening(3000);
        ADD_FAILURE() << "giving up raised nothing";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), reason);
    }
    EXPECT_FALSE(port.Opening());
    EXPECT_EQ(OpenError(port), reason) << "a port still hanging was opened again";
    EXPECT_EQ(gate->Reached(), 1) << "a second open was begun behind the first";

    gate->Release();
    ASSERT_TRUE(drive::ServeUntil([&] { return gate->Waiting() == 0; }, 5000));
    drive::Serve(100);
    EXPECT_EQ(settled, 0) << "a given-up open was told as settled";
    EXPECT_FALSE(port.Active());
    EXPECT_TRUE(drive::ServeUntil([&] { return !line.PeerHasPortOpen(); }, 5000))
        << "the late open was left open";
    EXPECT_TRUE(Received(line).empty()) << "bytes were sent on a port given up on";

    gate.reset();
    EXPECT_EQ(OpenError(port), "no error");
    EXPECT_TRUE(port.Active());
}

// A close that hangs holds nobody up; the same port opened again waits for
// that close to end, so the two never hold the device at once.
TEST_F(HangingPortTest, ACloseThatHangsLeavesTheCallerFreeAndTheNextOpenWaitsForIt)
{
    sim::Terminal line;
    TnrComm port;
    Select(port, {line.SlavePath()}, 0);
    port.SetActive(true);
    ASSERT_TRUE(port.Active());

    PortGate gate(PortGate::At::Close, line.SlavePath());
    port.SetActive(false);
    EXPECT_FALSE(port.Active());
    ASSERT_TRUE(drive::ServeUntil([&] { return gate.Waiting() == 1; }, 5000));
    EXPECT_TRUE(EventLoopRunsWhile(gate)) << "the caller's thread waited for the close";

    int settled = 0;
    port.OnOpenSettled = [&](QObject*) { ++settled; };
    port.SetActive(true);
    EXPECT_TRUE(port.Opening()) << "opened while the last close had not ended";
    drive::Serve(100);
    EXPECT_EQ(settled, 0);

    gate.Release();
    ASSERT_TRUE(drive::ServeUntil([&] { return settled == 1; }, 5000));
    // Its wait running out just as it ended, the open is taken, not given up.
    EXPECT_NO_THROW(port.GiveUpOpening(3000));
    EXPECT_TRUE(port.Active());
}

// Choosing another port, or closing, while an open hangs gives it up; the
// component can go away with an open still hanging, and the open's late
// return finds nobody to tell.
TEST_F(HangingPortTest, AnOpenUnderWayIsGivenUpByAnotherChoiceAndOutlivesItsComponent)
{
    sim::Terminal hanging;
    sim::Terminal other;
    PortGate gate(PortGate::At::Open, hanging.SlavePath());
    int settled = 0;
    {
        TnrComm port;
        port.OnOpenSettled = [&](QObject*) { ++settled; };
        Select(port, {hanging.SlavePath(), other.SlavePath()}, 0);
        port.SetActive(true);
        ASSERT_TRUE(port.Opening());
        port.SetDeviceIndex(1);
        EXPECT_FALSE(port.Opening());
        EXPECT_EQ(OpenError(port), "no error");
        EXPECT_TRUE(port.Active());
        EXPECT_EQ(port.ComName(), other.SlavePath());

        port.SetDeviceIndex(0);
        EXPECT_NE(OpenError(port).find(hanging.SlavePath()), std::string::npos)
            << "a port whose open still hangs was not refused";
        TnrComm second;
        second.OnOpenSettled = [&](QObject*) { ++settled; };
        Select(second, {hanging.SlavePath()}, 0);
        second.SetActive(true);
        ASSERT_TRUE(second.Opening());
    }
    gate.Release();
    ASSERT_TRUE(drive::ServeUntil([&] { return gate.Waiting() == 0; }, 5000));
    drive::Serve(100);
    EXPECT_EQ(settled, 0);
    EXPECT_TRUE(drive::ServeUntil([&] { return !hanging.PeerHasPortOpen(); }, 5000));
}

TEST(PortTitleTest, NamesThePortsKindWhereTheSystemGivesOne)
{
    EXPECT_EQ(PortTitle("COM4", "Standard Serial over Bluetooth link"), "COM4 (Standard Serial over Bluetooth link)");
    EXPECT_EQ(PortTitle("/dev/ttyUSB0", ""), "/dev/ttyUSB0");
}

}  // namespace
