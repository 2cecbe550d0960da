// A threshold held in Fahrenheit, rounded to a float at each conversion step, clamped to its sensor's limits and shown in the unit chosen.
#include "window/ThresholdField.h"

#include "platform/Label.h"
#include "window/NumberText.h"

#include <QLineEdit>

#include <cassert>
#include <cmath>
#include <limits>

namespace {

// 1.8 as the double nearest to it; every step is rounded to a float so the
// stored thresholds match what the transmitter keeps.
constexpr double FahrenheitPerCelsius = 1.8;
constexpr double FreezingF = 32.0;

// Rounds to the nearest float; beyond the float range the result is the
// infinity of that sign, as IEEE rounding gives, and never undefined.
float RoundToFloat(double x)
{
    if (std::fabs(x) >= 0x1.ffffffp127)
        return x > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

}  // namespace

float FahrenheitToCelsius(float f)
{
    const float t = RoundToFloat(static_cast<double>(f) - FreezingF);
    return RoundToFloat(static_cast<double>(t) / FahrenheitPerCelsius);
}

float CelsiusToFahrenheit(float c)
{
    const float t = RoundToFloat(static_cast<double>(c) * FahrenheitPerCelsius);
    return RoundToFloat(static_cast<double>(t) + FreezingF);
}

void ThresholdField::Init(QLineEdit* edit, TLabel* unitsLabel, float ambientMax,
                          float ambientMin, float probeMax, float probeMin)
{
    Edit_ = edit;
    UnitsLabel_ = unitsLabel;
    Ambient_ = {ambientMax, ambientMin};
    Probe_ = {probeMax, probeMin};
}

void ThresholdField::SetSource(TempSensor sensor)
{
    Source_ = sensor;
}

void ThresholdField::ApplyLimits(float maximumOverride)
{
    switch (Source_) {
    case Ambient:
        CurrentMax_ = Ambient_.Max;
        CurrentMin_ = Ambient_.Min;
        break;
    case Probe:
        CurrentMax_ = Probe_.Max;
        CurrentMin_ = Probe_.Min;
        break;
    default:
        assert(false);
    }
    // A NaN override is taken as an override too: only +infinity means none.
    if (!(maximumOverride == std::numeric_limits<float>::infinity()))
        CurrentMax_ = maximumOverride;
    if (ValueF_ > CurrentMax_)
        SetValue(CurrentMax_, false);
    else if (ValueF_ < CurrentMin_)
        SetValue(CurrentMin_, false);
}

void ThresholdField::SetValue(float value, bool resetLimits)
{
    ValueF_ = value;
    if (resetLimits)
        ApplyLimits(std::numeric_limits<float>::infinity());
    if (ValueF_ > CurrentMax_)
        ValueF_ = CurrentMax_;
    else if (ValueF_ < CurrentMin_)
        ValueF_ = CurrentMin_;
    // Raises before touching the edit box when the value has no whole number.
    const int shown = WholeNumber(DisplayValue(ValueF_));
    Edit_->setText(QString::number(shown));
}

void ThresholdField::SetUnits(TempUnits units)
{
    Units_ = units;
    switch (units) {
    case Fahrenheit:
        UnitsLabel_->setText(QString::fromUtf8(FahrenheitUnitText));
        break;
    case Celsius:
        UnitsLabel_->setText(QString::fromUtf8(CelsiusUnitText));
        break;
    default:
        assert(false);
    }
    SetValue(ValueF_, true);
}

void ThresholdField::ReadEdit()
{
    float value = StrToFloat(Edit_->text());
    switch (Units_) {
    case Fahrenheit:
        break;
    case Celsius:
        value = CelsiusToFahrenheit(value);
        break;
    default:
        assert(false);
    }
    SetValue(value, false);
}

float ThresholdField::Value() const
{
    return ValueF_;
}

std::string ThresholdField::ValueText() const
{
    return FloatToStr(static_cast<double>(ValueF_));
}

float ThresholdField::DisplayValue(float value) const
{
    switch (Units_) {
    case Fahrenheit:
        return value;
    case Celsius:
        return FahrenheitToCelsius(value);
    default:
        assert(false);
        return value;
    }
}
