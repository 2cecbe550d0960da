// A threshold box keeps its value in Fahrenheit, clamps it to the sensor's limits and shows it in either unit, whatever the user's decimal separator.
#include "window/ThresholdField.h"

#include "platform/Exception.h"
#include "platform/Label.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <boost/math/policies/error_handling.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Passed to ApplyLimits, infinity lifts the override: the sensor's own maximum is then the smaller
// of the two and wins.
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

struct ConversionCase {
    float in;
    float out;
};

// The results are compared bit for bit, not with a tolerance, so a reordered formula that changes
// the last digit fails here.
TEST(TemperatureConversionTest, FahrenheitToCelsiusRoundsEachStepToFloat)
{
    const ConversionCase cases[] = {{80, 26.666666f}, {40, 4.4444447f},   {140, 60},
                                    {136, 57.77778f}, {0, -17.777779f},   {-4, -20},
                                    {-36, -37.77778f}, {-40, -40},         {32, 0}};
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(FahrenheitToCelsius(c.in), c.out);
    }
}

// For -18 the product -32.4 becomes -32.4000015 as a float, and adding 32 leaves -0.4000015. At
// 2e38 the product 3.6e38 is beyond the largest float, about 3.4e38, and has to come out as
// infinity rather than raise an error; the clamping of typed values relies on that.
TEST(TemperatureConversionTest, CelsiusToFahrenheitRoundsEachStepToFloat)
{
    // -18 and -9 tell step-wise rounding from one computation in double, which
    // would give -0.4f and 15.8f.
    const ConversionCase cases[] = {{27, 80.59999847f},
                                    {26, 78.80000305f},
                                    {4, 39.20000076f},
                                    {-40, -40},
                                    {-18, -0.40000152587890625f},
                                    {-9, 15.799999237060547f},
                                    {2e38f, Inf},
                                    {-2e38f, -Inf}};
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CelsiusToFahrenheit(c.in), c.out);
    }
}

// The window's two fields on bare controls, with the limits the window gives
// them, after the reset to 80 and 40 that the first tick performs.
class ThresholdFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Typed text is read and values are printed by the default locale, so it is pinned here;
        // the numbers in the tests are written with a decimal point.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        highEdit.setText("80");
        lowEdit.setText("40");
        // The limits come in pairs, maximum before minimum: first for the ambient sensor, then for
        // the probe. Each limit of the low field lies 4 degrees under that of the high field.
        high.Init(&highEdit, &highLabel, 140, 0, 140, -36);
        low.Init(&lowEdit, &lowLabel, 136, -4, 136, -40);
        // With true the value is set as a reset, which also loads the sensor's limits; after Init
        // alone they are still 0.
        high.SetValue(80, true);
        low.SetValue(40, true);
    }
    // The default locale belongs to the whole process, so a test that switches to German would
    // otherwise change those that run after it.
    void TearDown() override { QLocale::setDefault(savedLocale); }

    // Brings both fields to a known sensor and unit. ApplyLimits follows SetSource to move the
    // value into the new sensor's range and to drop an override left by an earlier step.
    void Choose(TempSensor sensor, TempUnits units)
    {
        for (ThresholdField* field : {&high, &low}) {
            field->SetSource(sensor);
            field->ApplyLimits(Inf);
            field->SetUnits(units);
        }
    }

    // Calls ReadEdit directly, without focus or a window, so an exception from a bad entry reaches
    // the test itself.
    static void Leave(ThresholdField& field, QLineEdit& edit, const QString& typed)
    {
        edit.setText(typed);
        field.ReadEdit();
    }

    // Built with the fixture, before SetUp runs, so it holds the default locale from before the
    // change.
    QLocale savedLocale;
    // Declared ahead of the fields bound to them, so the controls are destroyed after the fields.
    QLineEdit highEdit, lowEdit;
    TLabel highLabel{QString::fromUtf8("\xC2\xB0" "F")}, lowLabel{QString::fromUtf8("\xC2\xB0" "F")};
    ThresholdField high, low;
};

TEST_F(ThresholdFieldTest, InitTouchesNothingButTheBindings)
{
    QLineEdit edit("80");
    TLabel label("unchanged");
    ThresholdField field;
    field.Init(&edit, &label, 140, 0, 140, -36);
    EXPECT_EQ(edit.text(), "80");
    EXPECT_EQ(label.text(), "unchanged");
    EXPECT_EQ(field.Value(), 0.0f);
    EXPECT_EQ(field.CurrentMax(), 0.0f);
    EXPECT_EQ(field.CurrentMin(), 0.0f);
    EXPECT_EQ(field.Units(), Fahrenheit);
    EXPECT_EQ(field.Source(), Ambient);
}

// The stored value is in Fahrenheit whatever the units; the shown text is in the row's units.
struct EntryCase {
    const char* name;
    TempSensor sensor;
    TempUnits units;
    const char* typed;
    float stored;
    const char* shown;
};

