// Reading and monitoring as a technician meets them: the real window, real
// timers and a simulated KW3608 on a pseudo-terminal.

#include "endtoend/OperatorEndToEnd.h"

#include "platform/Edit.h"
#include "platform/Label.h"
#include "platform/RadioGroup.h"
#include "tools/simulator/RegisterBank.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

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

// Built from the code point U+00B0, so the expected text does not depend on how this source file
// is encoded.
QString DegreesF() { return QString(QChar(0x00B0)) + "F"; }
QString DegreesC() { return QString(QChar(0x00B0)) + "C"; }

// A name of its own for this file's tests; the parameterised fixtures below derive from it and so
// share the same window, trace and simulated device.
class ReadingEndToEndTest : public OperatorEndToEndTest {};

// The messages of a complete read of the default transmitter, from the tick
// of READING_TXID to the first tick of monitoring.
std::vector<Step> DefaultReadSteps()
{
    // The frames can be checked by hand. The second byte counts itself and what follows, and the
    // last is the low byte of the sum of the others: 61 + 03 + 3A = 9E. Numbers in these replies
    // come low byte first: 00 00 A0 42 is the float 0x42A00000, 80.0, and 00 00 20 42 is 40.0. The
    // intervals are 0x000DBBA0 = 900000 and 0x000493E0 = 300000 counts, which the window shows as
    // 03 and 01.
    return {State("READING_TXID"),
            Line("TXID is 123456"),
            Line("reading temperature probe configuration"),
            Line("TX: 61 03 3A 9E"),
            Rx("61 04 00 16 7B"),
            State("READING_TEMP_SOURCE"),
            Line("temperature source is 0"),
            Line("reading temperature high threshold"),
            Line("TX: 61 03 1A 7E"),
            Rx("61 06 00 00 A0 42 49"),
            State("READING_TEMP_THRESH_HIGH"),
            Line("reading temperature low threshold"),
            Line("TX: 61 03 22 86"),
            Rx("61 06 00 00 20 42 C9"),
            State("READING_TEMP_THRESH_LOW"),
            Line("reading supervision interval"),
            Line("TX: 61 03 04 68"),
            Rx("61 06 A0 BB 0D 00 CF"),
            State("READING_SUP_INTERVAL"),
            Line("reading measurement interval"),
            Line("TX: 61 03 08 6C"),
            Rx("61 06 E0 93 04 00 DE"),
            State("READING_MEAS_INTERVAL"),
            Line("Transmitter read"),
            State("MONITORING_BEGIN")};
}

