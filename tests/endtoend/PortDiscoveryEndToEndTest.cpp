// How the program finds the transmitter among the ports: silent, foreign, unopenable and unplugged ports passed over in order, and the scan begun again.
#include "endtoend/EndToEndFixture.h"

#include "Utility/HexText.h"
#include "platform/Edit.h"
#include "platform/RadioGroup.h"
#include "platform/TnrComm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QSerialPort>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string PtiRequest = "TX: 61 03 FF 63";
const std::string TxidRequest = "61 03 FE 62";
const std::string KW3608PtiReply = "61 05 B2 1E 25 5B";
const std::string CollectingPorts = "collecting system serial port information";
const std::string ConnectCable = "Connect an Elvorix RZZ40XX programming cable.";
const std::string NoSuchPort = "/dev/kw3608-no-such-port";

// Generous bounds around the program's 3000 ms reply timeout and scan pause.
constexpr auto PauseAtLeast = 2500ms;
constexpr auto PauseAtMost = 6000ms;
// A reply must cut the 3000 ms wait well short.
constexpr auto ShortenedWaitBelow = 2000ms;
// Long enough for a silent port, the pause and a fresh scan.
constexpr int ScanTimeoutMs = 15000;

std::string Scanned(const std::string& path)
{
    return path + " being scanned";
}

std::chrono::milliseconds ProcessCpuTime()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(cpu.tv_sec) +
                                                                  std::chrono::nanoseconds(cpu.tv_nsec));
}

// A port that another serial program holds open, so this program cannot open it.
class HeldPort {
public:
    explicit HeldPort(const std::string& path) : port_(QString::fromStdString(path))
    {
        held_ = port_.open(QIODevice::ReadWrite);
    }
    bool Held() const { return held_; }
    // Whether a second opener is really kept out on this system (root may
    // bypass a line's exclusive mode).
    static bool KeepsOthersOut(const std::string& path)
    {
        QSerialPort second(QString::fromStdString(path));
        const bool opened = second.open(QIODevice::ReadWrite);
        second.close();
        return !opened;
    }

private:
    QSerialPort port_;
    bool held_ = false;
};

class PortDiscoveryEndToEndTest : public EndToEndFixture {
protected:
    using PathSource = std::function<std::string()>;

    // The port list the program sees, in scan order, read afresh at every scan
    // (an entry that yields the empty text is left out). The fixture lists only
    // its own lines; this also lets a path that does not exist into the list.
    static void ListPorts(std::vector<PathSource> sources)
    {
        TnrComm::SetDeviceLister([sources = std::move(sources)] {
            std::vector<std::string> paths;
            for (const PathSource& source : sources)
                if (std::string path = source(); !path.empty())
                    paths.push_back(std::move(path));
            return paths;
        });
    }
    template <typename Line>
    static PathSource PathOf(Line& line)
    {
        return [&line] { return line.DevicePath(); };
    }
    static PathSource Fixed(const std::string& path)
    {
        return [path] { return path; };
    }

    static bool IsStateLine(const std::string& message)
    {
        return message.rfind(StateLine(""), 0) == 0;
    }

    // The states ticked in lines [from, to).
    std::vector<std::string> StatesBetween(std::size_t from, std::size_t to) const
    {
        std::vector<std::string> states;
        for (std::size_t i = from; i < to && i < TraceSize(); ++i)
            if (IsStateLine(Message(i)))
                states.push_back(Message(i).substr(StateLine("").size()));
        return states;
    }

    // The index of the first state line at or after from.
    std::size_t WaitForAnyState(std::size_t from, int timeoutMs = DefaultTimeoutMs)
    {
        return WaitForLineMatching(std::regex("^timer triggered for state "), from, timeoutMs);
    }

    // The received chunks in lines [from, to), joined as one hex text.
    std::string ReceivedBetween(std::size_t from, std::size_t to) const
    {
        std::string joined;
        for (std::size_t i = from; i < to && i < TraceSize(); ++i) {
            if (Message(i).rfind("RX: ", 0) != 0)
                continue;
            if (!joined.empty())
                joined += ' ';
            joined.append(Message(i), 4);
        }
        return joined;
    }

