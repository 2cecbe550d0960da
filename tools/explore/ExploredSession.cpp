// Leading a real window into a state on the scripted line, letting each event happen to it, and running time on until the session settles under the judge's eye.
#include "tools/explore/ExploredSession.h"

#include "platform/Application.h"
#include "platform/Edit.h"
#include "platform/RadioGroup.h"
#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "tools/drive/ManualClock.h"
#include "tools/simulator/RegisterBank.h"
#include "window/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

#include <algorithm>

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

// A port no one can open: no device has this path.
const std::string HeldPortPath = "/nonexistent/kw3608-held-port";

}  // namespace

ExploredSession::ExploredSession(drive::ManualClock& clock) : clock_(clock), traceKept_(TraceTailLines)
{
    transmitter_ = std::make_unique<sim::Transmitter>();
    transmitter_->SetInterByteTimeoutMs(0);
    // The other transmitter is unlike the first in every setting, and holds
    // a half-written source pair: the probe chosen in register 58, its input
    // left off in register 12, as a run cut off between the two leaves it.
    sim::RegisterBank& other = transmitter_->SecondTransmitter();
    other.SetBits(sim::reg::TempSource, sim::value::SourceProbe);
    other.SetBits(sim::reg::ExternEnable, sim::value::ExternAmbient);
    firstTxid_ = transmitter_->Registers().Txid();
    form_ = std::make_unique<TProgrammerForm>();
    line_ = std::make_unique<ScriptedLine>(*form_->Port, [this] { return SenderTxid(); });
    judge_ = std::make_unique<Judge>(*form_, *line_, *this);
    line_->OnArrived = [this](std::uint32_t from) { judge_->Answered(from); };
    QObject::connect(transmitter_.get(), &sim::Transmitter::RegisterStored, [this](std::uint8_t reg) {
        judge_->Written(transmitter_->Registers().Txid(), reg);
    });
    // Pressed comes before the click's own handler: the judge sees the state
    // the press finds.
    QObject::connect(form_->ButtonUpdateDevice, &QPushButton::pressed, [this] { judge_->UpdatePressed(); });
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
    if (traceTail_.size() > traceKept_)
        traceTail_.pop_front();
    judge_->Reported(message);
}

void ExploredSession::ExceptionShown(const std::string& message)
{
    if (judge_)
        judge_->ExceptionShown(message);
}

// The extra ports come first, so that the scan meets them before the cable.
std::vector<std::string> ExploredSession::Ports() const
{
    std::vector<std::string> ports;
    if (secondPort_)
        ports.push_back(secondPort_->DevicePath());
    if (heldPortListed_)
        ports.push_back(HeldPortPath);
    if (transmitter_ && transmitter_->Plugged())
        ports.push_back(transmitter_->DevicePath());
    return ports;
}

std::optional<std::uint32_t> ExploredSession::TxidOnLine() const
{
    if (!transmitter_->Plugged() || !transmitter_->OnCable())
        return std::nullopt;
    return transmitter_->Registers().Txid();
}

bool ExploredSession::ProbeAttachedOnLine() const
{
    return TxidOnLine().has_value() && transmitter_->ProbeAttached();
}

const sim::RegisterBank* ExploredSession::Registers(std::uint32_t txid) const
{
    if (transmitter_->Registers().Txid() == txid)
        return &transmitter_->Registers();
    if (transmitter_->SecondTransmitter().Txid() == txid)
        return &transmitter_->SecondTransmitter();
    return nullptr;
}

bool ExploredSession::PortListed(const std::string& name) const
{
    const std::vector<std::string> ports = Ports();
    return std::find(ports.begin(), ports.end(), name) != ports.end();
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
    line_->WaitRanOut();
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
    judge_->OperatorEdited();
}

