// "Keep these settings for the next transmitter": while it is on, a
// transmitter read shows its model, TXID and temperature, and the settings
// stay as the window has them; off, a read replaces them as always.
#include "fixtures/BatchHarness.h"

#include <QCheckBox>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Setting = TSettingMarks::Setting;

// The window's settings in the transmitter's terms.
struct WindowSettings {
    int source;
    float high;
    float low;
    QString supervision;
    QString measurement;
};

bool operator==(const WindowSettings& a, const WindowSettings& b)
{
    return a.source == b.source && a.high == b.high && a.low == b.low && a.supervision == b.supervision &&
           a.measurement == b.measurement;
}

std::ostream& operator<<(std::ostream& out, const WindowSettings& s)
{
    return out << "source " << s.source << ", " << s.high << " and " << s.low << " F, "
               << s.supervision.toStdString() << " and " << s.measurement.toStdString() << " minutes";
}

// What the read transmitter holds: Ambient, 80 and 40 °F, 3 and 1 minutes.
const WindowSettings TransmitterHolds{Ambient, 80.0f, 40.0f, "03", "01"};

struct KeptCase {
    const char* name;
    WindowSettings window;
    std::vector<Setting> marked;
};

std::ostream& operator<<(std::ostream& out, const KeptCase& c)
{
    return out << c.name;
}

class KeptSettingsTest : public BatchHarness, public ::testing::WithParamInterface<KeptCase> {
protected:
    void Show(const WindowSettings& s)
    {
        form->RadioGroupTempSensor->SetItemIndex(s.source);
        form->HighThreshold.SetValue(s.high, true);
        form->LowThreshold.SetValue(s.low, true);
        form->ComboBoxSupervision->setCurrentIndex(form->ComboBoxSupervision->findText(s.supervision));
        form->ComboBoxMeasurement->setCurrentIndex(form->ComboBoxMeasurement->findText(s.measurement));
    }
    WindowSettings Shown() const
    {
        return {form->RadioGroupTempSensor->ItemIndex(), form->HighThreshold.Value(), form->LowThreshold.Value(),
                form->ComboBoxSupervision->currentText(), form->ComboBoxMeasurement->currentText()};
    }
};

