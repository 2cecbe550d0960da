#include "tools/explore/ExploredSession.h"

#include "platform/RadioGroup.h"
#include "platform/Edit.h"
#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "tools/drive/ManualClock.h"
#include "window/Form.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

namespace explore {

namespace {

// Enough of the trace to show what led to a violation.
constexpr std::size_t TraceTailLines = 60;

// The longest chain of the program's own waits before it must be back to
// monitoring or scanning, from any state: a write's reply timeout (3000 ms),
// the read-backs of six writes each 1000 ms after its ACK, the pause after
// programming (5000 ms), a TXID wait that runs out (3000 ms), the pause
// before the scan (3000 ms), a product-type wait (3000 ms) and a read; the
// bound allows it twice over.
constexpr int LongestWaitChainMs = 2 * (3000 + 6 * 1000 + 5000 + 3000 + 3000 + 3000);

// The program's wait for a reply; one that has not come by then never comes.
constexpr int ReplyTimeoutMs = 3000;

// A whole read and programming run takes about 50 steps.
constexpr int LeadSteps = 200;

}  // namespace

ExploredSession::ExploredSession(drive::ManualClock& clock) : clock_(clock)
{
    transmitter_ = std::make_unique<sim::Transmitter>();
    transmitter_->SetInterByteTimeoutMs(0);
    firstTxid_ = transmitter_->Registers().Txid();
    form_ = std::make_unique<TProgrammerForm>();
    line_ = std::make_unique<ScriptedLine>(*form_->Port, [this] { return SenderTxid(); });
    judge_ = std::make_unique<Judge>(*form_, *line_, *this);
    line_->OnArrived = [this](std::uint32_t from) { judge_->Answered(from); };
    QObject::connect(transmitter_.get(), &sim::Transmitter::RegisterStored, [this](std::uint8_t reg) {
        judge_->Written(transmitter_->Registers().Txid(), reg);
    });
    // Each request the window sends opens a new exchange on the line, before
    // the transmitter answers it.
    QObject::connect(transmitter_.get(), &sim::Transmitter::FrameReceived, [this](const sim::FrameRecord& record) {
        if (record.kind == sim::RecordKind::Request)
            line_->RequestSent(clock_.Now());
    });
    Settle();
}

// The window traces while it closes its port; nothing judges that.
ExploredSession::~ExploredSession()
{
    judge_.reset();
    form_.reset();
    line_.reset();
    transmitter_.reset();
}

SessionState ExploredSession::State() const
{
    return form_->State();
}

void ExploredSession::Traced(const std::string& message)
{
    if (!judge_)
        return;
    traceTail_.push_back(message);
    if (traceTail_.size() > TraceTailLines)
        traceTail_.pop_front();
    judge_->Reported(message);
}

void ExploredSession::ExceptionShown(const std::string& message)
{
    if (judge_)
        judge_->ExceptionShown(message);
}

std::vector<std::string> ExploredSession::Ports() const
{
    if (!transmitter_ || !transmitter_->Plugged())
        return {};
    return {transmitter_->DevicePath()};
}

std::optional<std::uint32_t> ExploredSession::TxidOnLine() const
{
    if (!transmitter_->Plugged() || !transmitter_->OnCable())
        return std::nullopt;
    return transmitter_->Registers().Txid();
}

const sim::RegisterBank* ExploredSession::Registers(std::uint32_t txid) const
{
    if (transmitter_->Registers().Txid() == txid)
        return &transmitter_->Registers();
    if (transmitter_->SecondTransmitter().Txid() == txid)
        return &transmitter_->SecondTransmitter();
    return nullptr;
}

std::uint32_t ExploredSession::SenderTxid() const
{
    return transmitter_->Registers().Txid();
}

bool ExploredSession::FirstOnCable() const
{
    return transmitter_->Registers().Txid() == firstTxid_;
}

// Serves what the window and the line posted: a request reaches the
// transmitter, its answer reaches the line. Bytes on a line whose port has
// closed are lost.
void ExploredSession::Settle()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents();
    if (!form_->Port->Active())
        line_->Clear();
    line_->ExpireLate(clock_.Now() - std::chrono::milliseconds(ReplyTimeoutMs));
}

bool ExploredSession::FireTimer()
{
    if (!form_->TimerTick->Enabled())
        return false;
    const int remaining = form_->TimerTick->RemainingTime();
    if (remaining < 0)
        return false;
    clock_.RunUntil(clock_.Now() + std::chrono::milliseconds(remaining));
    Settle();
    return true;
}

