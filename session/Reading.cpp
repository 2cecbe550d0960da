// The window's operations that read the transmitter and monitor its temperature.

#include "platform/RadioGroup.h"
#include "window/Form.h"
#include "window/NumberText.h"
#include "window/TracePhrases.h"

#include <QComboBox>
#include <QLineEdit>

// Puts the TXID into the field that WindowTxid reads back, so from here on monitoring and
// programming compare later replies with this transmitter.
void TProgrammerForm::ShowTxid()
{
    EditTXID->setText(QString::fromStdString(Readings.Txid));
    Report("TXID is " + Readings.Txid, false);
}

// Setting a different index acts like the operator's click: the thresholds take
// the source's limits and the live temperature is cleared. Settings kept for
// the next transmitter stay as the window shows them, in every reading step.
void TProgrammerForm::ShowTempSource()
{
    if (!SettingsKept())
        RadioGroupTempSensor->SetItemIndex(Readings.TempSource);
    Report("temperature source is " + std::to_string(Readings.TempSource), false);
}

// Selects the first item whose number equals the value, or the default item.
void TProgrammerForm::SelectComboValue(QComboBox* list, int value, int defaultIndex)
{
    for (int i = 0; i < list->count(); ++i) {
        if (StrToInt(list->itemText(i)) == value) {
            list->setCurrentIndex(i);
            return;
        }
    }
    // Reached when no item has the value, or the list is empty. The list then shows a number other
    // than the reading, which itself stays in Readings unchanged.
    list->setCurrentIndex(defaultIndex);
}

// Taken from the field, not from Readings.Txid, which is reset to the marker before each new TXID
// request and so cannot serve as the reference.
std::string TProgrammerForm::WindowTxid() const
{
    return EditTXID->text().toStdString();
}

// Each reading step judges the reply to the request made by the step before, shows it, then asks
// for the next value and allows 3000 ms for it. A missing value hands over to SCAN_NEXT and the
// remaining settings are not read.
void TProgrammerForm::ReadingTxid()
{
    if (Readings.Txid.empty()) {
        SetState(SCAN_NEXT, 1);
        return;
    }
    ShowTxid();
    Report("reading temperature probe configuration", false);
    // Without the marker, a value left from an earlier read would pass for the reply if none came.
    Readings.TempSource = NoTempSource;
    SetState(READING_TEMP_SOURCE, 3000);
    RequestTempSource();
}

void TProgrammerForm::ReadingTempSource()
{
    if (Readings.TempSource == NoTempSource) {
        SetState(SCAN_NEXT, 1);
        return;
    }
    // The source is shown before the thresholds are read, because selecting it changes their
    // limits.
    ShowTempSource();
    Report("reading temperature high threshold", false);
    Readings.ThreshHigh = NoTemperature;
    SetState(READING_TEMP_THRESH_HIGH, 3000);
    RequestThreshHigh();
}

void TProgrammerForm::ReadingTempThreshHigh()
{
    if (Readings.ThreshHigh == NoTemperature) {
        SetState(SCAN_NEXT, 1);
        return;
    }
    if (!SettingsKept())
        HighThreshold.SetValue(Readings.ThreshHigh, true);
    Report("reading temperature low threshold", false);
    Readings.ThreshLow = NoTemperature;
    SetState(READING_TEMP_THRESH_LOW, 3000);
    RequestThreshLow();
}

void TProgrammerForm::ReadingTempThreshLow()
{
    if (Readings.ThreshLow == NoTemperature) {
        SetState(SCAN_NEXT, 1);
        return;
    }
    if (!SettingsKept()) {
        LowThreshold.SetValue(Readings.ThreshLow, true);
        // The limit comes from the high field, so the high threshold has to be read first. With 30
        // in that field and a gap of 2, for instance, 28 is passed.
        LowThreshold.ApplyLimits(HighThreshold.Value() - LowThresholdGap);
    }
    Report("reading supervision interval", false);
    SetState(READING_SUP_INTERVAL, 3000);
    Readings.SupInterval = NoInteger;
    RequestSupInterval();
}

void TProgrammerForm::ReadingSupInterval()
{
    if (Readings.SupInterval == NoInteger) {
        SetState(SCAN_NEXT, 1);
        return;
    }
    if (!SettingsKept())
        SelectComboValue(ComboBoxSupervision, Readings.SupInterval, 1);
    Report("reading measurement interval", false);
    SetState(READING_MEAS_INTERVAL, 3000);
    Readings.MeasInterval = NoInteger;
    RequestMeasInterval();
}

void TProgrammerForm::ReadingMeasInterval()
{
    if (Readings.MeasInterval == NoInteger) {
        SetState(SCAN_NEXT, 1);
        return;
    }
    if (!SettingsKept())
        SelectComboValue(ComboBoxMeasurement, Readings.MeasInterval, 0);
    Report(Phrase(TransmitterReadPhrase), true);
    if (SettingsKept())
        ReportSettingsKept();
    SetState(MONITORING_BEGIN, 1);
    // Set only after the last setting has arrived; until then ButtonUpdateDeviceClick refuses to
    // write.
    transmitterKnown_ = TransmitterKnowledge::ReadCompletely;
    ShowSettingMarks();
}

// Each monitoring round asks for the TXID before the temperature, so a temperature is requested
// only after the window's transmitter has answered.
void TProgrammerForm::MonitoringBegin()
{
    Readings.Txid = NoTxidText;
    RequestTxid();
    SetState(MONITORING_TXID, 3000);
}

// A missing reply and another transmitter's TXID alike start a new scan.
void TProgrammerForm::MonitoringTxid()
{
    if (Readings.Txid != WindowTxid()) {
        SetState(SCAN_BEGIN, 3000);
        return;
    }
    Readings.CurrentTemp = NoTemperature;
    RequestTemperature();
    SetState(MONITORING_TEMP, 3000);
}

void TProgrammerForm::MonitoringTemp()
{
    // A missing temperature does not end monitoring: the next round's TXID request decides whether
    // the transmitter is still there.
    if (Readings.CurrentTemp != NoTemperature)
        ShowCurrentTemp();
    SetState(MONITORING_BEGIN, 3000);
}