TEST_P(KeptSettingsTest, ATransmitterReadKeepsTheWindowsSettingsAndMarksWhatDiffers)
{
    const KeptCase& c = GetParam();
    form->CheckBoxKeepSettings->setChecked(true);
    form->SetState(SCAN_BEGIN, 1);
    Tick();  // the scan's reset leaves kept settings alone
    Show(c.window);

    ReadTransmitterCompletely();
    Settle();

    EXPECT_EQ(Shown(), c.window);
    EXPECT_EQ(form->EditTXID->text(), "123456");
    EXPECT_EQ(form->EditModel->text(), "KW3608");
    EXPECT_EQ(Status(), "Settings kept for the next transmitter - Update Transmitter writes them");
    for (int s = 0; s < TSettingMarks::SettingCount; ++s) {
        const Setting setting = static_cast<Setting>(s);
        const bool expected = std::find(c.marked.begin(), c.marked.end(), setting) != c.marked.end();
        EXPECT_EQ(!MarkSays(setting).empty(), expected) << "setting " << s << ": \"" << MarkSays(setting) << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    , KeptSettingsTest,
    ::testing::Values(
        KeptCase{"EverySettingDiffers",
                 {Probe, 100.0f, -20.0f, "60", "30"},
                 {Setting::Source, Setting::HighThreshold, Setting::LowThreshold, Setting::Supervision,
                  Setting::Measurement}},
        KeptCase{"OnlyTheHighThresholdDiffers", {Ambient, 85.0f, 40.0f, "03", "01"}, {Setting::HighThreshold}},
        KeptCase{"OnlyTheIntervalsDiffer", {Ambient, 80.0f, 40.0f, "10", "05"},
                 {Setting::Supervision, Setting::Measurement}},
        KeptCase{"TheTransmitterHoldsThemAlready", TransmitterHolds, {}}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

class KeepSettingsBoxTest : public BatchHarness {};

TEST_F(KeepSettingsBoxTest, IsOffAtEveryStart)
{
    EXPECT_FALSE(form->CheckBoxKeepSettings->isChecked());
    form->CheckBoxKeepSettings->setChecked(true);
    RemakeForm();
    EXPECT_FALSE(form->CheckBoxKeepSettings->isChecked());
}

// Off: the read replaces the window's settings and says "Transmitter read",
// as it always has, with the same trace.
TEST_F(KeepSettingsBoxTest, OffTheReadReplacesTheSettingsAsAlways)
{
    form->CheckBoxKeepSettings->setChecked(true);
    form->CheckBoxKeepSettings->setChecked(false);
    form->SetState(SCAN_BEGIN, 1);
    Tick();
    form->RadioGroupTempSensor->SetItemIndex(Probe);
    form->HighThreshold.SetValue(100, true);
    form->ComboBoxSupervision->setCurrentIndex(5);
    const std::size_t mark = Mark();

    ReadTransmitterCompletely();

    EXPECT_EQ(form->RadioGroupTempSensor->ItemIndex(), Ambient);
    EXPECT_EQ(form->HighThreshold.Value(), 80.0f);
    EXPECT_EQ(form->LowThreshold.Value(), 40.0f);
    EXPECT_EQ(form->ComboBoxSupervision->currentText(), "03");
    EXPECT_EQ(form->ComboBoxMeasurement->currentText(), "01");
    EXPECT_EQ(Status(), "Transmitter read");
    for (const std::string& line : TracedSince(mark))
        EXPECT_EQ(line.find("kept"), std::string::npos) << line;
}

// Ticked before the window's first scan, the box finds no settings of the
// window's own: the threshold fields still hold 0 behind boxes showing 80
// and 40. The first scan resets them as always, so that what is kept, and
// later written, is what the boxes show.
TEST_F(KeepSettingsBoxTest, TickedBeforeTheFirstScanKeepsTheDefaultsTheBoxesShow)
{
    RemakeForm();
    ASSERT_EQ(form->EditHigh->text(), "80");
    form->CheckBoxKeepSettings->setChecked(true);
    Tick();  // the first scan
    EXPECT_EQ(form->HighThreshold.Value(), 80.0f);
    EXPECT_EQ(form->LowThreshold.Value(), 40.0f);
    EXPECT_EQ(form->HighThreshold.ValueText(), "80");
    EXPECT_EQ(form->EditLow->text(), "40");

    form->HighThreshold.SetValue(85, true);
    form->SetState(SCAN_BEGIN, 1);
    Tick();
    EXPECT_EQ(form->HighThreshold.Value(), 85.0f) << "once reset, the window's settings are kept";
}

// Kept settings may show a source the transmitter does not use yet. The
// live temperature is the chosen source's sensor, the reading the transmitter
// will report once Update writes that source, so the technician sees the
// probe answer before programming it; a silent probe leaves the display
// empty rather than showing the built-in sensor under the probe's choice.
TEST_F(KeepSettingsBoxTest, TheLiveTemperatureIsThatOfTheChosenSourcesSensor)
{
    form->CheckBoxKeepSettings->setChecked(true);
    form->SetState(SCAN_BEGIN, 1);
    Tick();
    form->RadioGroupTempSensor->SetItemIndex(Probe);
    ReadTransmitterCompletely();
    ASSERT_EQ(form->RadioGroupTempSensor->ItemIndex(), Probe);
    ASSERT_EQ(form->Readings.TempSource, Ambient);

    Tick();  // MONITORING_BEGIN asks for the TXID
    Deliver(ReadReplies().front());
    std::size_t mark = Mark();
    Tick();  // MONITORING_TXID asks for the temperature
    EXPECT_EQ(SentSince(mark), std::vector<std::string>{"TX: 61 03 FC 60"});
    Deliver("61 06 00 00 88 42 31");  // the probe's 68.0 °F
    Tick();
    EXPECT_EQ(form->EditCurrentTemp->text(), "68.0");
    EXPECT_EQ(form->LabelCurrentTempUnits->text(), QString::fromStdString(FahrenheitUnitText));

    form->RadioGroupTempSensor->SetItemIndex(Ambient);
    EXPECT_EQ(form->EditCurrentTemp->text(), "") << "a reading of the other sensor is not kept";
    form->RadioGroupTempSensor->SetItemIndex(Probe);
    Tick();  // MONITORING_BEGIN
    Deliver(ReadReplies().front());
    mark = Mark();
    Tick();  // MONITORING_TXID asks the probe again, which stays silent
    EXPECT_EQ(SentSince(mark), std::vector<std::string>{"TX: 61 03 FC 60"});
    Tick();
    EXPECT_EQ(form->EditCurrentTemp->text(), "");
}

// On, the scan that follows a transmitter taken away keeps the settings too,
// and the box's switching is traced as the operator's event.
TEST_F(KeepSettingsBoxTest, OnTheScanKeepsTheSettingsAndTheSwitchIsTraced)
{
    ReadTransmitterCompletely();
    LeaveHigh("85");
    const std::size_t mark = Mark();
    form->CheckBoxKeepSettings->setChecked(true);
    EXPECT_EQ(TracedSince(mark), std::vector<std::string>{"keep these settings for the next transmitter: on"});

    form->SetState(SCAN_BEGIN, 1);
    Tick();
    EXPECT_EQ(form->HighThreshold.Value(), 85.0f);
    EXPECT_EQ(form->EditHigh->text(), "85");
    EXPECT_EQ(form->EditTXID->text(), "");
    EXPECT_EQ(Connection(), "disconnected");
}

}  // namespace
