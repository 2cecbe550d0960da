// The soak run's loop: faults injected and ended, programming runs now and then, each return to monitoring awaited and judged.
#include "tools/soak/SoakRun.h"

#include "platform/RadioGroup.h"
#include "tools/drive/ProcessFigures.h"
#include "tools/drive/Serve.h"
#include "window/Form.h"
#include "window/TracePhrases.h"

#include <QComboBox>
#include <QPushButton>

#include <array>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using drive::Clock;

// Drives the real window and the simulated transmitter through one loop that picks a fault, a
// programming run or a short stretch of serving events. Trace lines reach verdict_ and watch_ as
// they arrive, and the waits end on what those lines say. Run creates the form and the watch, so
// the methods that use them work only from then on. Random choices share one generator, so adding
// or reordering a draw changes what a given seed does afterwards.
const std::array<const char*, 6> IntervalTexts = {"01", "03", "05", "10", "30", "60"};

}  // namespace

SoakRun::SoakRun(double minutes, unsigned seed, bool echoTrace)
    : minutes_(minutes),
      random_(seed),
      trace_(echoTrace),
      seams_(
          [this] {
              // Asked anew at each call, because a plug-in brings a new device path; while
              // unplugged the path is empty and the list has no entry.
              const std::string path = transmitter_.DevicePath();
              return path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path};
          },
          trace_.Sink())
{
    report_.minutes = minutes;
    report_.seed = seed;
    verdict_.OnViolation = [](const std::string& what) { std::fprintf(stderr, "kw3608-soak: %s\n", what.c_str()); };
    // Lines can arrive before Run has made the watch, hence the check.
    trace_.OnLine = [this](const drive::TraceEntry& entry) {
        verdict_.Line(entry);
        if (watch_)
            watch_->Line(entry);
    };
}

SoakRun::~SoakRun()
{
    // The watch was built on the form's TimerTick, so it goes before the form.
    watch_.reset();
    form_.reset();
}

// Needs form_, so call it only once Run has created the window. The state alone is not enough: the
// transmitter must also have been read completely.
bool SoakRun::Monitoring() const
{
    const SessionState state = form_->State();
    return form_->TransmitterReadCompletely() &&
           (state == MONITORING_BEGIN || state == MONITORING_TXID || state == MONITORING_TEMP);
}

// An even draw with both ends included. It also serves for values that are not times, such as the
// fault kind and the thresholds.
int SoakRun::Seconds(int from, int to)
{
    return std::uniform_int_distribution<int>(from, to)(random_);
}

SoakReport SoakRun::Run()
{
    form_ = std::make_unique<TProgrammerForm>();
    form_->show();
    watch_ = std::make_unique<TickWatch>(form_->TimerTick);

    const Clock::time_point started = Clock::now();
    // The memory and descriptor baselines are taken after monitoring has begun, so what the window
    // needs to start up does not count as growth.
    AwaitMonitoring(started, "the start");
    report_.residentKbStart = drive::ResidentKb();
    const int descriptorsStart = drive::OpenDescriptors();

    // Fractions of a minute count: 1.5 becomes 90 seconds. The time runs from before the first
    // wait for monitoring.
    const Clock::time_point end = started + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double, std::ratio<60>>(minutes_));
    Clock::time_point nextFault = Clock::now() + std::chrono::seconds(Seconds(10, 40));
    Clock::time_point nextProgramming = Clock::now() + std::chrono::seconds(Seconds(20, 60));
    while (Clock::now() < end) {
        // The lines are counted as they come; none is needed afterwards.
        trace_.Clear();
        // A fault goes first when both are due. Its successor is timed from the end of the
        // recovery, which leaves 10 to 40 seconds between them.
        if (Clock::now() >= nextFault) {
            const std::size_t failuresBefore = report_.violations.size();
            InjectFault();
            // Adds 1 if the fault brought no new violation, otherwise 0.
            report_.recoveries += report_.violations.size() == failuresBefore;
            nextFault = Clock::now() + std::chrono::seconds(Seconds(10, 40));
        } else if (Clock::now() >= nextProgramming && Monitoring()) {
            ProgramOnce();
            nextProgramming = Clock::now() + std::chrono::seconds(Seconds(30, 90));
        } else {
            drive::Serve(100);
        }
    }

    // Brings the program back to monitoring, so the descriptors are compared in the same state as
    // at the start.
    AwaitMonitoring(Clock::now(), "the end");
    report_.longestLateTick = watch_->LongestLateness();
    report_.residentKbEnd = drive::ResidentKb();
    verdict_.JudgeDescriptors(descriptorsStart, drive::OpenDescriptors());
    return report_;
}