// The transmitter answers every request whole; the way to SCAN_NEXT loses
// the product-type reply and the way to FAILED the first read-back. For a
// programming state, "Update Transmitter" is pressed once the transmitter
// has been read, before monitoring asks anything: on a fresh window with
// every setting changed first, after what came before with the settings as
// it left them.
bool ExploredSession::Lead(const Start& start)
{
    switch (start.before) {
    case Before::Nothing: break;
    case Before::HalfPairReread:
        if (!LeadThroughHalfPairReread())
            return false;
        break;
    case Before::NextKept:
        if (!LeadThroughNextKept())
            return false;
        break;
    }
    return LeadInto(start.state, start.entry, start.before == Before::Nothing);
}

bool ExploredSession::LeadInto(SessionState target, int entry, bool changeEverySetting)
{
    const bool programming = target >= CHECKING;
    bool updatePressed = false;
    int ticksInPlace = 0;
    for (int step = 0; step < LeadSteps; ++step) {
        const SessionState state = State();
        if (state == target && ticksInPlace == entry - 1)
            return true;
        if (line_->HasAwaited()) {
            if ((target == SCAN_NEXT && state == READING_PTI) || (target == FAILED && state == VERIFYING_TEMP_SOURCE))
                line_->LoseAwaited();
            else
                line_->DeliverWhole();
            Settle();
            continue;
        }
        if (programming && !updatePressed && state == MONITORING_BEGIN) {
            if (changeEverySetting)
                ChangeEverySetting();
            form_->ButtonUpdateDevice->click();
            updatePressed = true;
            Settle();
            continue;
        }
        const bool inStart = state == target;
        if (!FireTimer())
            return false;
        if (inStart) {
            // The state's tick stays, its request out; one that leaves
            // before the entry asked for has no such entry.
            if (State() != target)
                return false;
            ++ticksInPlace;
        }
    }
    return false;
}

// Time runs on, every request answered whole, until the window is next in
// the state (leaving the one it is in first). A run that ends on the way has
// its record row judged as it is taken, beside the status line it ended on.
bool ExploredSession::LeadOnTo(SessionState target)
{
    for (int step = 0; step < LeadSteps; ++step) {
        if (line_->HasAwaited()) {
            line_->DeliverWhole();
            Settle();
        } else if (!FireTimer()) {
            return false;
        }
        judge_->JudgeRecord();
        if (State() == target)
            return true;
    }
    return false;
}

bool ExploredSession::LeadThroughHalfPairReread()
{
    if (!LeadInto(MONITORING_BEGIN, 1, false))
        return false;
    form_->RadioGroupTempSensor->SetItemIndex(Probe);
    judge_->OperatorEdited();
    form_->ButtonUpdateDevice->click();
    Settle();
    // Register 58 written and verified; the TXID asked before register 12's
    // write is lost, and the run ends unconfirmed when its wait runs out.
    if (!LeadOnTo(PREPARE_TEMP_EXTERN_ENABLE) || !FireTimer() || !line_->HasAwaited())
        return false;
    line_->LoseAwaited();
    Settle();
    if (!LeadOnTo(MONITORING_BEGIN))
        return false;
    const sim::RegisterBank& bank = transmitter_->Registers();
    return bank.Bits(sim::reg::TempSource) == sim::value::SourceProbe &&
           bank.Bits(sim::reg::ExternEnable) == sim::value::ExternAmbient &&
           form_->RadioGroupTempSensor->ItemIndex() == Probe;
}

bool ExploredSession::LeadThroughNextKept()
{
    if (!LeadInto(MONITORING_BEGIN, 1, false))
        return false;
    form_->CheckBoxKeepSettings->click();
    ChangeEverySetting();
    form_->ButtonUpdateDevice->click();
    Settle();
    // The run ends in its pause, then monitoring; the other transmitter goes
    // on, and monitoring finds it and has it read.
    if (!LeadOnTo(MONITORING_BEGIN) || !PutOnCable(false) || !LeadOnTo(MONITORING_BEGIN))
        return false;
    return !FirstOnCable() && form_->EditHigh->text() == "85" && form_->RadioGroupTempSensor->ItemIndex() == Probe;
}