// Checks one start of the program from three sides: the order of the trace, what the window shows,
// and what the simulated device was asked. The timing checks at the end reuse the trace positions
// found at the start.
TEST_F(ReadingEndToEndTest, AFullReadIsTracedStepByStepShownAndFollowedByMonitoring)
{
    sim::Transmitter& device = AddTransmitter();
    StartProgram();

    // Each wait starts from the position found before it. That matters for MONITORING_BEGIN, which
    // occurs twice: searching from monitoringTemp finds the one that opens the second cycle, not
    // the one that ends the read.
    const std::size_t reading = WaitForState("READING_TXID");
    const std::size_t monitoringTemp = WaitForState("MONITORING_TEMP", reading);
    const std::size_t nextCycle = WaitForState("MONITORING_BEGIN", monitoringTemp);

    std::vector<Step> steps = DefaultReadSteps();
    // One whole monitoring cycle plus the first request of the next. The TXID reply carries its
    // number high byte first, 0x01E240 = 123456, unlike the temperature, where 00 00 91 42 is the
    // float 0x42910000, 72.5.
    const std::vector<Step> cycle{Line("TX: 61 03 FE 62"),        Rx("61 05 01 E2 40 89"),
                                  State("MONITORING_TXID"),       Line("TX: 61 03 FD 61"),
                                  Rx("61 06 00 00 91 42 3A"),     State("MONITORING_TEMP"),
                                  Line("temperature is 72.5"),    State("MONITORING_BEGIN"),
                                  Line("TX: 61 03 FE 62")};
    steps.insert(steps.end(), cycle.begin(), cycle.end());
    EXPECT_TRUE(TraceFollows(reading, steps));

    TProgrammerForm& form = Form();
    EXPECT_EQ(Text(form.EditModel), "KW3608");
    EXPECT_EQ(Text(form.EditTXID), "123456");
    EXPECT_EQ(form.RadioGroupTempSensor->ItemIndex(), 0);
    EXPECT_TRUE(form.RadioGroupTempSensor->Item(0)->isChecked());
    EXPECT_EQ(Text(form.EditHigh), "80");
    EXPECT_EQ(Text(form.EditLow), "40");
    EXPECT_EQ(form.LabelHighUnits->text(), DegreesF());
    EXPECT_EQ(form.LabelLowUnits->text(), DegreesF());
    EXPECT_EQ(form.ComboBoxSupervision->currentText().toStdString(), "03");
    EXPECT_EQ(form.ComboBoxMeasurement->currentText().toStdString(), "01");
    EXPECT_EQ(form.StatusPanel1->text().toStdString(), "Transmitter read");
    EXPECT_EQ(Text(form.EditCurrentTemp), "72.5");
    EXPECT_EQ(form.LabelCurrentTempUnits->text(), DegreesF());

    // The ambient sensor was asked, never the probe, and nothing was written.
    EXPECT_FALSE(device.ReadsOf(reg::AmbientTemp).empty());
    EXPECT_TRUE(device.ReadsOf(reg::ProbeTemp).empty());
    // The device's own log is examined as well as the trace, so a write would be noticed whatever
    // the program reported about it.
    for (const sim::FrameRecord& request : device.Log().Requests())
        EXPECT_TRUE(request.IsRead()) << request.Hex();

    // The cycle: the temperature request follows the TXID reply at once, the
    // display waits 3000 ms after the temperature reply, the next TXID
    // request another 3000 ms.
    const std::size_t monitoringTxid = WaitForState("MONITORING_TXID", reading);
    // LastBefore picks the reply nearest before the state change. The bound of 1500 ms is half of
    // the 3000 ms pauses checked below, so a step that sat out such a pause fails while a slow
    // machine still passes.
    EXPECT_LT(Between(LastBefore(monitoringTxid, "RX: "), monitoringTxid), 1500ms)
        << "the temperature request waited for a timeout instead of the TXID reply";
    ExpectAbout(Between(LastBefore(monitoringTemp, "RX: "), monitoringTemp), 3000,
                "from the temperature reply to its display");
    ExpectAbout(Between(monitoringTemp, nextCycle), 3000, "from the display to the next TXID request");
    EXPECT_TRUE(Exceptions().empty());
}

// The moment at which the technician switches to Celsius. Both moments must end in the same
// display, which is why the test has a single set of expectations.
struct UnitsCase {
    const char* name;
    bool beforeRead;  // else once the read is done
};

// Test names and failure messages show the case by its name.
void PrintTo(const UnitsCase& c, std::ostream* out) { *out << c.name; }

class ReadingInCelsius : public ReadingEndToEndTest, public ::testing::WithParamInterface<UnitsCase> {};

