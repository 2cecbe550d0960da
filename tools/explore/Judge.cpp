#include "tools/explore/Judge.h"

#include "platform/RadioGroup.h"
#include "tools/explore/ScriptedLine.h"
#include "tools/simulator/RegisterBank.h"
#include "window/Form.h"
#include "window/NumberText.h"
#include "window/TracePhrases.h"

#include <QComboBox>
#include <QLabel>

namespace explore {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

int ListMinutes(const QComboBox* list)
{
    return StrToInt(list->currentText());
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

void Judge::Violation(std::string what)
{
    violations_.push_back(std::move(what));
}

bool Judge::AllowedAfterChangeDuringRun()
{
    if (!changedDuringRun_)
        return false;
    allowed_.insert(AllowedOutcome::ChangedAtCableEndDuringRun);
    return true;
}

// After the run's TXID check has its answer, whether the check has yet
// judged it or not.
void Judge::CableEndChanged(SessionState state)
{
    const bool checkAnswered = state == CHECKING && checkAsked_ && line_.LatestRequestAnsweredBy();
    if ((state > CHECKING && state <= SUCCESS) || checkAnswered)
        changedDuringRun_ = true;
}

void Judge::Reported(const std::string& message)
{
    if (message.rfind("timer triggered for state ", 0) == 0 && message != StateLine("CHECKING"))
        checkAsked_ = false;
    if (message == "TX: 61 03 FE 62" && form_.State() == CHECKING) {
        // The run's TXID check asks: a new run.
        checkAsked_ = true;
        changedDuringRun_ = false;
    }
    if (message == "reading TXID") {
        changedDuringRun_ = false;
        readFrom_.clear();
        readCompletelyFrom_.reset();
    } else if (message == "Transmitter read") {
        if (readFrom_.size() == 1)
            readCompletelyFrom_ = *readFrom_.begin();
        else
            readCompletelyFrom_.reset();
    } else if (StartsWith(message, "Transmitter programmed")) {
        JudgeProgrammed();
    } else if (StartsWith(message, "No transmitter connected")) {
        const auto by = line_.LatestRequestAnsweredBy();
        if (by && (form_.State() == SCAN_BEGIN || form_.State() == SCAN_NEXT))
            allowed_.insert(AllowedOutcome::UpdateWhileScanStartsOver);
        else if (by)
            Violation("\"" + message + "\" although the transmitter with TXID " + std::to_string(*by) +
                      " answered the window's latest request");
    } else if (StartsWith(message, "Another transmitter is connected")) {
        const std::string shown = WindowTxid();
        const auto differs = [&](std::optional<std::uint32_t> txid) {
            return txid && std::to_string(*txid) != shown;
        };
        if (!differs(cable_.TxidOnLine()) && !differs(line_.LatestRequestAnsweredBy()))
            Violation("\"" + message + "\" although no transmitter with a TXID other than " + shown +
                      " is on the line or answered the window's latest request");
    }
}

// The claim is about the transmitter on the line (or, when the cable's end
// is empty, the one that gave the window its last answer): it must hold the
// source, both thresholds and both intervals shown.
void Judge::JudgeProgrammed()
{
    const auto from = cable_.TxidOnLine() ? cable_.TxidOnLine() : line_.LastAnswerFrom();
    const sim::RegisterBank* bank = from ? cable_.Registers(*from) : nullptr;
    if (bank == nullptr) {
        Violation("\"Transmitter programmed\" without any transmitter's answer");
        return;
    }
    std::vector<std::string> differing;
    const bool probe = form_.RadioGroupTempSensor->ItemIndex() == Probe;
    if (bank->Bits(sim::reg::TempSource) != (probe ? sim::value::SourceProbe : sim::value::SourceAmbient))
        differing.push_back("the temperature source");
    if (bank->Bits(sim::reg::ThreshHigh) != sim::FloatBits(form_.HighThreshold.Value()))
        differing.push_back("the high threshold");
    if (bank->Bits(sim::reg::ThreshLow) != sim::FloatBits(form_.LowThreshold.Value()))
        differing.push_back("the low threshold");
    const auto minutes = [&](std::uint8_t reg) {
        return static_cast<int>(bank->Bits(reg) / sim::value::CountsPerMinute);
    };
    if (minutes(sim::reg::SupInterval) != ListMinutes(form_.ComboBoxSupervision))
        differing.push_back("the supervision interval");
    if (minutes(sim::reg::MeasInterval) != ListMinutes(form_.ComboBoxMeasurement))
        differing.push_back("the measurement interval");
    if (differing.empty() || AllowedAfterChangeDuringRun())
        return;
    std::string list;
    for (const std::string& name : differing)
        list += (list.empty() ? "" : ", ") + name;
    Violation("\"Transmitter programmed\" while the transmitter with TXID " + std::to_string(*from) +
              " holds other values than the window shows: " + list);
}

void Judge::Answered(std::uint32_t txid)
{
    readFrom_.insert(txid);
}

void Judge::Written(std::uint32_t txid, std::uint8_t reg)
{
    if (readCompletelyFrom_ == txid || AllowedAfterChangeDuringRun())
        return;
    Violation("register " + std::to_string(reg) + " of the transmitter with TXID " + std::to_string(txid) +
              " was written although the window has not read that transmitter completely" +
              (readCompletelyFrom_ ? " (it holds the values of TXID " + std::to_string(*readCompletelyFrom_) + ")"
                                   : ""));
}

void Judge::ExceptionShown(const std::string& message)
{
    Violation("an exception reached the operator: " + message);
}

bool Judge::Settled() const
{
    const SessionState state = form_.State();
    const std::string connection = form_.StatusPanel0->text().toStdString();
    if (const auto txid = cable_.TxidOnLine()) {
        return state == MONITORING_TEMP && WindowTxid() == std::to_string(*txid) &&
               connection == "Transmitter connected";
    }
    return state <= READING_PTI && connection == "disconnected";
}

void Judge::Stuck(int boundMs)
{
    const auto txid = cable_.TxidOnLine();
    Violation("stuck: " + std::to_string(boundMs / 1000) + " s after the events the session is in " +
              StateNames[form_.State()] + ", shows \"" + form_.StatusPanel0->text().toStdString() +
              "\" and TXID \"" + WindowTxid() + "\" and says \"" + form_.StatusPanel1->text().toStdString() +
              "\", with " + (txid ? "the transmitter with TXID " + std::to_string(*txid) : std::string("none")) +
              " on the line");
}

}  // namespace explore
