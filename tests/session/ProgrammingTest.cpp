// The programming run one tick at a time: only what differs is written, each write verified, the TXID checked, and nothing written to a transmitter not read.
#include "fixtures/FormHarness.h"
#include "session/Registers.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const FailedText = "DEVICE FAILED - Please contact Elvorix Technical Services to report this incident.";
const char* const NotConnectedText = "No transmitter connected - nothing was written";
const char* const NotReadText = "Transmitter not read yet - nothing was written";
const char* const AnotherMidRunText = "Another transmitter is connected - programming not confirmed";
const char* const SilentMidRunText = "The transmitter did not answer - programming not confirmed";
const char* const TxidRequest = "TX: 61 03 FE 62";

// The programming actions, one tick at a time. The window shows the values of
// a fresh connection (Ambient, 80, 40, "03", "01") and the readings hold the
// same values, as after reading an unchanged transmitter.
class ProgrammingActionsTest : public FormHarness {
protected:
    void SetUp() override
    {
        FormHarness::SetUp();
        ConnectFirstLine();
        ReadUnchanged();
    }

    void ReadUnchanged() { form->Readings = DeviceReadings{"11673125", "123456", 0, 80, 40, 3, 1, NoTemperature, 3}; }

    void TypeHigh(const char* text)
    {
        form->EditHigh->setText(text);
        form->EditHighExit(nullptr);
    }

    void SelectList(QComboBox* list, const char* text) { list->setCurrentIndex(list->findText(text)); }

    // A write waits for the TXID: the tick that asks, then the transmitter
    // on the line answers with the window's own.
    void AskAndConfirmTxid()
    {
        Tick();
        form->Readings.Txid = form->WindowTxid();
    }

    // The reads that end a run, each answered by the transmitter holding
    // what answer leaves in the readings, the TXID the window's own; ticks
    // until the run leaves SUCCESS.
    void EndRun(const std::function<void(DeviceReadings&)>& answer)
    {
        for (int tick = 0; tick < 12 && form->State() == SUCCESS; ++tick) {
            Tick();
            answer(form->Readings);
            form->Readings.Txid = form->WindowTxid();
        }
    }

    void TickAndDeliver(const char* reply)
    {
        Tick();
        Deliver(reply);
    }

    // What a transmitter holding 85 °F as its high threshold, and otherwise
    // the values of a fresh connection, answers to the reads that end a run.
    static constexpr const char* EndOfRunReplies[] = {"61 04 00 16 7B",       "61 03 03 67",
                                                      "61 06 00 00 AA 42 53", "61 06 00 00 20 42 C9",
                                                      "61 06 A0 BB 0D 00 CF", "61 06 E0 93 04 00 DE",
                                                      "61 05 01 E2 40 89"};

    void EndRunUnchanged()
    {
        EndRun([this](DeviceReadings& r) {
            const float temperature = r.CurrentTemp;
            ReadUnchanged();
            r.CurrentTemp = temperature;
        });
    }
};

using Setup = std::function<void(TProgrammerForm&)>;

void Select(TProgrammerForm& f, TempSensor sensor)
{
    f.RadioGroupTempSensor->SetItemIndex(sensor);
}

// What a PREPARE state decides: write (its message, then the frame) and wait,
// or go straight on.
struct PrepareCase {
    const char* name;
    SessionState state;
    Setup setup;
    const char* message;
    const char* frame;
    SessionState next;
    int interval;
};

const char* const ProbeConfig = "writing temperature probe configuration";
const char* const HighText = "writing temperature high threshold";
const char* const LowText = "writing temperature low threshold";
const char* const SupText = "writing supervision interval";
const char* const MeasText = "writing measurement interval";

const PrepareCase PrepareCases[] = {
    {"source ambient unchanged", PREPARE_TEMP_SOURCE, [](TProgrammerForm&) {}, nullptr, nullptr,
     PREPARE_TEMP_THRESH_HIGH, 1},
    {"source probe unchanged", PREPARE_TEMP_SOURCE,
     [](TProgrammerForm& f) {
         Select(f, Probe);
         f.Readings.TempSource = 1;
     },
     nullptr, nullptr, PREPARE_TEMP_THRESH_HIGH, 1},
    {"source ambient to probe", PREPARE_TEMP_SOURCE, [](TProgrammerForm& f) { Select(f, Probe); }, ProbeConfig,
     "62 05 3A 00 9E 3F", WRITING_TEMP_SOURCE, 3000},
    {"source probe to ambient", PREPARE_TEMP_SOURCE, [](TProgrammerForm& f) { f.Readings.TempSource = 1; },
     ProbeConfig, "62 05 3A 00 16 B7", WRITING_TEMP_SOURCE, 3000},
    {"source marker, ambient", PREPARE_TEMP_SOURCE, [](TProgrammerForm& f) { f.Readings.TempSource = 3; },
     ProbeConfig, "62 05 3A 00 16 B7", WRITING_TEMP_SOURCE, 3000},
    {"source marker, probe", PREPARE_TEMP_SOURCE,
     [](TProgrammerForm& f) {
         Select(f, Probe);
         f.Readings.TempSource = 3;
     },
     ProbeConfig, "62 05 3A 00 9E 3F", WRITING_TEMP_SOURCE, 3000},
    {"extern enable ambient", PREPARE_TEMP_EXTERN_ENABLE, [](TProgrammerForm&) {}, ProbeConfig, "62 04 0C 03 75",
     WRITING_TEMP_EXTERN_ENABLE, 3000},
    {"extern enable probe", PREPARE_TEMP_EXTERN_ENABLE,
     [](TProgrammerForm& f) {
         Select(f, Probe);
         f.Readings.ExternEnable = 7;
     },
     ProbeConfig, "62 04 0C 07 79", WRITING_TEMP_EXTERN_ENABLE, 3000},
    {"high unchanged", PREPARE_TEMP_THRESH_HIGH, [](TProgrammerForm&) {}, nullptr, nullptr, PREPARE_TEMP_THRESH_LOW,
     1},
    {"high read 85, shown 80", PREPARE_TEMP_THRESH_HIGH, [](TProgrammerForm& f) { f.Readings.ThreshHigh = 85; },
     HighText, "62 07 1A 00 00 A0 42 65", WRITING_TEMP_THRESH_HIGH, 3000},
    {"high read 80, set 85", PREPARE_TEMP_THRESH_HIGH, [](TProgrammerForm& f) { f.HighThreshold.SetValue(85, true); },
     HighText, "62 07 1A 00 00 AA 42 6F", WRITING_TEMP_THRESH_HIGH, 3000},
    {"high marker", PREPARE_TEMP_THRESH_HIGH, [](TProgrammerForm& f) { f.Readings.ThreshHigh = NoTemperature; },
     HighText, "62 07 1A 00 00 A0 42 65", WRITING_TEMP_THRESH_HIGH, 3000},
    {"high one bit off", PREPARE_TEMP_THRESH_HIGH,
     [](TProgrammerForm& f) { f.Readings.ThreshHigh = std::nextafter(80.0f, 81.0f); }, HighText,
     "62 07 1A 00 00 A0 42 65", WRITING_TEMP_THRESH_HIGH, 3000},
    {"high 80.4 typed, 80 read", PREPARE_TEMP_THRESH_HIGH,
     [](TProgrammerForm& f) {
         f.EditHigh->setText("80.4");
         f.EditHighExit(nullptr);
     },
     HighText, "62 07 1A CD CC A0 42 FE", WRITING_TEMP_THRESH_HIGH, 3000},
    {"high 80.4 typed and read", PREPARE_TEMP_THRESH_HIGH,
     [](TProgrammerForm& f) {
         f.EditHigh->setText("80.4");
         f.EditHighExit(nullptr);
         f.Readings.ThreshHigh = 80.4f;
     },
     nullptr, nullptr, PREPARE_TEMP_THRESH_LOW, 1},
    {"high 26 C typed, its float read", PREPARE_TEMP_THRESH_HIGH,
     [](TProgrammerForm& f) {
         f.RadioGroupTempUnits->SetItemIndex(Celsius);
         f.EditHigh->setText("26");
         f.EditHighExit(nullptr);
         f.Readings.ThreshHigh = 78.80000305f;
     },
     nullptr, nullptr, PREPARE_TEMP_THRESH_LOW, 1},
    {"low unchanged", PREPARE_TEMP_THRESH_LOW, [](TProgrammerForm&) {}, nullptr, nullptr, PREPARE_SUP_INTERVAL, 1},
    {"low read 35, shown 40", PREPARE_TEMP_THRESH_LOW, [](TProgrammerForm& f) { f.Readings.ThreshLow = 35; },
     LowText, "62 07 22 00 00 20 42 ED", WRITING_TEMP_THRESH_LOW, 3000},
    {"low read 40, set 35", PREPARE_TEMP_THRESH_LOW, [](TProgrammerForm& f) { f.LowThreshold.SetValue(35, true); },
     LowText, "62 07 22 00 00 0C 42 D9", WRITING_TEMP_THRESH_LOW, 3000},
    {"low marker", PREPARE_TEMP_THRESH_LOW, [](TProgrammerForm& f) { f.Readings.ThreshLow = NoTemperature; },
     LowText, "62 07 22 00 00 20 42 ED", WRITING_TEMP_THRESH_LOW, 3000},
    {"supervision unchanged", PREPARE_SUP_INTERVAL, [](TProgrammerForm&) {}, nullptr, nullptr,
     PREPARE_MEAS_INTERVAL, 1},
    {"supervision read 1, shown 03", PREPARE_SUP_INTERVAL, [](TProgrammerForm& f) { f.Readings.SupInterval = 1; },
     SupText, "62 07 04 A0 BB 0D 00 D5", WRITING_SUP_INTERVAL, 3000},
    {"supervision read 3, set 60", PREPARE_SUP_INTERVAL,
     [](TProgrammerForm& f) { f.ComboBoxSupervision->setCurrentIndex(5); }, SupText, "62 07 04 80 A8 12 01 A8",
     WRITING_SUP_INTERVAL, 3000},
    {"supervision marker", PREPARE_SUP_INTERVAL, [](TProgrammerForm& f) { f.Readings.SupInterval = NoInteger; },
     SupText, "62 07 04 A0 BB 0D 00 D5", WRITING_SUP_INTERVAL, 3000},
    {"measurement unchanged", PREPARE_MEAS_INTERVAL, [](TProgrammerForm&) {}, nullptr, nullptr, SUCCESS, 1},
    {"measurement read 3, shown 01", PREPARE_MEAS_INTERVAL, [](TProgrammerForm& f) { f.Readings.MeasInterval = 3; },
     MeasText, "62 07 08 E0 93 04 00 E8", WRITING_MEAS_INTERVAL, 3000},
    {"measurement read 1, set 30", PREPARE_MEAS_INTERVAL,
     [](TProgrammerForm& f) { f.ComboBoxMeasurement->setCurrentIndex(4); }, MeasText, "62 07 08 40 54 89 00 8E",
     WRITING_MEAS_INTERVAL, 3000},
    {"measurement marker", PREPARE_MEAS_INTERVAL, [](TProgrammerForm& f) { f.Readings.MeasInterval = NoInteger; },
     MeasText, "62 07 08 E0 93 04 00 E8", WRITING_MEAS_INTERVAL, 3000},
};

