// The serial component: its port list and selection, opening at 9600 8N1, sending, received chunks, a lost line, and the messages for ports it cannot open.
#include "platform/Application.h"
#include "fixtures/OpenError.h"
#include "platform/Exception.h"
#include "platform/PortList.h"
#include "platform/TnrComm.h"

#include "tools/drive/Serve.h"
#include "tools/simulator/Terminal.h"

#include <QSerialPort>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A port component whose list holds the given device paths.
class TnrCommTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Lister and exception display are process-wide; left in place, they would reach into the
        // next test, and a display handler could refer to a test's dead local variables.
        TnrComm::SetDeviceLister(nullptr);
        SetExceptionDisplay(nullptr);
    }

    static void ListDevices(std::vector<std::string> paths)
    {
        // The list is copied into the lister, since it is asked again at each later load, long
        // after this call has returned.
        TnrComm::SetDeviceLister([paths] { return paths; });
    }

    // Selects and opens the pseudo-terminal's slave as the only port.
    static void OpenOn(TnrComm& port, const sim::Terminal& line)
    {
        ListDevices({line.SlavePath()});
        // The order is fixed: an index can only be chosen from a loaded list, and opening needs a
        // chosen port.
        port.DeviceListLoad();
        port.SetDeviceIndex(0);
        port.SetActive(true);
    }

    // What the far end receives, gathered until count bytes arrived.
    static Bytes Receive(sim::Terminal& line, std::size_t count)
    {
        Bytes received;
        // The result of the wait is not checked here. If too few bytes come, the partial data is
        // returned and the caller's comparison shows what is missing.
        drive::ServeUntil([&] {
            line.Collect(received);
            return received.size() >= count;
        });
        return received;
    }
};

TEST_F(TnrCommTest, ListerOrderIsTheScanOrderWithEachPortOnce)
{
    ListDevices({"/dev/pts/9", "/dev/pts/2", "/dev/pts/10", "/dev/pts/2"});
    TnrComm port;
    // Setting a lister fills nothing by itself; the component sees the devices only after a load.
    EXPECT_EQ(port.DeviceCount(), 0);
    port.DeviceListLoad();
    // Four entries with "/dev/pts/2" twice leave three. They keep the lister's order, 9, 2, 10,
    // and are not sorted by number.
    ASSERT_EQ(port.DeviceCount(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < port.DeviceCount(); ++i) {
        port.SetDeviceIndex(i);
        EXPECT_EQ(port.DeviceIndex(), i);
        names.push_back(port.ComName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"/dev/pts/9", "/dev/pts/2", "/dev/pts/10"}));
}

TEST_F(TnrCommTest, DeviceIndexOutsideTheListIsIgnored)
{
    ListDevices({"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"});
    TnrComm port;
    port.DeviceListLoad();
    // Loading the list selects nothing.
    EXPECT_EQ(port.DeviceIndex(), -1);
    port.SetDeviceIndex(1);
    // One below the range, the first index past three devices, and one far outside; the earlier
    // choice survives each of them.
    for (int ignored : {-1, 3, 100}) {
        SCOPED_TRACE(ignored);
        port.SetDeviceIndex(ignored);
        EXPECT_EQ(port.DeviceIndex(), 1);
        EXPECT_EQ(port.ComName(), "/dev/ttyS1");
    }
}

TEST_F(TnrCommTest, DeviceIndexFollowsTheSelectedPortThroughListReloads)
{
    // The selection is remembered by name and the index is looked up in the current list. ttyUSB0
    // goes from index 1 to -1 when it is missing, and to 2 when it returns behind two other ports.
    TnrComm port;
    ListDevices({"/dev/ttyS0", "/dev/ttyUSB0"});
    port.DeviceListLoad();
    port.SetDeviceIndex(1);

    ListDevices({"/dev/ttyS0"});  // the adapter was pulled
    port.DeviceListLoad();
    EXPECT_EQ(port.DeviceIndex(), -1);
    // The name outlives the device's absence, which is what lets the selection come back on a
    // later load.
    EXPECT_EQ(port.ComName(), "/dev/ttyUSB0");

    ListDevices({"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0"});
    port.DeviceListLoad();
    EXPECT_EQ(port.DeviceIndex(), 2);

    ListDevices({});
    port.DeviceListLoad();
    EXPECT_EQ(port.DeviceCount(), 0);
    EXPECT_EQ(port.DeviceIndex(), -1);
}

