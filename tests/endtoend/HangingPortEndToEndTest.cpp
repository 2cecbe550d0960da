// The program scanning past a port whose open hangs (a Bluetooth link whose device is away): the window keeps answering, the port is given up after the silent-port wait, the transmitter behind it is read while it still hangs, and a late return is closed with nothing sent.
#include "endtoend/EndToEndFixture.h"

#include "tools/drive/PortGate.h"

#include "platform/Edit.h"
#include "platform/TnrComm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using drive::PortGate;

using namespace std::chrono_literals;

std::string GivenUp(const std::string& path)
{
    return "Cannot open serial port " + path + ": it did not open within 3 s.";
}

std::string SlowToOpen(const std::string& path)
{
    return path + std::string(SlowToOpenPhrase);
}

class HangingPortEndToEndTest : public EndToEndFixture {
protected:
    void TearDown() override
    {
        // The window goes first, then the gate lets its held call go.
        StopProgram();
        gate_.reset();
        EndToEndFixture::TearDown();
    }

    PortGate& HangOpenOf(const std::string& path)
    {
        gate_ = std::make_unique<PortGate>(PortGate::At::Open, path);
        return *gate_;
    }

    std::vector<std::string> StatesBetween(std::size_t from, std::size_t to) const
    {
        std::vector<std::string> states;
        for (std::size_t i = from; i < to && i < TraceSize(); ++i)
            if (Message(i).rfind(StateLine(""), 0) == 0)
                states.push_back(Message(i).substr(StateLine("").size()));
        return states;
    }

    std::unique_ptr<PortGate> gate_;
};

// The open hangs for good; three seconds on, the port is given up with its
// reason on the status line, and the transmitter listed after it is found and
// read while the open still hangs. Nothing is sent on the hanging port.
TEST_F(HangingPortEndToEndTest, TheTransmitterBehindAHangingPortIsReadWhileItStillHangs)
{
    sim::SilentLine& bluetooth = AddSilentLine();
    sim::Transmitter& device = AddTransmitter();
    PortGate& gate = HangOpenOf(bluetooth.DevicePath());
    StartProgram();

    const std::size_t slow = WaitForLine(SlowToOpen(bluetooth.DevicePath()));
    ASSERT_GE(slow, 1u);
    EXPECT_EQ(Message(slow - 1), StateLine("SCANNING"));
    const std::size_t givenUp = WaitForLine("Exception: " + GivenUp(bluetooth.DevicePath()), slow);
    EXPECT_GE(Between(slow, givenUp), 2500ms) << "given up before the silent-port wait ran out";
    EXPECT_EQ(StatesBetween(slow, givenUp + 1), (std::vector<std::string>{"SCANNING"}));
    const std::size_t next = WaitForState("SCAN_NEXT", givenUp);
    EXPECT_EQ(StatusLineAt(next), GivenUp(bluetooth.DevicePath()));

    WaitForLine(device.DevicePath() + " being scanned", next);
    const std::size_t read = WaitForState("MONITORING_BEGIN", next);
    EXPECT_EQ(gate.Waiting(), 1) << "the hanging open had returned before the transmitter was read";
    EXPECT_EQ(StatusLineAt(read), "Transmitter read");
    EXPECT_EQ(Form().EditTXID->text().toStdString(), std::to_string(device.Registers().Txid()));
    EXPECT_TRUE(bluetooth.ReceivedBytes().empty()) << "bytes were sent on the hanging port";
    EXPECT_TRUE(gate.ReleasedByTest());
    EXPECT_TRUE(Exceptions().empty());
}

// Input that reaches the window while the open hangs is handled then, not
// when the open returns: a key typed into the high threshold box shows at once.
TEST_F(HangingPortEndToEndTest, InputIsHandledWhileAnOpenHangs)
{
    sim::SilentLine& bluetooth = AddSilentLine();
    PortGate& gate = HangOpenOf(bluetooth.DevicePath());
    StartProgram();
    WaitForLine(SlowToOpen(bluetooth.DevicePath()));
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting() == 1; }));

    Form().EditHigh->setFocus();
    Form().EditHigh->selectAll();
    // Posted as the system posts a key press, so it is handled only when the
    // window's thread returns to its event loop.
    QApplication::postEvent(Form().EditHigh, new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7"));
    bool typedWhileHanging = false;
    ASSERT_TRUE(WaitFor([&] {
        typedWhileHanging = gate.Waiting() == 1 && gate.ReleasedByTest();
        return Form().EditHigh->text() == "7";
    })) << "the key was not handled";
    EXPECT_TRUE(typedWhileHanging) << "the key was handled only once the open had returned";
}

// Given up, the port's open returns later: it is closed again with nothing
// sent. At the next scan, while it still hangs, it is passed over at once with
// the same reason; once it has returned it is opened and asked as any port.
TEST_F(HangingPortEndToEndTest, AHangingPortIsPassedOverAtOnceAtTheNextScanAndALateReturnSendsNothing)
{
    sim::SilentLine& bluetooth = AddSilentLine();
    PortGate& gate = HangOpenOf(bluetooth.DevicePath());
    StartProgram();

    const std::size_t first = WaitForLine("Exception: " + GivenUp(bluetooth.DevicePath()));
    const std::size_t again = WaitForState("SCAN_BEGIN", first);
    const std::size_t passedOver = WaitForLine("Exception: " + GivenUp(bluetooth.DevicePath()), again);
    EXPECT_EQ(StatesBetween(again, passedOver + 1), (std::vector<std::string>{"SCAN_BEGIN", "SCANNING"}))
        << "the port still hanging was waited for again";
    EXPECT_EQ(gate.Reached(), 1) << "a second open was begun while the first still hung";

    gate.Release();
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting() == 0; }));
    const std::size_t released = TraceSize();
    const std::size_t scanned = WaitForLine(bluetooth.DevicePath() + " being scanned", released, 15000);
    EXPECT_FALSE(FindLine(SlowToOpen(bluetooth.DevicePath()), released).has_value());
    ASSERT_TRUE(WaitFor([&] { return !bluetooth.ReceivedBytes().empty(); }));
    // The first bytes the line ever got are the request of that scan.
    EXPECT_EQ(bluetooth.ReceivedChunks().front().bytes, (std::vector<std::uint8_t>{0x61, 0x03, 0xFF, 0x63}));
    EXPECT_GE(bluetooth.ReceivedChunks().front().at, LineTime(scanned - 2));
    EXPECT_TRUE(gate.ReleasedByTest());
}

// An open that ends within the wait, even a slow one, is taken at once: the
// scan goes on from its end, not from the end of the wait.
TEST_F(HangingPortEndToEndTest, ASlowOpenThatEndsWithinTheWaitIsTakenAtOnce)
{
    sim::Transmitter& device = AddTransmitter();
    PortGate& gate = HangOpenOf(device.DevicePath());
    StartProgram();
    const std::size_t slow = WaitForLine(SlowToOpen(device.DevicePath()));
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting() == 1; }));
    gate.Release();
    const std::size_t scanned = WaitForLine(device.DevicePath() + " being scanned", slow);
    EXPECT_LT(Between(slow, scanned), 2000ms) << "the scan waited out the wait after the open had ended";
    EXPECT_EQ(StatesBetween(slow, scanned), (std::vector<std::string>{"SCANNING"}));
    WaitForState("MONITORING_BEGIN", scanned);
    EXPECT_EQ(Form().EditTXID->text().toStdString(), std::to_string(device.Registers().Txid()));
}

}  // namespace