int ExploredSession::TicksInPlace(SessionState state)
{
    if (!Lead(Start{state}))
        return 0;
    int ticks = 0;
    for (; ticks < MaxTicksInPlace; ++ticks) {
        if (!FireTimer() || State() != state)
            break;
        if (line_->HasAwaited()) {
            line_->DeliverWhole();
            Settle();
        }
    }
    return ticks;
}

// The first transmitter, or the other one, goes on the cable; what the one
// taken off was sending is lost. False when it is on the cable already.
bool ExploredSession::PutOnCable(bool first)
{
    if (transmitter_->OnCable() && FirstOnCable() == first)
        return false;
    judge_->CableEndChanged(GoingStraightOn());
    if (FirstOnCable() == first) {
        transmitter_->PutBackOnCable();
    } else {
        transmitter_->PutOtherOnCable();
        // Its own probe and its own writes come with it.
        transmitter_->SetProbeAttached(OwnOnCable().probeAttached);
        ApplyWriteFault(OwnOnCable().writeFault);
    }
    line_->CutOff();
    return true;
}

// The window is taking a 1 ms step, waiting for nothing: it goes straight on
// from a reply to the action that judges it. The cable's end may change even
// there; the judge is told, since nothing on the line could tell the window.
bool ExploredSession::GoingStraightOn() const
{
    return form_->TimerTick->Enabled() && form_->TimerTick->Interval() <= 1;
}

bool ExploredSession::ChangeAtCableEnd(Event event)
{
    switch (event) {
    case Event::TransmitterTakenOff:
        if (!transmitter_->OnCable())
            return false;
        judge_->CableEndChanged(GoingStraightOn());
        transmitter_->TakeOffCable();
        line_->CutOff();
        return true;
    case Event::OtherTransmitterPutOn: return PutOnCable(false);
    case Event::FirstTransmitterPutBack: return PutOnCable(true);
    case Event::ProbeDetached:
    case Event::ProbeAttached: {
        const bool attach = event == Event::ProbeAttached;
        if (transmitter_->ProbeAttached() == attach)
            return false;
        transmitter_->SetProbeAttached(attach);
        OwnOnCable().probeAttached = attach;
        return true;
    }
    case Event::PortVanishes:
        if (!transmitter_->Plugged())
            return false;
        transmitter_->Unplug();
        line_->Clear();
        return true;
    case Event::PortComesBack:
        if (transmitter_->Plugged())
            return false;
        transmitter_->Plug();
        return true;
    default: return false;
    }
}

// The transmitter's writes go wrong from now on, one way for the rest of
// the sequence.
// The fault belongs to the transmitter at the cable's end, one a transmitter.
bool ExploredSession::SetWriteFault(Event event)
{
    if (OwnOnCable().writeFault)
        return false;
    OwnOnCable().writeFault = event;
    judge_->WritesFaulty(transmitter_->Registers().Txid());
    ApplyWriteFault(event);
    return true;
}

