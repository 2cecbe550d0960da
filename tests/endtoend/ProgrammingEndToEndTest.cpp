// Programming and verification as a technician meets them: the real window,
// real timers, operator input through Qt's own event route and a simulated
// KW3608 on a pseudo-terminal.

#include "endtoend/OperatorEndToEnd.h"
#include "fixtures/OperatorInput.h"

#include "platform/Edit.h"
#include "platform/RadioGroup.h"
#include "platform/TnrComm.h"
#include "tools/simulator/RegisterBank.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace reg = sim::reg;
namespace value = sim::value;

const std::string DeviceFailed =
    "DEVICE FAILED - Please contact Elvorix Technical Services to report this incident.";
const std::string NothingWritten = "No transmitter connected - nothing was written";

std::vector<std::string> RequestsHex(const sim::Transmitter& device)
{
    std::vector<std::string> hex;
    for (const sim::FrameRecord& request : device.Log().Requests())
        hex.push_back(request.Hex());
    return hex;
}

// Every run begins with the TXID read that confirms the transmitter.
const std::string TxidCheck = "61 03 FE 62";

std::vector<std::string> AfterTheCheck(std::vector<std::string> requests)
{
    requests.insert(requests.begin(), TxidCheck);
    return requests;
}

// The reads that end every run: each setting back (both halves of the
// source pair, the probe's temperature when the probe is selected), then the
// TXID.
std::vector<std::string> EndOfRun(bool probe)
{
    std::vector<std::string> reads{"61 03 3A 9E", "61 03 0C 70"};
    for (const char* read : {"61 03 1A 7E", "61 03 22 86", "61 03 04 68", "61 03 08 6C"})
        reads.push_back(read);
    if (probe)
        reads.push_back("61 03 FC 60");
    reads.push_back(TxidCheck);
    return reads;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Makes the transmitter ignore reads of reg once it has taken a write of it,
// while the write itself is still acknowledged.
void SilentForReadsAfterWrite(sim::Transmitter& device, std::uint8_t reg)
{
    QObject::connect(&device, &sim::Transmitter::FrameReceived, &device,
                     [&device, reg](const sim::FrameRecord& record) {
                         if (record.IsRead() && record.Register() == reg && !device.WritesTo(reg).empty())
                             device.SetSilentFor(reg, true);
                     });
}

class ProgrammingEndToEndTest : public OperatorEndToEndTest {
protected:
    // Starts the program, lets it read the transmitter and finish the display
    // step of its first monitoring cycle; the next request is 3000 ms away.
    std::size_t ReadAndMonitorOnce()
    {
        StartProgram();
        EXPECT_TRUE(ShowActive(Form()));
        const std::size_t read = WaitForLine("Transmitter read");
        return WaitForState("MONITORING_TEMP", read);
    }

    // The operator clicks into the box, selects all and types.
    void TypeInto(TEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        ASSERT_EQ(edit->text(), text);
    }

    static void Choose(QComboBox* list, const QString& item)
    {
        const int index = list->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        list->setCurrentIndex(index);
    }

    // A real mouse click: its press takes the focus (so an edit box left
    // raises its exit first), its release clicks. Returns the trace size
    // before the click.
    std::size_t ClickUpdate()
    {
        const std::size_t before = TraceSize();
        QTest::mouseClick(Form().ButtonUpdateDevice, Qt::LeftButton);
        return before;
    }

    // The messages from index from on that start with one of the prefixes.
    std::vector<std::string> MessagesStartingWith(std::size_t from, const std::vector<std::string>& prefixes) const
    {
        std::vector<std::string> selected;
        for (std::size_t i = from; i < TraceSize(); ++i)
            for (const std::string& prefix : prefixes)
                if (Message(i).rfind(prefix, 0) == 0) {
                    selected.push_back(Message(i));
                    break;
                }
        return selected;
    }
};

struct WriteAnswerCase {
    const char* name;
    sim::WriteFault fault;
    const char* answer;
    bool unrouted;        // the answer is traced as unhandled
    int writingDelayMs;   // from the answer to the read-back request
};

// Test names and failure messages show the case by its name.
void PrintTo(const WriteAnswerCase& c, std::ostream* out) { *out << c.name; }

class OneChangedThreshold : public ProgrammingEndToEndTest,
                            public ::testing::WithParamInterface<WriteAnswerCase> {};

TEST_P(OneChangedThreshold, IsTheOnlyRegisterWrittenAndIsVerifiedByItsReadBack)
{
    const WriteAnswerCase& c = GetParam();
    sim::Transmitter& device = AddTransmitter();
    device.SetWriteFault(reg::ThreshHigh, c.fault);
    ReadAndMonitorOnce();
    device.ClearLog();

    TypeInto(Form().EditHigh, "85");
    const std::size_t clicked = ClickUpdate();
    const std::size_t programmed = WaitForLine("Transmitter programmed", clicked);
    // Only the one register written and read back, then every setting read
    // back and the TXID; 58, 12, 34, 4, 8 untouched.
    EXPECT_EQ(RequestsHex(device),
              AfterTheCheck(Joined({"62 07 1A 00 00 AA 42 6F", "61 03 1A 7E"}, EndOfRun(false))));
    const std::size_t resumed = WaitForState("MONITORING_BEGIN", programmed);

    std::vector<Step> steps{State("CHECKING"),
                            Line("TX: " + TxidCheck),
                            Rx("61 05 01 E2 40 89"),
                            State("CHECKING"),
                            State("PREPARE_TEMP_SOURCE"),
                            State("PREPARE_TEMP_THRESH_HIGH"),
                            Line("writing temperature high threshold"),
                            Line("TX: 62 07 1A 00 00 AA 42 6F"),
                            Rx(c.answer)};
    if (c.unrouted)
        steps.push_back(Line("unhandled data received"));
    const std::vector<Step> rest{State("WRITING_TEMP_THRESH_HIGH"),
                                 Line("TX: 61 03 1A 7E"),
                                 Rx("61 06 00 00 AA 42 53"),
                                 State("VERIFYING_TEMP_THRESH_HIGH"),
                                 State("PREPARE_TEMP_THRESH_LOW"),
                                 State("PREPARE_SUP_INTERVAL"),
                                 State("PREPARE_MEAS_INTERVAL"),
                                 State("SUCCESS"),
                                 Line("TX: 61 03 3A 9E"),
                                 Rx("61 04 00 16 7B"),
                                 State("SUCCESS"),
                                 Line("TX: 61 03 0C 70"),
                                 Rx("61 03 03 67"),
                                 State("SUCCESS"),
                                 Line("TX: 61 03 1A 7E"),
                                 Rx("61 06 00 00 AA 42 53"),
                                 State("SUCCESS"),
                                 Line("TX: 61 03 22 86"),
                                 Rx("61 06 00 00 20 42 C9"),
                                 State("SUCCESS"),
                                 Line("TX: 61 03 04 68"),
                                 Rx("61 06 A0 BB 0D 00 CF"),
                                 State("SUCCESS"),
                                 Line("TX: 61 03 08 6C"),
                                 Rx("61 06 E0 93 04 00 DE"),
                                 State("SUCCESS"),
                                 Line("TX: " + TxidCheck),
                                 Rx("61 05 01 E2 40 89"),
                                 State("SUCCESS"),
                                 Line("Transmitter programmed - Ambient"),
                                 State("MONITORING_BEGIN")};
    steps.insert(steps.end(), rest.begin(), rest.end());
    EXPECT_TRUE(TraceFollows(clicked, steps));

    const std::size_t writing = WaitForState("WRITING_TEMP_THRESH_HIGH", clicked);
    ExpectAbout(Between(LastBefore(writing, "RX: "), writing), c.writingDelayMs,
                "from the write's answer to the read-back request");
    ExpectAbout(Between(programmed, resumed), 5000, "the pause after programming");

    EXPECT_EQ(Form().StatusPanel1->text().toStdString(), "Transmitter programmed - Ambient");
    EXPECT_EQ(Text(Form().EditHigh), "85");
    const sim::RegisterBank& registers = device.Registers();
    EXPECT_EQ(registers.Float(reg::ThreshHigh), 85.0f);
    EXPECT_EQ(registers.Float(reg::ThreshLow), 40.0f);
    EXPECT_EQ(registers.Bits(reg::TempSource), value::SourceAmbient);
    EXPECT_EQ(registers.Bits(reg::ExternEnable), value::ExternAmbient);
    EXPECT_EQ(registers.Bits(reg::SupInterval), 3 * value::CountsPerMinute);
    EXPECT_EQ(registers.Bits(reg::MeasInterval), 1 * value::CountsPerMinute);
    EXPECT_TRUE(Exceptions().empty());
}

INSTANTIATE_TEST_SUITE_P(
    , OneChangedThreshold,
    ::testing::Values(WriteAnswerCase{"Acknowledged", sim::WriteFault::None, "06 02 08", false, 1000},
                      // Only the read-back counts: a refused write that took effect passes.
                      WriteAnswerCase{"RefusedButStored", sim::WriteFault::NakAndStore, "15 02 17", true, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

struct SourceChangeCase {
    const char* name;
    bool probeTransmitter;
    float high;
    float low;
    int chosenSource;
    std::vector<std::string> requests;  // up to SUCCESS
    std::vector<std::string> writes;    // the "writing ..." and "TX: 62" lines
    const char* status;
    const char* highShown;
    const char* lowShown;
    std::uint32_t source;
    std::uint32_t externEnable;
};

void PrintTo(const SourceChangeCase& c, std::ostream* out) { *out << c.name; }

class SourceChange : public ProgrammingEndToEndTest, public ::testing::WithParamInterface<SourceChangeCase> {};

TEST_P(SourceChange, WritesAndVerifiesBothSourceRegistersAndThresholdsMovedIntoTheNewLimits)
{
    const SourceChangeCase& c = GetParam();
    sim::Transmitter& device = AddTransmitter();
    device.Registers().SelectProbe(c.probeTransmitter);
    device.Registers().SetFloat(reg::ThreshHigh, c.high);
    device.Registers().SetFloat(reg::ThreshLow, c.low);
    ReadAndMonitorOnce();
    device.ClearLog();

    ClickItem(Form().RadioGroupTempSensor, c.chosenSource);
    EXPECT_EQ(Text(Form().EditHigh), c.highShown);
    EXPECT_EQ(Text(Form().EditLow), c.lowShown);
    const std::size_t clicked = ClickUpdate();
    const std::size_t programmed = WaitForLine("Transmitter programmed", clicked);
    EXPECT_EQ(RequestsHex(device), AfterTheCheck(Joined(c.requests, EndOfRun(c.chosenSource == 1))));

    EXPECT_EQ(MessagesStartingWith(clicked, {"writing ", "TX: 62 "}), c.writes);
    const std::size_t verified = WaitForState("VERIFYING_TEMP_EXTERN_ENABLE", clicked);
    EXPECT_EQ(NextStateLine(verified + 1), FindLine(StateLine("PREPARE_TEMP_THRESH_HIGH"), verified));
    EXPECT_FALSE(FindLine(DeviceFailed, clicked).has_value());
    EXPECT_EQ(Message(programmed), c.status);
    EXPECT_EQ(Form().StatusPanel1->text().toStdString(), c.status);

    const sim::RegisterBank& registers = device.Registers();
    EXPECT_EQ(registers.Bits(reg::TempSource), c.source);
    EXPECT_EQ(registers.Bits(reg::ExternEnable), c.externEnable);
    EXPECT_EQ(registers.Float(reg::ThreshHigh), Form().HighThreshold.Value());
    EXPECT_EQ(registers.Float(reg::ThreshLow), Form().LowThreshold.Value());
}

INSTANTIATE_TEST_SUITE_P(
    , SourceChange,
    ::testing::Values(
        SourceChangeCase{"AmbientToProbe",
                         false,
                         80.0f,
                         40.0f,
                         1,
                         {"62 05 3A 00 9E 3F", "61 03 3A 9E", TxidCheck, "62 04 0C 07 79", "61 03 0C 70"},
                         {"writing temperature probe configuration", "TX: 62 05 3A 00 9E 3F",
                          "writing temperature probe configuration", "TX: 62 04 0C 07 79"},
                         // Choosing the source cleared the live temperature; the
                         // run's end reads the probe's.
                         "Transmitter programmed - Probe attached",
                         "80",
                         "40",
                         value::SourceProbe,
                         value::ExternProbe},
        SourceChangeCase{"ProbeToAmbientPullsTheThresholdsUp",
                         true,
                         -30.0f,
                         -35.0f,
                         0,
                         {"62 05 3A 00 16 B7", "61 03 3A 9E", TxidCheck, "62 04 0C 03 75", "61 03 0C 70", TxidCheck,
                          "62 07 1A 00 00 00 00 83", "61 03 1A 7E", TxidCheck, "62 07 22 00 00 80 C0 CB",
                          "61 03 22 86"},
                         {"writing temperature probe configuration", "TX: 62 05 3A 00 16 B7",
                          "writing temperature probe configuration", "TX: 62 04 0C 03 75",
                          "writing temperature high threshold", "TX: 62 07 1A 00 00 00 00 83",
                          "writing temperature low threshold", "TX: 62 07 22 00 00 80 C0 CB"},
                         "Transmitter programmed - Ambient",
                         "0",
                         "-4",
                         value::SourceAmbient,
                         value::ExternAmbient}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::function<void(sim::Transmitter&)> fault;
    // The operator's settings; an empty text leaves the setting as read.
    QString high;
    QString low;
    QString supervision;
    QString measurement;
    std::vector<std::string> requests;  // up to FAILED
    const char* readBack;               // the "TX: " line of the failing read-back
    const char* verifying;
    bool readBackAnswered;
    std::vector<std::uint8_t> untouched;  // registers after the failing one
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class VerificationFailure : public ProgrammingEndToEndTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VerificationFailure, EndsTheRunAtOnceWithTheDeviceFailedMessage)
{
    const FailureCase& c = GetParam();
    sim::Transmitter& device = AddTransmitter();
    c.fault(device);
    ReadAndMonitorOnce();
    device.ClearLog();

    TProgrammerForm& form = Form();
    if (!c.high.isEmpty())
        TypeInto(form.EditHigh, c.high);
    if (!c.low.isEmpty())
        TypeInto(form.EditLow, c.low);
    if (!c.supervision.isEmpty())
        Choose(form.ComboBoxSupervision, c.supervision);
    if (!c.measurement.isEmpty())
        Choose(form.ComboBoxMeasurement, c.measurement);
    const std::size_t clicked = ClickUpdate();

    const std::size_t failed = WaitForState("FAILED", clicked);
    // Before it says so, the run asks the TXID: the transmitter that failed
    // is still the one on the line.
    const std::size_t said = WaitForLine(DeviceFailed, failed);
    EXPECT_EQ(RequestsHex(device), AfterTheCheck(Joined(c.requests, {TxidCheck})));
    const std::size_t readBack = WaitForLine(c.readBack, clicked);
    const std::size_t verifying = WaitForState(c.verifying, readBack);
    EXPECT_EQ(NextStateLine(verifying + 1), failed) << "the mismatch did not end the run at once";
    if (c.readBackAnswered) {
        EXPECT_LT(Between(LastBefore(verifying, "RX: "), verifying), 1500ms)
            << "the comparison waited for a timeout instead of the reply";
    } else {
        ExpectAbout(Between(readBack, failed), 3000, "from the unanswered read-back request to the failure");
    }
    EXPECT_EQ(form.StatusPanel1->text().toStdString(), DeviceFailed);
    EXPECT_FALSE(FindLine("Transmitter programmed", clicked).has_value());

    const std::size_t resumed = WaitForState("MONITORING_BEGIN", said);
    ExpectAbout(Between(said, resumed), 5000, "the pause after a failed run");
    for (const std::uint8_t later : c.untouched)
        EXPECT_TRUE(device.WritesTo(later).empty()) << "register " << int(later) << " written after a failure";
}

INSTANTIATE_TEST_SUITE_P(
    , VerificationFailure,
    ::testing::Values(
        FailureCase{"ReadBackDiffersInOneBit",
                    [](sim::Transmitter& d) { d.StoreWithFlippedBit(reg::ThreshHigh, 0); },
                    "85",
                    "30",
                    "10",
                    "",
                    {"62 07 1A 00 00 AA 42 6F", "61 03 1A 7E"},
                    "TX: 61 03 1A 7E",
                    "VERIFYING_TEMP_THRESH_HIGH",
                    true,
                    {reg::ThreshLow, reg::SupInterval, reg::MeasInterval}},
        FailureCase{"WriteAcknowledgedButNotKept",
                    [](sim::Transmitter& d) { d.SetWriteFault(reg::ThreshLow, sim::WriteFault::AckWithoutStore); },
                    "",
                    "30",
                    "10",
                    "",
                    {"62 07 22 00 00 F0 41 BC", "61 03 22 86"},
                    "TX: 61 03 22 86",
                    "VERIFYING_TEMP_THRESH_LOW",
                    true,
                    {reg::SupInterval, reg::MeasInterval}},
        FailureCase{"NoReadBackReply",
                    [](sim::Transmitter& d) { SilentForReadsAfterWrite(d, reg::SupInterval); },
                    "",
                    "",
                    "10",
                    "05",
                    {"62 07 04 C0 C6 2D 00 20", "61 03 04 68"},
                    "TX: 61 03 04 68",
                    "VERIFYING_SUP_INTERVAL",
                    false,
                    {reg::MeasInterval}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgrammingEndToEndTest, EverySettingChangedIsWrittenInOrderAndASecondRunFindsNothingToWrite)
{
    sim::Transmitter& device = AddTransmitter();
    ReadAndMonitorOnce();
    device.ClearLog();

    TProgrammerForm& form = Form();
    ClickItem(form.RadioGroupTempUnits, 1);
    ClickItem(form.RadioGroupTempSensor, 1);
    TypeInto(form.EditHigh, "26");  // 78.8 °F, as the nearest float
    TypeInto(form.EditLow, "4");    // 39.2 °F
    Choose(form.ComboBoxSupervision, "10");
    Choose(form.ComboBoxMeasurement, "05");
    const std::size_t clicked = ClickUpdate();
    EXPECT_EQ(form.LowThreshold.ValueText(), "39.2000007629395");
    EXPECT_EQ(form.HighThreshold.ValueText(), "78.8000030517578");

    const std::size_t programmed = WaitForLine("Transmitter programmed", clicked, 30000);
    // Each write after the first waits for the TXID; the run ends by reading
    // every setting back, the probe's temperature and the TXID.
    EXPECT_EQ(RequestsHex(device),
              AfterTheCheck(Joined({"62 05 3A 00 9E 3F", "61 03 3A 9E", TxidCheck, "62 04 0C 07 79", "61 03 0C 70",
                                    TxidCheck, "62 07 1A 9A 99 9D 42 95", "61 03 1A 7E", TxidCheck,
                                    "62 07 22 CD CC 1C 42 82", "61 03 22 86", TxidCheck, "62 07 04 C0 C6 2D 00 20",
                                    "61 03 04 68", TxidCheck, "62 07 08 60 E3 16 00 CA", "61 03 08 6C"},
                                   EndOfRun(true))));
    EXPECT_EQ(MessagesStartingWith(clicked, {"writing "}),
              (std::vector<std::string>{"writing temperature probe configuration",
                                        "writing temperature probe configuration",
                                        "writing temperature high threshold", "writing temperature low threshold",
                                        "writing supervision interval", "writing measurement interval"}));
    EXPECT_EQ(Message(programmed), "Transmitter programmed - Probe attached");
    EXPECT_EQ(Text(form.EditHigh), "26");
    EXPECT_EQ(Text(form.EditLow), "4");
    const sim::RegisterBank& registers = device.Registers();
    EXPECT_EQ(registers.Bits(reg::TempSource), value::SourceProbe);
    EXPECT_EQ(registers.Bits(reg::ExternEnable), value::ExternProbe);
    EXPECT_EQ(registers.Bits(reg::ThreshHigh), sim::FloatBits(form.HighThreshold.Value()));
    EXPECT_EQ(registers.Bits(reg::ThreshLow), sim::FloatBits(form.LowThreshold.Value()));
    EXPECT_EQ(registers.Bits(reg::SupInterval), 10 * value::CountsPerMinute);
    EXPECT_EQ(registers.Bits(reg::MeasInterval), 5 * value::CountsPerMinute);

    // Right away again: every value read back equals its setting.
    device.ClearLog();
    const std::size_t again = ClickUpdate();
    WaitForLine("Transmitter programmed", again);
    EXPECT_TRUE(TraceFollows(again, {State("CHECKING"), Line("TX: " + TxidCheck), Rx("61 05 01 E2 40 89"),
                                     State("CHECKING"), State("PREPARE_TEMP_SOURCE"),
                                     State("PREPARE_TEMP_THRESH_HIGH"), State("PREPARE_TEMP_THRESH_LOW"),
                                     State("PREPARE_SUP_INTERVAL"), State("PREPARE_MEAS_INTERVAL"),
                                     State("SUCCESS")}));
    EXPECT_EQ(RequestsHex(device), AfterTheCheck(EndOfRun(true))) << "only reads, nothing written";
    EXPECT_EQ(Form().StatusPanel1->text().toStdString(), "Transmitter programmed - Probe attached");
    EXPECT_TRUE(Exceptions().empty());
}

// Registers 58 and 12 hold the source as a pair. A pair left half written
// (158 in register 58, the ambient sensor's 3 still in register 12) reads as
// the probe, and the window shows the probe; Update must not claim a
// programmed transmitter until register 12 holds 7 too, whatever left the
// half pair behind.
struct HalfPairCase {
    const char* name;
    // How the half pair came about: found on the transmitter as it was read
    // (another program, or a write of register 12 lost long ago), or left by
    // a run of this window cut short between registers 58 and 12.
    bool leftByARunCutShort;
};

void PrintTo(const HalfPairCase& c, std::ostream* out) { *out << c.name; }

class HalfWrittenSourcePair : public ProgrammingEndToEndTest, public ::testing::WithParamInterface<HalfPairCase> {};

TEST_P(HalfWrittenSourcePair, IsWrittenAgainAsAPairBeforeTheTransmitterIsCalledProgrammed)
{
    sim::Transmitter& device = AddTransmitter();
    if (GetParam().leftByARunCutShort) {
        // The source changed to the probe and Update clicked; register 58 is
        // written and verified, then the line fails before register 12 is
        // written: the TXID asked before that write goes unanswered. The
        // line back, the scan reads the transmitter again and shows the probe.
        ReadAndMonitorOnce();
        const QMetaObject::Connection lineFails = QObject::connect(
            &device, &sim::Transmitter::FrameReceived, &device, [&device](const sim::FrameRecord& record) {
                if (record.IsWrite() && record.Register() == reg::TempSource)
                    device.SetSilentFor(reg::Txid, true);
            });
        ClickItem(Form().RadioGroupTempSensor, Probe);
        const std::size_t clicked = ClickUpdate();
        const std::size_t left = WaitForLine("The transmitter did not answer - programming not confirmed", clicked);
        QObject::disconnect(lineFails);
        device.SetSilentFor(reg::Txid, false);
        WaitForState("MONITORING_TEMP", WaitForLine("Transmitter read", left));
    } else {
        device.Registers().SetBits(reg::TempSource, value::SourceProbe);
        ReadAndMonitorOnce();
    }
    ASSERT_EQ(device.Registers().Bits(reg::TempSource), value::SourceProbe);
    ASSERT_EQ(device.Registers().Bits(reg::ExternEnable), value::ExternAmbient);
    ASSERT_EQ(Form().RadioGroupTempSensor->ItemIndex(), Probe) << "the window shows the source register 58 holds";
    device.ClearLog();

    const std::size_t clicked = ClickUpdate();
    const std::size_t programmed = WaitForLine("Transmitter programmed", clicked, 30000);
    // Nothing differs in the window's view, so the run writes nothing before
    // its closing reads; register 12 read there sends it over the settings
    // again, and the pair is written as a pair, 58 then 12, each verified.
    EXPECT_EQ(RequestsHex(device),
              AfterTheCheck(Joined(Joined(EndOfRun(true), {"62 05 3A 00 9E 3F", "61 03 3A 9E", TxidCheck,
                                                          "62 04 0C 07 79", "61 03 0C 70"}),
                                   EndOfRun(true))));
    EXPECT_EQ(device.Registers().Bits(reg::ExternEnable), value::ExternProbe);
    EXPECT_EQ(device.Registers().Bits(reg::TempSource), value::SourceProbe);
    EXPECT_EQ(Message(programmed).rfind("Transmitter programmed - Probe", 0), 0u) << Message(programmed);
    EXPECT_TRUE(Exceptions().empty());
}

INSTANTIATE_TEST_SUITE_P(, HalfWrittenSourcePair,
                         ::testing::Values(HalfPairCase{"FoundOnTheTransmitter", false},
                                           HalfPairCase{"LeftByARunCutShort", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A transmitter that takes register 58 but loses every write of register 12
// is never called programmed: the read-back of register 12 fails the run.
TEST_F(ProgrammingEndToEndTest, ARegister12ThatNeverTakesItsWriteIsADeviceFailure)
{
    sim::Transmitter& device = AddTransmitter();
    device.SetWriteFault(reg::ExternEnable, sim::WriteFault::AckWithoutStore);
    ReadAndMonitorOnce();
    ClickItem(Form().RadioGroupTempSensor, Probe);
    const std::size_t clicked = ClickUpdate();
    const std::size_t failed = WaitForLine("DEVICE FAILED", clicked, 30000);
    EXPECT_FALSE(FindLine("Transmitter programmed", clicked).has_value());
    EXPECT_EQ(Message(failed), DeviceFailed);
    EXPECT_EQ(device.Registers().Bits(reg::ExternEnable), value::ExternAmbient);
}

struct ProbeCase {
    const char* name;
    bool attached;
    // The probe as the run finds it, after monitoring last saw it.
    bool attachedAtUpdate;
    const char* status;
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class ProgrammingAProbeTransmitter : public ProgrammingEndToEndTest,
                                     public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProgrammingAProbeTransmitter, ReportsWhetherTheProbeGaveATemperature)
{
    sim::Transmitter& device = AddTransmitter();
    device.Registers().SelectProbe(true);
    device.SetProbeAttached(GetParam().attached);
    const std::size_t monitored = ReadAndMonitorOnce();
    EXPECT_EQ(FindLine("temperature is 68.0", monitored).has_value(), GetParam().attached) << TraceTail();
    device.ClearLog();

    // The claim tells what the run's own read of the probe found, not what
    // monitoring saw before the run.
    device.SetProbeAttached(GetParam().attachedAtUpdate);
    const std::size_t clicked = ClickUpdate();
    const std::size_t programmed = WaitForLine("Transmitter programmed", clicked);
    EXPECT_EQ(Message(programmed), GetParam().status);
    EXPECT_EQ(Form().StatusPanel1->text().toStdString(), GetParam().status);
    EXPECT_EQ(RequestsHex(device), AfterTheCheck(EndOfRun(true)))
        << "nothing was changed, yet something was written";
}

INSTANTIATE_TEST_SUITE_P(, ProgrammingAProbeTransmitter,
                         ::testing::Values(ProbeCase{"Attached", true, true, "Transmitter programmed - Probe attached"},
                                           ProbeCase{"Unattached", false, false,
                                                     "Transmitter programmed - Probe unattached"},
                                           ProbeCase{"DetachedAfterMonitoringSawIt", true, false,
                                                     "Transmitter programmed - Probe unattached"},
                                           ProbeCase{"AttachedAfterMonitoringMissedIt", false, true,
                                                     "Transmitter programmed - Probe attached"}),
                         [](const auto& info) { return std::string(info.param.name); });

class UpdateWithoutTransmitter;

struct NoTransmitterCase {
    const char* name;
    // Builds the bench and brings the program to the moment of the click.
    std::function<void(UpdateWithoutTransmitter&)> arrange;
    const char* nextState;  // the session's own next step, or nullptr
};

void PrintTo(const NoTransmitterCase& c, std::ostream* out) { *out << c.name; }

class UpdateWithoutTransmitter : public ProgrammingEndToEndTest,
                                 public ::testing::WithParamInterface<NoTransmitterCase> {
public:
    void ArrangeNoPorts()
    {
        StartProgram();
        ASSERT_TRUE(ShowActive(Form()));
        WaitForLine("Connect an Elvorix RZZ40XX programming cable.");
    }

    // The silent line is open, its product-type request unanswered.
    void ArrangeSilentLine()
    {
        silent_ = &AddSilentLine();
        StartProgram();
        ASSERT_TRUE(ShowActive(Form()));
        WaitForLine(silent_->DevicePath() + " being scanned");
    }

    // A transmitter read and monitored, then pulled off the cable.
    void ArrangeUnplugged()
    {
        sim::Transmitter& device = AddTransmitter();
        ReadAndMonitorOnce();
        device.Unplug();
        ASSERT_TRUE(WaitFor([this] { return !Form().Port->Active(); }, 2000))
            << "the port stayed open on a line that went away";
    }

protected:
    sim::SilentLine* silent_ = nullptr;
};

TEST_P(UpdateWithoutTransmitter, WritesNothingAndLeavesTheSessionAsItIs)
{
    GetParam().arrange(*this);
    if (HasFatalFailure())
        return;
    const SessionState before = Form().State();

    const std::size_t clicked = ClickUpdate();
    EXPECT_EQ(StateNames[Form().State()], StateNames[before]);
    EXPECT_EQ(Form().StatusPanel1->text().toStdString(), NothingWritten);
    EXPECT_TRUE(FindLine(NothingWritten, clicked).has_value()) << TraceTail();

    // A full tick period and more: the session goes on with its own steps.
    Serve(4000);
    EXPECT_FALSE(FindLine(StateLine("CHECKING"), clicked).has_value()) << TraceTail();
    EXPECT_FALSE(FindLine("PREPARE_", clicked).has_value()) << TraceTail();
    EXPECT_FALSE(FindLine("TX: 62", clicked).has_value()) << TraceTail();
    if (GetParam().nextState) {
        EXPECT_EQ(NextStateLine(clicked), FindLine(StateLine(GetParam().nextState), clicked)) << TraceTail();
    }
    if (silent_) {
        // Nothing but product-type requests reached the line.
        const std::vector<std::uint8_t> pti{0x61, 0x03, 0xFF, 0x63};
        const std::vector<std::uint8_t> bytes = silent_->ReceivedBytes();
        EXPECT_FALSE(bytes.empty());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], pti[i % pti.size()]) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , UpdateWithoutTransmitter,
    ::testing::Values(
        NoTransmitterCase{"NoPortAtAll", [](UpdateWithoutTransmitter& t) { t.ArrangeNoPorts(); }, "SCAN_BEGIN"},
        NoTransmitterCase{"OnlyASilentLineOpen", [](UpdateWithoutTransmitter& t) { t.ArrangeSilentLine(); },
                          "READING_PTI"},
        NoTransmitterCase{"TransmitterUnplugged", [](UpdateWithoutTransmitter& t) { t.ArrangeUnplugged(); },
                          nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