// Halves round upwards: 2.5 shows 3 but -2.5 shows -2. Clamping is done in Fahrenheit: -40 °C on
// the probe is -40 °F, is raised to -36 °F, and shows as -38 from -37.8 °C. An entry of 3e38 °C
// turns into infinity and is cut to 140 °F.
const EntryCase EntryCases[] = {
    {"above ambient maximum", Ambient, Fahrenheit, "200", 140, "140"},
    {"below ambient minimum", Ambient, Fahrenheit, "-10", 0, "0"},
    {"equal to the maximum", Ambient, Fahrenheit, "140", 140, "140"},
    {"decimal kept, whole shown", Ambient, Fahrenheit, "80.4", 80.4f, "80"},
    {"spaces and exponent", Ambient, Fahrenheit, " 1e2 ", 100, "100"},
    {"celsius entry", Ambient, Celsius, "27", 80.59999847f, "27"},
    {"celsius above maximum", Ambient, Celsius, "100", 140, "60"},
    {"celsius near minimum", Ambient, Celsius, "-17", 1.3999996f, "-17"},
    {"celsius beyond float range", Ambient, Celsius, "3e38", 140, "60"},
    {"probe negative half", Probe, Fahrenheit, "-2.5", -2.5f, "-2"},
    {"probe positive half", Probe, Fahrenheit, "2.5", 2.5f, "3"},
    {"below probe minimum", Probe, Fahrenheit, "-50", -36, "-36"},
    {"below probe minimum in celsius", Probe, Celsius, "-40", -36, "-38"},
};

TEST_F(ThresholdFieldTest, LeavingTheBoxStoresTheClampedValueAndShowsItWhole)
{
    for (const EntryCase& c : EntryCases) {
        SCOPED_TRACE(c.name);
        Choose(c.sensor, c.units);
        Leave(high, highEdit, c.typed);
        EXPECT_EQ(high.Value(), c.stored);
        EXPECT_EQ(highEdit.text().toStdString(), c.shown);
    }
}

// ValueText gives the stored Fahrenheit value with up to 15 significant digits, even while the box
// shows Celsius.
TEST_F(ThresholdFieldTest, CelsiusEntryKeepsTheExactFahrenheitText)
{
    Choose(Ambient, Celsius);
    Leave(high, highEdit, "27");
    EXPECT_EQ(high.ValueText(), "80.5999984741211");
    Choose(Ambient, Fahrenheit);
    Leave(high, highEdit, "80");
    EXPECT_EQ(high.ValueText(), "80");
}

// 27,5 °C is exactly 81.5 °F, so the comma is tested without any rounding in the conversion; the
// box shows 28 because the half goes up.
TEST_F(ThresholdFieldTest, EntryFollowsTheUsersDecimalComma)
{
    QLocale::setDefault(QLocale(QLocale::German));
    Choose(Ambient, Celsius);
    Leave(high, highEdit, "27,5");
    EXPECT_EQ(high.Value(), CelsiusToFahrenheit(27.5f));
    EXPECT_EQ(highEdit.text(), "28");
    EXPECT_EQ(high.ValueText(), "81,5");
}

// An override caps the maximum below the sensor's 136 and outlives later entries. Only the reset
// form of SetValue ends it here.
TEST_F(ThresholdFieldTest, AnOverrideLowersTheMaximumAndMovesTheValue)
{
    Leave(low, lowEdit, "100");
    EXPECT_EQ(low.Value(), 100.0f) << "no gap before an override";
    low.ApplyLimits(76);
    EXPECT_EQ(low.CurrentMax(), 76.0f);
    EXPECT_EQ(low.Value(), 76.0f);
    EXPECT_EQ(lowEdit.text(), "76");
    Leave(low, lowEdit, "100");
    EXPECT_EQ(low.Value(), 76.0f) << "the override holds for typed values";
    low.SetValue(100, false);
    EXPECT_EQ(low.Value(), 76.0f) << "and for values set without a reset";
    low.SetValue(100, true);
    EXPECT_EQ(low.Value(), 100.0f) << "a reset drops the override";
    EXPECT_EQ(low.CurrentMax(), 136.0f);
}

// The box is rewritten only when clamping moves the value. 40 fits under both 136 and 76, so text
// still being typed survives.
TEST_F(ThresholdFieldTest, ApplyLimitsLeavesTheBoxAloneWhenTheValueFits)
{
    lowEdit.setText("typed");
    low.ApplyLimits(Inf);
    low.ApplyLimits(76);
    EXPECT_EQ(lowEdit.text(), "typed");
    EXPECT_EQ(low.Value(), 40.0f);
}

