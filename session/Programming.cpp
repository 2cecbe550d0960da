// The window's operations that program the transmitter: "Update Transmitter"
// and the prepare, write and verify state of each setting.

#include "platform/RadioGroup.h"
#include "platform/TnrComm.h"
#include "session/Registers.h"
#include "session/SettingHeld.h"
#include "window/Form.h"
#include "window/NumberText.h"
#include "window/TracePhrases.h"

#include <QComboBox>

namespace {

using FinalRead = ProgrammingRun::FinalRead;

int ListValue(const QComboBox* list)
{
    return StrToInt(list->currentText());
}

// Whether the transmitter holds, by what was last read or read back from
// it, the setting the window shows: the rule the window's marks follow too.
bool Held(const TProgrammerForm& form, HeldSetting setting)
{
    return Holds(form.Readings, setting, SettingsShown(form));
}

// A threshold read back, in the form the field's ValueText gives.
std::string ThresholdText(float value)
{
    return FloatToStr(static_cast<double>(value));
}

bool SourceHeld(const TProgrammerForm& form)
{
    return Held(form, HeldSetting::Source);
}

bool ExternEnableHeld(const TProgrammerForm& form)
{
    return Held(form, HeldSetting::ExternEnable);
}

bool HighThresholdHeld(const TProgrammerForm& form)
{
    return Held(form, HeldSetting::HighThreshold);
}

bool LowThresholdHeld(const TProgrammerForm& form)
{
    return Held(form, HeldSetting::LowThreshold);
}

bool SupervisionHeld(const TProgrammerForm& form)
{
    return Held(form, HeldSetting::Supervision);
}

bool MeasurementHeld(const TProgrammerForm& form)
{
    return Held(form, HeldSetting::Measurement);
}

bool EverySettingHeld(const TProgrammerForm& form)
{
    return SourceHeld(form) && HighThresholdHeld(form) && LowThresholdHeld(form) && SupervisionHeld(form) &&
           MeasurementHeld(form);
}

// Whether the read that ended a run brought its value (a missing reply
// leaves the no-value marker in place).
bool Answered(const DeviceReadings& readings, FinalRead read)
{
    switch (read) {
    case FinalRead::Source: return readings.TempSource != NoTempSource;
    case FinalRead::ExternEnable: return readings.ExternEnable != NoInteger;
    case FinalRead::High: return readings.ThreshHigh != NoTemperature;
    case FinalRead::Low: return readings.ThreshLow != NoTemperature;
    case FinalRead::Supervision: return readings.SupInterval != NoInteger;
    case FinalRead::Measurement: return readings.MeasInterval != NoInteger;
    default: return true;
    }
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
        Report(Phrase(NoTransmitterPhrase, NothingWrittenPhrase), true);
        RecordRunEnded();
        return;
    }
    if (!TransmitterReadCompletely()) {
        Report(Phrase(NotReadYetPhrase, NothingWrittenPhrase), true);
        RecordRunEnded();
        return;
    }
    txidCheck_ = TxidCheck::NotBegun;
    run_ = ProgrammingRun{};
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
        run_.txidConfirmed = true;
        SetState(PREPARE_TEMP_SOURCE, 1);
        return;
    }
    if (Readings.Txid == NoTxidText) {
        // As a lost TXID in monitoring: port discovery after the same pause.
        Report(Phrase(NoTransmitterPhrase, NothingWrittenPhrase), true);
        RecordRunEnded();
        SetState(SCAN_BEGIN, 3000);
        return;
    }
    Report(Phrase(AnotherTransmitterPhrase, NothingWrittenPhrase), true);
    RecordRunEnded();
    ReadRecognisedTransmitter();
}

// Before a write, the transmitter on the line must just have answered with
// the window's TXID: the TXID check that opens the run, or a confirmation
// asked here (the action runs twice: it asks, then judges the answer). True
// when the action may write now; otherwise it has asked, or it has ended the
// run because another transmitter, or none, answered.
bool TProgrammerForm::TransmitterConfirmed(SessionState state)
{
    if (run_.txidConfirmed)
        return true;
    if (!run_.txidAsked) {
        Readings.Txid = NoTxidText;
        RequestTxid();
        SetState(state, 3000);
        run_.txidAsked = true;
        return false;
    }
    run_.txidAsked = false;
    if (Readings.Txid == WindowTxid()) {
        run_.txidConfirmed = true;
        return true;
    }
    EndRunUnconfirmed();
    return false;
}