TEST_F(ProgrammingActionsTest, PrepareWritesOnlyWhatDiffers)
{
    for (const PrepareCase& c : PrepareCases) {
        SCOPED_TRACE(c.name);
        form->RadioGroupTempUnits->SetItemIndex(Fahrenheit);
        form->ShowConnection(true);
        ReadUnchanged();
        c.setup(*form);
        form->SetState(c.state, 5000);
        if (c.message) {
            // A write goes out only once the TXID has confirmed the transmitter.
            const std::size_t asked = Mark();
            AskAndConfirmTxid();
            EXPECT_EQ(TracedSince(asked), (std::vector<std::string>{StateLine(StateNames[c.state]), TxidRequest}));
            EXPECT_EQ(form->State(), c.state);
            EXPECT_EQ(form->TimerTick->Interval(), 3000);
        }
        const std::size_t mark = Mark();

        Tick();

        std::vector<std::string> expected = {StateLine(StateNames[c.state])};
        if (c.message) {
            expected.push_back(c.message);
            expected.push_back(std::string("TX: ") + c.frame);
        }
        EXPECT_EQ(TracedSince(mark), expected);
        EXPECT_EQ(form->State(), c.next);
        EXPECT_EQ(form->TimerTick->Interval(), c.interval);
    }
}

// A WRITING state sets the field its read-back fills to its marker and asks.
struct WritingCase {
    SessionState state;
    const char* request;
    std::function<bool(const DeviceReadings&)> markerSet;
    SessionState next;
};

TEST_F(ProgrammingActionsTest, WritingAsksForTheRegisterAgain)
{
    const WritingCase cases[] = {
        {WRITING_TEMP_SOURCE, "61 03 3A 9E", [](const DeviceReadings& r) { return r.TempSource == NoTempSource; },
         VERIFYING_TEMP_SOURCE},
        {WRITING_TEMP_EXTERN_ENABLE, "61 03 0C 70",
         [](const DeviceReadings& r) { return r.ExternEnable == NoInteger; }, VERIFYING_TEMP_EXTERN_ENABLE},
        {WRITING_TEMP_THRESH_HIGH, "61 03 1A 7E",
         [](const DeviceReadings& r) { return r.ThreshHigh == NoTemperature; }, VERIFYING_TEMP_THRESH_HIGH},
        {WRITING_TEMP_THRESH_LOW, "61 03 22 86",
         [](const DeviceReadings& r) { return r.ThreshLow == NoTemperature; }, VERIFYING_TEMP_THRESH_LOW},
        {WRITING_SUP_INTERVAL, "61 03 04 68", [](const DeviceReadings& r) { return r.SupInterval == NoInteger; },
         VERIFYING_SUP_INTERVAL},
        {WRITING_MEAS_INTERVAL, "61 03 08 6C", [](const DeviceReadings& r) { return r.MeasInterval == NoInteger; },
         VERIFYING_MEAS_INTERVAL},
    };
    for (const WritingCase& c : cases) {
        SCOPED_TRACE(StateNames[c.state]);
        ReadUnchanged();
        form->SetState(c.state, 1000);
        const std::size_t mark = Mark();

        Tick();

        EXPECT_EQ(TracedSince(mark),
                  (std::vector<std::string>{StateLine(StateNames[c.state]), std::string("TX: ") + c.request}));
        EXPECT_TRUE(c.markerSet(form->Readings));
        EXPECT_EQ(form->State(), c.next);
        EXPECT_EQ(form->TimerTick->Interval(), 3000);
    }
}

// A VERIFYING state passes only on the very value written; a marker left by
// a missing reply fails.
struct VerifyCase {
    const char* name;
    SessionState state;
    Setup setup;
    SessionState next;
};

