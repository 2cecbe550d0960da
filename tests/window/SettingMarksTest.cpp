// The marks of what Update Transmitter would write: beside each setting that
// differs from what the transmitter read holds, saying what it holds.
#include "fixtures/BatchHarness.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Setting = TSettingMarks::Setting;

struct MarkCase {
    const char* name;
    std::function<void(BatchHarness&, TProgrammerForm&)> change;
    Setting marked;
    std::string says;
};

std::ostream& operator<<(std::ostream& out, const MarkCase& c)
{
    return out << c.name;
}

class SettingMarksTest : public BatchHarness, public ::testing::WithParamInterface<MarkCase> {
public:
    // Public for the table's changes.
    using BatchHarness::LeaveHigh;
    using BatchHarness::LeaveLow;
};

// After a complete read (Ambient, 80 and 40 °F, 3 and 1 minutes), one
// change marks its setting, and only that one, with what the transmitter
// holds; setting it back takes the mark away.
TEST_P(SettingMarksTest, AChangedSettingIsMarkedWithWhatTheTransmitterHolds)
{
    const MarkCase& c = GetParam();
    ReadTransmitterCompletely();
    Settle();
    for (int s = 0; s < TSettingMarks::SettingCount; ++s)
        ASSERT_EQ(MarkSays(static_cast<Setting>(s)), "") << "marked before any change: " << s;

    c.change(*this, *form);
    Settle();

    for (int s = 0; s < TSettingMarks::SettingCount; ++s) {
        const Setting setting = static_cast<Setting>(s);
        EXPECT_EQ(MarkSays(setting), setting == c.marked ? c.says : "") << "setting " << s;
    }
    const QLabel* mark = form->Marks->Mark(c.marked);
    EXPECT_EQ(mark->text(), TSettingMarks::Symbol()) << "a symbol, not a colour alone";
    EXPECT_EQ(mark->accessibleDescription().toStdString(), c.says);
}

const std::string DegreesF = "\xC2\xB0" "F";
const std::string DegreesC = "\xC2\xB0" "C";

