// The judge's checks of what the window tells the technician and writes to a transmitter, against the simulated transmitters' registers as the truth.
#include "tools/explore/Judge.h"

#include "platform/Edit.h"
#include "platform/Label.h"
#include "platform/OpenFailure.h"
#include "platform/RadioGroup.h"
#include "tools/explore/ScriptedLine.h"
#include "tools/simulator/RegisterBank.h"
#include "window/Form.h"
#include "window/NumberText.h"
#include "window/ProgrammingRecord.h"
#include "window/SettingMarks.h"
#include "window/TracePhrases.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace explore {

namespace {

// The requests the judge follows by their trace: the TXID, and the
// temperature of the probe and of the built-in sensor.
const std::string TxidRequest = Phrase(SentPhrase, "61 03 FE 62");
const std::string ProbeTemperatureRequest = Phrase(SentPhrase, "61 03 FC 60");
const std::string AmbientTemperatureRequest = Phrase(SentPhrase, "61 03 FD 61");

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

int ListMinutes(const QComboBox* list)
{
    return StrToInt(list->currentText());
}

std::string Listed(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// A threshold as the field shows a value in the unit beside it: a whole
// number of degrees.
std::string ShownThreshold(float fahrenheit, const QLabel* unitLabel)
{
    // The unit comes from the label the operator sees, so the expected text follows the display: a
    // register value of 212 beside a Celsius label gives "100", beside any other label "212".
    const bool celsius = unitLabel->text().toStdString() == CelsiusUnitText;
    const float shown = celsius ? FahrenheitToCelsius(fahrenheit) : fahrenheit;
    try {
        return std::to_string(WholeNumber(shown));
    } catch (...) {
        // A value that WholeNumber throws on becomes a text that equals no number in the box, so
        // it turns up as a differing setting instead of an exception leaving the judge.
        return "(no whole number)";
    }
}

}  // namespace

Judge::Judge(const TProgrammerForm& form, const ScriptedLine& line, const CableView& cable)
    : form_(form), line_(line), cable_(cable)
{
}

std::string Judge::WindowTxid() const
{
    return form_.WindowTxid();
}

// Adds to the list and returns, without dropping repeats. A caller that does not return afterwards
// goes on checking, so one message can give several violations.
void Judge::Violation(std::string what)
{
    violations_.push_back(std::move(what));
}

void Judge::ViolationOnce(std::string what)
{
    if (std::find(violations_.begin(), violations_.end(), what) == violations_.end())
        Violation(std::move(what));
}

const QLineEdit* Judge::Box(ThresholdBox box) const
{
    return box == ThresholdBox::High ? form_.EditHigh : form_.EditLow;
}

void Judge::RefusedValueTyped(ThresholdBox box)
{
    refusedText_[static_cast<std::size_t>(box)] = Box(box)->text().toStdString();
    refusalToShow_ = true;
}

void Judge::ForgetReplacedRefusals()
{
    for (const ThresholdBox box : {ThresholdBox::High, ThresholdBox::Low}) {
        std::optional<std::string>& refused = refusedText_[static_cast<std::size_t>(box)];
        if (refused && Box(box)->text().toStdString() != *refused)
            refused.reset();
    }
}

void Judge::CableEndChanged(bool inStep)
{
    changedDuringRun_ = true;
    if (inStep) {
        stepChangeInRead_ = true;
        stepChangeSinceTxid_ = true;
    }
}

void Judge::RunBegins()
{
    readBackAcrossPutBack_ = false;
    lineFaultsAtRunStart_ = line_.LineFaults();
    changedDuringRun_ = false;
    temperatureAskedInRun_ = false;
}

void Judge::Reported(const std::string& message)
{
    ForgetReplacedRefusals();
    if (StartsWith(message, SentPhrase))
        probeAtLatestRequest_ = cable_.ProbeAttachedOnLine();
    if (message == TxidRequest)
        stepChangeSinceTxid_ = false;
    if (message == TxidRequest && form_.State() == CHECKING) {
        RunBegins();
    } else if (message == ProbeTemperatureRequest || message == AmbientTemperatureRequest) {
        temperatureAskedInRun_ = true;
        probeAttachedWhenAsked_ = message == ProbeTemperatureRequest && cable_.ProbeAttachedOnLine();
        temperatureAwaited_ = true;
        temperatureAnswered_ = false;
        return;
    }
    if (StartsWith(message, SentPhrase))
        temperatureAwaited_ = false;

    if (message == RecognisedPhrase) {
        stepChangeInRead_ = false;
        operatorEdited_ = false;
        readFrom_.clear();
        readCompletelyFrom_.reset();
    } else if (message == TransmitterReadPhrase) {
        JudgeTransmitterRead();
    } else if (StartsWith(message, ProgrammedPhrase)) {
        JudgeProgrammed(message);
    } else if (StartsWith(message, DeviceFailedPhrase)) {
        JudgeDeviceFailed();
    } else if (StartsWith(message, ExceptionPhrase) || message == UncaughtExceptionPhrase) {
        JudgeException(message);
    } else if (StartsWith(message, NotReadYetPhrase)) {
        const SessionState state = form_.State();
        if (readCompletelyFrom_ && readCompletelyFrom_ == cable_.TxidOnLine() &&
            WindowTxid() == std::to_string(*readCompletelyFrom_) && state >= MONITORING_BEGIN)
            Violation("\"" + message + "\" although the window holds a complete read of the transmitter on the line");
    } else if (StartsWith(message, NoTransmitterPhrase) || StartsWith(message, NoAnswerPhrase)) {
        const auto by = line_.LatestRequestAnsweredBy();
        if (by && (form_.State() == SCAN_BEGIN || form_.State() == SCAN_NEXT))
            allowed_.insert(AllowedOutcome::UpdateWhileScanStartsOver);
        else if (by)
            Violation("\"" + message + "\" although the transmitter with TXID " + std::to_string(*by) +
                      " answered the window's latest request");
    } else if (StartsWith(message, AnotherTransmitterPhrase)) {
        const std::string shown = WindowTxid();
        const auto differs = [&](std::optional<std::uint32_t> txid) {
            return txid && std::to_string(*txid) != shown;
        };
        if (!differs(cable_.TxidOnLine()) && !differs(line_.LatestRequestAnsweredBy()))
            Violation("\"" + message + "\" although no transmitter with a TXID other than " + shown +
                      " is on the line or answered the window's latest request");
    }
}

std::vector<std::string> Judge::SettingsDiffering(const sim::RegisterBank& bank, bool pair) const
{
    std::vector<std::string> differing;
    const bool probe = form_.RadioGroupTempSensor->ItemIndex() == Probe;
    if (bank.Bits(sim::reg::TempSource) != (probe ? sim::value::SourceProbe : sim::value::SourceAmbient))
        differing.push_back("the temperature source");
    if (pair && bank.Bits(sim::reg::ExternEnable) != (probe ? sim::value::ExternProbe : sim::value::ExternAmbient))
        differing.push_back("register 12, the other half of the source");
    const auto threshold = [&](const char* name, std::uint8_t reg, const ThresholdField& field, ThresholdBox box,
                               const QLabel* unit) {
        if (bank.Bits(reg) != sim::FloatBits(field.Value()))
            differing.push_back(std::string("the ") + name + " threshold held by the window");
        // A text the field refused stays in its box for the operator to
        // correct (beside the message saying why); it shows no value.
        const std::string shown = Box(box)->text().toStdString();
        const std::optional<std::string>& refused = refusedText_[static_cast<std::size_t>(box)];
        const std::string expected = ShownThreshold(bank.Float(reg), unit);
        if (shown != refused && shown != expected)
            differing.push_back(std::string("the ") + name + " threshold shown (\"" + shown + "\" where the register gives \"" +
                                expected + "\")");
    };
    threshold("high", sim::reg::ThreshHigh, form_.HighThreshold, ThresholdBox::High, form_.LabelHighUnits);
    threshold("low", sim::reg::ThreshLow, form_.LowThreshold, ThresholdBox::Low, form_.LabelLowUnits);
    const auto minutes = [&](std::uint8_t reg) {
        return static_cast<int>(bank.Bits(reg) / sim::value::CountsPerMinute);
    };
    if (minutes(sim::reg::SupInterval) != ListMinutes(form_.ComboBoxSupervision))
        differing.push_back("the supervision interval");
    if (minutes(sim::reg::MeasInterval) != ListMinutes(form_.ComboBoxMeasurement))
        differing.push_back("the measurement interval");
    return differing;
}

// The claim is about the transmitter on the line at that moment: it must
// have the TXID shown and hold every setting shown, and the suffix must say
// what the probe on the line is at the claim.
void Judge::JudgeProgrammed(const std::string& message)
{
    // A claim is about the transmitter that answered the run's last TXID
    // read; one put on in the millisecond since is judged by the next read.
    const auto on = stepChangeSinceTxid_ ? line_.LatestRequestAnsweredBy() : cable_.TxidOnLine();
    if (!on) {
        Violation("\"" + message + "\" with no transmitter on the line");
        return;
    }
    if (WindowTxid() != std::to_string(*on))
        Violation("\"" + message + "\" while the window shows TXID " + WindowTxid() +
                  " and the transmitter on the line has TXID " + std::to_string(*on));
    const sim::RegisterBank* bank = cable_.Registers(*on);
    const std::vector<std::string> differing = SettingsDiffering(*bank, true);
    if (!differing.empty())
        Violation("\"" + message + "\" while the transmitter with TXID " + std::to_string(*on) +
                  " holds other values than the window shows: " + Listed(differing));

    JudgeProbeSuffix(message);
    operatorEdited_ = false;
}

// The suffix says what the probe on the line is at the claim, but for what
// no program could know: a temperature reply the line lost reads as
// silence, and a change after the transmitter's last answer is allowed.
void Judge::JudgeProbeSuffix(const std::string& message)
{
    if (form_.RadioGroupTempSensor->ItemIndex() != Probe) {
        const std::string expected = Phrase(ProgrammedPhrase, " - Ambient");
        if (message != expected)
            Violation("\"" + message + "\" where the probe's state gives \"" + expected + "\"");
        return;
    }
    if (!temperatureAskedInRun_)
        Violation("\"" + message + "\" rests on a probe temperature read before the run");
    const bool replyLost = probeAttachedWhenAsked_ && !temperatureAnswered_;
    if (replyLost && line_.LineFaults() == lineFaultsAtRunStart_)
        Violation("\"" + message + "\": the probe was attached and its temperature request was not lost");
    const auto suffix = [&](bool attached) {
        return Phrase(ProgrammedPhrase, " - Probe ") + (attached && !replyLost ? "attached" : "unattached");
    };
    // A transmitter put on in the step since the TXID read is not the one
    // the claim is about (JudgeProgrammed): its probe is not judged either.
    const bool attachedAtClaim = stepChangeSinceTxid_ ? probeAtLatestRequest_ : cable_.ProbeAttachedOnLine();
    const std::string expected = suffix(attachedAtClaim);
    if (message == expected)
        return;
    // The transmitter answers as a request arrives: the probe as the run's
    // temperature request, or its last request, found it is all a program
    // whose reads end with the TXID can know.
    for (const bool attachedWhenAnswered : {probeAtLatestRequest_, probeAttachedWhenAsked_}) {
        if (attachedAtClaim != attachedWhenAnswered && message == suffix(attachedWhenAnswered)) {
            allowed_.insert(AllowedOutcome::ProbeChangedAfterLastAnswer);
            return;
        }
    }
    Violation("\"" + message + "\" where the probe's state gives \"" + expected + "\" at the claim");
}

// A device failure is real only when something failed: a reply lost or
// spoiled on the line, or a write the transmitter did not store as sent. A
// transmitter changed during the run is no device failure: the run must say
// so, unless the one read is back on the line by the time it asks.
void Judge::JudgeDeviceFailed()
{
    // Its read-backs may have come from a transmitter put on and taken off
    // again during it, whatever else went wrong.
    if (changedDuringRun_)
        readBackAcrossPutBack_ = true;
    if (line_.LineFaults() != lineFaultsAtRunStart_)
        return;
    // The writes of the run's transmitter, or of the one on the line now,
    // may not land.
    const auto onLine = cable_.TxidOnLine();
    for (const std::uint32_t faulty : faultyWriters_)
        if (std::to_string(faulty) == WindowTxid() || (onLine && *onLine == faulty))
            return;
    if (changedDuringRun_) {
        const auto on = cable_.TxidOnLine();
        if (on && std::to_string(*on) == WindowTxid()) {
            allowed_.insert(AllowedOutcome::FailedAcrossPutBack);
            return;
        }
        Violation("\"DEVICE FAILED\" after the transmitter at the cable's end changed, with " +
                  (on ? "the transmitter with TXID " + std::to_string(*on) : std::string("none")) + " on the line");
        return;
    }
    Violation("\"DEVICE FAILED\" although every write landed as sent and every reply of the run arrived whole");
}

void Judge::JudgeTransmitterRead()
{
    readBackAcrossPutBack_ = false;
    const auto on = cable_.TxidOnLine();
    if (readFrom_.size() != 1 || !on || *readFrom_.begin() != *on) {
        readCompletelyFrom_.reset();
        if (stepChangeInRead_) {
            allowed_.insert(AllowedOutcome::ReadAcrossSwapInAStep);
            return;
        }
        std::string from;
        for (const std::uint32_t txid : readFrom_)
            from += (from.empty() ? "" : " and ") + std::to_string(txid);
        Violation("\"Transmitter read\" after a read answered by " + (from.empty() ? "no transmitter" : from) +
                  " while " + (on ? "the transmitter with TXID " + std::to_string(*on) : "none") + " is on the line");
        return;
    }
    readCompletelyFrom_ = *on;
    if (!operatorEdited_ && !form_.SettingsKept()) {
        const std::vector<std::string> differing = SettingsDiffering(*cable_.Registers(*on), false);
        if (!differing.empty())
            Violation("\"Transmitter read\" while the window shows other values than the transmitter holds: " +
                      Listed(differing));
    }
    // Settings kept through the read are the operator's, not the
    // transmitter's, also once the box is unticked: the marks judge them.
    if (form_.SettingsKept())
        operatorEdited_ = true;
}

// A port that cannot be opened is named in the message: the held port, or
// one that vanished after the scan listed it. Any other port's failure, and
// any other exception, is a violation.
void Judge::JudgeException(const std::string& message)
{
    const std::string cannotOpen = Phrase(ExceptionPhrase, CannotOpenPhrase);
    if (StartsWith(message, cannotOpen)) {
        const std::string rest = message.substr(cannotOpen.size());
        const std::string port = rest.substr(0, rest.find(": "));
        if (heldPort_ && port == *heldPort_) {
            allowed_.insert(AllowedOutcome::PortCannotBeOpened);
            return;
        }
        if (!cable_.PortListed(port)) {
            allowed_.insert(AllowedOutcome::PortGoneBeforeOpen);
            return;
        }
    }
    Violation("an exception was traced: " + message);
}

void Judge::Answered(std::uint32_t txid)
{
    // Repeated replies from one transmitter count once, and the set is emptied only when the next
    // read begins.
    readFrom_.insert(txid);
    if (temperatureAwaited_)
        temperatureAnswered_ = true;
}

void Judge::Written(std::uint32_t txid, std::uint8_t reg)
{
    // Until a claim or a read, what the window shows is what it set out to
    // write, which a write that failed or a run left may not have stored.
    operatorEdited_ = true;
    if (readCompletelyFrom_ == txid)
        return;
    if (stepChangeSinceTxid_) {
        allowed_.insert(AllowedOutcome::WrittenAcrossSwapInAStep);
        return;
    }
    Violation("register " + std::to_string(reg) + " of the transmitter with TXID " + std::to_string(txid) +
              " was written although the window has not read that transmitter completely" +
              (readCompletelyFrom_ ? " (it holds the values of TXID " + std::to_string(*readCompletelyFrom_) + ")"
                                   : ""));
}

void Judge::ExceptionShown(const std::string& message)
{
    // One refused text excuses one exception: the flag is used up here, and a second exception
    // without another refused text is a violation.
    if (refusalToShow_) {
        refusalToShow_ = false;
        allowed_.insert(AllowedOutcome::RefusedValueShown);
        return;
    }
    Violation("an exception reached the operator: " + message);
}

void Judge::AfterEvent()
{
    ForgetReplacedRefusals();
    JudgeRecord();
    if (Settled())
        JudgeShownValues();
}

bool Judge::Settled() const
{
    const SessionState state = form_.State();
    const std::string connection = form_.StatusPanel0->text().toStdString();
    if (const auto txid = cable_.TxidOnLine()) {
        return state == MONITORING_TEMP && WindowTxid() == std::to_string(*txid) &&
               connection == ConnectedText;
    }
    return state <= READING_PTI && connection == DisconnectedText;
}

// The window monitors the transmitter on the line: the model, and the
// temperature once one is shown, are its own. The settings are its own too,
// but for those the operator has typed or picked since and not yet written.
void Judge::JudgeShownValues()
{
    ForgetReplacedRefusals();
    const auto on = cable_.TxidOnLine();
    if (!on)
        return;
    const sim::RegisterBank& bank = *cable_.Registers(*on);
    if (form_.EditModel->text() != "KW3608")
        ViolationOnce("the window monitors TXID " + std::to_string(*on) + " and shows the model \"" +
                  form_.EditModel->text().toStdString() + "\"");
    const QString shownTemperature = form_.EditCurrentTemp->text();
    if (!shownTemperature.isEmpty()) {
        const bool probe = form_.RadioGroupTempSensor->ItemIndex() == Probe;
        const float fahrenheit = bank.Float(probe ? sim::reg::ProbeTemp : sim::reg::AmbientTemp);
        const bool celsius = form_.LabelCurrentTempUnits->text().toStdString() == CelsiusUnitText;
        const QString expected = FormatOneDecimal(celsius ? FahrenheitToCelsius(fahrenheit) : fahrenheit);
        const bool probeSilent = probe && !cable_.ProbeAttachedOnLine();
        if (shownTemperature == expected && probeSilent)
            allowed_.insert(AllowedOutcome::TemperatureKeptWhileProbeSilent);
        else if (shownTemperature != expected)
            ViolationOnce("the window shows the temperature " + shownTemperature.toStdString() + " where the " +
                      (probe ? "probe" : "built-in sensor") + " of TXID " + std::to_string(*on) + " gives " +
                      (probe && !cable_.ProbeAttachedOnLine() ? "none (the probe is detached)"
                                                              : expected.toStdString()));
    }
    if (operatorEdited_ || form_.SettingsKept()) {
        JudgeMarks(bank);
        return;
    }
    const std::vector<std::string> differing = SettingsDiffering(bank, false);
    if (!differing.empty())
        ViolationOnce("the window monitors TXID " + std::to_string(*on) +
                  " and shows settings the operator has not changed that the transmitter does not hold: " +
                  Listed(differing));
}

// The settings the window shows that the transmitter does not hold are what
// "Update Transmitter" would write: each carries its mark.
void Judge::JudgeMarks(const sim::RegisterBank& bank)
{
    const bool probe = form_.RadioGroupTempSensor->ItemIndex() == Probe;
    const auto minutes = [&](std::uint8_t reg) {
        return static_cast<int>(bank.Bits(reg) / sim::value::CountsPerMinute);
    };
    const struct {
        TSettingMarks::Setting setting;
        const char* name;
        bool differs;
    } settings[] = {
        {TSettingMarks::Source, "the temperature source",
         bank.Bits(sim::reg::TempSource) != (probe ? sim::value::SourceProbe : sim::value::SourceAmbient)},
        {TSettingMarks::HighThreshold, "the high threshold",
         bank.Bits(sim::reg::ThreshHigh) != sim::FloatBits(form_.HighThreshold.Value())},
        {TSettingMarks::LowThreshold, "the low threshold",
         bank.Bits(sim::reg::ThreshLow) != sim::FloatBits(form_.LowThreshold.Value())},
        {TSettingMarks::Supervision, "the supervision interval",
         minutes(sim::reg::SupInterval) != ListMinutes(form_.ComboBoxSupervision)},
        {TSettingMarks::Measurement, "the measurement interval",
         minutes(sim::reg::MeasInterval) != ListMinutes(form_.ComboBoxMeasurement)},
    };
    for (const auto& s : settings) {
        if (!s.differs || !form_.Marks->Mark(s.setting)->isHidden())
            continue;
        if (readBackAcrossPutBack_) {
            allowed_.insert(AllowedOutcome::MarksAfterFailedAcrossPutBack);
            continue;
        }
        ViolationOnce(std::string("the window shows ") + s.name +
                      " other than the transmitter on the line holds, without its mark");
    }
}

void Judge::UpdatePressed()
{
    const SessionState state = form_.State();
    // A press during a run, from CHECKING to FAILED, begins no new one. The state must still be
    // the one before the press, or the run's own beginning would go uncounted.
    if (state < CHECKING || state > FAILED)
        ++runsBegun_;
}

void Judge::JudgeRecord()
{
    const TRecordFile& file = form_.Record->File();
    // Each row taken must be either written or waiting: 3 taken with 2 written and 1 waiting is
    // right, with none waiting a row is lost.
    if (file.RowsTaken() != file.RowsWritten() + file.PendingCount())
        Violation("the programming record took " + std::to_string(file.RowsTaken()) + " rows and wrote " +
                  std::to_string(file.RowsWritten()) + ", with " + std::to_string(file.PendingCount()) + " waiting");
    const SessionState state = form_.State();
    // Written out here rather than taken from the program: the judge keeps its
    // own idea of a run.
    const bool underWay = state >= CHECKING && state <= FAILED;
    // A run under way has no row yet: 3 begun with the last still going must have given 2 rows.
    // The test for zero keeps the unsigned subtraction from wrapping.
    const std::size_t ended = runsBegun_ - (underWay && runsBegun_ > 0 ? 1 : 0);
    if (file.RowsTaken() != ended)
        Violation("the programming record took " + std::to_string(file.RowsTaken()) + " rows for " +
                  std::to_string(ended) + " runs begun that ended or were left");
    // A row is judged once, when the count rises. If two rows came since the last call only the
    // newest is looked at, so this has to be called after each event.
    if (file.RowsTaken() > rowsJudged_) {
        rowsJudged_ = file.RowsTaken();
        JudgeNewestRow();
    }
}

// The row's outcome is the status line's, unless the run was left before its
// outcome (the row then says how, and claims nothing); a "Transmitter
// programmed" row holds, read back, what the transmitter holds.
void Judge::JudgeNewestRow()
{
    const auto& row = form_.Record->NewestRow();
    if (!row)
        return;
    const std::string status = form_.StatusPanel1->text().toStdString();
    const bool left = row->Outcome.ends_with(NotConfirmedPhrase) &&
                      (StartsWith(row->Outcome, ReadPressedPhrase) || StartsWith(row->Outcome, RunStoppedPhrase) ||
                       StartsWith(row->Outcome, WindowClosedPhrase) ||
                       row->Outcome.find(PortClosedPhrase) != std::string::npos);
    if (!left && row->Outcome != status)
        Violation("the record's newest row says \"" + row->Outcome + "\" where the status line says \"" + status +
                  "\"");
    if (!StartsWith(row->Outcome, ProgrammedPhrase))
        return;
    const sim::RegisterBank* bank = nullptr;
    for (const auto txid : {cable_.TxidOnLine(), line_.LatestRequestAnsweredBy()}) {
        if (txid && std::to_string(*txid) == row->Txid)
            bank = cable_.Registers(*txid);
    }
    if (!bank) {
        Violation("the record says \"" + row->Outcome + "\" of TXID " + row->Txid +
                  ", which neither is on the line nor answered last");
        return;
    }
    const RecordedSettings& after = row->After;
    std::vector<std::string> differing;
    const bool probeHeld = bank->Bits(sim::reg::TempSource) == sim::value::SourceProbe;
    if (after.Source != (probeHeld ? Probe : Ambient))
        differing.push_back("the temperature source");
    const auto threshold = [&](const char* name, const std::optional<float>& recorded, std::uint8_t reg) {
        if (!recorded || sim::FloatBits(*recorded) != bank->Bits(reg))
            differing.push_back(name);
    };
    threshold("the high threshold", after.HighThresholdF, sim::reg::ThreshHigh);
    threshold("the low threshold", after.LowThresholdF, sim::reg::ThreshLow);
    const auto minutes = [&](const char* name, const std::optional<int>& recorded, std::uint8_t reg) {
        if (recorded != static_cast<int>(bank->Bits(reg) / sim::value::CountsPerMinute))
            differing.push_back(name);
    };
    minutes("the supervision interval", after.SupervisionMinutes, sim::reg::SupInterval);
    minutes("the measurement interval", after.MeasurementMinutes, sim::reg::MeasInterval);
    if (!differing.empty())
        Violation("the record's \"" + row->Outcome + "\" row for TXID " + row->Txid +
                  " holds, read back, other values than the transmitter: " + Listed(differing));
}

void Judge::Stuck(int boundMs)
{
    // The message gathers what Settled looks at, together with the status line, so the condition
    // that failed can be read from it. The bound is cut to whole seconds: 2500 ms reads as 2 s.
    const auto txid = cable_.TxidOnLine();
    Violation("stuck: " + std::to_string(boundMs / 1000) + " s after the events the session is in " +
              StateNames[form_.State()] + ", shows \"" + form_.StatusPanel0->text().toStdString() +
              "\" and TXID \"" + WindowTxid() + "\" and says \"" + form_.StatusPanel1->text().toStdString() +
              "\", with " + (txid ? "the transmitter with TXID " + std::to_string(*txid) : std::string("none")) +
              " on the line");
}

}  // namespace explore