    std::size_t CountLines(const std::string& text, std::size_t from, std::size_t to) const
    {
        std::size_t count = 0;
        for (std::size_t i = from; i < to && i < TraceSize(); ++i)
            if (Message(i).find(text) != std::string::npos)
                ++count;
        return count;
    }

    // What ShowConnection(false) leaves in the window.
    void ExpectDisconnectedDefaults()
    {
        EXPECT_EQ(Form().StatusPanel0->text().toStdString(), "disconnected");
        EXPECT_EQ(Form().EditModel->text().toStdString(), "");
        EXPECT_EQ(Form().EditTXID->text().toStdString(), "");
        EXPECT_EQ(Form().EditCurrentTemp->text().toStdString(), "");
        EXPECT_EQ(Form().HighThreshold.Value(), 80.0f);
        EXPECT_EQ(Form().LowThreshold.Value(), 40.0f);
        EXPECT_EQ(Form().EditHigh->text().toStdString(), "80");
        EXPECT_EQ(Form().EditLow->text().toStdString(), "40");
        EXPECT_EQ(Form().ComboBoxSupervision->currentText().toStdString(), "03");
        EXPECT_EQ(Form().ComboBoxMeasurement->currentText().toStdString(), "01");
        EXPECT_EQ(Form().RadioGroupTempSensor->ItemIndex(), static_cast<int>(Ambient));
    }

    // The SCANNING tick of path: its state line, its request, its port name,
    // in that order and nothing between. Returns the index of the state line.
    std::size_t WaitForScanOf(const std::string& path, std::size_t from, int timeoutMs = ScanTimeoutMs)
    {
        const std::size_t named = WaitForLine(Scanned(path), from, timeoutMs);
        EXPECT_GE(named, 2u);
        const std::size_t tick = named - 2;
        EXPECT_EQ(Message(tick), StateLine("SCANNING")) << TraceTail();
        EXPECT_EQ(Message(tick + 1), PtiRequest) << TraceTail();
        return tick;
    }
};

// Three ports with nothing on them: every port is opened, asked once and given
// up after the reply timeout, in list order; after the last, a pause and a new
// scan.
TEST_F(PortDiscoveryEndToEndTest, ThreeSilentPortsAreTriedInOrderThenTheScanStartsOver)
{
    std::vector<sim::SilentLine*> lines{&AddSilentLine(), &AddSilentLine(), &AddSilentLine()};
    StartProgram();

    const std::size_t begin = WaitForState("SCAN_BEGIN");
    EXPECT_EQ(begin, 0u);
    ASSERT_GT(TraceSize(), begin + 1);
    EXPECT_EQ(Message(begin + 1), CollectingPorts);

    std::size_t at = begin;
    std::size_t lastScanNext = begin;
    for (sim::SilentLine* line : lines) {
        SCOPED_TRACE(line->DevicePath());
        const std::size_t scanning = WaitForScanOf(line->DevicePath(), at);
        const std::size_t reading = WaitForState("READING_PTI", scanning);
        EXPECT_GE(Between(scanning, reading), PauseAtLeast) << "a silent port was given up before its timeout";
        lastScanNext = WaitForState("SCAN_NEXT", reading);
        at = lastScanNext;
    }
    const std::size_t again = WaitForState("SCAN_BEGIN", lastScanNext);
    EXPECT_GE(Between(lastScanNext, again), PauseAtLeast);
    EXPECT_LE(Between(lastScanNext, again), PauseAtMost);

    const std::vector<std::string> expected{
        "SCAN_BEGIN", "SCANNING", "READING_PTI", "SCAN_NEXT", "SCANNING", "READING_PTI", "SCAN_NEXT",
        "SCANNING",   "READING_PTI", "SCAN_NEXT", "SCAN_BEGIN"};
    EXPECT_EQ(StatesBetween(0, again + 1), expected) << TraceTail(60);
    EXPECT_EQ(Message(again + 1), CollectingPorts);

    // Each line heard exactly one product-type request in the first round.
    for (sim::SilentLine* line : lines) {
        SCOPED_TRACE(line->DevicePath());
        std::vector<std::uint8_t> firstRound;
        for (const sim::SilentLine::Chunk& chunk : line->ReceivedChunks())
            if (chunk.at < LineTime(again))
                firstRound.insert(firstRound.end(), chunk.bytes.begin(), chunk.bytes.end());
        EXPECT_EQ(HexText(firstRound.data(), static_cast<int>(firstRound.size())), "61 03 FF 63");
    }
    EXPECT_FALSE(FindLine("reading TXID").has_value());
    EXPECT_TRUE(Exceptions().empty());
}