// Covers two ways to the same result: thresholds that arrive when Celsius is already chosen, and
// thresholds already shown in Fahrenheit that the click must convert.
TEST_P(ReadingInCelsius, ThresholdsAndTheLiveTemperatureAreShownInCelsius)
{
    AddTransmitter();
    StartProgram();
    if (GetParam().beforeRead)
        ClickItem(Form().RadioGroupTempUnits, 1);  // before the first tick
    // In both cases the checks wait for the completed read, since before it there are no
    // thresholds to show.
    const std::size_t read = WaitForLine("Transmitter read");
    if (!GetParam().beforeRead)
        ClickItem(Form().RadioGroupTempUnits, 1);

    TProgrammerForm& form = Form();
    // Whole degrees are shown: 80 °F is 26.67 °C and appears as 27, 40 °F is 4.44 °C and appears
    // as 4.
    EXPECT_EQ(Text(form.EditHigh), "27");
    EXPECT_EQ(Text(form.EditLow), "4");
    EXPECT_EQ(form.LabelHighUnits->text(), DegreesC());
    EXPECT_EQ(form.LabelLowUnits->text(), DegreesC());
    // The settings stay what the transmitter holds, in °F.
    EXPECT_EQ(form.HighThreshold.Value(), 80.0f);
    // If the rounded display were taken back as the setting, 4 °C would become 39.2 °F instead of
    // 40, and switching units would alter the thresholds.
    EXPECT_EQ(form.LowThreshold.Value(), 40.0f);

    // The monitoring step itself shows the reading in the chosen units (a
    // units click may show it earlier, when a reading is already held).
    const std::size_t display = WaitForState("MONITORING_TEMP", read);
    // The temperature line directly follows its state line in the trace, hence display + 1. The
    // value is (72.5 - 32) * 5 / 9 = 22.5.
    EXPECT_EQ(Message(display + 1), "temperature is 22.5");
    EXPECT_EQ(Text(form.EditCurrentTemp), "22.5");
    EXPECT_EQ(form.LabelCurrentTempUnits->text(), DegreesC());
}

