// The one window of the program, owning its controls, session timer, serial port, threshold fields, readings, frame codec and trace writer.
#pragma once

#include "Utility/QL_Serial.h"
#include "platform/Label.h"
#include "platform/StatusPanel.h"
#include "session/DeviceReadings.h"
#include "session/ProgrammingRun.h"
#include "session/SessionState.h"
#include "window/ProgrammingRecord.h"
#include "window/ThresholdField.h"
#include "window/Trace.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TEdit;
class TControlNames;
class TRadioGroup;
class TSettingMarks;
class TTimer;
class TnrComm;

namespace Ui {
class ProgrammerForm;
}

// The one window of the program. It owns the controls, the session timer, the
// serial port, the threshold fields, the readings, the frame codec and the
// trace writer; the session's state actions and handlers are its operations.
class TProgrammerForm : public QWidget {
    Q_OBJECT
public:
    explicit TProgrammerForm(QWidget* owner = nullptr);
    ~TProgrammerForm() override;

    // Components of the window (owned by it; created from its description).
    TTimer* TimerTick = nullptr;
    TRadioGroup* RadioGroupTempUnits = nullptr;
    QPushButton* ButtonUpdateDevice = nullptr;
    QPushButton* ButtonReadDevice = nullptr;
    TRadioGroup* RadioGroupTempSensor = nullptr;
    QGroupBox* GroupBoxIntervals = nullptr;
    TLabel* LabelSupervision = nullptr;
    TLabel* LabelMeasurement = nullptr;
    QComboBox* ComboBoxSupervision = nullptr;
    QComboBox* ComboBoxMeasurement = nullptr;
    QWidget* StatusBar = nullptr;
    QGroupBox* GroupBoxDevice = nullptr;
    TLabel* LabelModel = nullptr;
    QLineEdit* EditModel = nullptr;
    TLabel* LabelTXID = nullptr;
    QLineEdit* EditTXID = nullptr;
    TLabel* LabelCurrentTemp = nullptr;
    QLineEdit* EditCurrentTemp = nullptr;
    QGroupBox* GroupBoxTemperatureThresholds = nullptr;
    TLabel* LabelHigh = nullptr;
    TLabel* LabelLow = nullptr;
    TLabel* LabelSupervisionUnits = nullptr;
    TLabel* LabelMeasurementUnits = nullptr;
    TLabel* LabelHighUnits = nullptr;
    TLabel* LabelLowUnits = nullptr;
    TLabel* LabelCurrentTempUnits = nullptr;
    TEdit* EditHigh = nullptr;
    TEdit* EditLow = nullptr;
    TnrComm* Port = nullptr;
    // The two panels of StatusBar: the connection state and the status line.
    QLabel* StatusPanel0 = nullptr;
    TStatusPanel* StatusPanel1 = nullptr;
    // The technician's batch, left of the buttons: the settings kept for the
    // next transmitter, and an indicator shown only while rows of the
    // programming record wait to be written (its tooltip says why).
    QCheckBox* CheckBoxKeepSettings = nullptr;
    QLabel* LabelRecordNotWritten = nullptr;
    // The marks of the settings that differ from what the transmitter holds.
    TSettingMarks* Marks = nullptr;
    // The names the boxes and lists are read by: their captions and units.
    TControlNames* Names = nullptr;

    ThresholdField HighThreshold;
    ThresholdField LowThreshold;
    DeviceReadings Readings;
    SerialFramer Framer;
    TTraceWriter TraceWriter;
    // After the trace writer: its last rows may still be traced as it goes.
    std::unique_ptr<TProgrammingRecord> Record;

    SessionState State() const { return static_cast<SessionState>(CurrentState); }

    // Session engine and port discovery.
    void SetState(SessionState state, int intervalMs);
    void TimerTickTimer(QObject* Sender);
    void ButtonReadDeviceClick(QObject* Sender);
    void ShowConnection(bool connected);
    void ScanBegin();
    void Scanning();
    void ScanNext();
    void ReadingPti();
    // After a KW3608 answered on the open port: reads it from the start.
    void ReadRecognisedTransmitter();

    // Response handling.
    void PortAfterReceive(QObject* Com, const std::uint8_t* Buffer, std::uint32_t Received);
    void PortLineLost(QObject* Com, const std::string& Reason);
    void PortOpenSettled(QObject* Com);

    // Requests of the transmitter's registers: one frame each, traced, never waiting.
    void RequestPti();
    void RequestTxid();
    void RequestTempSource();
    void RequestExternEnable();
    void RequestThreshHigh();
    void RequestThreshLow();
    void RequestSupInterval();
    void RequestMeasInterval();
    void RequestTemperature();
    void WriteTempSource();
    void WriteExternEnable();
    void WriteThreshHigh();
    void WriteThreshLow();
    void WriteSupInterval();
    void WriteMeasInterval();
    TempSensor SelectedSensor() const;