// A KW3608 on the second port: its reply cuts the wait short, the window shows
// the connection, the port stays open and the TXID is asked for next.
TEST_F(PortDiscoveryEndToEndTest, TransmitterOnTheSecondPortIsRecognisedAndItsPortKeptOpen)
{
    sim::SilentLine& first = AddSilentLine();
    sim::Transmitter& device = AddTransmitter();
    sim::SilentLine& third = AddSilentLine();
    StartProgram();

    const std::size_t firstScan = WaitForScanOf(first.DevicePath(), 0);
    const std::size_t scanning = WaitForScanOf(device.DevicePath(), firstScan + 1);
    const std::size_t reply = WaitForLine("RX: " + KW3608PtiReply, scanning);
    const std::size_t reading = WaitForState("READING_PTI", scanning);
    EXPECT_GT(reading, reply) << "READING_PTI ran before the reply came";
    EXPECT_LT(Between(scanning, reading), ShortenedWaitBelow) << "the reply did not cut the 3000 ms wait short";

    ASSERT_GT(TraceSize(), reading + 2);
    EXPECT_EQ(Message(reading + 1), "reading TXID");
    EXPECT_EQ(Message(reading + 2), "TX: " + TxidRequest);
    WaitForState("READING_TXID", reading);

    EXPECT_EQ(Form().StatusPanel0->text().toStdString(), "Transmitter connected");
    EXPECT_EQ(Form().EditModel->text().toStdString(), "KW3608");
    EXPECT_TRUE(Form().Port->Active());
    EXPECT_EQ(Form().Port->ComName(), device.DevicePath());
    EXPECT_TRUE(device.Line().PeerHasPortOpen());
    ASSERT_TRUE(WaitFor([&] { return !device.ReadsOf(sim::reg::Txid).empty(); }));
    EXPECT_EQ(device.ReadsOf(sim::reg::Txid).front().Hex(), TxidRequest);

    EXPECT_EQ(StatesBetween(firstScan, reading + 1),
              (std::vector<std::string>{"SCANNING", "READING_PTI", "SCAN_NEXT", "SCANNING", "READING_PTI"}));
    EXPECT_FALSE(FindLine("SCAN_NEXT", reading).has_value()) << TraceTail();
    EXPECT_TRUE(third.ReceivedChunks().empty()) << "the port after the transmitter was tried";
    EXPECT_TRUE(Exceptions().empty());
}

// A transmitter of another product type, even one number off, is not taken
// for a KW3608: its port is closed and the next one tried.
class ForeignProductTypeTest : public PortDiscoveryEndToEndTest,
                               public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(ForeignProductTypeTest, IsPassedOverForTheNextPort)
{
    sim::Transmitter& foreign = AddTransmitter();
    foreign.SetForeignProductType(GetParam());
    sim::Transmitter& device = AddTransmitter();
    StartProgram();

    const std::size_t scanning = WaitForScanOf(foreign.DevicePath(), 0);
    const std::size_t next = WaitForScanOf(device.DevicePath(), scanning + 1);
    EXPECT_EQ(StatesBetween(scanning, next + 1),
              (std::vector<std::string>{"SCANNING", "READING_PTI", "SCAN_NEXT", "SCANNING"}));
    EXPECT_EQ(CountLines("RX: ", scanning, next), 1u) << TraceTail();
    EXPECT_EQ(CountLines("reading TXID", scanning, next), 0u) << TraceTail();
    EXPECT_TRUE(foreign.ReadsOf(sim::reg::Txid).empty());

    WaitForLine("reading TXID", next);
    EXPECT_FALSE(foreign.Line().PeerHasPortOpen()) << "the foreign device's port was left open";
    EXPECT_EQ(Form().Port->ComName(), device.DevicePath());
}