// The empty first argument leaves the tests without a prefix. The lambda makes the case name part
// of the test name, so names must be unique within the list and contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(, ReadingInCelsius,
                         ::testing::Values(UnitsCase{"SwitchedBeforeTheRead", true},
                                           UnitsCase{"SwitchedAfterTheRead", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A label and the control it names or qualifies, on the control's left or right.
struct LabelBeside {
    // Both pointers are borrowed from the form, so a pair may be used only while that form exists.
    TLabel* label;
    QWidget* control;
};

// The order of this list is part of its contract: gaps measured at the start are compared by index
// with pairs built later. A control with a caption on one side and a unit on the other appears
// twice.
std::vector<LabelBeside> LabelsBesideTheirControls(TProgrammerForm& f)
{
    return {{f.LabelModel, f.EditModel},
            {f.LabelTXID, f.EditTXID},
            {f.LabelCurrentTemp, f.EditCurrentTemp},
            {f.LabelCurrentTempUnits, f.EditCurrentTemp},
            {f.LabelHigh, f.EditHigh},
            {f.LabelLow, f.EditLow},
            {f.LabelHighUnits, f.EditHigh},
            {f.LabelLowUnits, f.EditLow},
            {f.LabelSupervision, f.ComboBoxSupervision},
            {f.LabelMeasurement, f.ComboBoxMeasurement},
            {f.LabelSupervisionUnits, f.ComboBoxSupervision},
            {f.LabelMeasurementUnits, f.ComboBoxMeasurement}};
}

// The room between a label and its control; negative when they overlap.
int Gap(const LabelBeside& pair)
{
    // Geometry is relative to the parent widget, so the two rectangles can be compared only when
    // label and control share a parent.
    const QRect label = pair.label->geometry();
    const QRect control = pair.control->geometry();
    // The centres decide the side, so an overlapping pair still gives a negative number.
    // QRect::right() is the last pixel inside the rectangle, hence the - 1: a label at 10 with
    // width 50 ends at 59, and a control starting at 64 leaves 64 - 59 - 1 = 4 free pixels.
    return label.center().x() < control.center().x() ? control.left() - label.right() - 1
                                                      : label.left() - control.right() - 1;
}

// Measures the current layout in the order of LabelsBesideTheirControls, to be handed to
// ExpectLabelsWholeAndInPlace later.
std::vector<int> Gaps(TProgrammerForm& form)
{
    std::vector<int> gaps;
    for (const LabelBeside& pair : LabelsBesideTheirControls(form))
        gaps.push_back(Gap(pair));
    return gaps;
}

// Every label shows its whole text inside its group, at the distance from its
// control that it had when the window opened.
void ExpectLabelsWholeAndInPlace(TProgrammerForm& form, const std::vector<int>& gapsAtStart)
{
    // Rebuilt in the same order as when gapsAtStart was measured, so index i means the same pair
    // in both vectors.
    const std::vector<LabelBeside> pairs = LabelsBesideTheirControls(form);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const TLabel& label = *pairs[i].label;
        SCOPED_TRACE(label.objectName().toStdString() + " \"" + label.text().toStdString() + "\"");
        // Compares the width the text needs in the label's own font with the room inside the
        // label; a label that kept its old width after a text change would cut the text off.
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
        // The label's position is in its parent's coordinates, so 0 and the parent's width are the
        // limits of the group.
        EXPECT_GE(label.geometry().left(), 0);
        EXPECT_LE(label.geometry().right(), label.parentWidget()->width());
        // Only the edges that face each other count. A label on the left must therefore grow
        // leftwards and one on the right must grow rightwards to keep its gap.
        EXPECT_EQ(Gap(pairs[i]), gapsAtStart[i]) << "the label moved away from its control";
    }
}

// The live temperature's unit and the thresholds' units change their text
// after the window has opened; each label grows with it.
TEST_F(ReadingEndToEndTest, EveryLabelShowsItsWholeTextBesideItsControlInBothUnits)
{
    AddTransmitter();
    StartProgram();
    // Measured before waiting for the read, so these are the distances the window opened with, not
    // those after the unit texts have changed.
    const std::vector<int> gapsAtStart = Gaps(Form());

    const std::size_t read = WaitForLine("Transmitter read");
    // The search starts at the end of the read. The live unit is checked only now, because it
    // belongs to a reading that has been displayed.
    const std::size_t inFahrenheit = WaitForLine("temperature is 72.5", read);
    EXPECT_EQ(Form().LabelCurrentTempUnits->text(), DegreesF());
    ExpectLabelsWholeAndInPlace(Form(), gapsAtStart);

    ClickItem(Form().RadioGroupTempUnits, 1);
    // The MONITORING_TEMP line of the Fahrenheit reading lies before inFahrenheit, so this finds
    // the next cycle's state and the message after it is the first monitoring reading in Celsius.
    const std::size_t monitoring = WaitForState("MONITORING_TEMP", inFahrenheit);
    EXPECT_EQ(Message(monitoring + 1), "temperature is 22.5");
    EXPECT_EQ(Form().LabelCurrentTempUnits->text(), DegreesC());
    EXPECT_EQ(Form().LabelHighUnits->text(), DegreesC());
    ExpectLabelsWholeAndInPlace(Form(), gapsAtStart);
}

// What the transmitter holds, followed by what the window must make of it. The two halves differ
// on purpose where a stored value breaks a limit or is no item of a list.
struct ConfigurationCase {
    const char* name;
    bool probe;
    float high;
    float low;
    // Both intervals are given in minutes; the test multiplies them into the counts that the
    // registers hold.
    std::uint32_t supervisionMinutes;
    std::uint32_t measurementMinutes;
    // What the window shows.
    const char* highShown;
    const char* lowShown;
    const char* supervisionShown;
    const char* measurementShown;
    // The sensor that monitoring must ask for this source; the test derives the other one from it
    // and expects no request for that.
    std::uint8_t temperatureRegister;
    const char* temperatureShown;
};

void PrintTo(const ConfigurationCase& c, std::ostream* out) { *out << c.name; }

class ReadingAConfiguration : public ReadingEndToEndTest,
                              public ::testing::WithParamInterface<ConfigurationCase> {};

// Separates the display, which is fitted to limits and list items, from the Readings, which must
// keep the raw values. Mixing them up would hide from the program what the transmitter really
// holds.
TEST_P(ReadingAConfiguration, IsShownWithinTheSourcesLimitsAndTheListsItems)
{
    const ConfigurationCase& c = GetParam();
    sim::Transmitter& device = AddTransmitter();
    sim::RegisterBank& registers = device.Registers();
    // The registers are filled before the program starts, so its first read already meets this
    // configuration.
    registers.SelectProbe(c.probe);
    registers.SetFloat(reg::ThreshHigh, c.high);
    registers.SetFloat(reg::ThreshLow, c.low);
    registers.SetBits(reg::SupInterval, c.supervisionMinutes * sim::value::CountsPerMinute);
    registers.SetBits(reg::MeasInterval, c.measurementMinutes * sim::value::CountsPerMinute);
    StartProgram();

    const std::size_t read = WaitForLine("Transmitter read");
    EXPECT_TRUE(FindLine(std::string("temperature source is ") + (c.probe ? "1" : "0")).has_value());
    TProgrammerForm& form = Form();
    EXPECT_EQ(form.RadioGroupTempSensor->ItemIndex(), c.probe ? 1 : 0);
    EXPECT_EQ(Text(form.EditHigh), c.highShown);
    EXPECT_EQ(Text(form.EditLow), c.lowShown);
    EXPECT_EQ(form.ComboBoxSupervision->currentText().toStdString(), c.supervisionShown);
    EXPECT_EQ(form.ComboBoxMeasurement->currentText().toStdString(), c.measurementShown);
    // What was read is kept as read, whatever the window shows.
    EXPECT_EQ(form.Readings.ThreshHigh, c.high);
    EXPECT_EQ(form.Readings.ThreshLow, c.low);
    // Readings holds minutes again, so the comparison also covers the conversion back from counts.
    EXPECT_EQ(form.Readings.SupInterval, static_cast<std::int32_t>(c.supervisionMinutes));
    EXPECT_EQ(form.Readings.MeasInterval, static_cast<std::int32_t>(c.measurementMinutes));

    WaitForLine(std::string("temperature is ") + c.temperatureShown, read);
    EXPECT_EQ(Text(form.EditCurrentTemp), c.temperatureShown);
    const std::uint8_t other = c.temperatureRegister == reg::ProbeTemp ? reg::AmbientTemp : reg::ProbeTemp;
    // Exactly one read is expected because the check runs right after the first display, and the
    // next cycle starts only about 3000 ms later.
    EXPECT_EQ(device.ReadsOf(c.temperatureRegister).size(), 1u);
    EXPECT_TRUE(device.ReadsOf(other).empty());
}

// The probe case shows -30 and -35 unchanged. With the ambient sensor the same pair becomes 0 and
// -4: the high threshold is raised to 0 and the low one stays 4 below it. The same distance turns
// 80 and 79 into 80 and 76. Intervals of 2 and 7 minutes appear as 03 and 01, while 5 and 10, or
// 60 and 30, are shown as they are.
INSTANTIATE_TEST_SUITE_P(
    , ReadingAConfiguration,
    ::testing::Values(
        ConfigurationCase{"ProbeThresholdsBelowTheAmbientMinimum", true, -30.0f, -35.0f, 2, 7, "-30", "-35", "03",
                          "01", reg::ProbeTemp, "68.0"},
        ConfigurationCase{"AmbientThresholdsBelowItsMinimum", false, -30.0f, -35.0f, 5, 10, "0", "-4", "05", "10",
                          reg::AmbientTemp, "72.5"},
        ConfigurationCase{"LowThresholdTooCloseToTheHighOne", false, 80.0f, 79.0f, 60, 30, "80", "76", "60", "30",
                          reg::AmbientTemp, "72.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one unanswered request through its timeout, the end of the read, the pause and the new
// scan, and checks that no step of the read comes in between.
TEST_F(ReadingEndToEndTest, ATransmitterThatStopsAnsweringHalfwayIsGivenUpAndTheScanStartsOver)
{
    sim::Transmitter& device = AddTransmitter();
    StartProgram();
    WaitForLine("Transmitter read");

    // A second read, in which the low threshold gets no answer: the value of
    // the first read must not count as one.
    device.SetSilentFor(reg::ThreshLow, true);
    // Taken before the click, so the searches from here cannot match the same messages of the
    // first, successful read.
    const std::size_t clicked = TraceSize();
    ClickReadTransmitter();
    const std::size_t request = WaitForLine("TX: 61 03 22 86", clicked);
    const std::size_t gaveUp = WaitForState("READING_TEMP_THRESH_LOW", request);
    // The state line is traced when the wait for the reply is over, so its distance from the
    // request is the timeout itself.
    ExpectAbout(Between(request, gaveUp), 3000, "the low threshold's reply timeout");
    const std::size_t next = WaitForState("SCAN_NEXT", gaveUp);
    // Searching from gaveUp + 1 skips the state line just found. That the next one is SCAN_NEXT
    // proves that no other state came between.
    EXPECT_EQ(NextStateLine(gaveUp + 1), next) << TraceTail();
    EXPECT_FALSE(FindLine("reading supervision interval", clicked).has_value()) << TraceTail();
    // What was shown stays until the new scan clears it.
    EXPECT_EQ(Text(Form().EditTXID), "123456");
    EXPECT_EQ(Text(Form().EditHigh), "80");

    const std::size_t rescan = WaitForState("SCAN_BEGIN", next);
    ExpectAbout(Between(next, rescan), 3000, "the pause before a new scan");
    WaitForLine(device.DevicePath() + " being scanned", rescan);
    EXPECT_TRUE(Exceptions().empty());
}

// One way of replacing the transmitter under a running program. The flags choose which course of
// events the test expects.
struct SwapCase {
    const char* name;
    std::function<void(sim::Transmitter&)> swap;
    bool txidAnswered;  // the old line still answers, with another TXID
    bool lineVanishes;  // the cable is pulled and another transmitter plugged in
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

class TransmitterSwappedWhileMonitored : public ReadingEndToEndTest,
                                         public ::testing::WithParamInterface<SwapCase> {};

// Both courses must end in a full read of TXID 654321. A vanished line leads straight to a scan,
// while a line that stays is noticed only by the next TXID check.
TEST_P(TransmitterSwappedWhileMonitored, IsFoundByANewScanAndReadFromTheStart)
{
    sim::Transmitter& device = AddTransmitter();
    StartProgram();
    WaitForLine("temperature is 72.5");

    // Taken before the swap, so whatever the swap causes is found from here, even if it is traced
    // at once.
    const std::size_t swapped = TraceSize();
    GetParam().swap(device);
    if (GetParam().lineVanishes) {
        // The pulled cable is seen at once, before any TXID check.
        const std::size_t lost = WaitForLine(" closed: the serial line went away", swapped);
        const std::size_t rescan = WaitForState("SCAN_BEGIN", lost);
        // The first state after the swap is already the new scan, so no further monitoring step
        // ran on the lost line.
        EXPECT_EQ(NextStateLine(swapped), rescan) << TraceTail();
        EXPECT_LT(Between(lost, rescan), 500ms);
        const std::size_t shown = WaitForLine("TXID is 654321", rescan);
        EXPECT_EQ(Text(Form().EditTXID), "654321");
        WaitForLine("Transmitter read", shown);
        WaitForLine("temperature is 72.5", shown);
        return;
    }
    const std::size_t check = WaitForState("MONITORING_TXID", swapped);
    const std::size_t rescan = WaitForState("SCAN_BEGIN", check);
    // The search starts behind the MONITORING_TXID line itself, so this fails if any state, such
    // as MONITORING_TEMP, is traced before the new scan.
    EXPECT_EQ(NextStateLine(check + 1), rescan) << "the TXID check did not go straight to a new scan";
    ExpectAbout(Between(check, rescan), 3000, "from the failed TXID check to the new scan");
    // A missing line counts as position rescan, which is not less than rescan. The check therefore
    // fails only for a temperature request between the TXID check and the new scan; later requests
    // belong to the new monitoring.
    EXPECT_FALSE(FindLine("TX: 61 03 FD", check).value_or(rescan) < rescan)
        << "the temperature of an unknown transmitter was asked";
    if (GetParam().txidAnswered) {
        // The reply holds 0x09FBF1 = 654321. Here a missing line counts as position check and
        // fails, so the reply must have been traced before the state that judges it.
        EXPECT_TRUE(FindLine("RX: 61 05 09 FB F1", swapped).value_or(check) < check) << TraceTail();
    }

    const std::size_t shown = WaitForLine("TXID is 654321", rescan);
    EXPECT_EQ(Text(Form().EditTXID), "654321");
    WaitForLine("Transmitter read", shown);
    WaitForLine("temperature is 72.5", shown);
}

// A swap on the cable makes the line itself go away. Changing only the TXID register keeps the
// line open and answering, so the program has just the differing number to go by.
INSTANTIATE_TEST_SUITE_P(
    , TransmitterSwappedWhileMonitored,
    ::testing::Values(SwapCase{"OnTheCable", [](sim::Transmitter& d) { d.PlugSwapped(); }, false, true},
                      SwapCase{"TxidRegisterChanged", [](sim::Transmitter& d) { d.Registers().SetTxid(654321); },
                               true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The source buttons change which sensor is polled, while the transmitter keeps its own setting.
// The test switches to the probe and back and looks for writes in the trace, the device log and
// the registers.
TEST_F(ReadingEndToEndTest, SwitchingTheSourceWhileMonitoringAsksTheOtherSensorAndWritesNothing)
{
    sim::Transmitter& device = AddTransmitter();
    StartProgram();
    WaitForLine("temperature is 72.5");
    // Empties the log of the initial read, so the requests examined at the end are those made
    // since monitoring showed its first reading.
    device.ClearLog();
    TProgrammerForm& form = Form();

    ClickItem(form.RadioGroupTempSensor, 1);
    // The old reading came from the other sensor, so value and unit must be gone directly after
    // the click, without waiting for a cycle.
    EXPECT_EQ(Text(form.EditCurrentTemp), "");
    EXPECT_EQ(form.LabelCurrentTempUnits->text(), QString());
    const std::size_t toProbe = TraceSize();
    const std::size_t probeRequest = WaitForLine("TX: 61 03 FC 60", toProbe);
    // Checked once the probe request has been seen: in the whole stretch since the switch, the
    // ambient sensor was not asked.
    EXPECT_FALSE(FindLine("TX: 61 03 FD 61", toProbe).has_value());
    WaitForLine("temperature is 68.0", probeRequest);
    EXPECT_EQ(Text(form.EditCurrentTemp), "68.0");
    EXPECT_EQ(form.LabelCurrentTempUnits->text(), DegreesF());

    ClickItem(form.RadioGroupTempSensor, 0);
    // Taken after the click back, so the probe requests of the previous stretch do not count
    // against the check below.
    const std::size_t toAmbient = TraceSize();
    const std::size_t ambientRequest = WaitForLine("TX: 61 03 FD 61", toAmbient);
    EXPECT_FALSE(FindLine("TX: 61 03 FC 60", toAmbient).has_value());
    WaitForLine("temperature is 72.5", ambientRequest);

    EXPECT_FALSE(FindLine("TX: 62", toProbe).has_value()) << TraceTail();
    for (const sim::FrameRecord& request : device.Log().Requests())
        EXPECT_TRUE(request.IsRead()) << request.Hex();
    // Both registers still say ambient although the probe was selected in between, so the switch
    // stayed within the program.
    EXPECT_EQ(device.Registers().Bits(reg::TempSource), sim::value::SourceAmbient);
    EXPECT_EQ(device.Registers().Bits(reg::ExternEnable), sim::value::ExternAmbient);
}

}  // namespace
