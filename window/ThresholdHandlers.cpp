// The window's handlers of the threshold fields and the live temperature.

#include "window/Form.h"

#include "platform/Exception.h"
#include "platform/Label.h"
#include "platform/RadioGroup.h"
#include "window/NumberText.h"
#include "window/TracePhrases.h"

#include <QLineEdit>

#include <cassert>
#include <limits>

namespace {

constexpr float NoOverride = std::numeric_limits<float>::infinity();

// The low threshold's maximum: the high value less the gap, in single precision.
float LowMaximum(const ThresholdField& high)
{
    return high.Value() - LowThresholdGap;
}

// The reading taken through the same text as the thresholds' ValueText, in the
// chosen units, with the unit label set to match. Only -infinity and NaN do
// not parse back: they give +infinity and an empty label.
float TemperatureInUnits(float reading, int unitsIndex, TLabel* unitsLabel)
{
    float x = NoTemperature;
    try {
        x = StrToFloat(QString::fromLocal8Bit(FloatToStr(reading)));
    } catch (const EConvertError&) {
        unitsLabel->setText(QString());
        return NoTemperature;
    }
    switch (static_cast<TempUnits>(unitsIndex)) {
    case Fahrenheit:
        unitsLabel->setText(QString::fromUtf8(FahrenheitUnitText));
        return x;
    case Celsius:
        unitsLabel->setText(QString::fromUtf8(CelsiusUnitText));
        return FahrenheitToCelsius(x);
    default:
        assert(false);
        return x;
    }
}

}  // namespace

void TProgrammerForm::ShowCurrentTemp()
{
    if (Readings.CurrentTemp == NoTemperature) {
        EditCurrentTemp->setText(QString());
    } else {
        const float x = TemperatureInUnits(Readings.CurrentTemp, RadioGroupTempUnits->ItemIndex(),
                                           LabelCurrentTempUnits);
        EditCurrentTemp->setText(FormatOneDecimal(x));
    }
    Report(Phrase(TemperatureShownPhrase, EditCurrentTemp->text().toLocal8Bit().toStdString()), false);
}

void TProgrammerForm::RadioGroupTempUnitsClick(QObject* /*Sender*/)
{
    const auto units = static_cast<TempUnits>(RadioGroupTempUnits->ItemIndex());
    ShowCurrentTemp();
    HighThreshold.SetUnits(units);
    LowThreshold.SetUnits(units);
    LowThreshold.ApplyLimits(LowMaximum(HighThreshold));
}

void TProgrammerForm::RadioGroupTempSensorClick(QObject* /*Sender*/)
{
    const auto sensor = static_cast<TempSensor>(RadioGroupTempSensor->ItemIndex());
    HighThreshold.SetSource(sensor);
    LowThreshold.SetSource(sensor);
    HighThreshold.ApplyLimits(NoOverride);
    LowThreshold.ApplyLimits(LowMaximum(HighThreshold));
    // A reading taken with the other sensor no longer applies.
    ++sourceSwitches_;
    Readings.CurrentTemp = NoTemperature;
    EditCurrentTemp->setText(QString());
    LabelCurrentTempUnits->setText(QString());
}

// The value taken in may differ from the transmitter's while the text shown
// stays the same (80.4 shows as 80): the marks are looked at here too.
void TProgrammerForm::EditHighExit(QObject* /*Sender*/)
{
    HighThreshold.ReadEdit();
    LowThreshold.ApplyLimits(LowMaximum(HighThreshold));
    ShowSettingMarks();
}

void TProgrammerForm::EditLowExit(QObject* /*Sender*/)
{
    LowThreshold.ReadEdit();
    ShowSettingMarks();
}

// Typing has no effect until the focus leaves the box.
void TProgrammerForm::EditHighChange(QObject* /*Sender*/) {}

void TProgrammerForm::EditLowChange(QObject* /*Sender*/) {}