INSTANTIATE_TEST_SUITE_P(PortDiscoveryEndToEnd, ForeignProductTypeTest,
                         ::testing::Values(11673126u, 11673124u, 0u, 16777215u));

// How a line that cannot be opened comes about.
enum class Unopenable { Missing, HeldByAnother };

struct UnopenableCase {
    const char* name;
    Unopenable kind;
};

void PrintTo(const UnopenableCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnopenablePortTest : public PortDiscoveryEndToEndTest,
                           public ::testing::WithParamInterface<UnopenableCase> {
protected:
    // Lists a port that cannot be opened, then the given lines; returns its path.
    std::string ListUnopenableFirst(std::vector<PathSource> after)
    {
        std::string path = NoSuchPort;
        if (GetParam().kind == Unopenable::HeldByAnother) {
            sim::SilentLine& busy = AddSilentLine();
            path = busy.DevicePath();
            held_ = std::make_unique<HeldPort>(path);
            if (!held_->Held())
                ADD_FAILURE() << "the test could not hold " << path << " open";
            else if (!HeldPort::KeepsOthersOut(path))
                return {};
        }
        after.insert(after.begin(), Fixed(path));
        ListPorts(std::move(after));
        return path;
    }

    // The port's message, traced right after the exception line, is what the
    // status line shows from then until the next tick at least, and it names
    // the port.
    void ExpectPortFailureShown(std::size_t failed, std::size_t nextTick, const std::string& path)
    {
        ASSERT_GT(nextTick, failed + 1) << TraceTail();
        const std::string& error = Message(failed + 1);
        EXPECT_EQ("Exception: " + error, Message(failed));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(StatusLineAt(nextTick), error);
    }

    void TearDown() override
    {
        StopProgram();
        held_.reset();
        PortDiscoveryEndToEndTest::TearDown();
    }

private:
    std::unique_ptr<HeldPort> held_;
};

// The port's failure is traced, its message goes to the status line, and the
// scan goes straight on to the next port, where a transmitter is still found;
// the status line then shows what it always shows.
TEST_P(UnopenablePortTest, IsSkippedAndTheTransmitterBehindItIsFound)
{
    sim::Transmitter& device = AddTransmitter();
    const std::string bad = ListUnopenableFirst({PathOf(device)});
    if (bad.empty())
        GTEST_SKIP() << "this system lets a second opener into a held line";
    StartProgram();

    const std::size_t failed = WaitForLineMatching(std::regex("^Exception: .*" + bad));
    ASSERT_GE(failed, 1u);
    EXPECT_EQ(Message(failed - 1), StateLine("SCANNING")) << TraceTail();
    EXPECT_EQ(StatusLineAt(failed), ConnectCable);
    const std::size_t scanNext = WaitForAnyState(failed);
    EXPECT_EQ(Message(scanNext), StateLine("SCAN_NEXT")) << "the scan did not go on to the next port";
    ExpectPortFailureShown(failed, scanNext, bad);
    EXPECT_FALSE(FindLine(Scanned(bad)).has_value()) << TraceTail();
    EXPECT_EQ(CountLines("TX: ", 0, scanNext), 0u) << "a request went out on a port that is not open";

    const std::size_t scanning = WaitForScanOf(device.DevicePath(), scanNext);
    EXPECT_LT(Between(failed, scanning), ShortenedWaitBelow) << "the next port waited for a new scan";
    EXPECT_EQ(StatesBetween(0, scanning + 1),
              (std::vector<std::string>{"SCAN_BEGIN", "SCANNING", "SCAN_NEXT", "SCANNING"}));
    WaitForLine("reading TXID", scanning);
    EXPECT_EQ(Form().StatusPanel0->text().toStdString(), "Transmitter connected");
    const std::size_t monitoring = WaitForState("MONITORING_BEGIN", scanning);
    EXPECT_EQ(StatusLineAt(monitoring), "Transmitter read");
    EXPECT_TRUE(Exceptions().empty());
}

// As the last port of the list it ends the round like any other port: a pause,
// then a new scan from the top, which meets it again.
TEST_P(UnopenablePortTest, AsTheLastPortEndsTheRoundWithThePause)
{
    const std::string bad = ListUnopenableFirst({});
    if (bad.empty())
        GTEST_SKIP() << "this system lets a second opener into a held line";
    StartProgram();

    const std::size_t failed = WaitForLine("Exception: ");
    EXPECT_NE(Message(failed).find(bad), std::string::npos) << Message(failed);
    const std::size_t scanNext = WaitForState("SCAN_NEXT", failed);
    ExpectPortFailureShown(failed, scanNext, bad);
    const std::size_t again = WaitForState("SCAN_BEGIN", scanNext);
    EXPECT_GE(Between(scanNext, again), PauseAtLeast);
    EXPECT_LE(Between(scanNext, again), PauseAtMost);
    // Through the pause the message stays; the new scan asks for the cable
    // again, and the port's failure replaces that once more.
    EXPECT_EQ(StatusLineAt(again), Message(failed + 1));
    const std::size_t failedAgain = WaitForLine("Exception: ", again);
    EXPECT_NE(Message(failedAgain).find(bad), std::string::npos) << Message(failedAgain);
    EXPECT_EQ(StatusLineAt(failedAgain), ConnectCable);
    ExpectPortFailureShown(failedAgain, WaitForState("SCAN_NEXT", failedAgain), bad);
    EXPECT_EQ(StatesBetween(0, failedAgain),
              (std::vector<std::string>{"SCAN_BEGIN", "SCANNING", "SCAN_NEXT", "SCAN_BEGIN", "SCANNING"}));
    EXPECT_FALSE(FindLine("TX: ").has_value()) << TraceTail();
    EXPECT_FALSE(Form().Port->Active());
}

INSTANTIATE_TEST_SUITE_P(PortDiscoveryEndToEnd, UnopenablePortTest,
                         ::testing::Values(UnopenableCase{"Missing", Unopenable::Missing},
                                           UnopenableCase{"HeldByAnother", Unopenable::HeldByAnother}),
                         [](const ::testing::TestParamInfo<UnopenableCase>& info) { return info.param.name; });

// With no port at all the program looks for ports every three seconds, sends
// nothing and asks for the cable; what the operator set meanwhile is put back
// to the defaults each time.
TEST_F(PortDiscoveryEndToEndTest, WithoutPortsTheListIsReadAgainEveryThreeSeconds)
{
    StartProgram();

    std::vector<std::size_t> begins{WaitForState("SCAN_BEGIN")};
    Form().RadioGroupTempSensor->SetItemIndex(Probe);
    Form().HighThreshold.SetValue(100.0f, false);
    Form().LowThreshold.SetValue(-20.0f, false);
    Form().ComboBoxSupervision->setCurrentIndex(Form().ComboBoxSupervision->findText("30"));
    Form().ComboBoxMeasurement->setCurrentIndex(Form().ComboBoxMeasurement->findText("60"));
    ASSERT_EQ(Form().EditHigh->text().toStdString(), "100");
    for (int round = 0; round < 2; ++round)
        begins.push_back(WaitForState("SCAN_BEGIN", begins.back() + 1));
    ExpectDisconnectedDefaults();
    for (std::size_t i = 0; i < begins.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(TraceSize(), begins[i] + 1);
        EXPECT_EQ(Message(begins[i] + 1), CollectingPorts);
        if (i > 0) {
            EXPECT_GE(Between(begins[i - 1], begins[i]), PauseAtLeast);
            EXPECT_LE(Between(begins[i - 1], begins[i]), PauseAtMost);
        }
    }
    EXPECT_EQ(StatesBetween(0, TraceSize()), std::vector<std::string>(begins.size(), "SCAN_BEGIN"))
        << TraceTail();
    EXPECT_FALSE(FindLine("TX: ").has_value()) << TraceTail();
    EXPECT_FALSE(FindLine("Exception").has_value()) << TraceTail();
    EXPECT_EQ(Form().StatusPanel0->text().toStdString(), "disconnected");
    EXPECT_EQ(Form().StatusPanel1->text().toStdString(), ConnectCable);
    EXPECT_FALSE(Form().Port->Active());
}

// "Read Transmitter" while a transmitter is watched drops it: the port is
// closed, the window shows the defaults and the scan begins at the first port.
TEST_F(PortDiscoveryEndToEndTest, ReadTransmitterWhileConnectedStartsAFreshScanFromTheFirstPort)
{
    sim::SilentLine& first = AddSilentLine();
    sim::Transmitter& device = AddTransmitter();
    // Values other than the window's defaults, so that the reset shows.
    device.Registers().SelectProbe(true);
    device.Registers().SetFloat(sim::reg::ThreshHigh, 90.0f);
    device.Registers().SetFloat(sim::reg::ThreshLow, 50.0f);
    device.Registers().SetBits(sim::reg::SupInterval, 10 * sim::value::CountsPerMinute);
    device.Registers().SetBits(sim::reg::MeasInterval, 5 * sim::value::CountsPerMinute);
    StartProgram();

    const std::size_t read = WaitForLine("Transmitter read", 0, ScanTimeoutMs);
    WaitForLine("temperature is ", read);
    ASSERT_FALSE(Form().EditCurrentTemp->text().isEmpty());
    ASSERT_EQ(Form().RadioGroupTempSensor->ItemIndex(), static_cast<int>(Probe));
    ASSERT_EQ(Form().EditHigh->text().toStdString(), "90");
    ASSERT_EQ(Form().EditLow->text().toStdString(), "50");
    ASSERT_EQ(Form().ComboBoxSupervision->currentText().toStdString(), "10");
    ASSERT_EQ(Form().ComboBoxMeasurement->currentText().toStdString(), "05");
    ASSERT_FALSE(Form().EditTXID->text().isEmpty());
    ASSERT_TRUE(device.Line().PeerHasPortOpen());

    const std::size_t click = TraceSize();
    ClickReadTransmitter();
    const std::size_t begin = WaitForAnyState(click);
    EXPECT_EQ(Message(begin), StateLine("SCAN_BEGIN")) << TraceTail();

    // While the first (silent) port is being tried, the transmitter's port
    // stays closed and the window shows the defaults.
    const std::size_t rescan = WaitForLine(" being scanned", begin);
    EXPECT_EQ(Message(rescan), Scanned(first.DevicePath())) << "the new scan did not start at the first port";
    EXPECT_FALSE(device.Line().PeerHasPortOpen()) << "the transmitter's port was left open";
    ExpectDisconnectedDefaults();
    EXPECT_EQ(Form().StatusPanel1->text().toStdString(), ConnectCable);

    const std::size_t found = WaitForScanOf(device.DevicePath(), rescan);
    WaitForLine("reading TXID", found);
    EXPECT_TRUE(Exceptions().empty());
}

// Replies whose bytes come in pieces or behind line noise are recognised. A
// reply with a wrong checksum, or a valid frame that is no product-type reply,
// is not: the port's full timeout runs, and the scan moves on to a sound
// transmitter on the next port.
struct ReplyShapeCase {
    const char* name;
    std::function<void(sim::Transmitter&)> shape;
    std::vector<std::uint8_t> onTheWire;  // what the program must receive
    bool recognised;
    bool unhandledFrame = false;  // a valid frame that READING_PTI does not expect
};

void PrintTo(const ReplyShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class PtiReplyShapeTest : public PortDiscoveryEndToEndTest,
                          public ::testing::WithParamInterface<ReplyShapeCase> {};

TEST_P(PtiReplyShapeTest, DecidesWhetherTheFirstPortIsTheTransmitter)
{
    const ReplyShapeCase& c = GetParam();
    sim::Transmitter& shaped = AddTransmitter();
    c.shape(shaped);
    sim::Transmitter& spare = AddTransmitter();
    StartProgram();

    const std::size_t scanning = WaitForScanOf(shaped.DevicePath(), 0);
    const std::size_t reading = WaitForState("READING_PTI", scanning);
    EXPECT_EQ(ReceivedBetween(scanning, reading),
              HexText(c.onTheWire.data(), static_cast<int>(c.onTheWire.size())))
        << TraceTail();
    const std::size_t after = WaitForAnyState(reading + 1);
    if (c.recognised) {
        EXPECT_LT(Between(scanning, reading), ShortenedWaitBelow);
        ASSERT_GT(TraceSize(), reading + 1);
        EXPECT_EQ(Message(reading + 1), "reading TXID") << TraceTail();
        EXPECT_EQ(Message(after), StateLine("READING_TXID")) << TraceTail();
        EXPECT_EQ(Form().Port->ComName(), shaped.DevicePath());
        EXPECT_TRUE(spare.ReceivedFrames().empty()) << "the next port was tried";
    } else {
        // The wait is counted from the request, whatever frame the state
        // does not expect comes meanwhile.
        EXPECT_GE(Between(scanning, reading), PauseAtLeast) << "the port was given up before its timeout";
        EXPECT_LE(Between(scanning, reading), PauseAtMost) << "the port was held past its timeout";
        if (c.unhandledFrame) {
            const std::size_t unhandled = WaitForLine("unhandled data received", scanning);
            EXPECT_LT(unhandled, reading);
            EXPECT_LT(Between(unhandled, reading), PauseAtLeast) << "the frame restarted the wait";
        }
        EXPECT_EQ(Message(after), StateLine("SCAN_NEXT")) << TraceTail();
        EXPECT_EQ(CountLines("reading TXID", reading, after), 0u) << TraceTail();
        const std::size_t next = WaitForScanOf(spare.DevicePath(), after);
        WaitForLine("reading TXID", next);
        EXPECT_TRUE(shaped.ReadsOf(sim::reg::Txid).empty());
    }
}

const std::vector<std::uint8_t> Noise{0x00, 0xFF, 0x3C, 0x62};
const std::vector<std::uint8_t> KW3608Pti{0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5B};

std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The KW3608's product type under the length byte of a 4-byte value.
const std::vector<std::uint8_t> PtiWithWrongLength = sim::WithChecksum({0x61, 0x06, 0x00, 0xB2, 0x1E, 0x25});

INSTANTIATE_TEST_SUITE_P(
    PortDiscoveryEndToEnd, PtiReplyShapeTest,
    ::testing::Values(
        ReplyShapeCase{"InTwoPieces", [](sim::Transmitter& t) { t.SetSplitOffsets({3}); }, KW3608Pti, true},
        ReplyShapeCase{"ByteByByte", [](sim::Transmitter& t) { t.SetSplitOffsets({1, 2, 3, 4, 5}); },
                       KW3608Pti, true},
        ReplyShapeCase{"PacedAt9600Baud", [](sim::Transmitter& t) { t.SetPacing(sim::Pacing::Baud9600); },
                       KW3608Pti, true},
        ReplyShapeCase{"BehindNoise", [](sim::Transmitter& t) { t.SetNoiseBeforeReply(Noise); },
                       Joined(Noise, KW3608Pti), true},
        ReplyShapeCase{"BehindNoiseInPieces",
                       [](sim::Transmitter& t) {
                           t.SetNoiseBeforeReply(Noise);
                           t.SetSplitOffsets({2, 5, 7});
                       },
                       Joined(Noise, KW3608Pti), true},
        ReplyShapeCase{"WithACorruptedChecksum", [](sim::Transmitter& t) { t.CorruptNextReplies(1); },
                       {0x61, 0x05, 0xB2, 0x1E, 0x25, 0x5C}, false},
        // Late enough that a wait restarted by the frame would end well after
        // the one counted from the request.
        ReplyShapeCase{"AsALateNak",
                       [](sim::Transmitter& t) {
                           t.SetReplyLatencyMs(1200);
                           t.SetScriptedReply(sim::reg::ProductType, sim::Transmitter::Nak());
                       },
                       sim::Transmitter::Nak(), false, true},
        ReplyShapeCase{"LateWithTheWrongLengthByte",
                       [](sim::Transmitter& t) {
                           t.SetReplyLatencyMs(1200);
                           t.SetScriptedReply(sim::reg::ProductType, PtiWithWrongLength);
                       },
                       PtiWithWrongLength, false, true}),
    [](const ::testing::TestParamInfo<ReplyShapeCase>& info) { return info.param.name; });

// The cable is pulled while the transmitter is read or watched: the program's
// port closes without spinning, the session hears of it at once and starts
// the scan over, sends nothing on the closed port, and finds the transmitter
// again once it is plugged back in.
struct UnplugCase {
    const char* name;
    std::uint8_t reg;     // unplugged when this register is read ...
    std::size_t nthRead;  // ... for this time
};

void PrintTo(const UnplugCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnplugTest : public PortDiscoveryEndToEndTest, public ::testing::WithParamInterface<UnplugCase> {};

TEST_P(UnplugTest, IsSeenAtOnceAndTheTransmitterIsFoundAgainWhenPluggedBackIn)
{
    const UnplugCase& c = GetParam();
    sim::Transmitter& device = AddTransmitter();
    std::optional<std::size_t> unpluggedAt;
    Clock::time_point pulled;
    QObject::connect(&device, &sim::Transmitter::FrameReceived, &device, [&](const sim::FrameRecord& record) {
        if (!unpluggedAt && record.IsRead() && record.Register() == c.reg &&
            device.ReadsOf(c.reg).size() == c.nthRead) {
            unpluggedAt = TraceSize();
            pulled = Clock::now();
            device.Unplug();
        }
    });
    StartProgram();

    ASSERT_TRUE(WaitFor([&] { return unpluggedAt.has_value(); }, ScanTimeoutMs)) << TraceTail();
    const std::string path = Form().Port->ComName();
    ASSERT_TRUE(WaitFor([&] { return !Form().Port->Active(); }, 5000)) << "the program's port stayed open";
    ASSERT_TRUE(WaitFor([&] { return Form().StatusPanel0->text() == "disconnected"; }, 5000)) << TraceTail();
    EXPECT_LE(Clock::now() - pulled, 500ms) << "the window kept showing the transmitter after the line went away";
    const std::size_t lost = WaitForLine(path + " closed: the serial line went away", *unpluggedAt);

    // No busy loop once the line is gone: few trace lines, little processor time.
    const std::size_t linesBefore = TraceSize();
    const auto cpuBefore = ProcessCpuTime();
    Serve(1500);
    EXPECT_LE(TraceSize() - linesBefore, 10u) << TraceTail(40);
    EXPECT_LT(ProcessCpuTime() - cpuBefore, 750ms) << "the program spins after the line went away";

    const std::size_t begin = WaitForState("SCAN_BEGIN", *unpluggedAt, ScanTimeoutMs);
    EXPECT_EQ(StatesBetween(*unpluggedAt, begin + 1), std::vector<std::string>{"SCAN_BEGIN"}) << TraceTail(40);
    EXPECT_LT(lost, begin);
    EXPECT_FALSE(FindLine("TX: ", *unpluggedAt).has_value()) << "a frame was traced as sent on the closed port";
    // Unplugged, the line is not listed, so the next scan finds no port.
    const std::size_t empty = WaitForState("SCAN_BEGIN", begin + 1, ScanTimeoutMs);
    EXPECT_FALSE(FindLine(" being scanned", begin).has_value()) << TraceTail();

    device.Plug();
    const std::size_t scanning = WaitForScanOf(device.DevicePath(), empty, ScanTimeoutMs);
    WaitForLine("reading TXID", scanning);
    WaitForLine("Transmitter read", scanning);
    EXPECT_TRUE(Form().Port->Active());
    EXPECT_EQ(Form().StatusPanel0->text().toStdString(), "Transmitter connected");
    EXPECT_TRUE(Exceptions().empty());
}

INSTANTIATE_TEST_SUITE_P(
    PortDiscoveryEndToEnd, UnplugTest,
    ::testing::Values(
        UnplugCase{"WhileReading", sim::reg::ThreshHigh, 1},
        // The second TXID read is the first of monitoring.
        UnplugCase{"WhileMonitoring", sim::reg::Txid, 2}),
    [](const ::testing::TestParamInfo<UnplugCase>& info) { return info.param.name; });

}  // namespace
