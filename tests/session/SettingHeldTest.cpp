// Whether the transmitter holds a setting the window shows, where a value and its text could part, and that the run and the marks decide it alike.
#include "fixtures/BatchHarness.h"
#include "platform/Exception.h"
#include "session/Registers.h"
#include "session/SettingHeld.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using Arrange = std::function<void(TProgrammerForm&)>;

// What the transmitter holds and what the window shows, against the read
// of a transmitter holding what the window shows (Ambient, 80 and 40 °F,
// 3 and 1 minutes).
struct HeldCase {
    const char* name;
    HeldSetting setting;
    Arrange arrange;
    bool held;
};

std::ostream& operator<<(std::ostream& out, const HeldCase& c)
{
    return out << c.name;
}

void TypeHigh(TProgrammerForm& f, const char* text)
{
    f.EditHigh->setText(text);
    f.EditHighExit(nullptr);
}

// A threshold read as NaN reaches the field, which then cannot show it.
void ShowHighNaN(TProgrammerForm& f)
{
    EXPECT_THROW(f.HighThreshold.SetValue(std::numeric_limits<float>::quiet_NaN(), true), std::runtime_error);
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
// The float nearest 78.8 °F, which 26 °C converts to.
constexpr float Held26Celsius = 78.8000030517578f;

const HeldCase HeldCases[] = {
    {"HighHeldAsNaNShown80", HeldSetting::HighThreshold, [](TProgrammerForm& f) { f.Readings.ThreshHigh = NaN; },
     false},
    {"HighHeldAsNaNAndTheFieldHoldingIt", HeldSetting::HighThreshold,
     [](TProgrammerForm& f) {
         f.Readings.ThreshHigh = NaN;
         ShowHighNaN(f);
     },
     true},
    {"HighHeldAsTheNoValueMarker", HeldSetting::HighThreshold,
     [](TProgrammerForm& f) { f.Readings.ThreshHigh = NoTemperature; }, false},
    {"LowHeldAsMinusZeroShownZero", HeldSetting::LowThreshold,
     [](TProgrammerForm& f) {
         f.LowThreshold.SetValue(0.0f, true);
         f.Readings.ThreshLow = -0.0f;
     },
     true},
    {"LowHeldAsZeroShownMinusZero", HeldSetting::LowThreshold,
     [](TProgrammerForm& f) {
         f.LowThreshold.SetValue(-0.0f, true);
         f.Readings.ThreshLow = 0.0f;
     },
     true},
    {"HighHeld80Point4TheBoxShowing80", HeldSetting::HighThreshold,
     [](TProgrammerForm& f) { f.Readings.ThreshHigh = 80.4f; }, false},
    {"High80Point4TypedShownAs80Held80", HeldSetting::HighThreshold,
     [](TProgrammerForm& f) {
         TypeHigh(f, "80.4");
         EXPECT_EQ(f.EditHigh->text(), "80");
     },
     false},
    {"High80Point4TypedAndHeld", HeldSetting::HighThreshold,
     [](TProgrammerForm& f) {
         TypeHigh(f, "80.4");
         f.Readings.ThreshHigh = 80.4f;
     },
     true},
    {"High26CelsiusTypedAndHeldAsItsFloat", HeldSetting::HighThreshold,
     [](TProgrammerForm& f) {
         f.RadioGroupTempUnits->SetItemIndex(Celsius);
         TypeHigh(f, "26");
         EXPECT_EQ(f.HighThreshold.ValueText(), "78.8000030517578");
         f.Readings.ThreshHigh = Held26Celsius;
     },
     true},
    {"High26CelsiusTypedHeldOneBitAbove", HeldSetting::HighThreshold,
     [](TProgrammerForm& f) {
         f.RadioGroupTempUnits->SetItemIndex(Celsius);
         TypeHigh(f, "26");
         f.Readings.ThreshHigh = std::nextafter(Held26Celsius, 100.0f);
     },
     false},
    // The reading keeps whole minutes: 3.5 minutes of counts read as 3.
    {"SupervisionOfThreeAndAHalfMinutesReadAs03", HeldSetting::Supervision,
     [](TProgrammerForm& f) { f.Readings.SupInterval = DecodeInterval(CountsPerMinute * 7 / 2); }, true},
    {"SupervisionHeld1Shown03", HeldSetting::Supervision, [](TProgrammerForm& f) { f.Readings.SupInterval = 1; },
     false},
    {"SupervisionHeldAsTheNoValueMarker", HeldSetting::Supervision,
     [](TProgrammerForm& f) { f.Readings.SupInterval = NoInteger; }, false},
    {"MeasurementHeld60Shown60", HeldSetting::Measurement,
     [](TProgrammerForm& f) {
         f.ComboBoxMeasurement->setCurrentIndex(5);
         f.Readings.MeasInterval = 60;
     },
     true},
    {"SourceHeldAsTheNoValueMarker", HeldSetting::Source,
     [](TProgrammerForm& f) { f.Readings.TempSource = NoTempSource; }, false},
    {"SourceProbeHeldAndShown", HeldSetting::Source,
     [](TProgrammerForm& f) {
         f.RadioGroupTempSensor->SetItemIndex(Probe);
         f.Readings.TempSource = Probe;
     },
     true},
    {"SourceAmbientHeldProbeShown", HeldSetting::Source,
     [](TProgrammerForm& f) { f.RadioGroupTempSensor->SetItemIndex(Probe); }, false},
    {"ExternEnable7WithTheProbeShown", HeldSetting::ExternEnable,
     [](TProgrammerForm& f) {
         f.RadioGroupTempSensor->SetItemIndex(Probe);
         f.Readings.ExternEnable = 7;
     },
     true},
    {"ExternEnable3WithTheProbeShown", HeldSetting::ExternEnable,
     [](TProgrammerForm& f) {
         f.RadioGroupTempSensor->SetItemIndex(Probe);
         f.Readings.ExternEnable = 3;
     },
     false},
    {"ExternEnableHeldAsTheNoValueMarker", HeldSetting::ExternEnable,
     [](TProgrammerForm& f) { f.Readings.ExternEnable = NoInteger; }, false},
};

// Where each setting is marked and which PREPARE state judges it; register
// 12 has neither (it is written with the source).
struct Judged {
    std::optional<TSettingMarks::Setting> mark;
    SessionState prepare;
    SessionState straightOn;
};

Judged JudgedAt(HeldSetting setting)
{
    switch (setting) {
    case HeldSetting::Source: return {TSettingMarks::Source, PREPARE_TEMP_SOURCE, PREPARE_TEMP_THRESH_HIGH};
    case HeldSetting::HighThreshold:
        return {TSettingMarks::HighThreshold, PREPARE_TEMP_THRESH_HIGH, PREPARE_TEMP_THRESH_LOW};
    case HeldSetting::LowThreshold:
        return {TSettingMarks::LowThreshold, PREPARE_TEMP_THRESH_LOW, PREPARE_SUP_INTERVAL};
    case HeldSetting::Supervision: return {TSettingMarks::Supervision, PREPARE_SUP_INTERVAL, PREPARE_MEAS_INTERVAL};
    case HeldSetting::Measurement: return {TSettingMarks::Measurement, PREPARE_MEAS_INTERVAL, SUCCESS};
    case HeldSetting::ExternEnable: break;
    }
    return {std::nullopt, PREPARE_TEMP_EXTERN_ENABLE, PREPARE_TEMP_EXTERN_ENABLE};
}

class SettingHeldTest : public BatchHarness, public ::testing::WithParamInterface<HeldCase> {};

// One rule: the mark is shown exactly where the run's PREPARE state writes,
// and neither goes straight on past a setting the transmitter does not hold.
TEST_P(SettingHeldTest, TheRuleTheMarksAndTheRunAgree)
{
    const HeldCase& c = GetParam();
    ReadTransmitterCompletely();
    c.arrange(*form);
    Settle();

    const bool held = Holds(form->Readings, c.setting, SettingsShown(*form));
    EXPECT_EQ(held, c.held);

    const Judged judged = JudgedAt(c.setting);
    if (!judged.mark)
        return;
    form->Marks->Refresh();
    EXPECT_EQ(MarkSays(*judged.mark).empty(), held) << "the mark says \"" << MarkSays(*judged.mark) << "\"";

    form->SetState(judged.prepare, 1);
    Tick();
    EXPECT_EQ(form->State() == judged.straightOn, held) << "after " << StateNames[judged.prepare]
                                                        << " the state is " << StateNames[form->State()];
}

// A list showing no number shows no setting: the comparison raises the
// conversion error the write would, and the mark shows what the transmitter
// holds.
using ListShowingNoNumberTest = BatchHarness;

TEST_F(ListShowingNoNumberTest, IsNoSettingToCompare)
{
    ReadTransmitterCompletely();
    form->ComboBoxMeasurement->setCurrentIndex(-1);
    Settle();
    EXPECT_THROW(Holds(form->Readings, HeldSetting::Measurement, SettingsShown(*form)), EConvertError);
    form->Marks->Refresh();
    EXPECT_EQ(MarkSays(TSettingMarks::Measurement), "The transmitter holds 1 minute");
}

INSTANTIATE_TEST_SUITE_P(, SettingHeldTest, ::testing::ValuesIn(HeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
