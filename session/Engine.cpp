// The window's operations that run the session: the tick, its dispatch to the
// state actions, port discovery and a lost line.

#include "platform/Exception.h"
#include "platform/RadioGroup.h"
#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "window/Form.h"
#include "window/TracePhrases.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The wait for a port's reply, and for an open that goes on behind the window.
constexpr int SilentPortWaitMs = 3000;

}  // namespace

void TProgrammerForm::SetState(SessionState state, int intervalMs)
{
    // A TXID asked by a run's action is judged by that action's next tick
    // only; any other state drops the question.
    if (state != CurrentState)
        run_.txidAsked = false;
    CurrentState = state;
    TimerTick->SetInterval(intervalMs);
    // Every way back to port discovery (a failed read, a TXID lost while
    // monitoring, the tick's recovery, Read Transmitter, a vanished line)
    // passes here: what was read may no longer describe the transmitter.
    if ((state == SCAN_BEGIN || state == SCAN_NEXT) && transmitterKnown_ == TransmitterKnowledge::ReadCompletely)
        transmitterKnown_ = TransmitterKnowledge::Recognised;
    if (state != CHECKING)
        txidCheck_ = TxidCheck::NotBegun;
    const bool inRun = InProgrammingRun(state);
    // A run left without its outcome still gets its row in the record; the
    // ways out that know why have given it already.
    if (!inRun)
        RecordRunAbandoned(Phrase(RunStoppedPhrase, NotConfirmedPhrase));
    ShowProgrammingUnderWay(inRun);
    ShowSettingMarks();
}

// A busy cursor over the window from CHECKING until the outcome is shown or
// the run is abandoned; every way out of a run passes through SetState.
void TProgrammerForm::ShowProgrammingUnderWay(bool underWay)
{
    if (underWay)
        setCursor(Qt::BusyCursor);
    else if (testAttribute(Qt::WA_SetCursor))
        unsetCursor();
}

// One tick: trace the state, run its action. Any failure is traced and the
// session starts over with port discovery three seconds later; no dialog.
void TProgrammerForm::TimerTickTimer(QObject* /*Sender*/)
{
    try {
        const bool known = CurrentState >= 0 && CurrentState < SessionStateCount;
        Report(StateLine(known ? StateNames[CurrentState] : std::string()), false);
        RunStateAction();
    } catch (const Exception& error) {
        Report(Phrase(ExceptionPhrase, error.Message()), false);
        SetState(SCAN_BEGIN, 3000);
    } catch (...) {
        Report(Phrase(UncaughtExceptionPhrase), false);
        SetState(SCAN_BEGIN, 3000);
    }
}

void TProgrammerForm::RunStateAction()
{
    switch (CurrentState) {
    case SCAN_BEGIN: ScanBegin(); break;
    case SCANNING: Scanning(); break;
    case SCAN_NEXT: ScanNext(); break;
    case READING_PTI: ReadingPti(); break;
    case READING_TXID: ReadingTxid(); break;
    case READING_TEMP_SOURCE: ReadingTempSource(); break;
    case READING_TEMP_THRESH_HIGH: ReadingTempThreshHigh(); break;
    case READING_TEMP_THRESH_LOW: ReadingTempThreshLow(); break;
    case READING_SUP_INTERVAL: ReadingSupInterval(); break;
    case READING_MEAS_INTERVAL: ReadingMeasInterval(); break;
    case MONITORING_BEGIN: MonitoringBegin(); break;
    case MONITORING_TXID: MonitoringTxid(); break;
    case MONITORING_TEMP: MonitoringTemp(); break;
    case CHECKING: Checking(); break;
    case PREPARE_TEMP_SOURCE: PrepareTempSource(); break;
    case WRITING_TEMP_SOURCE: WritingTempSource(); break;
    case VERIFYING_TEMP_SOURCE: VerifyingTempSource(); break;
    case PREPARE_TEMP_EXTERN_ENABLE: PrepareTempExternEnable(); break;
    case WRITING_TEMP_EXTERN_ENABLE: WritingTempExternEnable(); break;
    case VERIFYING_TEMP_EXTERN_ENABLE: VerifyingTempExternEnable(); break;
    case PREPARE_TEMP_THRESH_HIGH: PrepareTempThreshHigh(); break;
    case WRITING_TEMP_THRESH_HIGH: WritingTempThreshHigh(); break;
    case VERIFYING_TEMP_THRESH_HIGH: VerifyingTempThreshHigh(); break;
    case PREPARE_TEMP_THRESH_LOW: PrepareTempThreshLow(); break;
    case WRITING_TEMP_THRESH_LOW: WritingTempThreshLow(); break;
    case VERIFYING_TEMP_THRESH_LOW: VerifyingTempThreshLow(); break;
    case PREPARE_SUP_INTERVAL: PrepareSupInterval(); break;
    case WRITING_SUP_INTERVAL: WritingSupInterval(); break;
    case VERIFYING_SUP_INTERVAL: VerifyingSupInterval(); break;
    case PREPARE_MEAS_INTERVAL: PrepareMeasInterval(); break;
    case WRITING_MEAS_INTERVAL: WritingMeasInterval(); break;
    case VERIFYING_MEAS_INTERVAL: VerifyingMeasInterval(); break;
    case SUCCESS: Success(); break;
    case FAILED: Failed(); break;
    default: break;
    }
}

