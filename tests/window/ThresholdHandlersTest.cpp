// The window's threshold, units and sensor handlers: clamping, the gap between high and low, unit switches and the live temperature shown.
#include "window/Form.h"

#include "platform/Application.h"
#include "platform/Edit.h"
#include "platform/RadioGroup.h"

#include "fixtures/FormHarness.h"
#include "fixtures/OperatorInput.h"

#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The literal is split because F and C are hex digits: joined, they would be read as part of the
// escape before them.
const QString DegF = QString::fromUtf8("\xC2\xB0" "F");
const QString DegC = QString::fromUtf8("\xC2\xB0" "C");

// The real window held still (see FormHarness), its fields holding the values
// the first tick would give them.
class ThresholdHandlersTest : public FormHarness {
protected:
    // The base goes first, since ShowFirstValues works on the window it prepares.
    void SetUp() override
    {
        FormHarness::SetUp();
        ShowFirstValues();
    }
    // A fresh window, for cases that each need one.
    void MakeForm()
    {
        RemakeForm();
        ShowFirstValues();
    }
    // Setting the fields directly, as a reset, leaves the low maximum at 136 with no gap in force.
    // The two lists are emptied last, so that a test sees only what its own steps trace or show.
    void ShowFirstValues()
    {
        form->Readings.CurrentTemp = NoTemperature;
        form->HighThreshold.SetValue(80, true);
        form->LowThreshold.SetValue(40, true);
        traced.clear();
        shown.clear();
    }


    // Fetched through form on each call, so they still reach the right fields after MakeForm has
    // replaced the window.
    ThresholdField& High() { return form->HighThreshold; }
    ThresholdField& Low() { return form->LowThreshold; }

};

// The low maximum is the high value less 4: 140 gives 136, 80 gives 76, and 0 gives -4. That last
// one equals the low field's ambient minimum, so -4 is the only value left to it.
TEST_F(ThresholdHandlersTest, LeavingTheHighBoxClampsAndSetsTheGap)
{
    LeaveHigh("200");
    EXPECT_EQ(High().Value(), 140.0f);
    EXPECT_EQ(form->EditHigh->text(), "140");
    EXPECT_EQ(Low().CurrentMax(), 136.0f);
    LeaveHigh("80");
    EXPECT_EQ(Low().CurrentMax(), 76.0f);
    LeaveLow("100");
    EXPECT_EQ(Low().Value(), 76.0f);
    EXPECT_EQ(form->EditLow->text(), "76");
    LeaveHigh("-10");
    EXPECT_EQ(High().Value(), 0.0f);
    EXPECT_EQ(form->EditHigh->text(), "0");
    EXPECT_EQ(Low().Value(), -4.0f) << "the gap moves the low value down with the high one";
    EXPECT_TRUE(shown.empty());
}

// The gap comes from the window's handlers, not from the field. After the direct SetValue a gap
// would cap the low value at 46, yet 120 is accepted.
TEST_F(ThresholdHandlersTest, TheGapIsNotInForceBeforeItsEvents)
{
    LeaveLow("100");
    EXPECT_EQ(Low().Value(), 100.0f);
    // Setting the high value as the reading state does moves no low limit.
    High().SetValue(50, true);
    LeaveLow("120");
    EXPECT_EQ(Low().Value(), 120.0f);
}

// The text expected in the low box is in the units the event leaves chosen: 76 °F is 24.4 °C and
// shows 24.
struct GapEvent {
    const char* name;
    std::function<void(TProgrammerForm&)> raise;
    const char* lowShown;
};

