// Every control is read by assistive technology under a name of its own: the
// caption a sighted user reads beside it, with its unit.
#include "fixtures/AccessibleControls.h"
#include "fixtures/BatchHarness.h"
#include "window/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Names = std::map<std::string, std::string>;  // object name -> name read

const std::string DegreesF = "\xC2\xB0" "F";
const std::string DegreesC = "\xC2\xB0" "C";

// The window as it opens: every control a screen reader finds, by the name
// it reads. The boxes of the transmitter group take no focus, but are read.
const Names& OpeningNames()
{
    static const Names names = {
        {"RadioGroupTempSensorItem0", "Ambient"},
        {"RadioGroupTempSensorItem1", "Honeywell T280R Probe"},
        {"RadioGroupTempUnitsItem0", "Fahrenheit"},
        {"RadioGroupTempUnitsItem1", "Celsius"},
        {"EditHigh", "High (" + DegreesF + ")"},
        {"EditLow", "Low (" + DegreesF + ")"},
        {"ComboBoxSupervision", "Supervision (check-in) (minutes)"},
        {"ComboBoxMeasurement", "Measurement (minutes)"},
        {"ButtonUpdateDevice", "Update Transmitter"},
        {"ButtonReadDevice", "Read Transmitter"},
        {"CheckBoxKeepSettings", "Keep these settings for the next transmitter"},
        {"EditModel", "Model"},
        {"EditTXID", "TXID"},
        {"EditCurrentTemp", "Temperature"},
    };
    return names;
}

Names AsNames(const std::vector<ReadControl>& controls)
{
    Names names;
    for (const ReadControl& control : controls)
        names[control.objectName] = control.name;
    return names;
}

// The window shown, as a screen reader finds it: hidden controls are not read.
class ShownWindow : public BatchHarness {
protected:
    void SetUp() override
    {
        BatchHarness::SetUp();
        form->show();
    }
};

class ControlNamesTest : public ShownWindow {};

TEST_F(ControlNamesTest, EveryControlIsReadByTheCaptionBesideIt)
{
    const std::vector<ReadControl> controls = ReadControls(form.get());
    EXPECT_EQ(AsNames(controls), OpeningNames());
    EXPECT_EQ(controls.size(), OpeningNames().size()) << "a control was found twice";
    EXPECT_EQ(NamingFaults(controls), std::vector<std::string>{});
}

// Each caption is its control's buddy (the label-for relation a screen
// reader follows), and keeps its text as drawn: no mnemonic marks.
TEST_F(ControlNamesTest, EachCaptionIsItsControlsBuddyAndKeepsItsText)
{
    const std::vector<std::tuple<const TLabel*, const QWidget*, const char*>> captions = {
        {form->LabelHigh, form->EditHigh, "High"},
        {form->LabelLow, form->EditLow, "Low"},
        {form->LabelSupervision, form->ComboBoxSupervision, "Supervision (check-in)"},
        {form->LabelMeasurement, form->ComboBoxMeasurement, "Measurement"},
        {form->LabelModel, form->EditModel, "Model"},
        {form->LabelTXID, form->EditTXID, "TXID"},
        {form->LabelCurrentTemp, form->EditCurrentTemp, "Temperature"},
    };
    for (const auto& [caption, control, text] : captions) {
        EXPECT_EQ(caption->buddy(), control) << text;
        EXPECT_EQ(caption->text().toStdString(), text);
    }
}

struct RenameCase {
    const char* name;
    std::function<void(TProgrammerForm&)> change;
    Names renamed;  // the controls whose names change, and to what
};

std::ostream& operator<<(std::ostream& out, const RenameCase& c)
{
    return out << c.name;
}

class ControlRenameTest : public ShownWindow, public ::testing::WithParamInterface<RenameCase> {};

// A change of unit, or a temperature's unit appearing or going, renames the
// controls beside it and leaves every name its own.
TEST_P(ControlRenameTest, NamesFollowTheirUnits)
{
    const RenameCase& c = GetParam();
    c.change(*form);
    Settle();

    Names expected = OpeningNames();
    for (const auto& [objectName, name] : c.renamed)
        expected[objectName] = name;
    const std::vector<ReadControl> controls = ReadControls(form.get());
    EXPECT_EQ(AsNames(controls), expected);
    EXPECT_EQ(NamingFaults(controls), std::vector<std::string>{});
}