const VerifyCase VerifyCases[] = {
    {"source ambient", VERIFYING_TEMP_SOURCE, [](TProgrammerForm&) {}, PREPARE_TEMP_EXTERN_ENABLE},
    {"source probe", VERIFYING_TEMP_SOURCE,
     [](TProgrammerForm& f) {
         Select(f, Probe);
         f.Readings.TempSource = 1;
     },
     PREPARE_TEMP_EXTERN_ENABLE},
    {"source other", VERIFYING_TEMP_SOURCE, [](TProgrammerForm& f) { Select(f, Probe); }, FAILED},
    {"source missing", VERIFYING_TEMP_SOURCE, [](TProgrammerForm& f) { f.Readings.TempSource = NoTempSource; },
     FAILED},
    {"extern enable 3 ambient", VERIFYING_TEMP_EXTERN_ENABLE, [](TProgrammerForm&) {}, PREPARE_TEMP_THRESH_HIGH},
    {"extern enable 7 probe", VERIFYING_TEMP_EXTERN_ENABLE,
     [](TProgrammerForm& f) {
         Select(f, Probe);
         f.Readings.ExternEnable = 7;
     },
     PREPARE_TEMP_THRESH_HIGH},
    {"extern enable 7 ambient", VERIFYING_TEMP_EXTERN_ENABLE, [](TProgrammerForm& f) { f.Readings.ExternEnable = 7; },
     FAILED},
    {"extern enable 3 probe", VERIFYING_TEMP_EXTERN_ENABLE, [](TProgrammerForm& f) { Select(f, Probe); }, FAILED},
    {"extern enable missing", VERIFYING_TEMP_EXTERN_ENABLE,
     [](TProgrammerForm& f) { f.Readings.ExternEnable = NoInteger; }, FAILED},
    {"high equal", VERIFYING_TEMP_THRESH_HIGH, [](TProgrammerForm&) {}, PREPARE_TEMP_THRESH_LOW},
    {"high 80.5 for 80", VERIFYING_TEMP_THRESH_HIGH, [](TProgrammerForm& f) { f.Readings.ThreshHigh = 80.5f; },
     FAILED},
    {"high one bit off", VERIFYING_TEMP_THRESH_HIGH,
     [](TProgrammerForm& f) { f.Readings.ThreshHigh = std::nextafter(80.0f, 0.0f); }, FAILED},
    {"high missing", VERIFYING_TEMP_THRESH_HIGH, [](TProgrammerForm& f) { f.Readings.ThreshHigh = NoTemperature; },
     FAILED},
    {"high 26 C", VERIFYING_TEMP_THRESH_HIGH,
     [](TProgrammerForm& f) {
         f.RadioGroupTempUnits->SetItemIndex(Celsius);
         f.EditHigh->setText("26");
         f.EditHighExit(nullptr);
         f.Readings.ThreshHigh = 78.80000305f;
     },
     PREPARE_TEMP_THRESH_LOW},
    {"low equal", VERIFYING_TEMP_THRESH_LOW, [](TProgrammerForm&) {}, PREPARE_SUP_INTERVAL},
    {"low 40.5 for 40", VERIFYING_TEMP_THRESH_LOW, [](TProgrammerForm& f) { f.Readings.ThreshLow = 40.5f; }, FAILED},
    {"low missing", VERIFYING_TEMP_THRESH_LOW, [](TProgrammerForm& f) { f.Readings.ThreshLow = NoTemperature; },
     FAILED},
    {"supervision equal", VERIFYING_SUP_INTERVAL, [](TProgrammerForm&) {}, PREPARE_MEAS_INTERVAL},
    {"supervision other", VERIFYING_SUP_INTERVAL, [](TProgrammerForm& f) { f.Readings.SupInterval = 1; }, FAILED},
    {"supervision missing", VERIFYING_SUP_INTERVAL, [](TProgrammerForm& f) { f.Readings.SupInterval = NoInteger; },
     FAILED},
    {"measurement equal", VERIFYING_MEAS_INTERVAL, [](TProgrammerForm&) {}, SUCCESS},
    {"measurement other", VERIFYING_MEAS_INTERVAL, [](TProgrammerForm& f) { f.Readings.MeasInterval = 3; }, FAILED},
    {"measurement missing", VERIFYING_MEAS_INTERVAL,
     [](TProgrammerForm& f) { f.Readings.MeasInterval = NoInteger; }, FAILED},
};

TEST_F(ProgrammingActionsTest, VerifyingPassesOnlyOnTheValueWritten)
{
    for (const VerifyCase& c : VerifyCases) {
        SCOPED_TRACE(c.name);
        form->RadioGroupTempUnits->SetItemIndex(Fahrenheit);
        form->ShowConnection(true);
        ReadUnchanged();
        c.setup(*form);
        form->SetState(c.state, 3000);
        const std::size_t mark = Mark();

        Tick();

        EXPECT_EQ(TracedSince(mark), std::vector<std::string>{StateLine(StateNames[c.state])});
        EXPECT_EQ(form->State(), c.next);
        EXPECT_EQ(form->TimerTick->Interval(), 1);
    }
}

struct OutcomeCase {
    const char* name;
    SessionState state;
    Setup setup;
    std::string message;
};

TEST_F(ProgrammingActionsTest, OutcomeIsReportedAndMonitoringResumesAfterFiveSeconds)
{
    const OutcomeCase cases[] = {
        {"ambient", SUCCESS, [](TProgrammerForm& f) { f.Readings.CurrentTemp = 70; },
         "Transmitter programmed - Ambient"},
        {"probe with a reading", SUCCESS,
         [](TProgrammerForm& f) {
             Select(f, Probe);
             f.Readings.TempSource = Probe;
             f.Readings.ExternEnable = static_cast<std::int32_t>(ExternEnableValues[Probe]);
             f.Readings.CurrentTemp = 70;
         },
         "Transmitter programmed - Probe attached"},
        {"probe without a reading", SUCCESS,
         [](TProgrammerForm& f) {
             Select(f, Probe);
             f.Readings.TempSource = Probe;
             f.Readings.ExternEnable = static_cast<std::int32_t>(ExternEnableValues[Probe]);
         },
         "Transmitter programmed - Probe unattached"},
        {"failed", FAILED, [](TProgrammerForm&) {}, FailedText},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        form->ShowConnection(true);
        ReadUnchanged();
        c.setup(*form);
        const DeviceReadings held = form->Readings;
        form->SetState(c.state, 1);
        const std::size_t mark = Mark();

        if (c.state == SUCCESS) {
            EndRun([&held](DeviceReadings& r) { r = held; });
        } else {
            AskAndConfirmTxid();
            Tick();
        }

        EXPECT_EQ(TracedSince(mark).back(), c.message);
        EXPECT_EQ(Status(), c.message);
        EXPECT_EQ(form->State(), MONITORING_BEGIN);
        EXPECT_EQ(form->TimerTick->Interval(), 5000);
    }
}

// The probe selected, and held by the transmitter as a pair.
void ProbeHeld(TProgrammerForm& f)
{
    Select(f, Probe);
    f.Readings.TempSource = Probe;
    f.Readings.ExternEnable = static_cast<std::int32_t>(ExternEnableValues[Probe]);
}