TEST_F(ThresholdHandlersTest, EachOfTheGapEventsLimitsTheLowThreshold)
{
    const GapEvent events[] = {
        {"units click", [](TProgrammerForm& f) { f.RadioGroupTempUnits->SetItemIndex(Celsius); },
         "24"},
        {"sensor click", [](TProgrammerForm& f) { f.RadioGroupTempSensor->SetItemIndex(Probe); },
         "76"},
        {"leaving the high box", [](TProgrammerForm& f) { f.EditHighExit(f.EditHigh); }, "76"},
    };
    for (const GapEvent& event : events) {
        SCOPED_TRACE(event.name);
        // Each event needs a fresh window: once the gap is in force, 100 would be cut to 76 on
        // entry and the next event would prove nothing.
        MakeForm();
        LeaveLow("100");
        ASSERT_EQ(Low().Value(), 100.0f);
        CallHandler([&] { event.raise(*form); });
        EXPECT_EQ(Low().CurrentMax(), 76.0f);
        EXPECT_EQ(Low().Value(), 76.0f);
        EXPECT_EQ(form->EditLow->text(), event.lowShown);
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(ThresholdHandlersTest, UnitsClickShowsBothThresholdsInTheNewUnits)
{
    form->RadioGroupTempUnits->SetItemIndex(Celsius);
    EXPECT_EQ(form->EditHigh->text(), "27");
    EXPECT_EQ(form->EditLow->text(), "4");
    EXPECT_EQ(form->LabelHighUnits->text(), DegC);
    EXPECT_EQ(form->LabelLowUnits->text(), DegC);
    EXPECT_EQ(High().Value(), 80.0f);
    EXPECT_EQ(Low().Value(), 40.0f);

    // Typing the number already shown still changes the value. The 27 stood for 80 °F, but entered
    // as 27 °C it is stored as 80.6 °F, which shows as 81 after the switch back.
    LeaveHigh("27");
    EXPECT_EQ(High().ValueText(), "80.5999984741211");
    EXPECT_EQ(form->EditHigh->text(), "27");

    form->RadioGroupTempUnits->SetItemIndex(Fahrenheit);
    EXPECT_EQ(form->EditHigh->text(), "81");
    EXPECT_EQ(form->LabelHighUnits->text(), DegF);
    EXPECT_EQ(High().ValueText(), "80.5999984741211");
}

TEST_F(ThresholdHandlersTest, SensorClickMovesValuesAndDropsTheLiveTemperature)
{
    // The probe is chosen first because the ambient minimums, 0 and -4, would raise both entries.
    // With -20 in the high box the low maximum is -24, so -30 fits.
    form->RadioGroupTempSensor->SetItemIndex(Probe);
    LeaveHigh("-20");
    LeaveLow("-30");
    ASSERT_EQ(High().Value(), -20.0f);
    ASSERT_EQ(Low().Value(), -30.0f);
    form->Readings.CurrentTemp = 72.5f;
    form->ShowCurrentTemp();
    ASSERT_EQ(form->EditCurrentTemp->text(), "72.5");
    traced.clear();

    // The high value rises to 0, which caps the low one at -4, also its ambient minimum. The
    // reading came from the other sensor, so it is dropped along with its text and unit.
    form->RadioGroupTempSensor->SetItemIndex(Ambient);
    EXPECT_EQ(High().Value(), 0.0f);
    EXPECT_EQ(form->EditHigh->text(), "0");
    EXPECT_EQ(Low().Value(), -4.0f);
    EXPECT_EQ(form->EditLow->text(), "-4");
    EXPECT_EQ(form->Readings.CurrentTemp, NoTemperature);
    EXPECT_EQ(form->EditCurrentTemp->text(), "");
    EXPECT_EQ(form->LabelCurrentTempUnits->text(), "");
    EXPECT_TRUE(traced.empty()) << "a sensor click traces nothing";
}

struct BadEntry {
    const char* typed;
    const char* message;
};

// Here the exceptions end as messages in the shown list instead of reaching the test. The high
// value of 100 sets the low maximum to 96, and that number staying put shows that a failed exit
// does not disturb the gap.
TEST_F(ThresholdHandlersTest, BadEntryReachesTheExceptionDisplayAndChangesNothing)
{
    LeaveHigh("100");
    const BadEntry entries[] = {
        {"abc", "'abc' is not a valid floating point value"},
        {"", "'' is not a valid floating point value"},
        {"1e39", "Floating point overflow"},
    };
    for (const BadEntry& entry : entries) {
        SCOPED_TRACE(entry.typed);
        shown.clear();
        LeaveHigh(entry.typed);
        // The whole list is compared, so a second message for the same entry would fail too.
        EXPECT_EQ(shown, std::vector<std::string>{entry.message});
        EXPECT_EQ(form->EditHigh->text(), entry.typed);
        EXPECT_EQ(High().Value(), 100.0f);
        EXPECT_EQ(Low().CurrentMax(), 96.0f);

        shown.clear();
        LeaveLow(entry.typed);
        EXPECT_EQ(shown, std::vector<std::string>{entry.message});
        EXPECT_EQ(Low().Value(), 40.0f);
    }
}

TEST_F(ThresholdHandlersTest, MovingTheFocusTakesTheTypedValue)
{
    // Qt gives a control the keyboard focus only in an active window, so the window is activated
    // before any focus is moved.
    ASSERT_TRUE(ShowActive(*form));
    form->EditHigh->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(drive::ServeUntil([this] { return form->EditHigh->hasFocus(); }));

    form->EditHigh->setText("90");
    EXPECT_EQ(High().Value(), 80.0f) << "typing alone has no effect";
    // Moving on to the low box is what makes the high box take 90, and the gap follows at 86.
    form->EditLow->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(drive::ServeUntil([this] { return form->EditLow->hasFocus(); }));
    EXPECT_EQ(High().Value(), 90.0f);
    EXPECT_EQ(Low().CurrentMax(), 86.0f);

    form->EditLow->setText("abc");
    // A bad entry does not hold the focus back: the message appears, the focus moves on, and the
    // box keeps its text.
    form->EditHigh->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(drive::ServeUntil([this] { return form->EditHigh->hasFocus(); }));
    EXPECT_EQ(shown, std::vector<std::string>{"'abc' is not a valid floating point value"});
    EXPECT_EQ(form->EditLow->text(), "abc");
    EXPECT_EQ(Low().Value(), 40.0f);
}

// The reading is in Fahrenheit whatever units are chosen; the text and label are what the window
// should show for it.
struct LiveCase {
    const char* name;
    float reading;
    TempUnits units;
    const char* text;
    QString label;
};

TEST_F(ThresholdHandlersTest, ShowCurrentTempShowsOneDecimalAndTracesIt)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 80.6 as a float lies slightly under 80.6 and converts to just below 27, so one decimal gives
    // 27.0. -0.04 rounds to zero and must lose its minus sign. Infinity of either sign would have
    // no usable digits, so the negative one reads INF without a sign or unit, as NaN does.
    const LiveCase cases[] = {
        {"fahrenheit", 72.5f, Fahrenheit, "72.5", DegF},
        {"celsius", 72.5f, Celsius, "22.5", DegC},
        {"tie rounds away from zero", 72.25f, Fahrenheit, "72.3", DegF},
        {"float nearest 80.6 in celsius", 80.6f, Celsius, "27.0", DegC},
        {"small negative", -0.04f, Fahrenheit, "0.0", DegF},
        {"negative celsius", -40.0f, Celsius, "-40.0", DegC},
        {"minus infinity", -inf, Celsius, "INF", ""},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), Fahrenheit, "INF", ""},
    };
    form->StatusPanel1->setText("status");
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        form->RadioGroupTempUnits->SetItemIndex(c.units);
        // A stale caption, so that the empty label expected for INF proves it was cleared.
        form->LabelCurrentTempUnits->setText("old");
        form->Readings.CurrentTemp = c.reading;
        // Emptied only after the units are chosen, since a change of units shows and traces the
        // reading held from the row before.
        traced.clear();
        form->ShowCurrentTemp();
        EXPECT_EQ(form->EditCurrentTemp->text().toStdString(), c.text);
        EXPECT_EQ(form->LabelCurrentTempUnits->text(), c.label);
        EXPECT_EQ(traced, std::vector<std::string>{std::string("temperature is ") + c.text});
    }
    EXPECT_EQ(form->StatusPanel1->text(), "status") << "a trace line only";
}

