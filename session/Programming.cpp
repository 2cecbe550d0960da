// The window's operations that program the transmitter: "Update Transmitter"
// and the prepare, write and verify state of each setting.

#include "platform/RadioGroup.h"
#include "platform/TnrComm.h"
#include "session/Registers.h"
#include "window/Form.h"
#include "window/NumberText.h"

#include <QComboBox>

namespace {

// A threshold read from the transmitter, as text in the very form the field's
// ValueText gives, so equal floats compare equal and different ones differ.
std::string ThresholdText(float value)
{
    return FloatToStr(static_cast<double>(value));
}

int ListValue(const QComboBox* list)
{
    return StrToInt(list->currentText());
}

// Whether the transmitter holds, by what was last read or read back from
// it, the setting the window shows.
bool SourceHeld(const TProgrammerForm& form)
{
    return form.Readings.TempSource == form.RadioGroupTempSensor->ItemIndex();
}

bool HighThresholdHeld(const TProgrammerForm& form)
{
    return ThresholdText(form.Readings.ThreshHigh) == form.HighThreshold.ValueText();
}

bool LowThresholdHeld(const TProgrammerForm& form)
{
    return ThresholdText(form.Readings.ThreshLow) == form.LowThreshold.ValueText();
}

bool SupervisionHeld(const TProgrammerForm& form)
{
    return ListValue(form.ComboBoxSupervision) == form.Readings.SupInterval;
}

bool MeasurementHeld(const TProgrammerForm& form)
{
    return ListValue(form.ComboBoxMeasurement) == form.Readings.MeasInterval;
}

}  // namespace

// The product type's reply counts from its arrival, before READING_PTI's
// tick looks at it.
bool TProgrammerForm::TransmitterRecognised() const
{
    const bool productTypeAnswered = CurrentState == READING_PTI && Readings.Pti == ExpectedPti;
    return (transmitterKnown_ != TransmitterKnowledge::None || productTypeAnswered) && Port->Active();
}

bool TProgrammerForm::TransmitterReadCompletely() const
{
    return transmitterKnown_ == TransmitterKnowledge::ReadCompletely && Port->Active();
}

// Programming writes what differs from the values read and reports success
// when the read-backs match; against a transmitter not read completely it
// would write the window's defaults and call them verified. So it runs only
// after a complete read on the port open now (a programming run keeps that
// true); otherwise nothing is written and the session goes on as it was.
void TProgrammerForm::ButtonUpdateDeviceClick(QObject* /*Sender*/)
{
    RecordRunBegins();
    if (!TransmitterRecognised()) {
        Report("No transmitter connected - nothing was written", true);
        RecordRunEnded();
        return;
    }
    if (!TransmitterReadCompletely()) {
        Report("Transmitter not read yet - nothing was written", true);
        RecordRunEnded();
        return;
    }
    txidCheck_ = TxidCheck::NotBegun;
    SetState(CHECKING, 1);
}

// The run begins by asking the transmitter on the line for its TXID, as
// monitoring does: the line may have stayed while the cable's other end moved
// to another transmitter, whose values the window has never read. CHECKING
// runs twice: it asks, then (1 ms after the reply, or 3000 ms without one)
// judges the answer. A TXID reply tells nothing of the request it answers,
// so while monitoring's own TXID request may still be answered the run first
// waits for that reply (or its timeout): taken after the run's request, it
// would pass for the answer to it.
void TProgrammerForm::Checking()
{
    if (txidCheck_ == TxidCheck::NotBegun && Port->Active() && Framer.AwaitsReadReply(REG_TXID)) {
        txidCheck_ = TxidCheck::WaitingForTheLine;
        SetState(CHECKING, 3000);
        return;
    }
    if (txidCheck_ != TxidCheck::Asked) {
        txidCheck_ = TxidCheck::Asked;
        Readings.Txid = NoTxidText;
        RequestTxid();
        SetState(CHECKING, 3000);
        return;
    }
    if (Readings.Txid == WindowTxid()) {
        SetState(PREPARE_TEMP_SOURCE, 1);
        return;
    }
    if (Readings.Txid == NoTxidText) {
        // As a lost TXID in monitoring: port discovery after the same pause.
        Report("No transmitter connected - nothing was written", true);
        RecordRunEnded();
        SetState(SCAN_BEGIN, 3000);
        return;
    }
    Report("Another transmitter is connected - nothing was written", true);
    RecordRunEnded();
    ReadRecognisedTransmitter();
}

// From the moment a write is sent until its read-back arrives, what the
// register holds is unknown: each PREPARE that writes sets its reading to the
// no-value marker, so a run started again in between writes it again and
// verifies it instead of taking the old reading for the register's content.
void TProgrammerForm::PrepareTempSource()
{
    if (!SourceHeld(*this)) {
        Report("writing temperature probe configuration", false);
        SetState(WRITING_TEMP_SOURCE, 3000);
        Readings.TempSource = NoTempSource;
        WriteTempSource();
    } else {
        SetState(PREPARE_TEMP_THRESH_HIGH, 1);
    }
}