INSTANTIATE_TEST_SUITE_P(
    , SettingMarksTest,
    ::testing::Values(
        MarkCase{"HighThreshold", [](BatchHarness& h, TProgrammerForm&) { static_cast<SettingMarksTest&>(h).LeaveHigh("85"); },
                 Setting::HighThreshold, "The transmitter holds 80 " + DegreesF},
        MarkCase{"LowThreshold", [](BatchHarness& h, TProgrammerForm&) { static_cast<SettingMarksTest&>(h).LeaveLow("35"); },
                 Setting::LowThreshold, "The transmitter holds 40 " + DegreesF},
        // 80 °F is 26.7 °C: the field shows 27, the mark tells it apart.
        MarkCase{"HighThresholdInCelsius",
                 [](BatchHarness& h, TProgrammerForm& f) {
                     f.RadioGroupTempUnits->SetItemIndex(Celsius);
                     static_cast<SettingMarksTest&>(h).LeaveHigh("30");
                 },
                 Setting::HighThreshold, "The transmitter holds 26.7 " + DegreesC},
        MarkCase{"Source", [](BatchHarness&, TProgrammerForm& f) { f.RadioGroupTempSensor->SetItemIndex(Probe); },
                 Setting::Source, "The transmitter holds Ambient"},
        MarkCase{"Supervision", [](BatchHarness&, TProgrammerForm& f) { f.ComboBoxSupervision->setCurrentIndex(3); },
                 Setting::Supervision, "The transmitter holds 3 minutes"},
        MarkCase{"Measurement", [](BatchHarness&, TProgrammerForm& f) { f.ComboBoxMeasurement->setCurrentIndex(2); },
                 Setting::Measurement, "The transmitter holds 1 minute"},
        // The field keeps 80.4 °F and shows 80; the transmitter's 80 differs.
        MarkCase{"HighThresholdOffByAFraction",
                 [](BatchHarness& h, TProgrammerForm&) { static_cast<SettingMarksTest&>(h).LeaveHigh("80.4"); },
                 Setting::HighThreshold, "The transmitter holds 80 " + DegreesF}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST_P(SettingMarksTest, TheMarkGoesWhenTheSettingIsSetBack)
{
    ReadTransmitterCompletely();
    GetParam().change(*this, *form);
    Settle();
    ASSERT_NE(MarkSays(GetParam().marked), "");

    form->RadioGroupTempUnits->SetItemIndex(Fahrenheit);
    form->RadioGroupTempSensor->SetItemIndex(Ambient);
    LeaveHigh("80");
    LeaveLow("40");
    form->ComboBoxSupervision->setCurrentIndex(1);
    form->ComboBoxMeasurement->setCurrentIndex(0);
    Settle();
    EXPECT_EQ(MarkSays(GetParam().marked), "");
}

class SettingMarksLifeTest : public BatchHarness {};

TEST_F(SettingMarksLifeTest, NoMarkWhileNoTransmitterIsReadCompletely)
{
    LeaveHigh("85");
    Settle();
    EXPECT_EQ(MarkSays(Setting::HighThreshold), "") << "before any read";

    ConnectAndAnswer(3);  // the read under way: TXID, source, high threshold
    LeaveHigh("85");
    Settle();
    EXPECT_EQ(MarkSays(Setting::HighThreshold), "") << "during the read";
}

// A transmitter can hold a threshold no whole number type reaches (a found
// reply held -2.59615e34): the mark says it whole, digit by digit.
TEST_F(SettingMarksLifeTest, AThresholdBeyondEveryWholeTypeIsSaidWhole)
{
    ReadTransmitterCompletely();
    form->Readings.ThreshHigh = -2.59615e34f;
    form->Readings.ThreshLow = -0.0f;
    LeaveHigh("85");
    LeaveLow("35");
    Settle();
    EXPECT_EQ(MarkSays(Setting::HighThreshold),
              "The transmitter holds -25961499147954609567215780435591168 " + DegreesF);
    EXPECT_EQ(MarkSays(Setting::LowThreshold), "The transmitter holds 0 " + DegreesF);
}

TEST_F(SettingMarksLifeTest, TheMarksGoWhenTheScanStartsOver)
{
    ReadTransmitterCompletely();
    form->CheckBoxKeepSettings->setChecked(true);  // so the 85 stays in the window
    LeaveHigh("85");
    Settle();
    ASSERT_NE(MarkSays(Setting::HighThreshold), "");

    form->SetState(SCAN_BEGIN, 1);
    Tick();
    EXPECT_EQ(form->HighThreshold.Value(), 85.0f);
    EXPECT_EQ(MarkSays(Setting::HighThreshold), "");
}

// The write verified: the read-back now agrees with the window.
TEST_F(SettingMarksLifeTest, TheMarkGoesWithTheVerifiedWrite)
{
    ReadTransmitterCompletely();
    LeaveHigh("85");
    Settle();
    ASSERT_NE(MarkSays(Setting::HighThreshold), "");

    form->ButtonUpdateDeviceClick(nullptr);
    Tick();                               // CHECKING asks for the TXID
    Deliver("61 05 01 E2 40 89");         // TXID 123456
    Tick();                               // CHECKING judges
    Tick();                               // PREPARE_TEMP_SOURCE
    Tick();                               // PREPARE_TEMP_THRESH_HIGH writes
    Deliver("06 02 08");                  // ACK
    Tick();                               // WRITING_TEMP_THRESH_HIGH asks for it back
    EXPECT_EQ(MarkSays(Setting::HighThreshold),
              "The transmitter's value is not known; Update Transmitter writes it");
    Deliver("61 06 00 00 AA 42 53");      // 85.0
    Tick();                               // VERIFYING_TEMP_THRESH_HIGH
    EXPECT_EQ(form->State(), PREPARE_TEMP_THRESH_LOW);
    EXPECT_EQ(MarkSays(Setting::HighThreshold), "");
}

// The marks sit beside their controls: inside their groups, over no other
// control.
TEST_F(SettingMarksLifeTest, EveryMarkSitsInItsGroupOverNoOtherControl)
{
    form->show();
    ReadTransmitterCompletely();
    form->RadioGroupTempSensor->SetItemIndex(Probe);
    LeaveHigh("30");
    LeaveLow("10");
    form->ComboBoxSupervision->setCurrentIndex(5);
    form->ComboBoxMeasurement->setCurrentIndex(5);
    Settle();
    for (int s = 0; s < TSettingMarks::SettingCount; ++s) {
        const QLabel* mark = form->Marks->Mark(static_cast<Setting>(s));
        SCOPED_TRACE(mark->objectName().toStdString());
        ASSERT_FALSE(mark->isHidden());
        const QRect place = mark->geometry();
        EXPECT_GE(place.left(), 0);
        EXPECT_LE(place.right(), mark->parentWidget()->width());
        EXPECT_LE(mark->fontMetrics().horizontalAdvance(mark->text()), mark->width());
        for (const QWidget* sibling : mark->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling == mark || sibling->isHidden())
                continue;
            const QRect other = sibling->geometry();
            // A radio item's box is as wide as its group; its text is what counts.
            const QRect taken = qobject_cast<const QRadioButton*>(sibling)
                                    ? QRect(other.topLeft(), QSize(sibling->sizeHint().width(), other.height()))
                                    : other;
            EXPECT_FALSE(place.intersects(taken)) << "over " << sibling->objectName().toStdString();
        }
    }
}

}  // namespace