// The run ends by reading every setting back and the TXID last: both halves
// of the source pair in every run, the probe's temperature only when the
// probe is selected; a setting that does not come back cuts the reads short,
// the TXID is asked at once, and the missing setting is written again. A
// register 12 that does not match the source shown is no success, whether or
// not this run wrote the pair.
TEST_F(ProgrammingActionsTest, TheRunEndsByReadingEverySettingBackAndTheTxidLast)
{
    const std::string source = "TX: 61 03 3A 9E";
    const std::string externEnable = "TX: 61 03 0C 70";
    const std::string high = "TX: 61 03 1A 7E";
    const std::string low = "TX: 61 03 22 86";
    const std::string supervision = "TX: 61 03 04 68";
    const std::string measurement = "TX: 61 03 08 6C";
    const struct {
        const char* name;
        ::Setup setup;
        // What the transmitter answers to the read last asked (it holds the
        // window's values unless this says otherwise).
        std::function<void(DeviceReadings&, const std::string& asked)> answer;
        std::vector<std::string> sent;
        const char* outcome;  // nullptr: the run goes over the settings again
    } cases[] = {
        {"ambient", [](TProgrammerForm&) {}, [](DeviceReadings&, const std::string&) {},
         {source, externEnable, high, low, supervision, measurement, TxidRequest}, "Transmitter programmed - Ambient"},
        {"probe",
         [](TProgrammerForm& f) {
             Select(f, Probe);
             f.Readings.TempSource = Probe;
             f.Readings.ExternEnable = static_cast<std::int32_t>(ExternEnableValues[Probe]);
         },
         [](DeviceReadings& r, const std::string& asked) {
             if (asked == "TX: 61 03 FC 60")
                 r.CurrentTemp = 71.5f;
         },
         {source, externEnable, high, low, supervision, measurement, "TX: 61 03 FC 60", TxidRequest},
         "Transmitter programmed - Probe attached"},
        // The operator's switches clear the temperature shown; the claim
        // rests on the probe's answer to the run's own read all the same.
        {"probe, the source switched away and back while the TXID is read",
         ProbeHeld,
         [this](DeviceReadings& r, const std::string& asked) {
             if (asked == "TX: 61 03 FC 60")
                 r.CurrentTemp = 71.5f;
             if (asked == TxidRequest) {
                 Select(*form, Ambient);
                 Select(*form, Probe);
             }
         },
         {source, externEnable, high, low, supervision, measurement, "TX: 61 03 FC 60", TxidRequest},
         "Transmitter programmed - Probe attached"},
        // Switched away and back once the probe had answered: the reading
        // the switches cleared is asked again before the TXID.
        {"probe, the source switched away and back after the probe answered",
         ProbeHeld,
         [this, asks = std::make_shared<int>(0)](DeviceReadings& r, const std::string& asked) {
             if (asked != "TX: 61 03 FC 60")
                 return;
             r.CurrentTemp = 71.5f;
             if ((*asks)++ == 0) {
                 Select(*form, Ambient);
                 Select(*form, Probe);
             }
         },
         {source, externEnable, high, low, supervision, measurement, "TX: 61 03 FC 60", "TX: 61 03 FC 60", TxidRequest},
         "Transmitter programmed - Probe attached"},
        // Switched away before the probe was asked (so the run's reads skip
        // it) or just after it answered (so its answer is set aside), and
        // back while the TXID is read: the probe is asked now, then the TXID
        // again, and the claim rests on that answer.
        {"probe, switched away before the probe's read and back while the TXID is read",
         ProbeHeld,
         [this, txids = std::make_shared<int>(0), measurement](DeviceReadings& r, const std::string& asked) {
             if (asked == measurement)
                 Select(*form, Ambient);
             if (asked == "TX: 61 03 FC 60")
                 r.CurrentTemp = 71.5f;
             if (asked == TxidRequest && (*txids)++ == 0)
                 Select(*form, Probe);
         },
         {source, externEnable, high, low, supervision, measurement, TxidRequest, "TX: 61 03 FC 60", TxidRequest},
         "Transmitter programmed - Probe attached"},
        {"probe, switched away as the probe answered and back while the TXID is read",
         ProbeHeld,
         [this, txids = std::make_shared<int>(0)](DeviceReadings& r, const std::string& asked) {
             if (asked == "TX: 61 03 FC 60") {
                 r.CurrentTemp = 71.5f;
                 if (*txids == 0)
                     Select(*form, Ambient);
             }
             if (asked == TxidRequest && (*txids)++ == 0)
                 Select(*form, Probe);
         },
         {source, externEnable, high, low, supervision, measurement, "TX: 61 03 FC 60", TxidRequest, "TX: 61 03 FC 60",
          TxidRequest},
         "Transmitter programmed - Probe attached"},
        {"the low threshold does not come back", [](TProgrammerForm&) {},
         [](DeviceReadings& r, const std::string& asked) {
             if (asked == "TX: 61 03 22 86")
                 r.ThreshLow = NoTemperature;
         },
         {source, externEnable, high, low, TxidRequest}, nullptr},
        {"the transmitter holds another supervision interval", [](TProgrammerForm&) {},
         [supervision](DeviceReadings& r, const std::string& asked) {
             if (asked == supervision)
                 r.SupInterval = 10;
         },
         {source, externEnable, high, low, supervision, measurement, TxidRequest}, nullptr},
        // A pair left half written, by whatever wrote it last: register 58
        // holds the source shown, register 12 the other source's value.
        {"register 12 holds the other source's value", [](TProgrammerForm&) {},
         [externEnable](DeviceReadings& r, const std::string& asked) {
             if (asked == externEnable)
                 r.ExternEnable = static_cast<std::int32_t>(ExternEnableValues[Probe]);
         },
         {source, externEnable, high, low, supervision, measurement, TxidRequest}, nullptr},
        {"register 12 does not come back", [](TProgrammerForm&) {},
         [externEnable](DeviceReadings& r, const std::string& asked) {
             if (asked == externEnable)
                 r.ExternEnable = NoInteger;
         },
         {source, externEnable, TxidRequest}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->ShowConnection(true);
        ReadUnchanged();
        c.setup(*form);
        const DeviceReadings held = form->Readings;
        form->SetState(SUCCESS, 1);
        const std::size_t mark = Mark();

        for (int tick = 0; tick < 12 && form->State() == SUCCESS; ++tick) {
            Tick();
            const std::vector<std::string> sent = SentSince(mark);
            if (sent.empty())
                continue;
            // The transmitter answers the read just asked, and only that.
            const std::string& asked = sent.back();
            DeviceReadings& r = form->Readings;
            if (asked == source)
                r.TempSource = held.TempSource;
            else if (asked == externEnable)
                r.ExternEnable = held.ExternEnable;
            else if (asked == high)
                r.ThreshHigh = held.ThreshHigh;
            else if (asked == low)
                r.ThreshLow = held.ThreshLow;
            else if (asked == supervision)
                r.SupInterval = held.SupInterval;
            else if (asked == measurement)
                r.MeasInterval = held.MeasInterval;
            else if (asked == TxidRequest)
                r.Txid = form->WindowTxid();
            c.answer(r, asked);
        }

        EXPECT_EQ(SentSince(mark), c.sent);
        if (c.outcome) {
            EXPECT_EQ(Status(), c.outcome);
            EXPECT_EQ(form->State(), MONITORING_BEGIN);
        } else {
            for (const std::string& said : TracedSince(mark))
                EXPECT_NE(said.rfind("Transmitter programmed", 0), 0u);
            EXPECT_EQ(form->State(), PREPARE_TEMP_SOURCE);
        }
    }
}

// The TXID asked before a write, at the run's end or after a failed
// read-back, when another transmitter or none answers: the run claims
// nothing, says what it found, writes nothing more, and the session follows
// the line.
TEST_F(ProgrammingActionsTest, AnotherOrNoTransmitterDuringARunEndsItUnconfirmed)
{
    const struct {
        const char* name;
        SessionState state;
        const char* txid;  // nullptr: nothing answers
        const char* message;
        SessionState next;
    } cases[] = {
        {"before a write, another", PREPARE_TEMP_THRESH_HIGH, "654321", AnotherMidRunText, READING_TXID},
        {"before a write, none", PREPARE_TEMP_THRESH_HIGH, nullptr, SilentMidRunText, SCAN_BEGIN},
        {"after a failed read-back, another", FAILED, "654321", AnotherMidRunText, READING_TXID},
        {"after a failed read-back, none", FAILED, nullptr, SilentMidRunText, SCAN_BEGIN},
        {"at the end, another", SUCCESS, "654321", AnotherMidRunText, READING_TXID},
        {"at the end, none", SUCCESS, nullptr, SilentMidRunText, SCAN_BEGIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->ShowConnection(true);
        form->EditTXID->setText("123456");
        ReadUnchanged();
        form->HighThreshold.SetValue(85, true);
        form->SetState(c.state, 1);
        const std::size_t mark = Mark();

        for (int tick = 0; tick < 12 && form->State() == c.state; ++tick) {
            Tick();
            if (c.state == SUCCESS) {
                ReadUnchanged();
                form->Readings.ThreshHigh = 85;
            }
            form->Readings.Txid = c.txid ? c.txid : NoTxidText;
        }

        EXPECT_EQ(Status(), c.message);
        EXPECT_EQ(StateNames[form->State()], StateNames[c.next]);
        for (const std::string& sent : SentSince(mark))
            EXPECT_NE(sent.rfind("TX: 62", 0), 0u) << "written after another transmitter, or none, answered";
        const std::vector<std::string> said = TracedSince(mark);
        EXPECT_EQ(std::count(said.begin(), said.end(), FailedText), 0);
    }
}

// A read-back that shows the value written passes although the window's
// setting changed meanwhile (no device failed); the run's end finds the new
// setting not held and goes over the settings again to write it.
TEST_F(ProgrammingActionsTest, AReadBackIsJudgedAgainstTheValueWritten)
{
    form->ShowConnection(true);
    form->EditTXID->setText("123456");
    ReadUnchanged();
    form->HighThreshold.SetValue(85, true);
    form->SetState(PREPARE_TEMP_THRESH_HIGH, 1);
    AskAndConfirmTxid();
    Tick();  // writes 85
    ASSERT_EQ(form->State(), WRITING_TEMP_THRESH_HIGH);
    Tick();  // asks for it again
    form->HighThreshold.SetValue(84, true);
    form->Readings.ThreshHigh = 85;
    Tick();
    EXPECT_EQ(form->State(), PREPARE_TEMP_THRESH_LOW);

    form->SetState(SUCCESS, 1);
    EndRun([](DeviceReadings& r) { r = DeviceReadings{"11673125", "123456", 0, 85, 40, 3, 1, NoTemperature, 3}; });
    EXPECT_EQ(form->State(), PREPARE_TEMP_SOURCE);
    EXPECT_NE(Status().rfind("Transmitter programmed", 0), 0u);
}

// A setting changed in the window after the run had passed its step was never
// written: SUCCESS claims nothing and the run goes over the settings again.
TEST_F(ProgrammingActionsTest, SettingChangedAfterItsStepSendsTheRunOverTheSettingsAgain)
{
    const struct {
        const char* name;
        ::Setup change;
    } cases[] = {
        {"source", [](TProgrammerForm& f) { Select(f, Probe); }},
        {"high threshold", [](TProgrammerForm& f) { f.HighThreshold.SetValue(85, false); }},
        {"low threshold", [](TProgrammerForm& f) { f.LowThreshold.SetValue(35, false); }},
        {"supervision", [](TProgrammerForm& f) { f.ComboBoxSupervision->setCurrentIndex(3); }},
        {"measurement", [](TProgrammerForm& f) { f.ComboBoxMeasurement->setCurrentIndex(2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->ShowConnection(true);
        ReadUnchanged();
        c.change(*form);
        form->SetState(SUCCESS, 1);
        const std::size_t mark = Mark();

        EndRunUnchanged();

        EXPECT_EQ(TracedSince(mark).back(), "settings differ from what the transmitter holds; going over them again");
        EXPECT_NE(Status().rfind("Transmitter programmed", 0), 0u);
        EXPECT_EQ(form->State(), PREPARE_TEMP_SOURCE);
        EXPECT_EQ(form->TimerTick->Interval(), 1);
    }
}

// The changed high threshold of a connected transmitter: written, read back
// after the ACK, and nothing else sent.
TEST_F(ProgrammingActionsTest, ChangedHighThresholdIsWrittenVerifiedAndNothingElse)
{
    sim::Terminal& line = ReadTransmitterCompletely();
    Received(line, 7 * 4);  // the read requests of port discovery and the read
    ReadUnchanged();
    form->HighThreshold.SetValue(85, true);
    form->SetState(MONITORING_TEMP, 3000);
    form->ButtonUpdateDeviceClick(nullptr);
    ASSERT_EQ(form->State(), CHECKING);
    const std::size_t mark = Mark();

    Tick();  // CHECKING asks for the TXID
    Deliver(ReadReplies()[0]);
    Tick();  // CHECKING finds the transmitter read
    Tick();  // PREPARE_TEMP_SOURCE
    Tick();  // PREPARE_TEMP_THRESH_HIGH
    Deliver("06 02 08");
    EXPECT_EQ(form->TimerTick->Interval(), 1000);
    Tick();  // WRITING_TEMP_THRESH_HIGH
    Deliver("61 06 00 00 AA 42 53");
    EXPECT_EQ(form->TimerTick->Interval(), 1);
    for (int i = 0; i < 4; ++i)
        Tick();  // VERIFYING_TEMP_THRESH_HIGH to PREPARE_MEAS_INTERVAL
    for (const char* reply : EndOfRunReplies)
        TickAndDeliver(reply);  // SUCCESS reads every setting back, the TXID last
    Tick();  // SUCCESS judges

    EXPECT_EQ(TracedSince(mark),
              (std::vector<std::string>{StateLine("CHECKING"), "TX: 61 03 FE 62", "RX: 61 05 01 E2 40 89",
                                        StateLine("CHECKING"), StateLine("PREPARE_TEMP_SOURCE"),
                                        StateLine("PREPARE_TEMP_THRESH_HIGH"), HighText,
                                        "TX: 62 07 1A 00 00 AA 42 6F", "RX: 06 02 08",
                                        StateLine("WRITING_TEMP_THRESH_HIGH"), "TX: 61 03 1A 7E",
                                        "RX: 61 06 00 00 AA 42 53", StateLine("VERIFYING_TEMP_THRESH_HIGH"),
                                        StateLine("PREPARE_TEMP_THRESH_LOW"), StateLine("PREPARE_SUP_INTERVAL"),
                                        StateLine("PREPARE_MEAS_INTERVAL"), StateLine("SUCCESS"), "TX: 61 03 3A 9E",
                                        "RX: 61 04 00 16 7B", StateLine("SUCCESS"), "TX: 61 03 0C 70",
                                        "RX: 61 03 03 67", StateLine("SUCCESS"), "TX: 61 03 1A 7E",
                                        "RX: 61 06 00 00 AA 42 53", StateLine("SUCCESS"), "TX: 61 03 22 86",
                                        "RX: 61 06 00 00 20 42 C9", StateLine("SUCCESS"), "TX: 61 03 04 68",
                                        "RX: 61 06 A0 BB 0D 00 CF", StateLine("SUCCESS"), "TX: 61 03 08 6C",
                                        "RX: 61 06 E0 93 04 00 DE", StateLine("SUCCESS"), "TX: 61 03 FE 62",
                                        "RX: 61 05 01 E2 40 89", StateLine("SUCCESS"),
                                        "Transmitter programmed - Ambient"}));
    EXPECT_EQ(Received(line, 44), HexBytes("61 03 FE 62 62 07 1A 00 00 AA 42 6F 61 03 1A 7E 61 03 3A 9E 61 03 0C 70 "
                                           "61 03 1A 7E 61 03 22 86 61 03 04 68 61 03 08 6C 61 03 FE 62"));
    EXPECT_EQ(form->State(), MONITORING_BEGIN);
    EXPECT_EQ(form->TimerTick->Interval(), 5000);

    // A second run right after finds nothing changed: it writes nothing, and
    // sends only the TXID read that confirms the transmitter and the reads
    // that end every run.
    form->ButtonUpdateDeviceClick(nullptr);
    const std::size_t again = Mark();
    Tick();
    Deliver(ReadReplies()[0]);
    for (int i = 0; i < 6; ++i)
        Tick();  // CHECKING judges, the five PREPARE states
    for (const char* reply : EndOfRunReplies)
        TickAndDeliver(reply);
    Tick();
    EXPECT_EQ(SentSince(again), (std::vector<std::string>{"TX: 61 03 FE 62", "TX: 61 03 3A 9E", "TX: 61 03 0C 70",
                                                          "TX: 61 03 1A 7E",
                                                          "TX: 61 03 22 86", "TX: 61 03 04 68", "TX: 61 03 08 6C",
                                                          "TX: 61 03 FE 62"}));
    EXPECT_EQ(Status(), "Transmitter programmed - Ambient");
    EXPECT_EQ(form->State(), MONITORING_BEGIN);
}

// CHECKING asks the transmitter on the line for its TXID and writes only to
// the one the window has read.
struct CheckingCase {
    const char* name;
    const char* reply;  // nullptr: nothing answers
    std::vector<std::string> judged;  // traced by the tick that judges
    const char* status;
    SessionState next;
    int interval;
    bool readCompletely;
};

TEST_F(ProgrammingActionsTest, CheckingWritesOnlyToTheTransmitterTheWindowHasRead)
{
    const CheckingCase cases[] = {
        {"the TXID shown", "61 05 01 E2 40 89", {StateLine("CHECKING")}, "Transmitter read", PREPARE_TEMP_SOURCE, 1,
         true},
        {"another TXID", "61 05 09 FB F1 5B",
         {StateLine("CHECKING"), "Another transmitter is connected - nothing was written", "reading TXID",
          "TX: 61 03 FE 62"},
         "Another transmitter is connected - nothing was written", READING_TXID, 3000, false},
        {"no answer", nullptr, {StateLine("CHECKING"), NotConnectedText}, NotConnectedText, SCAN_BEGIN, 3000, false},
    };
    for (const CheckingCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Terminal& line = ReadTransmitterCompletely();
        form->TimerTick->SetEnabled(false);  // a routed reply starts it again
        ReceivedSoFar(line);
        form->HighThreshold.SetValue(85, true);  // something to write
        form->ButtonUpdateDeviceClick(nullptr);
        std::size_t mark = Mark();

        Tick();
        EXPECT_EQ(TracedSince(mark), (std::vector<std::string>{StateLine("CHECKING"), "TX: 61 03 FE 62"}));
        EXPECT_EQ(Received(line, 4), HexBytes("61 03 FE 62"));
        EXPECT_EQ(form->Readings.Txid, NoTxidText);
        EXPECT_EQ(form->State(), CHECKING);
        EXPECT_EQ(form->TimerTick->Interval(), 3000);
        if (c.reply) {
            Deliver(c.reply);
            EXPECT_EQ(form->TimerTick->Interval(), 1);
            form->TimerTick->SetEnabled(false);
        }
        mark = Mark();

        Tick();
        EXPECT_EQ(TracedSince(mark), c.judged);
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(StateNames[form->State()], StateNames[c.next]);
        EXPECT_EQ(form->TimerTick->Interval(), c.interval);
        EXPECT_EQ(form->TransmitterReadCompletely(), c.readCompletely);
        if (c.next == READING_TXID) {
            // Read from the start, as after a scan: the window shows the defaults
            // until the new transmitter's values come.
            EXPECT_EQ(Connection(), "Transmitter connected");
            EXPECT_EQ(form->EditTXID->text().toStdString(), "");
            EXPECT_EQ(form->HighThreshold.ValueText(), "80");
        }
        // Nothing written; only the new transmitter's read begins.
        EXPECT_EQ(ReceivedSoFar(line), c.next == READING_TXID ? HexBytes("61 03 FE 62") : ByteList{});
        form->SetState(SCAN_BEGIN, 1);
        Tick();  // closes the port for the next case
    }
}

// Pressed again while a write waits for its read-back, Update writes that
// register again: until the read-back comes, what it holds is unknown, even
// when the window is back at the value read before the write.
TEST_F(ProgrammingActionsTest, AWriteNotReadBackYetIsWrittenAgainByTheNextRun)
{
    struct Case {
        const char* name;
        SessionState prepare;
        std::function<void(TProgrammerForm&)> change;
        std::function<void(TProgrammerForm&)> changeBack;
        std::function<bool(const DeviceReadings&)> unknown;
        const char* rewrite;
    };
    const Case cases[] = {
        {"source", PREPARE_TEMP_SOURCE, [](TProgrammerForm& f) { Select(f, Probe); },
         [](TProgrammerForm& f) { Select(f, Ambient); },
         [](const DeviceReadings& r) { return r.TempSource == NoTempSource; },
         "62 05 3A 00 16 B7"},
        {"extern enable", PREPARE_TEMP_EXTERN_ENABLE, [](TProgrammerForm&) {}, [](TProgrammerForm&) {},
         [](const DeviceReadings& r) { return r.ExternEnable == NoInteger; }, nullptr},
        {"high", PREPARE_TEMP_THRESH_HIGH, [](TProgrammerForm& f) { f.HighThreshold.SetValue(85, true); },
         [](TProgrammerForm& f) { f.HighThreshold.SetValue(80, true); },
         [](const DeviceReadings& r) { return r.ThreshHigh == NoTemperature; }, "62 07 1A 00 00 A0 42 65"},
        {"low", PREPARE_TEMP_THRESH_LOW, [](TProgrammerForm& f) { f.LowThreshold.SetValue(35, true); },
         [](TProgrammerForm& f) { f.LowThreshold.SetValue(40, true); },
         [](const DeviceReadings& r) { return r.ThreshLow == NoTemperature; }, "62 07 22 00 00 20 42 ED"},
        {"supervision", PREPARE_SUP_INTERVAL, [](TProgrammerForm& f) { f.ComboBoxSupervision->setCurrentIndex(5); },
         [](TProgrammerForm& f) { f.ComboBoxSupervision->setCurrentIndex(1); },
         [](const DeviceReadings& r) { return r.SupInterval == NoInteger; }, "62 07 04 A0 BB 0D 00 D5"},
        {"measurement", PREPARE_MEAS_INTERVAL, [](TProgrammerForm& f) { f.ComboBoxMeasurement->setCurrentIndex(4); },
         [](TProgrammerForm& f) { f.ComboBoxMeasurement->setCurrentIndex(0); },
         [](const DeviceReadings& r) { return r.MeasInterval == NoInteger; }, "62 07 08 E0 93 04 00 E8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->ShowConnection(true);
        ReadUnchanged();
        c.change(*form);
        form->SetState(c.prepare, 1);
        AskAndConfirmTxid();
        const std::size_t written = Mark();
        Tick();  // the write goes out
        ASSERT_EQ(SentSince(written).size(), 1u);
        Deliver("06 02 08");
        EXPECT_TRUE(c.unknown(form->Readings)) << "the register still counts as holding the old value";
        if (!c.rewrite)
            continue;

        c.changeBack(*form);
        form->SetState(c.prepare, 1);  // where the next run comes to this register
        AskAndConfirmTxid();
        const std::size_t mark = Mark();
        Tick();
        EXPECT_EQ(SentSince(mark), std::vector<std::string>{std::string("TX: ") + c.rewrite});
        EXPECT_EQ(StateNames[form->State()], StateNames[c.prepare + 1]);
    }
}

// Ambient to probe: register 58 with 158, read back, then register 12 with 7.
TEST_F(ProgrammingActionsTest, SourceChangeWritesSourceThenExternEnable)
{
    sim::Terminal& line = ReadTransmitterCompletely();
    Received(line, 7 * 4);  // the read requests of port discovery and the read
    ReadUnchanged();
    form->RadioGroupTempSensor->SetItemIndex(Probe);
    form->HighThreshold.SetValue(80, true);
    form->LowThreshold.SetValue(40, true);
    form->ButtonUpdateDeviceClick(nullptr);
    const std::size_t mark = Mark();

    const struct {
        SessionState before;
        const char* reply;
    } steps[] = {
        {CHECKING, "61 05 01 E2 40 89"},
        {CHECKING, nullptr},
        {PREPARE_TEMP_SOURCE, "06 02 08"},
        {WRITING_TEMP_SOURCE, "61 04 00 9E 03"},
        {VERIFYING_TEMP_SOURCE, nullptr},
        {PREPARE_TEMP_EXTERN_ENABLE, "61 05 01 E2 40 89"},
        {PREPARE_TEMP_EXTERN_ENABLE, "06 02 08"},
        {WRITING_TEMP_EXTERN_ENABLE, "61 03 07 6B"},
        {VERIFYING_TEMP_EXTERN_ENABLE, nullptr},
        {PREPARE_TEMP_THRESH_HIGH, nullptr},
        {PREPARE_TEMP_THRESH_LOW, nullptr},
        {PREPARE_SUP_INTERVAL, nullptr},
        {PREPARE_MEAS_INTERVAL, nullptr},
        {SUCCESS, "61 04 00 9E 03"},
        {SUCCESS, "61 03 07 6B"},
        {SUCCESS, "61 06 00 00 A0 42 49"},
        {SUCCESS, "61 06 00 00 20 42 C9"},
        {SUCCESS, "61 06 A0 BB 0D 00 CF"},
        {SUCCESS, "61 06 E0 93 04 00 DE"},
        {SUCCESS, nullptr},  // the probe's temperature: no probe attached
        {SUCCESS, "61 05 01 E2 40 89"},
        {SUCCESS, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(StateNames[step.before]);
        ASSERT_EQ(form->State(), step.before);
        Tick();
        if (step.reply)
            Deliver(step.reply);
    }

    // The TXID check, the source written and read back, the TXID again, the
    // pair's other half written and read back, then the reads of the run's
    // end: both halves of the pair, every other setting, the probe, the TXID.
    const std::vector<std::string> frames = {
        "61 03 FE 62", "62 05 3A 00 9E 3F", "61 03 3A 9E", "61 03 FE 62", "62 04 0C 07 79",
        "61 03 0C 70", "61 03 3A 9E",       "61 03 0C 70", "61 03 1A 7E", "61 03 22 86",
        "61 03 04 68", "61 03 08 6C",       "61 03 FC 60", "61 03 FE 62"};
    std::vector<std::string> expected;
    std::string all;
    for (const std::string& frame : frames) {
        expected.push_back("TX: " + frame);
        all += (all.empty() ? "" : " ") + frame;
    }
    EXPECT_EQ(SentSince(mark), expected);
    EXPECT_EQ(std::count(traced.begin() + static_cast<std::ptrdiff_t>(mark), traced.end(), ProbeConfig), 2);
    const ByteList sent = HexBytes(all);
    EXPECT_EQ(Received(line, sent.size()), sent);
    EXPECT_EQ(Status(), "Transmitter programmed - Probe unattached");
    EXPECT_EQ(form->State(), MONITORING_BEGIN);
    EXPECT_EQ(form->TimerTick->Interval(), 5000);
}

// A run abandoned (Update pressed again) after the source was written but
// before register 12 was: the next run finds the source held and writes
// nothing, but its end reads register 12 back and writes the pair again.
TEST_F(ProgrammingActionsTest, ASourcePairLeftHalfWrittenIsCompletedByTheNextRun)
{
    ReadTransmitterCompletely();
    form->RadioGroupTempSensor->SetItemIndex(Probe);
    form->ButtonUpdateDeviceClick(nullptr);
    for (const char* reply : std::vector<const char*>{"61 05 01 E2 40 89", nullptr, "06 02 08", "61 04 00 9E 03", nullptr}) {
        Tick();
        if (reply)
            Deliver(reply);
    }
    ASSERT_EQ(form->State(), PREPARE_TEMP_EXTERN_ENABLE);
    form->ButtonUpdateDeviceClick(nullptr);  // before register 12 is written
    const std::size_t mark = Mark();

    for (const char* reply : std::vector<const char*>{"61 05 01 E2 40 89", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              "61 04 00 9E 03", "61 03 03 67", "61 06 00 00 A0 42 49", "61 06 00 00 20 42 C9",
                              "61 06 A0 BB 0D 00 CF", "61 06 E0 93 04 00 DE", nullptr, "61 05 01 E2 40 89"}) {
        Tick();
        if (reply)
            Deliver(reply);
    }
    Tick();  // SUCCESS finds register 12 wrong
    EXPECT_EQ(form->State(), PREPARE_TEMP_SOURCE);
    for (const std::string& said : TracedSince(mark))
        EXPECT_NE(said.rfind("Transmitter programmed", 0), 0u);
    const std::size_t rewrite = Mark();
    Tick();
    EXPECT_EQ(SentSince(rewrite), std::vector<std::string>{"TX: 62 05 3A 00 9E 3F"}) << "the pair is written again";
}

// A busy cursor over the window from the press until the outcome is shown or
// the run is left some other way; the window's texts and controls stay.
TEST_F(ProgrammingActionsTest, ABusyCursorShowsWhileARunIsUnderWay)
{
    const auto busy = [this] {
        return form->testAttribute(Qt::WA_SetCursor) && form->cursor().shape() == Qt::BusyCursor;
    };
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"success shown", [this] { form->SetState(SUCCESS, 1); EndRunUnchanged(); }},
        {"failure shown", [this] { form->SetState(FAILED, 1); AskAndConfirmTxid(); Tick(); }},
        {"another transmitter", [this] { Tick(); Deliver("61 05 09 FB F1 5B"); Tick(); }},
        {"no transmitter", [this] { Tick(); Tick(); }},
        {"Read Transmitter", [this] { form->ButtonReadDeviceClick(nullptr); form->TimerTick->SetEnabled(false); }},
        {"a failed tick", [this] {
             form->ComboBoxSupervision->setEditable(true);
             form->ComboBoxSupervision->setEditText("x");
             form->SetState(PREPARE_SUP_INTERVAL, 1);
             Tick();
             form->ComboBoxSupervision->setEditable(false);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ReadTransmitterCompletely();
        EXPECT_FALSE(busy());
        form->ButtonUpdateDeviceClick(nullptr);
        EXPECT_TRUE(busy());
        EXPECT_EQ(form->ButtonUpdateDevice->text(), "Update Transmitter");
        EXPECT_TRUE(form->ButtonUpdateDevice->isEnabled());
        way.leave();
        EXPECT_FALSE(busy()) << StateNames[form->State()];
        form->SetState(SCAN_BEGIN, 1);
        Tick();
    }
    // A refused press shows no busy cursor.
    form->ButtonUpdateDeviceClick(nullptr);
    EXPECT_EQ(Status(), NotConnectedText);
    EXPECT_FALSE(busy());
}

// "Update Transmitter" starts programming only against a KW3608 read
// completely on the port that is open now.
TEST_F(ProgrammingActionsTest, UpdateStartsProgrammingOnceTheTransmitterHasBeenReadCompletely)
{
    ReadTransmitterCompletely();
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        form->SetState(MONITORING_TEMP, 3000);
        form->TimerTick->SetEnabled(enabled);
        const std::size_t mark = Mark();

        form->ButtonUpdateDeviceClick(nullptr);

        EXPECT_EQ(form->State(), CHECKING);
        EXPECT_EQ(form->TimerTick->Interval(), 1);
        EXPECT_EQ(form->TimerTick->Enabled(), enabled);
        EXPECT_TRUE(TracedSince(mark).empty());
        form->TimerTick->SetEnabled(false);
    }
    // Pressed again in the middle of a run, it starts over.
    form->SetState(VERIFYING_TEMP_THRESH_LOW, 3000);
    form->ButtonUpdateDeviceClick(nullptr);
    EXPECT_EQ(form->State(), CHECKING);
    EXPECT_EQ(form->TimerTick->Interval(), 1);
}

// Pressed while monitoring's own TXID request is unanswered, the run waits
// for that reply (or its timeout) before it asks: a TXID reply tells nothing
// of the request it answers, and taken after the run's request it would pass
// for the answer to it.
TEST_F(ProgrammingActionsTest, RunAsksForTheTxidOnlyOnceMonitoringsTxidRequestIsAnswered)
{
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "monitoring's reply comes" : "monitoring's reply never comes");
        ReadTransmitterCompletely();
        form->SetState(MONITORING_BEGIN, 1);
        Tick();
        ASSERT_EQ(form->State(), MONITORING_TXID);
        form->ButtonUpdateDeviceClick(nullptr);
        std::size_t mark = Mark();

        Tick();

        EXPECT_EQ(TracedSince(mark), std::vector<std::string>{StateLine("CHECKING")});
        EXPECT_EQ(form->State(), CHECKING);
        EXPECT_EQ(form->TimerTick->Interval(), 3000);
        if (answered) {
            Deliver("61 05 01 E2 40 89");
            EXPECT_EQ(form->TimerTick->Interval(), 1);
        }
        mark = Mark();
        Tick();
        EXPECT_EQ(TracedSince(mark), (std::vector<std::string>{StateLine("CHECKING"), "TX: 61 03 FE 62"}));
        Deliver("61 05 01 E2 40 89");
        Tick();
        EXPECT_EQ(form->State(), PREPARE_TEMP_SOURCE);
    }
}

// A press that finds no transmitter read completely on the open port writes
// nothing, says why, and leaves the session as it was.
class UpdateRefusalTest : public ProgrammingActionsTest {
protected:
    void ExpectRefused(const char* name, const char* message, const std::function<void()>& arrange)
    {
        SCOPED_TRACE(name);
        arrange();
        for (auto& line : lines)
            ReceivedSoFar(*line);
        const SessionState state = form->State();
        const int interval = form->TimerTick->Interval();
        for (const bool enabled : {false, true}) {
            form->TimerTick->SetEnabled(enabled);
            form->StatusPanel1->setText("before");
            const std::size_t mark = Mark();

            form->ButtonUpdateDeviceClick(nullptr);

            EXPECT_EQ(TracedSince(mark), std::vector<std::string>{message});
            EXPECT_EQ(Status(), message);
            EXPECT_EQ(StateNames[form->State()], StateNames[state]);
            EXPECT_EQ(form->TimerTick->Interval(), interval);
            EXPECT_EQ(form->TimerTick->Enabled(), enabled);
        }
        form->TimerTick->SetEnabled(false);
        for (auto& line : lines)
            EXPECT_TRUE(ReceivedSoFar(*line).empty());
    }
};

TEST_F(UpdateRefusalTest, NothingIsWrittenWithoutAConnectedTransmitter)
{
    ExpectRefused("never scanned", NotConnectedText, [this] {
        form->Readings.Pti = EmptyIdentity;
        form->SetState(READING_PTI, 4321);
    });
    ExpectRefused("port open, no reply yet", NotConnectedText, [this] {
        AddLine();
        form->SetState(SCAN_BEGIN, 1);
        Tick();
        Tick();
        ASSERT_TRUE(form->Port->Active());
    });
    ExpectRefused("port open, wrong product type", NotConnectedText, [this] {
        form->SetState(SCAN_BEGIN, 1);
        Tick();
        Tick();
        Deliver("61 05 B2 1E 24 5A");
        Tick();
        ASSERT_EQ(form->State(), SCAN_NEXT);
        ASSERT_TRUE(form->Port->Active());
    });
    ExpectRefused("given up by SCAN_NEXT", NotConnectedText, [this] {
        ConnectTransmitter();
        Tick();  // READING_TXID without a reply
        Tick();  // SCAN_NEXT
        ASSERT_FALSE(form->Port->Active());
    });
    ExpectRefused("same port scanned again after Read Transmitter", NotConnectedText, [this] {
        ReadTransmitterCompletely();
        form->ButtonReadDeviceClick(nullptr);
        form->TimerTick->SetEnabled(false);
        Tick();  // SCAN_BEGIN
        Tick();  // SCANNING
        ASSERT_TRUE(form->Port->Active());
        ASSERT_EQ(form->State(), READING_PTI);
    });
    ExpectRefused("far end went away", NotConnectedText, [this] {
        sim::Terminal& line = ReadTransmitterCompletely();
        line.Unplug();
        ASSERT_TRUE(drive::ServeUntil([&] { return !form->Port->Active(); }));
    });
}

// Recognised but not read completely: every field not read yet still holds
// the window's default, which programming would write and then verify.
TEST_F(UpdateRefusalTest, NothingIsWrittenBeforeTheReadIsComplete)
{
    for (std::size_t answered = 0; answered < ReadReplies().size(); ++answered) {
        ExpectRefused(StateNames[READING_TXID + answered].c_str(), NotReadText, [&] {
            ConnectAndAnswer(answered);
            ASSERT_EQ(form->State(), READING_TXID + static_cast<int>(answered));
        });
    }
    // A KW3608 has answered the scan, whose next tick has not yet looked at
    // the reply: connected, not read.
    ExpectRefused("product type answered", NotReadText, [this] {
        form->SetState(SCAN_BEGIN, 1);
        Tick();
        Tick();
        Deliver("61 05 B2 1E 25 5B");
        ASSERT_EQ(form->State(), READING_PTI);
        ASSERT_TRUE(form->Port->Active());
    });
    ExpectRefused("read again after Read Transmitter", NotReadText, [this] {
        ReadTransmitterCompletely();
        form->ButtonReadDeviceClick(nullptr);
        form->TimerTick->SetEnabled(false);
        ConnectAndAnswer(2);
    });
}

// Whatever sends the session back towards port discovery while the port is
// still open makes the values read stale.
TEST_F(UpdateRefusalTest, NothingIsWrittenOnTheWayBackToPortDiscovery)
{
    ExpectRefused("recovery after a not-a-number high threshold", NotReadText, [this] {
        ConnectAndAnswer(2);
        Deliver("61 06 00 00 C0 7F A6");
        Tick();
        ASSERT_EQ(form->State(), SCAN_BEGIN);
        ASSERT_EQ(form->TimerTick->Interval(), 3000);
        ASSERT_TRUE(form->Port->Active());
    });
    ExpectRefused("recovery after a failed programming tick", NotReadText, [this] {
        ReadTransmitterCompletely();
        form->ComboBoxSupervision->setEditable(true);
        form->ComboBoxSupervision->setEditText("x");
        form->SetState(PREPARE_SUP_INTERVAL, 1);
        Tick();
        form->ComboBoxSupervision->setEditable(false);
        ASSERT_EQ(form->State(), SCAN_BEGIN);
        ASSERT_TRUE(form->Port->Active());
    });
    ExpectRefused("TXID lost while monitoring", NotReadText, [this] {
        ReadTransmitterCompletely();
        Tick();  // MONITORING_BEGIN
        Tick();  // MONITORING_TXID without a reply
        ASSERT_EQ(form->State(), SCAN_BEGIN);
        ASSERT_TRUE(form->Port->Active());
    });
    ExpectRefused("Read Transmitter pressed", NotReadText, [this] {
        ReadTransmitterCompletely();
        form->ButtonReadDeviceClick(nullptr);
        form->TimerTick->SetEnabled(false);
        ASSERT_TRUE(form->Port->Active());
    });
}

// A finished programming run, passed or failed, leaves the transmitter read
// completely: the values compared are those read or read back from it.
TEST_F(UpdateRefusalTest, AFinishedRunMayBeFollowedByAnother)
{
    ReadTransmitterCompletely();
    for (const SessionState outcome : {SUCCESS, FAILED}) {
        SCOPED_TRACE(StateNames[outcome]);
        form->SetState(outcome, 1);
        if (outcome == SUCCESS) {
            EndRunUnchanged();
        } else {
            AskAndConfirmTxid();
            Tick();
        }
        ASSERT_EQ(form->State(), MONITORING_BEGIN);
        form->ButtonUpdateDeviceClick(nullptr);
        EXPECT_EQ(form->State(), CHECKING);
    }
}

}  // namespace