// The box and the trace carry the same text, so the comma appears in both; 72.25 is an exact tie
// and rounds up to 72,3.
TEST_F(ThresholdHandlersTest, LiveTemperatureFollowsTheUsersDecimalComma)
{
    QLocale::setDefault(QLocale(QLocale::German));
    form->Readings.CurrentTemp = 72.25f;
    form->ShowCurrentTemp();
    EXPECT_EQ(form->EditCurrentTemp->text(), "72,3");
    EXPECT_EQ(traced.back(), "temperature is 72,3");
}

// The click still traces a line, with nothing after the space. Unlike a sensor click, it leaves
// the unit label as it was, here °F although Celsius is now chosen.
TEST_F(ThresholdHandlersTest, UnitsClickWithoutAReadingEmptiesTheLiveBox)
{
    form->Readings.CurrentTemp = 72.5f;
    form->ShowCurrentTemp();
    ASSERT_EQ(form->LabelCurrentTempUnits->text(), DegF);
    form->Readings.CurrentTemp = NoTemperature;
    traced.clear();

    form->RadioGroupTempUnits->SetItemIndex(Celsius);
    EXPECT_EQ(form->EditCurrentTemp->text(), "");
    EXPECT_EQ(form->LabelCurrentTempUnits->text(), DegF) << "the label keeps its caption";
    EXPECT_EQ(traced, std::vector<std::string>{"temperature is "});
}

// The click redraws the live box by itself, from the Fahrenheit reading still held: 40.5 degrees
// above freezing is 22.5 °C.
TEST_F(ThresholdHandlersTest, UnitsClickShowsTheHeldReadingInTheNewUnits)
{
    form->Readings.CurrentTemp = 72.5f;
    form->ShowCurrentTemp();
    form->RadioGroupTempUnits->SetItemIndex(Celsius);
    EXPECT_EQ(form->EditCurrentTemp->text(), "22.5");
    EXPECT_EQ(form->LabelCurrentTempUnits->text(), DegC);
}

}  // namespace