void ShowTemperature(TProgrammerForm& form)
{
    form.Readings.CurrentTemp = 72.5f;
    form.ShowCurrentTemp();
}

INSTANTIATE_TEST_SUITE_P(
    , ControlRenameTest,
    ::testing::Values(
        // A change of units shows the temperature held, with its unit, even
        // before any reading (0.0 then).
        RenameCase{"Celsius", [](TProgrammerForm& f) { f.RadioGroupTempUnits->SetItemIndex(Celsius); },
                   {{"EditHigh", "High (" + DegreesC + ")"},
                    {"EditLow", "Low (" + DegreesC + ")"},
                    {"EditCurrentTemp", "Temperature (" + DegreesC + ")"}}},
        RenameCase{"BackToFahrenheit",
                   [](TProgrammerForm& f) {
                       f.RadioGroupTempUnits->SetItemIndex(Celsius);
                       f.RadioGroupTempUnits->SetItemIndex(Fahrenheit);
                   },
                   {{"EditCurrentTemp", "Temperature (" + DegreesF + ")"}}},
        RenameCase{"TemperatureShown", ShowTemperature, {{"EditCurrentTemp", "Temperature (" + DegreesF + ")"}}},
        RenameCase{"TemperatureShownInCelsius",
                   [](TProgrammerForm& f) {
                       ShowTemperature(f);
                       f.RadioGroupTempUnits->SetItemIndex(Celsius);
                   },
                   {{"EditCurrentTemp", "Temperature (" + DegreesC + ")"},
                    {"EditHigh", "High (" + DegreesC + ")"},
                    {"EditLow", "Low (" + DegreesC + ")"}}},
        // A reading of the other sensor no longer applies: its unit goes too.
        RenameCase{"TemperatureClearedBySensorChange",
                   [](TProgrammerForm& f) {
                       ShowTemperature(f);
                       f.RadioGroupTempSensor->SetItemIndex(Probe);
                   },
                   {}},
        // Qt's own interface names a closed list by its item on Linux: two
        // lists showing the same value would read alike.
        RenameCase{"ListsShowingTheSameValue",
                   [](TProgrammerForm& f) {
                       f.ComboBoxSupervision->setCurrentIndex(1);
                       f.ComboBoxMeasurement->setCurrentIndex(1);
                   },
                   {}}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return info.param.name; });

struct JudgeCase {
    const char* name;
    std::function<void(TProgrammerForm&)> plant;
    std::vector<std::string> faults;
};

std::ostream& operator<<(std::ostream& out, const JudgeCase& c)
{
    return out << c.name;
}

class NamingJudgeTest : public ShownWindow, public ::testing::WithParamInterface<JudgeCase> {};

// The judge above, on the real window with a fault planted where it should bite.
TEST_P(NamingJudgeTest, FindsThePlantedFault)
{
    GetParam().plant(*form);
    const std::vector<ReadControl> controls = ReadControls(form.get());
    ASSERT_EQ(controls.size(), OpeningNames().size()) << "the window was not read";
    EXPECT_EQ(NamingFaults(controls), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    , NamingJudgeTest,
    ::testing::Values(
        JudgeCase{"TwoBoxesNamedAlike",
                  [](TProgrammerForm& f) { f.EditLow->setAccessibleName(f.EditHigh->accessibleName()); },
                  {"\"High (" + DegreesF + ")\" names EditHigh EditLow"}},
        JudgeCase{"AButtonWithoutAName", [](TProgrammerForm& f) { f.ButtonReadDevice->setText(""); },
                  {"no name: ButtonReadDevice"}},
        // Neither name nor buddy: the lists read by their group's title.
        JudgeCase{"ListsNamedByTheirGroup",
                  [](TProgrammerForm& f) {
                      for (QComboBox* list : {f.ComboBoxSupervision, f.ComboBoxMeasurement})
                          list->setAccessibleName("");
                      f.LabelSupervision->setBuddy(nullptr);
                      f.LabelMeasurement->setBuddy(nullptr);
                  },
                  {"\"Reporting Intervals\" names ComboBoxSupervision ComboBoxMeasurement"}}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return info.param.name; });

}  // namespace