// The cable's end takes on the writes of the transmitter on it: sound, or
// the fault the event set.
void ExploredSession::ApplyWriteFault(std::optional<Event> fault)
{
    transmitter_->ClearWriteFaults();
    if (!fault)
        return;
    if (*fault == Event::WritesNakedNotStored) {
        transmitter_->SetWriteFault(sim::WriteFault::NakWithoutStore);
    } else if (*fault == Event::WritesAckedNotStored) {
        transmitter_->SetWriteFault(sim::WriteFault::AckWithoutStore);
    } else if (*fault == Event::WritesStoredThenNaked) {
        transmitter_->SetWriteFault(sim::WriteFault::NakAndStore);
    } else if (*fault == Event::Register12WritesLost) {
        transmitter_->SetWriteFault(sim::reg::ExternEnable, sim::WriteFault::AckWithoutStore);
    } else {
        // Another value of the same kind: the other source, a degree more, a
        // minute more.
        transmitter_->SetStoreOverride(sim::reg::TempSource, [](std::uint32_t written) {
            return written == sim::value::SourceProbe ? sim::value::SourceAmbient : sim::value::SourceProbe;
        });
        transmitter_->SetStoreOverride(sim::reg::ExternEnable, [](std::uint32_t written) {
            return written == sim::value::ExternProbe ? sim::value::ExternAmbient : sim::value::ExternProbe;
        });
        for (const std::uint8_t reg : {sim::reg::ThreshHigh, sim::reg::ThreshLow}) {
            transmitter_->SetStoreOverride(
                reg, [](std::uint32_t written) { return sim::FloatBits(sim::BitsFloat(written) + 1.0f); });
        }
        // An interval stores as the next one the window lists (after 60, 1):
        // a value the window can show, so that what it shows is judged.
        for (const std::uint8_t reg : {sim::reg::SupInterval, sim::reg::MeasInterval}) {
            transmitter_->SetStoreOverride(reg, [](std::uint32_t written) {
                constexpr std::uint32_t listed[] = {1, 3, 5, 10, 30, 60};
                const std::uint32_t minutes = written / sim::value::CountsPerMinute;
                const auto next = std::upper_bound(std::begin(listed), std::end(listed), minutes);
                return (next == std::end(listed) ? listed[0] : *next) * sim::value::CountsPerMinute;
            });
        }
    }
}

bool ExploredSession::ListPort(Event event)
{
    if (event == Event::SecondPortListed) {
        if (secondPort_)
            return false;
        secondPort_ = std::make_unique<sim::SilentLine>();
        return true;
    }
    if (heldPortListed_)
        return false;
    heldPortListed_ = true;
    judge_->HeldPortListed(HeldPortPath);
    return true;
}

void ExploredSession::OperatorChanges(Event event)
{
    judge_->OperatorEdited();
    const auto nextItem = [](QComboBox* list) { list->setCurrentIndex((list->currentIndex() + 1) % list->count()); };
    switch (event) {
    case Event::SourceSwitched:
        form_->RadioGroupTempSensor->SetItemIndex(form_->RadioGroupTempSensor->ItemIndex() == Ambient ? Probe
                                                                                                     : Ambient);
        break;
    case Event::ThresholdChanged:
        form_->EditHigh->setText(QString::number(form_->EditHigh->text().toInt() - 1));
        form_->EditHighExit(nullptr);
        break;
    case Event::LowThresholdChanged:
        form_->EditLow->setText(QString::number(form_->EditLow->text().toInt() - 1));
        form_->EditLowExit(nullptr);
        break;
    case Event::IntervalChanged: nextItem(form_->ComboBoxSupervision); break;
    case Event::MeasurementIntervalChanged: nextItem(form_->ComboBoxMeasurement); break;
    case Event::RefusedValueTyped: {
        // Into the high box, or into the low box once the high box shows a
        // text it refused: each box's refusal is met, one event word for
        // both. As the application would, the handler's error goes to the
        // standard message box.
        bool number = false;
        form_->EditHigh->text().toInt(&number);
        const ThresholdBox box = number ? ThresholdBox::High : ThresholdBox::Low;
        auto* edit = box == ThresholdBox::High ? form_->EditHigh : form_->EditLow;
        edit->setText("abc");
        judge_->RefusedValueTyped(box);
        if (box == ThresholdBox::High)
            CallHandler([this] { form_->EditHighExit(nullptr); });
        else
            CallHandler([this] { form_->EditLowExit(nullptr); });
        break;
    }
    default: break;
    }
}