// The operator's settings for a programming run that writes everything:
// each differs from what a sound transmitter holds.
void ExploredSession::ChangeEverySetting()
{
    form_->RadioGroupTempSensor->SetItemIndex(Probe);
    form_->EditHigh->setText("85");
    form_->EditHighExit(nullptr);
    form_->EditLow->setText("35");
    form_->EditLowExit(nullptr);
    form_->ComboBoxSupervision->setCurrentIndex(form_->ComboBoxSupervision->findText("10"));
    form_->ComboBoxMeasurement->setCurrentIndex(form_->ComboBoxMeasurement->findText("05"));
}

// The transmitter answers every request whole; the way to SCAN_NEXT loses
// the product-type reply and the way to FAILED the first read-back. For a
// programming state, the settings change and "Update Transmitter" is pressed
// once the transmitter has been read, before monitoring asks anything.
bool ExploredSession::Lead(SessionState start)
{
    const bool programming = start >= CHECKING;
    bool updatePressed = false;
    for (int step = 0; step < LeadSteps; ++step) {
        const SessionState state = State();
        if (state == start)
            return true;
        if (line_->HasAwaited()) {
            if ((start == SCAN_NEXT && state == READING_PTI) || (start == FAILED && state == VERIFYING_TEMP_SOURCE))
                line_->LoseAwaited();
            else
                line_->DeliverWhole();
            Settle();
            continue;
        }
        if (programming && !updatePressed && state == MONITORING_BEGIN) {
            ChangeEverySetting();
            form_->ButtonUpdateDevice->click();
            updatePressed = true;
            Settle();
            continue;
        }
        if (!FireTimer())
            return false;
    }
    return false;
}

// The first transmitter, or the other one, goes on the cable; what the one
// taken off was sending is lost. False when it is on the cable already.
bool ExploredSession::PutOnCable(bool first)
{
    if (transmitter_->OnCable() && FirstOnCable() == first)
        return false;
    judge_->CableEndChanged(State());
    if (FirstOnCable() == first)
        transmitter_->PutBackOnCable();
    else
        transmitter_->PutOtherOnCable();
    line_->CutOff();
    return true;
}

bool ExploredSession::Apply(Event event)
{
    const bool portOpen = form_->Port->Active();
    switch (event) {
    case Event::ReplyWhole:
    case Event::ReplySplit:
    case Event::ReplyCorrupted:
    case Event::ReplyLost:
        if (!line_->HasAwaited())
            return false;
        if (event == Event::ReplyWhole)
            line_->DeliverWhole();
        else if (event == Event::ReplySplit)
            line_->DeliverSplit();
        else if (event == Event::ReplyCorrupted)
            line_->DeliverCorrupted();
        else
            line_->LoseAwaited();
        break;
    case Event::Nak:
        if (!portOpen)
            return false;
        line_->DeliverNak();
        break;
    case Event::LateReply:
        if (!line_->HasLate())
            return false;
        line_->DeliverLate();
        break;
    case Event::TransmitterTakenOff:
        if (!transmitter_->OnCable())
            return false;
        judge_->CableEndChanged(State());
        transmitter_->TakeOffCable();
        line_->CutOff();
        break;
    case Event::OtherTransmitterPutOn:
        if (!PutOnCable(false))
            return false;
        break;
    case Event::FirstTransmitterPutBack:
        if (!PutOnCable(true))
            return false;
        break;
    case Event::PortVanishes:
        if (!transmitter_->Plugged())
            return false;
        transmitter_->Unplug();
        line_->Clear();
        break;
    case Event::PortComesBack:
        if (transmitter_->Plugged())
            return false;
        transmitter_->Plug();
        break;
    case Event::UpdatePressed: form_->ButtonUpdateDevice->click(); break;
    case Event::ReadPressed: form_->ButtonReadDevice->click(); break;
    case Event::UnitSwitched:
        form_->RadioGroupTempUnits->SetItemIndex(form_->RadioGroupTempUnits->ItemIndex() == Fahrenheit ? Celsius
                                                                                                    : Fahrenheit);
        break;
    case Event::ThresholdChanged:
        form_->EditHigh->setText(QString::number(form_->EditHigh->text().toInt() - 1));
        form_->EditHighExit(nullptr);
        break;
    case Event::IntervalChanged: {
        QComboBox* list = form_->ComboBoxSupervision;
        list->setCurrentIndex((list->currentIndex() + 1) % list->count());
        break;
    }
    case Event::TimerFires: return FireTimer();
    }
    Settle();
    return true;
}

void ExploredSession::RunOn()
{
    line_->DropLate();
    const auto bound = clock_.Now() + std::chrono::milliseconds(LongestWaitChainMs);
    while (!judge_->Settled()) {
        if (clock_.Now() > bound) {
            judge_->Stuck(LongestWaitChainMs);
            return;
        }
        if (line_->HasAwaited() && form_->Port->Active()) {
            Apply(Event::ReplyWhole);
        } else if (!FireTimer()) {
            judge_->Stuck(LongestWaitChainMs);
            return;
        }
    }
}

}  // namespace explore