// The transmitter the window read is no longer the one answering: whatever
// this run wrote, nothing of it is claimed. The one on the line is read, or
// the ports scanned when none answered.
void TProgrammerForm::EndRunUnconfirmed()
{
    if (Readings.Txid == NoTxidText) {
        Report(Phrase(NoAnswerPhrase, NotConfirmedPhrase), true);
        RecordRunEnded();
        SetState(SCAN_BEGIN, 3000);
        return;
    }
    Report(Phrase(AnotherTransmitterPhrase, NotConfirmedPhrase), true);
    RecordRunEnded();
    ReadRecognisedTransmitter();
}

// From the moment a write is sent until its read-back arrives, what the
// register holds is unknown: each PREPARE that writes sets its reading to the
// no-value marker, so a run started again in between writes it again and
// verifies it instead of taking the old reading for the register's content.
void TProgrammerForm::PrepareTempSource()
{
    if (SourceHeld(*this)) {
        SetState(PREPARE_TEMP_THRESH_HIGH, 1);
        return;
    }
    if (!TransmitterConfirmed(PREPARE_TEMP_SOURCE))
        return;
    Report("writing temperature probe configuration", false);
    SetState(WRITING_TEMP_SOURCE, 3000);
    Readings.TempSource = NoTempSource;
    run_.txidConfirmed = false;
    run_.writtenSource = SelectedSensor();
    WriteTempSource();
}

void TProgrammerForm::WritingTempSource()
{
    Readings.TempSource = NoTempSource;
    RequestTempSource();
    SetState(VERIFYING_TEMP_SOURCE, 3000);
}