TEST_F(TnrCommTest, EmptyListerRestoresTheSystemList)
{
    // The made-up list is set first, so the count can match the system's only if the null lister
    // really replaced it.
    ListDevices({"/dev/pts/1", "/dev/pts/2", "/dev/pts/3", "/dev/pts/4"});
    TnrComm::SetDeviceLister(nullptr);
    TnrComm port;
    port.DeviceListLoad();
    EXPECT_EQ(port.DeviceCount(), static_cast<int>(SystemSerialPorts().size()));
}

TEST_F(TnrCommTest, OpensAtNineSixHundredEightNoneOneWithoutFlowControl)
{
    sim::Terminal line;
    // Left by another program at other settings, so the port must set each.
    termios other = line.LineSettings();
    cfsetispeed(&other, B38400);
    cfsetospeed(&other, B38400);
    // The character size is a field of several bits, so it is cleared before CS7 is put in. Seven
    // bits, parity, two stop bits and hardware flow control each differ from what the port must
    // set.
    other.c_cflag = (other.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    other.c_iflag |= IXON | IXOFF;
    line.SetLineSettings(other);
    TnrComm port;
    OpenOn(port, line);
    ASSERT_TRUE(port.Active());
    // Read from the terminal's side after opening, so these are the settings in force on the line
    // and not the ones the component believes it made.
    const termios settings = line.LineSettings();
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&settings), static_cast<speed_t>(B9600));
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF), 0u);
}

// Sends a frame that includes 0xFF, which has to pass through unchanged like the other bytes.
TEST_F(TnrCommTest, SendsBytesToTheLine)
{
    sim::Terminal line;
    TnrComm port;
    OpenOn(port, line);
    const Bytes frame = {0x61, 0x03, 0xFF, 0x63};
    port.SendData(frame.data(), static_cast<int>(frame.size()));
    EXPECT_EQ(Receive(line, frame.size()), frame);
}

TEST_F(TnrCommTest, SendingWhileClosedRaisesAndNothingIsQueued)
{
    sim::Terminal line;
    TnrComm port;
    OpenOn(port, line);
    port.SetActive(false);
    // Closing a port that is already closed must do no harm.
    port.SetActive(false);
    EXPECT_FALSE(port.Active());
    const Bytes dropped = {0x61, 0x03, 0x1A, 0x7E};
    try {
        port.SendData(dropped.data(), static_cast<int>(dropped.size()));
        ADD_FAILURE() << "sending on a closed port did not raise";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(line.SlavePath()), std::string::npos) << error.Message();
    }

    // Had the refused frame been kept, it would go out now, ahead of the new one, and the first
    // four bytes to arrive would end in 0x1A 0x7E.
    port.SetActive(true);
    const Bytes sent = {0x61, 0x03, 0xFF, 0x63};
    port.SendData(sent.data(), static_cast<int>(sent.size()));
    EXPECT_EQ(Receive(line, sent.size()), sent);
    // Leaves time for stray bytes behind the expected frame before checking that there are none.
    drive::Serve(50);
    Bytes later;
    line.Collect(later);
    EXPECT_TRUE(later.empty());
}

TEST_F(TnrCommTest, OpeningWhenOpenDoesNothing)
{
    sim::Terminal line;
    TnrComm port;
    OpenOn(port, line);
    // A second open of the same device would fail on its lock.
    EXPECT_NO_THROW(port.SetActive(true));
    EXPECT_TRUE(port.Active());
}

TEST_F(TnrCommTest, ReceivedBytesArriveInChunksOnTheWindowsThread)
{
    sim::Terminal line;
    TnrComm port;
    Bytes received;
    // Chunk borders are not guaranteed: the two writes may arrive as one call or as several. As
    // each call carries at least one byte, six bytes allow from one to six calls.
    int calls = 0;
    port.OnAfterReceive = [&](QObject* com, const std::uint8_t* buffer, std::uint32_t count) {
        ++calls;
        EXPECT_EQ(com, &port);
        EXPECT_GT(count, 0u);
        EXPECT_EQ(QThread::currentThread(), port.thread());
        // The bytes are copied out during the call, so the test does not depend on the buffer
        // afterwards.
        received.insert(received.end(), buffer, buffer + count);
    };
    OpenOn(port, line);
    const Bytes reply = {0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5B};
    // Split after two bytes, so a reply in pieces has to come together in the right order.
    line.Write(Bytes(reply.begin(), reply.begin() + 2));
    line.Write(Bytes(reply.begin() + 2, reply.end()));
    ASSERT_TRUE(drive::ServeUntil([&] { return received.size() >= reply.size(); }));
    EXPECT_EQ(received, reply);
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 6);
}

