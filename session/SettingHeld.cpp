// The comparison of each setting the window shows with what the transmitter holds.

#include "session/SettingHeld.h"

#include "platform/Exception.h"
#include "platform/RadioGroup.h"
#include "session/Registers.h"
#include "window/Form.h"
#include "window/NumberText.h"

#include <QComboBox>

namespace {

// The list's text converts as the write would send it, so a list showing no
// number raises the same conversion error the write would.
bool IntervalHeld(std::int32_t minutesRead, const QString& listText)
{
    const int shown = StrToInt(listText);
    return minutesRead != NoInteger && shown == minutesRead;
}

// The threshold read, in the very form the field's ValueText gives: equal
// floats compare equal and different ones differ. The marker +infinity gives
// "INF", which no field's value gives.
bool ThresholdHeld(float read, const std::string& shownText)
{
    return read != NoTemperature && FloatToStr(static_cast<double>(read)) == shownText;
}

}  // namespace

ShownSettings SettingsShown(const TProgrammerForm& form)
{
    return {form.RadioGroupTempSensor->ItemIndex(), form.HighThreshold.ValueText(), form.LowThreshold.ValueText(),
            form.ComboBoxSupervision->currentText(), form.ComboBoxMeasurement->currentText()};
}

bool Holds(const DeviceReadings& readings, HeldSetting setting, const ShownSettings& shown)
{
    switch (setting) {
    case HeldSetting::Source: return readings.TempSource == shown.source;
    case HeldSetting::ExternEnable:
        return readings.ExternEnable ==
               static_cast<std::int32_t>(ExternEnableFor(shown.source == Probe ? Probe : Ambient));
    case HeldSetting::HighThreshold: return ThresholdHeld(readings.ThreshHigh, shown.highText);
    case HeldSetting::LowThreshold: return ThresholdHeld(readings.ThreshLow, shown.lowText);
    case HeldSetting::Supervision: return IntervalHeld(readings.SupInterval, shown.supervisionText);
    case HeldSetting::Measurement: return IntervalHeld(readings.MeasInterval, shown.measurementText);
    }
    return false;
}