void TProgrammerForm::ButtonReadDeviceClick(QObject* /*Sender*/)
{
    RecordRunAbandoned(Phrase(ReadPressedPhrase, NotConfirmedPhrase));
    SetState(SCAN_BEGIN, 1);
    TimerTick->SetEnabled(true);
}

void TProgrammerForm::ShowConnection(bool connected)
{
    EditModel->setText(connected ? "KW3608" : "");
    StatusPanel0->setText(QString::fromUtf8(connected ? ConnectedText : DisconnectedText));
    EditTXID->clear();
    EditCurrentTemp->clear();
    // Settings kept for the next transmitter stay through the scan, once
    // the window has settings of its own: kept before the first reset, they
    // would be thresholds of 0 shown as 80 and 40.
    if (SettingsKept() && settingsReset_)
        return;
    RadioGroupTempSensor->SetItemIndex(Ambient);
    HighThreshold.SetValue(80, true);
    LowThreshold.SetValue(40, true);
    ComboBoxSupervision->setCurrentIndex(ComboBoxSupervision->findText("03"));
    ComboBoxMeasurement->setCurrentIndex(ComboBoxMeasurement->findText("01"));
    settingsReset_ = true;
}

void TProgrammerForm::ScanBegin()
{
    Readings.CurrentTemp = NoTemperature;
    ShowConnection(false);
    Report("collecting system serial port information", false);
    Port->SetActive(false);
    transmitterKnown_ = TransmitterKnowledge::None;
    Port->DeviceListLoad();
    if (Port->DeviceCount() <= 0) {
        SetState(SCAN_BEGIN, 3000);
    } else {
        Port->SetDeviceIndex(0);
        SetState(SCANNING, 1);
    }
    Report("Connect an Elvorix RZZ40XX programming cable.", true);
}

// A port that cannot be opened (busy, no permission) is skipped, so the ports
// after it are still tried. Its message, which names the port, the cause and
// the fix, stays on the status line until the next scan asks for the cable
// again: the operator sees why the cable is not found.
//
// An open that goes on past the port layer's brief wait (a Bluetooth link
// whose device is away) is waited for as a silent port's reply is: its end
// shortens the wait, and one still under way when the wait runs out is given
// up as a port that cannot be opened.
void TProgrammerForm::Scanning()
{
    try {
        if (Port->Opening())
            Port->GiveUpOpening(SilentPortWaitMs);
        Port->SetActive(true);
    } catch (const Exception& error) {
        Report(Phrase(ExceptionPhrase, error.Message()), false);
        Report(error.Message(), true);
        SetState(SCAN_NEXT, 1);
        return;
    }
    if (Port->Opening()) {
        // The port layer has waited briefly already: the whole wait is the
        // silent port's.
        Report(Port->PortTitle() + std::string(SlowToOpenPhrase), false);
        SetState(SCANNING, SilentPortWaitMs - TnrComm::BriefWaitMs);
        return;
    }
    Readings.Pti = EmptyIdentity;
    RequestPti();
    SetState(READING_PTI, 3000);
    Report(Port->ComName() + " being scanned", false);
}

void TProgrammerForm::ScanNext()
{
    Port->SetActive(false);
    transmitterKnown_ = TransmitterKnowledge::None;
    const int next = Port->DeviceIndex() + 1;
    if (next >= Port->DeviceCount()) {
        SetState(SCAN_BEGIN, 3000);
    } else {
        Port->SetDeviceIndex(next);
        SetState(SCANNING, 1);
    }
}

void TProgrammerForm::ReadingPti()
{
    if (Readings.Pti != ExpectedPti) {
        SetState(SCAN_NEXT, 1);
        return;
    }
    ReadRecognisedTransmitter();
}

// A KW3608 answers on the open port: its TXID and configuration are read from
// the start into a window reset to the defaults.
void TProgrammerForm::ReadRecognisedTransmitter()
{
    transmitterKnown_ = TransmitterKnowledge::Recognised;
    run_ = ProgrammingRun{};
    ShowConnection(true);
    Report(Phrase(RecognisedPhrase), false);
    SetState(READING_TXID, 3000);
    Readings.Txid = EmptyIdentity;
    RequestTxid();
}

// An open the scan waits for has ended: the next tick takes its outcome at
// once, as a reply cuts a reply's wait short.
void TProgrammerForm::PortOpenSettled(QObject* /*Com*/)
{
    if (CurrentState == SCANNING)
        TimerTick->SetInterval(1);
}

// The open port closed itself because its line went away (a cable pulled):
// whatever the session was waiting for will not come, so it says so and
// starts over with port discovery at once.
void TProgrammerForm::PortLineLost(QObject* /*Com*/, const std::string& Reason)
{
    transmitterKnown_ = TransmitterKnowledge::None;
    Report(Port->ComName() + std::string(PortClosedPhrase) + Reason, false);
    RecordRunAbandoned(Port->ComName() + std::string(PortClosedPhrase) + Reason + std::string(NotConfirmedPhrase));
    SetState(SCAN_BEGIN, 1);
    TimerTick->SetEnabled(true);
}
