// Gathering what the transmitter held before a run and what the run read back, and writing the run's row when it ends or is left.
#include "window/ProgrammingRecord.h"

#include "platform/RadioGroup.h"
#include "platform/TnrComm.h"
#include "session/Registers.h"
#include "window/Form.h"
#include "window/RecordPlace.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

// Turns a reading's "no value" marker into an empty optional, so the row leaves that setting blank
// instead of recording the marker as a number.
template <typename T>
std::optional<T> Held(T value, T noValue)
{
    if (value == noValue)
        return std::nullopt;
    return value;
}

std::string RowsText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " row" : " rows");
}

std::string Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

}  // namespace

TProgrammingRecord::TProgrammingRecord(TProgrammerForm& form, QLabel* indicator)
    : form_(form), indicator_(indicator), file_(RecordFilePath(), ProgrammingRecordHeader())
{
    indicator_->hide();
}

// Tries three places in turn: the record file, a file beside it, then the trace. With nothing
// waiting, WritePending returns true and the first step ends it.
TProgrammingRecord::~TProgrammingRecord()
{
    if (file_.WritePending())
        return;
    // The count and reason are taken before the second attempt, because WritePendingBeside removes
    // each row it writes and a failure there replaces the problem text.
    const std::size_t count = file_.PendingCount();
    const std::string why = file_.Problem().toStdString();
    const QString beside = file_.WritePendingBeside(UnwrittenRecordFileName());
    if (!beside.isEmpty()) {
        form_.Report("programming record: " + RowsText(count) + " not written to " + Native(file_.Path()) + " (" +
                         why + "), written to " + Native(beside),
                     false);
        return;
    }
    form_.Report("programming record: " + RowsText(count) + " could not be written (" + why + "), here in full:",
                 false);
    for (const std::string& row : file_.PendingRows())
        form_.Report("programming record row: " + row.substr(0, row.size() - 2), false);
}

void TProgrammingRecord::TraceWhereItLives() const
{
    form_.Report("programming record: " + Native(file_.Path()), false);
}

// Starting again within a run leaves before_ and asked_ as they were. If the flag is still set but
// the session has left the programming states, the start counts as a new run and both are taken
// afresh.
void TProgrammingRecord::RunBegins()
{
    const SessionState state = form_.State();
    if (runUnderWay_ && InProgrammingRun(state))
        return;
    runUnderWay_ = true;
    asked_.clear();
    // Copied now, since the settings after the run are later taken from the same Readings.
    before_ = form_.TransmitterReadCompletely() ? TransmitterHolds(false) : RecordedSettings{};
}

void TProgrammingRecord::RegisterAsked(std::uint8_t reg)
{
    // Registers asked for outside a run are ignored, so they cannot fill the row's After settings.
    if (runUnderWay_)
        asked_.insert(reg);
}

// What the readings hold; with onlyAsked, only the registers asked for since
// the run began.
RecordedSettings TProgrammingRecord::TransmitterHolds(bool onlyAsked) const
{
    const DeviceReadings& r = form_.Readings;
    // If only REG_THRESH_HIGH was asked for, TransmitterHolds(true) can fill HighThresholdF alone;
    // the other four settings stay empty whatever Readings holds.
    const auto counts = [&](std::uint8_t reg) { return !onlyAsked || asked_.count(reg) > 0; };
    RecordedSettings held;
    if (counts(REG_TEMP_SOURCE))
        held.Source = Held<int>(r.TempSource, NoTempSource);
    if (counts(REG_THRESH_HIGH))
        held.HighThresholdF = Held(r.ThreshHigh, NoTemperature);
    if (counts(REG_THRESH_LOW))
        held.LowThresholdF = Held(r.ThreshLow, NoTemperature);
    if (counts(REG_SUP_INTERVAL))
        held.SupervisionMinutes = Held(r.SupInterval, NoInteger);
    if (counts(REG_MEAS_INTERVAL))
        held.MeasurementMinutes = Held(r.MeasInterval, NoInteger);
    return held;
}

// Unlike RunAbandoned, this writes a row even with no run under way; its Before and After are then
// empty.
void TProgrammingRecord::RunEnded()
{
    WriteRow(form_.StatusPanel1->text().toStdString());
}

void TProgrammingRecord::RunAbandoned(const std::string& outcome)
{
    // WriteRow clears the flag, so abandoning a run that has already ended adds no second row.
    if (runUnderWay_)
        WriteRow(outcome);
}

void TProgrammingRecord::WriteRow(const std::string& outcome)
{
    ProgrammingRecordRow row;
    row.At = QDateTime::currentDateTime();
    row.Port = form_.Port->ComName();
    row.Txid = form_.WindowTxid();
    row.Model = form_.EditModel->text().toStdString();
    if (runUnderWay_) {
        row.Before = before_;
        row.After = TransmitterHolds(true);
    }
    row.Outcome = outcome;
    runUnderWay_ = false;
    asked_.clear();

    // Append retries older waiting rows first, so a count above zero afterwards means this row is
    // waiting too. The line is built before row is moved into newest_, which is set whether or not
    // the file took it.
    file_.Append(ProgrammingRecordLine(row));
    newest_ = std::move(row);
    if (file_.PendingCount() > 0)
        form_.Report("programming record not written: " + file_.Problem().toStdString() + "; " +
                         RowsText(file_.PendingCount()) + " waiting",
                     false);
    ShowWhetherWritten();
}

QString TProgrammingRecord::Warning() const
{
    if (file_.PendingCount() == 0)
        return {};
    return "Record not written: " + file_.Problem() + "; " + QString::fromStdString(RowsText(file_.PendingCount())) +
           " waiting for " + QDir::toNativeSeparators(file_.Path());
}

// Runs after each row, so the indicator disappears once a later append clears the backlog.
void TProgrammingRecord::ShowWhetherWritten()
{
    const QString warning = Warning();
    indicator_->setToolTip(warning);
    indicator_->setAccessibleDescription(warning);
    indicator_->setVisible(!warning.isEmpty());
}

void TProgrammerForm::RecordRunBegins()
{
    Record->RunBegins();
}

void TProgrammerForm::RecordRunEnded()
{
    Record->RunEnded();
}

void TProgrammerForm::RecordRunAbandoned(const std::string& outcome)
{
    if (Record)
        Record->RunAbandoned(outcome);
}