    // Reading and monitoring.
    void ReadingTxid();
    void ReadingTempSource();
    void ReadingTempThreshHigh();
    void ReadingTempThreshLow();
    void ReadingSupInterval();
    void ReadingMeasInterval();
    void MonitoringBegin();
    void MonitoringTxid();
    void MonitoringTemp();
    void ShowTxid();
    void ShowTempSource();
    static void SelectComboValue(QComboBox* list, int value, int defaultIndex);
    std::string WindowTxid() const;

    // Programming and verification.
    void ButtonUpdateDeviceClick(QObject* Sender);
    void Checking();
    void PrepareTempSource();
    void WritingTempSource();
    void VerifyingTempSource();
    void PrepareTempExternEnable();
    void WritingTempExternEnable();
    void VerifyingTempExternEnable();
    void PrepareTempThreshHigh();
    void WritingTempThreshHigh();
    void VerifyingTempThreshHigh();
    void PrepareTempThreshLow();
    void WritingTempThreshLow();
    void VerifyingTempThreshLow();
    void PrepareSupInterval();
    void WritingSupInterval();
    void VerifyingSupInterval();
    void PrepareMeasInterval();
    void WritingMeasInterval();
    void VerifyingMeasInterval();
    void Success();
    void Failed();
    // True when the transmitter on the line has just answered with the
    // window's TXID, so the action in state may write; otherwise the action
    // has asked for it, or has ended the run.
    bool TransmitterConfirmed(SessionState state);
    void EndRunUnconfirmed();
    void AskFinalRead(ProgrammingRun::FinalRead read);
    // True while a KW3608 has answered on the port that is open now.
    bool TransmitterRecognised() const;
    // True while that transmitter's whole configuration has been read on the
    // port open now and nothing has sent the session back towards port
    // discovery since: only then does every value programming compares come
    // from this transmitter.
    bool TransmitterReadCompletely() const;
    // The programming record: a run begins, and it ends with the outcome on
    // the status line.
    void RecordRunBegins();
    void RecordRunEnded();
    void RecordRunAbandoned(const std::string& outcome);

    // The batch: while the box is on, a transmitter newly read leaves the
    // window's settings as they are.
    bool SettingsKept() const;
    void ReportSettingsKept();
    void KeepSettingsClick(QObject* Sender);
    void ShowSettingMarks();

    // Threshold fields and the live temperature.
    void ShowCurrentTemp();
    void RadioGroupTempUnitsClick(QObject* Sender);
    void RadioGroupTempSensorClick(QObject* Sender);
    void EditHighExit(QObject* Sender);
    void EditLowExit(QObject* Sender);
    void EditHighChange(QObject* Sender);
    void EditLowChange(QObject* Sender);

    // Status line and trace.
    void Report(const std::string& message, bool toStatusPanel);
    // Traces that the window's event loop was held up, and in which state.
    void ReportHeldUp(int heldUpMs);
    void TraceSent();
    void TraceReceived(const std::uint8_t* Buffer, std::uint32_t Received);

private:
    void RunStateAction();
    void ShowProgrammingUnderWay(bool underWay);
    void BindEvents();
    void ScaleToScreen();
    bool CaptionsFit() const;
    void FitLabelsAndLists();
    void KeepDisabledTextReadable();
    void CreateBatchControls();
    void PlaceBatchControls();
    bool KeepSettingsCaptionFits() const;

    std::unique_ptr<Ui::ProgrammerForm> ui_;
    std::int8_t CurrentState = SCAN_BEGIN;
    // How far the session has come with the device on the port open now.
    // READING_PTI recognises a KW3608, READING_MEAS_INTERVAL completes its
    // read; a step back towards port discovery makes the values read stale,
    // and closing the port forgets the transmitter.
    enum class TransmitterKnowledge : std::uint8_t { None, Recognised, ReadCompletely };
    TransmitterKnowledge transmitterKnown_ = TransmitterKnowledge::None;
    // Where the run's TXID check stands: not begun, waiting for monitoring's
    // own TXID request to be answered first, or asked and judging next.
    enum class TxidCheck : std::uint8_t { NotBegun, WaitingForTheLine, Asked };
    TxidCheck txidCheck_ = TxidCheck::NotBegun;
    // Whether the settings have been reset to their defaults once. Until
    // then the threshold fields hold 0 while their boxes show 80 and 40, so
    // there are no settings of the window's own to keep.
    bool settingsReset_ = false;
    // Counts the operator's switches of the temperature source, each of which
    // clears the temperature shown: a run's closing read of the probe taken
    // across one is asked again.
    int sourceSwitches_ = 0;
    ProgrammingRun run_;
};

// The one main window.
extern TProgrammerForm* ProgrammerForm;

// The window's unit texts.
extern const std::string FahrenheitUnitText;  // "°F"
extern const std::string CelsiusUnitText;     // "°C"
