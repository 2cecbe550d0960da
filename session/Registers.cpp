// The window's operations that request and write the transmitter's registers,
// and the decoding of the values they hold.

#include "session/Registers.h"

#include "platform/RadioGroup.h"
#include "window/Form.h"
#include "window/NumberText.h"

#include <QComboBox>

// Gives plain decimal without leading zeros: the reply bytes 01 E2 40, read big-endian, become
// "123456".
std::string DecodeIdentity(std::uint32_t value)
{
    return std::to_string(value);
}

// 22 and any unlisted value alike give 0, so an unknown source reads as ambient.
std::int8_t DecodeTempSource(std::uint32_t value)
{
    return value == TempSourceValues[Probe] ? 1 : 0;
}

// The division drops any part of a minute: 900000 gives 3, 299999 gives 0. The largest 32-bit
// count gives 14316, which fits the signed result.
std::int32_t DecodeInterval(std::uint32_t count)
{
    return static_cast<std::int32_t>(count / CountsPerMinute);
}

std::uint8_t TemperatureRegister(TempSensor sensor)
{
    return sensor == Probe ? REG_TEMP_PROBE : REG_TEMP_AMBIENT;
}

std::uint32_t ExternEnableFor(TempSensor sensor)
{
    return ExternEnableValues[sensor == Probe ? Probe : Ambient];
}

namespace {

// The inverse of DecodeInterval for whole minutes: the entry "3" becomes 900000, which reads back
// as 3.
std::uint32_t IntervalCount(const QComboBox* list)
{
    return static_cast<std::uint32_t>(StrToInt(list->currentText())) * CountsPerMinute;
}

}  // namespace

// The selected source as a table index; anything but the probe counts as ambient.
TempSensor TProgrammerForm::SelectedSensor() const
{
    // Comparing instead of casting keeps the result a valid index into the two-entry value tables,
    // whatever ItemIndex returns.
    return RadioGroupTempSensor->ItemIndex() == Probe ? Probe : Ambient;
}

void TProgrammerForm::RequestPti()
{
    Framer.SendReadRequest(REG_PTI);
    TraceSent();
}

void TProgrammerForm::RequestTxid()
{
    Framer.SendReadRequest(REG_TXID);
    TraceSent();
}

void TProgrammerForm::RequestTempSource()
{
    Framer.SendReadRequest(REG_TEMP_SOURCE);
    TraceSent();
    Record->RegisterAsked(REG_TEMP_SOURCE);
}

void TProgrammerForm::RequestExternEnable()
{
    Framer.SendReadRequest(REG_EXTERN_ENABLE);
    TraceSent();
}

void TProgrammerForm::RequestThreshHigh()
{
    Framer.SendReadRequest(REG_THRESH_HIGH);
    TraceSent();
    Record->RegisterAsked(REG_THRESH_HIGH);
}

void TProgrammerForm::RequestThreshLow()
{
    Framer.SendReadRequest(REG_THRESH_LOW);
    TraceSent();
    Record->RegisterAsked(REG_THRESH_LOW);
}

void TProgrammerForm::RequestSupInterval()
{
    Framer.SendReadRequest(REG_SUP_INTERVAL);
    TraceSent();
    Record->RegisterAsked(REG_SUP_INTERVAL);
}

void TProgrammerForm::RequestMeasInterval()
{
    Framer.SendReadRequest(REG_MEAS_INTERVAL);
    TraceSent();
    Record->RegisterAsked(REG_MEAS_INTERVAL);
}

void TProgrammerForm::RequestTemperature()
{
    // The register follows the selection at the time of the call. The receive handler compares it
    // with the selection again and drops the reply if the source was switched in between.
    Framer.SendReadRequest(TemperatureRegister(SelectedSensor()));
    TraceSent();
}

void TProgrammerForm::WriteTempSource()
{
    // Two bytes, high byte first, as the read replies are decoded: the probe's 158 goes out as 00
    // 9E.
    Framer.SendWriteValue(REG_TEMP_SOURCE, TempSourceValues[SelectedSensor()], 2,
                          ByteOrder::BigEndian);
    TraceSent();
}

void TProgrammerForm::WriteExternEnable()
{
    Framer.SendWriteValue(REG_EXTERN_ENABLE, ExternEnableFor(SelectedSensor()), 1,
                          ByteOrder::BigEndian);
    TraceSent();
}

void TProgrammerForm::WriteThreshHigh()
{
    Framer.SendWriteFloat(REG_THRESH_HIGH, HighThreshold.Value());
    TraceSent();
}

void TProgrammerForm::WriteThreshLow()
{
    Framer.SendWriteFloat(REG_THRESH_LOW, LowThreshold.Value());
    TraceSent();
}

void TProgrammerForm::WriteSupInterval()
{
    // Low byte first, unlike the source registers: 3 minutes is 900000, sent as A0 BB 0D 00.
    Framer.SendWriteValue(REG_SUP_INTERVAL, IntervalCount(ComboBoxSupervision), 4, ByteOrder::LittleEndian);
    TraceSent();
}

void TProgrammerForm::WriteMeasInterval()
{
    Framer.SendWriteValue(REG_MEAS_INTERVAL, IntervalCount(ComboBoxMeasurement), 4, ByteOrder::LittleEndian);
    TraceSent();
}