bool ExploredSession::Apply(Event event)
{
    const bool portOpen = form_->Port->Active();
    switch (event) {
    case Event::ReplyWhole:
    case Event::ReplySplit:
    case Event::ReplyByteByByte:
    case Event::ReplyCorrupted:
    case Event::ReplyGarbled:
    case Event::ReplyWrongLength:
    case Event::ReplyAfterStrayByte:
    case Event::ReplyPairedWithEarlier:
    case Event::ReplyLost:
        if (!line_->HasAwaited())
            return false;
        switch (event) {
        case Event::ReplyWhole: line_->DeliverWhole(); break;
        case Event::ReplySplit: line_->DeliverSplit(); break;
        case Event::ReplyByteByByte: line_->DeliverByteByByte(); break;
        case Event::ReplyCorrupted: line_->DeliverCorrupted(); break;
        case Event::ReplyGarbled: line_->DeliverGarbled(); break;
        case Event::ReplyWrongLength: line_->DeliverWrongLength(); break;
        case Event::ReplyAfterStrayByte: line_->DeliverAfterStrayByte(); break;
        case Event::ReplyPairedWithEarlier: line_->DeliverPair(); break;
        default: line_->LoseAwaited(); break;
        }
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
    case Event::ExpiredReply:
        if (!line_->HasExpired())
            return false;
        line_->DeliverExpired();
        break;
    case Event::TransmitterTakenOff:
    case Event::OtherTransmitterPutOn:
    case Event::FirstTransmitterPutBack:
    case Event::ProbeDetached:
    case Event::ProbeAttached:
    case Event::PortVanishes:
    case Event::PortComesBack:
        if (!ChangeAtCableEnd(event))
            return false;
        break;
    case Event::WritesNakedNotStored:
    case Event::WritesAckedNotStored:
    case Event::WritesStoreOtherValue:
    case Event::WritesStoredThenNaked:
    case Event::Register12WritesLost:
        if (!SetWriteFault(event))
            return false;
        break;
    case Event::SecondPortListed:
    case Event::HeldPortListed:
        if (!ListPort(event))
            return false;
        break;
    case Event::UpdatePressed: form_->ButtonUpdateDevice->click(); break;
    case Event::ReadPressed: form_->ButtonReadDevice->click(); break;
    case Event::UnitSwitched:
        form_->RadioGroupTempUnits->SetItemIndex(form_->RadioGroupTempUnits->ItemIndex() == Fahrenheit ? Celsius
                                                                                                    : Fahrenheit);
        break;
    case Event::ThresholdChanged:
    case Event::LowThresholdChanged: {
        // The operator lowers the number the box shows; a box still holding
        // a text it refused shows none.
        bool number = false;
        (event == Event::ThresholdChanged ? form_->EditHigh : form_->EditLow)->text().toInt(&number);
        if (!number)
            return false;
        OperatorChanges(event);
        break;
    }
    case Event::SourceSwitched:
    case Event::IntervalChanged:
    case Event::MeasurementIntervalChanged:
    case Event::RefusedValueTyped: OperatorChanges(event); break;
    case Event::KeepSettingsSwitched: form_->CheckBoxKeepSettings->click(); break;
    case Event::TimerFires: {
        const bool fired = FireTimer();
        if (fired)
            judge_->AfterEvent();
        return fired;
    }
    case Event::TimeRunsOn: return LetTimeRunOn(true);
    }
    Settle();
    judge_->AfterEvent();
    return true;
}

void ExploredSession::RunOn()
{
    LetTimeRunOn(false);
}

bool ExploredSession::LetTimeRunOn(bool atLeastOneWait)
{
    if (atLeastOneWait && !form_->TimerTick->Enabled())
        return false;
    line_->DropLate();
    const auto bound = clock_.Now() + std::chrono::milliseconds(LongestWaitChainMs);
    bool waited = false;
    while ((atLeastOneWait && !waited) || !judge_->Settled()) {
        if (clock_.Now() > bound) {
            judge_->Stuck(LongestWaitChainMs);
            return true;
        }
        if (line_->HasAwaited() && form_->Port->Active()) {
            Apply(Event::ReplyWhole);
        } else if (!FireTimer()) {
            judge_->Stuck(LongestWaitChainMs);
            return true;
        } else {
            waited = true;
            judge_->AfterEvent();
        }
    }
    judge_->JudgeShownValues();
    judge_->JudgeRecord();
    return true;
}

}  // namespace explore