// Comparisons with NaN are false, so 40 is not moved. The maximum needs isnan because NaN does not
// equal itself.
TEST_F(ThresholdFieldTest, ANotANumberOverrideCountsAsAnOverride)
{
    low.ApplyLimits(NaN);
    EXPECT_TRUE(std::isnan(low.CurrentMax()));
    EXPECT_EQ(low.CurrentMin(), -4.0f);
    EXPECT_EQ(low.Value(), 40.0f);
}

TEST_F(ThresholdFieldTest, SwitchingUnitsKeepsTheStoredValues)
{
    high.SetUnits(Celsius);
    low.SetUnits(Celsius);
    EXPECT_EQ(highEdit.text(), "27");
    EXPECT_EQ(lowEdit.text(), "4");
    EXPECT_EQ(highLabel.text(), QString::fromUtf8("\xC2\xB0" "C"));
    EXPECT_EQ(lowLabel.text(), QString::fromUtf8("\xC2\xB0" "C"));
    EXPECT_EQ(high.Value(), 80.0f);
    EXPECT_EQ(low.Value(), 40.0f);
    high.SetUnits(Fahrenheit);
    low.SetUnits(Fahrenheit);
    EXPECT_EQ(highEdit.text(), "80");
    EXPECT_EQ(lowEdit.text(), "40");
    EXPECT_EQ(highLabel.text(), QString::fromUtf8("\xC2\xB0" "F"));
    EXPECT_EQ(high.Value(), 80.0f);
}

// SetUnits drops the override but does not bring back the value it moved, so a caller that wants
// the gap has to apply it again after the switch.
TEST_F(ThresholdFieldTest, SwitchingUnitsRestoresTheSensorMaximum)
{
    low.ApplyLimits(30);
    ASSERT_EQ(low.Value(), 30.0f);
    low.SetUnits(Fahrenheit);
    EXPECT_EQ(low.CurrentMax(), 136.0f);
    EXPECT_EQ(low.Value(), 30.0f);
}

// -20 is valid for the probe, whose minimum is -36, but lies under the ambient minimum of 0.
TEST_F(ThresholdFieldTest, SwitchingSourceMovesValuesIntoTheNewLimits)
{
    Choose(Probe, Fahrenheit);
    high.SetValue(-20, false);
    high.SetSource(Ambient);
    high.ApplyLimits(Inf);
    EXPECT_EQ(high.Value(), 0.0f);
    EXPECT_EQ(highEdit.text(), "0");
    EXPECT_EQ(high.CurrentMin(), 0.0f);
}

struct BadEntryCase {
    const char* name;
    const char* typed;
    bool overflow;
};

// The words for NaN and infinity are refused as text, although SetValue takes such numbers. 1e39
// is a well-formed number too large for a float, hence the other exception.
const BadEntryCase BadEntryCases[] = {
    {"letters", "abc", false},       {"empty", "", false},
    {"thousands separator", "1,000", false}, {"not a number", "nan", false},
    {"infinity", "inf", false},      {"beyond float range", "1e39", true},
};

TEST_F(ThresholdFieldTest, BadEntryChangesNothing)
{
    for (const BadEntryCase& c : BadEntryCases) {
        SCOPED_TRACE(c.name);
        // The cap of 70 serves as a marker on the other field: a failed entry in the high box must
        // leave it in place.
        low.ApplyLimits(70);
        highEdit.setText(c.typed);
        if (c.overflow)
            EXPECT_THROW(high.ReadEdit(), EOverflow);
        else
            EXPECT_THROW(high.ReadEdit(), EConvertError);
        EXPECT_EQ(high.Value(), 80.0f);
        EXPECT_EQ(high.CurrentMax(), 140.0f);
        EXPECT_EQ(highEdit.text(), c.typed) << "the typed text stays";
        EXPECT_EQ(low.Value(), 40.0f);
        EXPECT_EQ(low.CurrentMax(), 70.0f);
    }
}

// NaN passes the clamping and fails only when rounded for display, before the box is written.
// Minus infinity is clamped to 0 first and so can be rounded.
TEST_F(ThresholdFieldTest, AReadingWithoutAWholeNumberKeepsTheShownText)
{
    EXPECT_THROW(high.SetValue(NaN, true), boost::math::rounding_error);
    EXPECT_EQ(highEdit.text(), "80");
    high.SetValue(-Inf, true);
    EXPECT_EQ(high.Value(), 0.0f);
    EXPECT_EQ(highEdit.text(), "0");
}

#ifndef NDEBUG
TEST_F(ThresholdFieldTest, UnknownUnitsOrSensorFailAnAssertion)
{
    // The threadsafe style starts the test program anew for the child instead of only forking it,
    // which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(high.SetUnits(static_cast<TempUnits>(2)), "");
    // Both calls stand in one block because the test accepts the failure from either of them.
    EXPECT_DEATH(
        {
            high.SetSource(static_cast<TempSensor>(-1));
            high.ApplyLimits(Inf);
        },
        "");
}
#endif

}  // namespace