void TProgrammerForm::WritingTempSource()
{
    Readings.TempSource = NoTempSource;
    RequestTempSource();
    SetState(VERIFYING_TEMP_SOURCE, 3000);
}

void TProgrammerForm::VerifyingTempSource()
{
    if (SourceHeld(*this))
        SetState(PREPARE_TEMP_EXTERN_ENABLE, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareTempExternEnable()
{
    Report("writing temperature probe configuration", false);
    SetState(WRITING_TEMP_EXTERN_ENABLE, 3000);
    Readings.ExternEnable = NoInteger;
    WriteExternEnable();
}

void TProgrammerForm::WritingTempExternEnable()
{
    Readings.ExternEnable = NoInteger;
    RequestExternEnable();
    SetState(VERIFYING_TEMP_EXTERN_ENABLE, 3000);
}

void TProgrammerForm::VerifyingTempExternEnable()
{
    if (Readings.ExternEnable == static_cast<std::int32_t>(ExternEnableValues[SelectedSensor()]))
        SetState(PREPARE_TEMP_THRESH_HIGH, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareTempThreshHigh()
{
    if (!HighThresholdHeld(*this)) {
        Report("writing temperature high threshold", false);
        Readings.ThreshHigh = NoTemperature;
        WriteThreshHigh();
        SetState(WRITING_TEMP_THRESH_HIGH, 3000);
    } else {
        SetState(PREPARE_TEMP_THRESH_LOW, 1);
    }
}

void TProgrammerForm::WritingTempThreshHigh()
{
    Readings.ThreshHigh = NoTemperature;
    RequestThreshHigh();
    SetState(VERIFYING_TEMP_THRESH_HIGH, 3000);
}

void TProgrammerForm::VerifyingTempThreshHigh()
{
    if (HighThresholdHeld(*this))
        SetState(PREPARE_TEMP_THRESH_LOW, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareTempThreshLow()
{
    if (!LowThresholdHeld(*this)) {
        Report("writing temperature low threshold", false);
        Readings.ThreshLow = NoTemperature;
        WriteThreshLow();
        SetState(WRITING_TEMP_THRESH_LOW, 3000);
    } else {
        SetState(PREPARE_SUP_INTERVAL, 1);
    }
}

void TProgrammerForm::WritingTempThreshLow()
{
    Readings.ThreshLow = NoTemperature;
    SetState(VERIFYING_TEMP_THRESH_LOW, 3000);
    RequestThreshLow();
}

void TProgrammerForm::VerifyingTempThreshLow()
{
    if (LowThresholdHeld(*this))
        SetState(PREPARE_SUP_INTERVAL, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareSupInterval()
{
    if (!SupervisionHeld(*this)) {
        Report("writing supervision interval", false);
        Readings.SupInterval = NoInteger;
        WriteSupInterval();
        SetState(WRITING_SUP_INTERVAL, 3000);
    } else {
        SetState(PREPARE_MEAS_INTERVAL, 1);
    }
}

void TProgrammerForm::WritingSupInterval()
{
    Readings.SupInterval = NoInteger;
    RequestSupInterval();
    SetState(VERIFYING_SUP_INTERVAL, 3000);
}

void TProgrammerForm::VerifyingSupInterval()
{
    if (SupervisionHeld(*this))
        SetState(PREPARE_MEAS_INTERVAL, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareMeasInterval()
{
    if (!MeasurementHeld(*this)) {
        Report("writing measurement interval", false);
        Readings.MeasInterval = NoInteger;
        WriteMeasInterval();
        SetState(WRITING_MEAS_INTERVAL, 3000);
    } else {
        SetState(SUCCESS, 1);
    }
}

void TProgrammerForm::WritingMeasInterval()
{
    Readings.MeasInterval = NoInteger;
    RequestMeasInterval();
    SetState(VERIFYING_MEAS_INTERVAL, 3000);
}

void TProgrammerForm::VerifyingMeasInterval()
{
    if (MeasurementHeld(*this))
        SetState(SUCCESS, 1);
    else
        SetState(FAILED, 1);
}

// A setting changed in the window after the run had passed its step was
// never written: rather than claim what the transmitter does not hold, the
// run goes over the settings again and writes what now differs.
void TProgrammerForm::Success()
{
    if (!SourceHeld(*this) || !HighThresholdHeld(*this) || !LowThresholdHeld(*this) || !SupervisionHeld(*this) ||
        !MeasurementHeld(*this)) {
        Report("settings changed while programming; going over them again", false);
        SetState(PREPARE_TEMP_SOURCE, 1);
        return;
    }
    std::string source = "Ambient";
    if (RadioGroupTempSensor->ItemIndex() != Ambient)
        source = Readings.CurrentTemp != NoTemperature ? "Probe attached" : "Probe unattached";
    Report("Transmitter programmed - " + source, true);
    RecordRunEnded();
    SetState(MONITORING_BEGIN, 5000);
}

void TProgrammerForm::Failed()
{
    Report("DEVICE FAILED - Please contact Elvorix Technical Services to report this incident.", true);
    RecordRunEnded();
    SetState(MONITORING_BEGIN, 5000);
}