void TProgrammerForm::VerifyingTempSource()
{
    if (SourceHeld(*this) || Readings.TempSource == run_.writtenSource)
        SetState(PREPARE_TEMP_EXTERN_ENABLE, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareTempExternEnable()
{
    if (!TransmitterConfirmed(PREPARE_TEMP_EXTERN_ENABLE))
        return;
    Report("writing temperature probe configuration", false);
    SetState(WRITING_TEMP_EXTERN_ENABLE, 3000);
    Readings.ExternEnable = NoInteger;
    run_.txidConfirmed = false;
    run_.writtenExternEnable = static_cast<std::int32_t>(ExternEnableFor(SelectedSensor()));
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
    if (ExternEnableHeld(*this) || Readings.ExternEnable == run_.writtenExternEnable)
        SetState(PREPARE_TEMP_THRESH_HIGH, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareTempThreshHigh()
{
    if (HighThresholdHeld(*this)) {
        SetState(PREPARE_TEMP_THRESH_LOW, 1);
        return;
    }
    if (!TransmitterConfirmed(PREPARE_TEMP_THRESH_HIGH))
        return;
    Report("writing temperature high threshold", false);
    Readings.ThreshHigh = NoTemperature;
    run_.txidConfirmed = false;
    run_.writtenHigh = HighThreshold.ValueText();
    WriteThreshHigh();
    SetState(WRITING_TEMP_THRESH_HIGH, 3000);
}

void TProgrammerForm::WritingTempThreshHigh()
{
    Readings.ThreshHigh = NoTemperature;
    RequestThreshHigh();
    SetState(VERIFYING_TEMP_THRESH_HIGH, 3000);
}

void TProgrammerForm::VerifyingTempThreshHigh()
{
    if (HighThresholdHeld(*this) || ThresholdText(Readings.ThreshHigh) == run_.writtenHigh)
        SetState(PREPARE_TEMP_THRESH_LOW, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareTempThreshLow()
{
    if (LowThresholdHeld(*this)) {
        SetState(PREPARE_SUP_INTERVAL, 1);
        return;
    }
    if (!TransmitterConfirmed(PREPARE_TEMP_THRESH_LOW))
        return;
    Report("writing temperature low threshold", false);
    Readings.ThreshLow = NoTemperature;
    run_.txidConfirmed = false;
    run_.writtenLow = LowThreshold.ValueText();
    WriteThreshLow();
    SetState(WRITING_TEMP_THRESH_LOW, 3000);
}

void TProgrammerForm::WritingTempThreshLow()
{
    Readings.ThreshLow = NoTemperature;
    SetState(VERIFYING_TEMP_THRESH_LOW, 3000);
    RequestThreshLow();
}

void TProgrammerForm::VerifyingTempThreshLow()
{
    if (LowThresholdHeld(*this) || ThresholdText(Readings.ThreshLow) == run_.writtenLow)
        SetState(PREPARE_SUP_INTERVAL, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareSupInterval()
{
    if (SupervisionHeld(*this)) {
        SetState(PREPARE_MEAS_INTERVAL, 1);
        return;
    }
    if (!TransmitterConfirmed(PREPARE_SUP_INTERVAL))
        return;
    Report("writing supervision interval", false);
    Readings.SupInterval = NoInteger;
    run_.txidConfirmed = false;
    run_.writtenSupervision = ListValue(ComboBoxSupervision);
    WriteSupInterval();
    SetState(WRITING_SUP_INTERVAL, 3000);
}

void TProgrammerForm::WritingSupInterval()
{
    Readings.SupInterval = NoInteger;
    RequestSupInterval();
    SetState(VERIFYING_SUP_INTERVAL, 3000);
}

void TProgrammerForm::VerifyingSupInterval()
{
    if (SupervisionHeld(*this) || Readings.SupInterval == run_.writtenSupervision)
        SetState(PREPARE_MEAS_INTERVAL, 1);
    else
        SetState(FAILED, 1);
}

void TProgrammerForm::PrepareMeasInterval()
{
    if (MeasurementHeld(*this)) {
        SetState(SUCCESS, 1);
        return;
    }
    if (!TransmitterConfirmed(PREPARE_MEAS_INTERVAL))
        return;
    Report("writing measurement interval", false);
    Readings.MeasInterval = NoInteger;
    run_.txidConfirmed = false;
    run_.writtenMeasurement = ListValue(ComboBoxMeasurement);
    WriteMeasInterval();
    SetState(WRITING_MEAS_INTERVAL, 3000);
}

void TProgrammerForm::WritingMeasInterval()
{
    Readings.MeasInterval = NoInteger;
    RequestMeasInterval();
    SetState(VERIFYING_MEAS_INTERVAL, 3000);
}

void TProgrammerForm::VerifyingMeasInterval()
{
    if (MeasurementHeld(*this) || Readings.MeasInterval == run_.writtenMeasurement)
        SetState(SUCCESS, 1);
    else
        SetState(FAILED, 1);
}

// The read of the run's end that follows read, and its request. Register 12
// is read back after register 58 in every run: a pair left half written (by
// a run cut short, another program, or a write the transmitter lost) shows
// only there. The temperature is read only when the probe is selected, whose
// silence says it is unattached.
void TProgrammerForm::AskFinalRead(FinalRead read)
{
    run_.finalRead = read;
    switch (read) {
    case FinalRead::Source:
        // The closing reads begin: no probe has answered them yet.
        run_.probeAnswered = false;
        run_.probeRead = false;
        Readings.TempSource = NoTempSource;
        RequestTempSource();
        break;
    case FinalRead::ExternEnable:
        Readings.ExternEnable = NoInteger;
        RequestExternEnable();
        break;
    case FinalRead::High:
        Readings.ThreshHigh = NoTemperature;
        RequestThreshHigh();
        break;
    case FinalRead::Low:
        Readings.ThreshLow = NoTemperature;
        RequestThreshLow();
        break;
    case FinalRead::Supervision:
        Readings.SupInterval = NoInteger;
        RequestSupInterval();
        break;
    case FinalRead::Measurement:
        Readings.MeasInterval = NoInteger;
        RequestMeasInterval();
        break;
    case FinalRead::Temperature:
        Readings.CurrentTemp = NoTemperature;
        run_.probeAnswered = false;
        run_.probeRead = false;
        run_.sourceSwitchesAtTemperatureRead = sourceSwitches_;
        RequestTemperature();
        break;
    case FinalRead::Txid:
        Readings.Txid = NoTxidText;
        RequestTxid();
        break;
    case FinalRead::None: break;
    }
    SetState(SUCCESS, 3000);
}

namespace {

FinalRead FollowingRead(FinalRead read, bool probe)
{
    switch (read) {
    case FinalRead::None: return FinalRead::Source;
    case FinalRead::Source: return FinalRead::ExternEnable;
    case FinalRead::ExternEnable: return FinalRead::High;
    case FinalRead::High: return FinalRead::Low;
    case FinalRead::Low: return FinalRead::Supervision;
    case FinalRead::Supervision: return FinalRead::Measurement;
    case FinalRead::Measurement: return probe ? FinalRead::Temperature : FinalRead::Txid;
    default: return FinalRead::Txid;
    }
}

}  // namespace

// The run ends by reading every setting back and then the TXID, one request
// per tick; a setting that does not come back cuts the reads short (its
// marker differs from every setting) and the TXID is asked at once. Only
// when the transmitter that answers last is the one the window shows and
// holds every setting shown is the run a success. A setting that differs
// (changed in the window after its step, or lost by the transmitter) sends
// the run over the settings again. Registers 58 and 12 are judged and written
// as a pair: register 12 not holding the value of the source shown has the
// pair written again, 58 then 12, each verified, whatever wrote it last.
void TProgrammerForm::Success()
{
    const FinalRead read = run_.finalRead;
    if (read != FinalRead::Txid) {
        const bool probe = SelectedSensor() == Probe;
        if (read == FinalRead::Temperature && probe && sourceSwitches_ != run_.sourceSwitchesAtTemperatureRead) {
            // The source was switched away and back while the probe's
            // temperature was asked: what the switch cleared is asked again.
            AskFinalRead(FinalRead::Temperature);
            return;
        }
        if (read == FinalRead::Temperature) {
            run_.probeAnswered = Readings.CurrentTemp != NoTemperature;
            run_.probeRead = probe;
            if (run_.probeAnswered)
                ShowCurrentTemp();
        }
        AskFinalRead(Answered(Readings, read) ? FollowingRead(read, probe) : FinalRead::Txid);
        return;
    }
    run_.finalRead = FinalRead::None;
    if (Readings.Txid != WindowTxid()) {
        EndRunUnconfirmed();
        return;
    }
    if (!ExternEnableHeld(*this))
        Readings.TempSource = NoTempSource;  // the pair is written again, together
    if (!EverySettingHeld(*this)) {
        Report("settings differ from what the transmitter holds; going over them again", false);
        run_.txidConfirmed = true;
        SetState(PREPARE_TEMP_SOURCE, 1);
        return;
    }
    if (SelectedSensor() == Probe && !run_.probeRead) {
        // The probe is shown but was not asked with it selected: the built-in
        // sensor was shown at the closing temperature read (which then was
        // not made, or its answer was set aside), and the operator switched
        // back since. The probe is asked now, then the TXID again.
        AskFinalRead(FinalRead::Temperature);
        return;
    }
    std::string source = "Ambient";
    if (RadioGroupTempSensor->ItemIndex() != Ambient)
        source = run_.probeAnswered ? "Probe attached" : "Probe unattached";
    Report(Phrase(ProgrammedPhrase, " - " + source), true);
    RecordRunEnded();
    SetState(MONITORING_BEGIN, 5000);
}

// A read-back that did not show the value written: DEVICE FAILED, once the
// transmitter on the line has proven to be the one the window read (the
// read-back of a transmitter taken off, or swapped, tells nothing of it).
void TProgrammerForm::Failed()
{
    if (!TransmitterConfirmed(FAILED))
        return;
    Report(Phrase(DeviceFailedPhrase, " - Please contact Elvorix Technical Services to report this incident."), true);
    RecordRunEnded();
    SetState(MONITORING_BEGIN, 5000);
}