TEST_F(TnrCommTest, ExceptionFromTheReceiveHandlerReachesTheDisplayAndReceivingGoesOn)
{
    std::vector<std::string> shown;
    SetExceptionDisplay([&](const std::string& message) { shown.push_back(message); });
    sim::Terminal line;
    TnrComm port;
    std::size_t received = 0;
    port.OnAfterReceive = [&](QObject*, const std::uint8_t*, std::uint32_t count) {
        // Counted before the throw, so the wait below sees the byte although the handler fails.
        received += count;
        throw Exception("bad reply");
    };
    OpenOn(port, line);
    line.Write({0x06});
    ASSERT_TRUE(drive::ServeUntil([&] { return received >= 1; }));
    // Sent only after the first byte was handled, so its arrival shows that receiving outlived the
    // exception.
    line.Write({0x06});
    ASSERT_TRUE(drive::ServeUntil([&] { return received >= 2; }));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "bad reply");
}

// A handler that runs a nested event loop (the exception box does) holds back
// Qt's next readyRead; what arrived meanwhile must still be delivered.
TEST_F(TnrCommTest, BytesArrivingDuringAHandlersNestedLoopAreDeliveredAfterIt)
{
    sim::Terminal line;
    TnrComm port;
    Bytes received;
    port.OnAfterReceive = [&](QObject*, const std::uint8_t* buffer, std::uint32_t count) {
        // Taken before the bytes are added; only the call that brings 0x01 starts the nested loop.
        const bool first = received.empty();
        received.insert(received.end(), buffer, buffer + count);
        if (first) {
            line.Write({0x02});
            // 0x02 arrives while this handler is still running. Nothing is written afterwards, so
            // no later byte can help it along: the component itself has to deliver it.
            drive::Serve(200);
        }
    };
    OpenOn(port, line);
    line.Write({0x01});
    ASSERT_TRUE(drive::ServeUntil([&] { return received.size() >= 2; }));
    EXPECT_EQ(received, (Bytes{0x01, 0x02}));
}

// Qt keeps a port whose line went away open and reports errors in a tight
// loop; the component closes it at once and leaves it closed.
TEST_F(TnrCommTest, LineGoingAwayClosesThePortWithoutSpinning)
{
    sim::Terminal line;
    TnrComm port;
    int received = 0;
    port.OnAfterReceive = [&](QObject*, const std::uint8_t*, std::uint32_t) { ++received; };
    OpenOn(port, line);
    QSerialPort* const serial = port.DevicePort();
    ASSERT_NE(serial, nullptr);
    int errors = 0;
    QObject::connect(serial, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::NoError)
            ++errors;
    });

    line.Unplug();
    ASSERT_TRUE(drive::ServeUntil([&] { return !port.Active(); }));
    const int errorsAtClose = errors;
    drive::Serve(300);
    EXPECT_GE(errorsAtClose, 1);
    EXPECT_LE(errors, 5);
    EXPECT_EQ(errors, errorsAtClose);
    EXPECT_EQ(received, 0);
    EXPECT_FALSE(port.Active());
}

// A receive handler that closes the port: the port is closed once the
// handler has returned, from the event loop.
TEST_F(TnrCommTest, ClosingFromTheReceiveHandlerClosesThePortAfterTheHandler)
{
    sim::Terminal line;
    TnrComm port;
    int received = 0;
    port.OnAfterReceive = [&](QObject*, const std::uint8_t*, std::uint32_t) {
        ++received;
        port.SetActive(false);
    };
    OpenOn(port, line);
    ASSERT_TRUE(port.Active());
    line.Write(Bytes{0x61, 0x05});
    ASSERT_TRUE(drive::ServeUntil([&] { return received > 0; }));
    EXPECT_FALSE(port.Active());
    EXPECT_TRUE(drive::ServeUntil([&] { return !line.PeerHasPortOpen(); })) << "the port was left open";
    EXPECT_EQ(received, 1);
}

// The owner learns at once that the line went away, once, from the event
// loop and not from inside the component's own handling.
TEST_F(TnrCommTest, LineGoingAwayRaisesTheLineLostEventOnce)
{
    sim::Terminal line;
    TnrComm port;
    std::vector<std::string> reasons;
    // Starts as true, so the check below passes only if the handler ran and found the port already
    // closed.
    bool activeWhenRaised = true;
    port.OnLineLost = [&](QObject* com, const std::string& reason) {
        EXPECT_EQ(com, &port);
        activeWhenRaised = port.Active();
        reasons.push_back(reason);
    };
    OpenOn(port, line);

    line.Unplug();
    ASSERT_TRUE(drive::ServeUntil([&] { return !reasons.empty(); }, 2000));
    // Goes on serving after the first event, so that a second one would have time to show up.
    drive::Serve(300);
    EXPECT_EQ(reasons.size(), 1u);
    EXPECT_FALSE(activeWhenRaised);
    EXPECT_NE(reasons.front().find("went away"), std::string::npos) << reasons.front();
    const Bytes frame = {0x61, 0x03, 0xFF, 0x63};
    // The lost line leaves the port closed, and sending then fails as on any closed port.
    EXPECT_THROW(port.SendData(frame.data(), static_cast<int>(frame.size())), Exception);
}

