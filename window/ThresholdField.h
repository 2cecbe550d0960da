// One threshold: its edit box and unit label joined to a value in Fahrenheit, kept within the limits of the sensor in use.
#pragma once

#include <cstdint>
#include <string>

class TLabel;
class QLineEdit;

enum TempUnits : std::int8_t { Fahrenheit = 0, Celsius = 1 };
enum TempSensor : std::int8_t { Ambient = 0, Probe = 1 };

struct SensorLimits {
    float Max;
    float Min;
};

// The low threshold's maximum lies this far below the high threshold.
constexpr float LowThresholdGap = 4.0f;

// The unit texts beside the temperatures (UTF-8), start-up values of the window.
extern const std::string FahrenheitUnitText;  // "°F"
extern const std::string CelsiusUnitText;     // "°C"

// Each step is rounded to a float: t := f - 32, t / 1.8; and t := c * 1.8, t + 32.
float FahrenheitToCelsius(float f);
float CelsiusToFahrenheit(float c);

// One threshold: an edit box and its unit label joined to a value held in
// degrees Fahrenheit, kept within the limits of the sensor in use.
class ThresholdField {
public:
    void Init(QLineEdit* edit, TLabel* unitsLabel, float ambientMax, float ambientMin,
              float probeMax, float probeMin);
    void SetSource(TempSensor sensor);
    void ApplyLimits(float maximumOverride);
    void SetValue(float value, bool resetLimits);
    void SetUnits(TempUnits units);
    void ReadEdit();
    float Value() const;
    std::string ValueText() const;
    float DisplayValue(float value) const;

    float CurrentMax() const { return CurrentMax_; }
    float CurrentMin() const { return CurrentMin_; }
    TempUnits Units() const { return Units_; }
    TempSensor Source() const { return Source_; }

private:
    QLineEdit* Edit_ = nullptr;
    TLabel* UnitsLabel_ = nullptr;
    TempUnits Units_ = Fahrenheit;
    TempSensor Source_ = Ambient;
    float ValueF_ = 0;
    SensorLimits Ambient_{0, 0};
    SensorLimits Probe_{0, 0};
    float CurrentMax_ = 0;
    float CurrentMin_ = 0;
};