// Waits for the first monitoring cycle that begins after the fault ended.
void SoakRun::AwaitMonitoring(Clock::time_point faultEnded, const std::string& fault)
{
    // Waits 15 s past the limit, so a late return can still be measured instead of being reported
    // as none at all.
    const int waitMs = static_cast<int>(std::chrono::milliseconds(SoakVerdict::ReturnLimit + 15s).count());
    drive::ServeUntil([&] { return verdict_.BackSince(faultEnded); }, waitMs);
    verdict_.JudgeReturn(faultEnded, fault, waitMs);
}

void SoakRun::InjectFault()
{
    // Relies on the enumerators running from 0 without gaps and on FaultKindCount matching them: a
    // draw of 0 is Unplug, 5 is Naks.
    const auto kind = static_cast<FaultKind>(Seconds(0, FaultKindCount - 1));
    const std::string name = FaultName(kind);
    ++report_.faults[name];
    BeginFault(kind, transmitter_, random_);
    // Waits up to 10 s for monitoring; if it does not come, no programming run is made, though the
    // fault has been counted.
    if (kind == FaultKind::Naks) {
        // NAKs show only on writes.
        if (drive::ServeUntil([this] { return Monitoring(); }, 10000))
            ProgramOnce();
    } else if (kind != FaultKind::SwappedTransmitter) {
        drive::Serve(Seconds(2, 8) * 1000);
    }
    // The return is timed from after this call, so the fault's own length is not held against the
    // program.
    EndFault(kind, transmitter_);
    AwaitMonitoring(Clock::now(), name);
}

SoakRun::Settings SoakRun::ChooseSettings()
{
    Settings s;
    s.sensor = Seconds(0, 1);
    // High comes first because low depends on it: with high 73, low lies between 10 and 63. The
    // smallest high, 50, still leaves 10 to 40.
    s.high = static_cast<float>(Seconds(50, 100));
    s.low = static_cast<float>(Seconds(10, static_cast<int>(s.high) - 10));
    s.supervision = std::stoi(IntervalTexts[static_cast<std::size_t>(Seconds(0, 5))]);
    s.measurement = std::stoi(IntervalTexts[static_cast<std::size_t>(Seconds(0, 5))]);
    return s;
}

// The operator changes the settings and clicks "Update Transmitter".
void SoakRun::ProgramOnce()
{
    const Settings wanted = ChooseSettings();
    // Rebuilds the list's two-digit text, so 5 looks for "05".
    const auto select = [](QComboBox* list, int minutes) {
        std::ostringstream text;
        text << (minutes < 10 ? "0" : "") << minutes;
        list->setCurrentIndex(list->findText(QString::fromStdString(text.str())));
    };
    form_->RadioGroupTempSensor->SetItemIndex(wanted.sensor);
    form_->HighThreshold.SetValue(wanted.high, true);
    form_->LowThreshold.SetValue(wanted.low, true);
    select(form_->ComboBoxSupervision, wanted.supervision);
    select(form_->ComboBoxMeasurement, wanted.measurement);

    // Marks the end of the trace before the click, so an outcome from an earlier run is not taken
    // for this one.
    const std::size_t from = trace_.Size();
    form_->ButtonUpdateDevice->click();
    watch_->Rearmed();
    const std::array<std::pair<std::string, const char*>, 3> outcomes = {{
        {Phrase(ProgrammedPhrase), "programmed"},
        {Phrase(DeviceFailedPhrase), "device failed"},
        {Phrase(NothingWrittenPhrase), "nothing written"},
    }};
    std::string outcome;
    drive::ServeUntil(
        [&] {
            for (const auto& [text, name] : outcomes)
                if (trace_.Find(text, from))
                    outcome = name;
            return !outcome.empty();
        },
        60000);
    ++report_.programming[outcome.empty() ? "no outcome" : outcome];
    if (outcome.empty())
        verdict_.Violation("no outcome within 60 s of \"Update Transmitter\"");
    // The other outcomes claim no success, so the registers are compared only here.
    if (outcome == "programmed") {
        // The thresholds as the window holds them, which is what it writes.
        Settings shown = wanted;
        shown.high = form_->HighThreshold.Value();
        shown.low = form_->LowThreshold.Value();
        verdict_.JudgeProgrammed(shown, transmitter_.Registers());
    }
}