// Closing the port on purpose is no loss of the line.
TEST_F(TnrCommTest, ClosingThePortRaisesNoLineLostEvent)
{
    sim::Terminal line;
    TnrComm port;
    int raised = 0;
    port.OnLineLost = [&](QObject*, const std::string&) { ++raised; };
    OpenOn(port, line);
    port.SetActive(false);
    // The far end goes away only after the close, when the port no longer has a stake in the line.
    line.Unplug();
    drive::Serve(300);
    EXPECT_EQ(raised, 0);
}

// An event still on its way when the port is opened again (on another line)
// speaks of a line that is no longer the port's; it is not delivered.
TEST_F(TnrCommTest, LineLostEventIsDroppedOnceThePortIsOpenedAgain)
{
    sim::Terminal first;
    sim::Terminal second;
    ListDevices({first.SlavePath(), second.SlavePath()});
    TnrComm port;
    int raised = 0;
    port.OnLineLost = [&](QObject*, const std::string&) { ++raised; };
    port.DeviceListLoad();
    port.SetDeviceIndex(0);
    port.SetActive(true);

    // A send meets the vanished line: the port closes inside the send, which
    // fails, and the event is queued.
    first.Unplug();
    const Bytes frame = {0x61, 0x03, 0xFF, 0x63};
    // No event loop runs between this failure and the second open, so the queued event is still
    // undelivered when the port becomes active on the other line.
    EXPECT_THROW(port.SendData(frame.data(), static_cast<int>(frame.size())), Exception);
    ASSERT_FALSE(port.Active());
    port.SetDeviceIndex(1);
    port.SetActive(true);
    // Gives the stale event its chance to be delivered; the count must stay at 0 and the new line
    // must stay open.
    drive::Serve(300);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(port.Active());
}

TEST_F(TnrCommTest, SelectingAnotherPortWhileOpenClosesTheOpenOne)
{
    sim::Terminal first;
    sim::Terminal second;
    ListDevices({first.SlavePath(), second.SlavePath()});
    TnrComm port;
    port.DeviceListLoad();
    port.SetDeviceIndex(0);
    port.SetActive(true);
    // Choosing another device closes the current one but does not open the new one; the caller has
    // to do that.
    port.SetDeviceIndex(1);
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.ComName(), second.SlavePath());
    // The first is free again.
    TnrComm other;
    // This would throw if the first component still held the device. The helper also replaces the
    // shared list with the first line alone, which leaves the other component's loaded list as it
    // was.
    EXPECT_NO_THROW(OpenOn(other, first));
}

TEST_F(TnrCommTest, MissingDeviceIsReportedWithItsPath)
{
    // A made-up name in the list gets as far as the open, which is where the missing device has to
    // be noticed.
    ListDevices({"/dev/ttyKW3608-none"});
    TnrComm port;
    port.DeviceListLoad();
    port.SetDeviceIndex(0);
    const std::string message = OpenError(port);
    EXPECT_NE(message.find("/dev/ttyKW3608-none"), std::string::npos) << message;
    EXPECT_NE(message.find("does not exist"), std::string::npos) << message;
    EXPECT_FALSE(port.Active());
}

TEST_F(TnrCommTest, PortHeldByAnotherProgramIsReportedAsInUse)
{
    sim::Terminal line;
    TnrComm holder;
    OpenOn(holder, line);
    TnrComm port;
    // The lister set while opening the holder is still installed, so this component loads the same
    // single path.
    port.DeviceListLoad();
    port.SetDeviceIndex(0);
    const std::string message = OpenError(port);
    EXPECT_NE(message.find(line.SlavePath()), std::string::npos) << message;
    EXPECT_NE(message.find("in use"), std::string::npos) << message;
    EXPECT_FALSE(port.Active());
    // The refused attempt must not disturb the component that has the line.
    EXPECT_TRUE(holder.Active());
}

TEST_F(TnrCommTest, OpeningWithNoPortSelectedFails)
{
    // No list is loaded and no index set, so there is no path to open; the component must throw
    // instead of quietly staying closed.
    TnrComm port;
    EXPECT_THROW(port.SetActive(true), Exception);
    EXPECT_FALSE(port.Active());
}

}  // namespace
