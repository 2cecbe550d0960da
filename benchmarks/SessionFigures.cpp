// Timing the real window against the simulator: reads, steps and programming runs from its trace, and its CPU and memory use.
#include "SessionFigures.h"

#include "SimulatorProcess.h"

#include "benchmarks/Floors.h"
#include "benchmarks/MachineFloors.h"
#include "benchmarks/Median.h"

#include "platform/RadioGroup.h"
#include "tools/drive/PortGate.h"
#include "tools/drive/ProcessFigures.h"
#include "tools/drive/Serve.h"
#include "window/Form.h"
#include "window/TracePhrases.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace {

// Reads and programming runs finish in seconds; a minute means something broke.
constexpr int StepTimeoutMs = 60000;
constexpr int ReadRuns = 5;
// Requests of a read after recognition: TXID, source, both thresholds, both intervals.
constexpr int ReadSteps = 6;
constexpr int WritesOfAllSettings = 6;

double MsBetween(const drive::TraceRecorder& trace, std::size_t from, std::size_t to)
{
    return std::chrono::duration<double, std::milli>(trace.At(to).at - trace.At(from).at).count();
}

// Bytes carried by the "RX: " lines in [from, to).
int ReceivedBytes(const drive::TraceRecorder& trace, std::size_t from, std::size_t to)
{
    int bytes = 0;
    for (std::size_t i = from; i < to; ++i) {
        const std::string& m = trace.At(i).message;
        if (m.starts_with(ReceivedPhrase))
            bytes += static_cast<int>((m.size() - ReceivedPhrase.size() + 1) / 3);
    }
    return bytes;
}

int Ticks(const drive::TraceRecorder& trace, std::size_t from, std::size_t to)
{
    int ticks = 0;
    for (std::size_t i = from; i < to; ++i)
        ticks += trace.At(i).message.starts_with(TickPhrase);
    return ticks;
}

std::string Fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

std::size_t MustWait(drive::TraceRecorder& trace, const std::string& text, std::size_t from)
{
    if (const auto found = trace.WaitFor(text, from, StepTimeoutMs))
        return *found;
    throw std::runtime_error("no trace line \"" + text + "\" within a minute");
}

}  // namespace

SessionFigures::SessionFigures(int cpuSeconds)
    : cpuSeconds_(cpuSeconds),
      seams_(
          [this] {
              std::vector<std::string> paths;
              if (!hangingPath_.empty())
                  paths.push_back(hangingPath_);
              if (!devicePath_.empty())
                  paths.push_back(devicePath_);
              return paths;
          },
          trace_.Sink())
{
}

SessionFigures::~SessionFigures() = default;

void SessionFigures::StartOn(const std::string& devicePath)
{
    devicePath_ = devicePath;
    if (!form_) {
        form_ = std::make_unique<TProgrammerForm>();
        form_->show();
    }
}

// From the recognition of the transmitter to the end of its read.
SessionFigures::Read SessionFigures::ReadOnce()
{
    const std::size_t mark = trace_.Size();
    form_->ButtonReadDevice->click();
    const std::size_t recognised = MustWait(trace_, Phrase(RecognisedPhrase), mark);
    const std::size_t read = MustWait(trace_, Phrase(TransmitterReadPhrase), recognised);
    return {MsBetween(trace_, recognised, read), ReceivedBytes(trace_, recognised, read)};
}

Figure SessionFigures::PacedRead(floors::Milliseconds timerStep)
{
    SimulatorProcess simulator({"--paced"});
    StartOn(simulator.DevicePath());
    std::vector<Read> runs;
    for (int i = 0; i < ReadRuns; ++i)
        runs.push_back(ReadOnce());
    const Read median = Median(runs, &Read::ms);
    const double floor = floors::PacedRead(median.rxBytes, ReadSteps, timerStep).count();
    return {"read after recognition, 9600-baud pacing", median.ms, floor, "ms", "ratio <= 1.10"};
}

Figure SessionFigures::UnpacedStep(floors::Milliseconds timerStep)
{
    SimulatorProcess simulator({});
    // The line to itself first: the window must not hold it yet.
    const floors::Milliseconds roundTrip = floors::RoundTrip(simulator.DevicePath());
    StartOn(simulator.DevicePath());
    std::vector<double> perStep;
    for (int i = 0; i < ReadRuns * 2; ++i)
        perStep.push_back(ReadOnce().ms / ReadSteps);
    const double step = Median(perStep);
    const double floor = floors::UnpacedStep(timerStep, roundTrip).count();
    return {"request/reply step, no pacing", step, floor, "ms",
            "step - floor <= 0.3 ms (here " + Fixed(step - floor, 3) + ")"};
}

// One "Update Transmitter" clicked now, timed from CHECKING to its claim
// against the floor of a run of so many writes; done is where the claim is.
Figure SessionFigures::TimedUpdate(const char* name, int writes, floors::Milliseconds timerStep, std::size_t& done)
{
    const std::size_t clicked = trace_.Size();
    form_->ButtonUpdateDevice->click();
    const std::size_t start = MustWait(trace_, StateLine("CHECKING"), clicked);
    done = MustWait(trace_, Phrase(ProgrammedPhrase), start);
    if (trace_.Find(Phrase(DeviceFailedPhrase), start))
        throw std::runtime_error(std::string("the programming run failed: ") + name);
    const double floor =
        floors::Update(ReceivedBytes(trace_, start, done), Ticks(trace_, start, done + 1), writes, timerStep).count();
    return {name, MsBetween(trace_, start, done), floor, "ms", "ratio near 1"};
}

// "Update Transmitter" of one threshold, then of all six settings, on a paced
// line; then the session's cost while it monitors. The simulator starts with
// ambient, 80 and 40 °F, 3 and 1 minutes.
std::vector<Figure> SessionFigures::UpdateAndMonitoring(floors::Milliseconds timerStep)
{
    SimulatorProcess simulator({"--paced"});
    StartOn(simulator.DevicePath());
    ReadOnce();
    // First one threshold alone, the source as the transmitter holds it: the
    // run writes one register, and its closing reads cover both halves of
    // the source pair all the same.
    MustWait(trace_, StateLine("MONITORING_TEMP"), trace_.Size());
    form_->HighThreshold.SetValue(95, true);
    std::size_t done = 0;
    const Figure updateOne = TimedUpdate("\"Update Transmitter\", one threshold", 1, timerStep, done);

    // Then all six settings.
    form_->RadioGroupTempSensor->SetItemIndex(Probe);
    form_->HighThreshold.SetValue(90, true);
    form_->LowThreshold.SetValue(30, true);
    form_->ComboBoxSupervision->setCurrentIndex(form_->ComboBoxSupervision->findText("10"));
    form_->ComboBoxMeasurement->setCurrentIndex(form_->ComboBoxMeasurement->findText("05"));
    MustWait(trace_, StateLine("MONITORING_TEMP"), done);
    const Figure update =
        TimedUpdate("\"Update Transmitter\", all six settings", WritesOfAllSettings, timerStep, done);

    MustWait(trace_, StateLine("MONITORING_TEMP"), done);
    const double monitoring = CpuMsPerMinute();
    const long residentKb = drive::ResidentKb();

    devicePath_.clear();
    form_->ButtonReadDevice->click();
    drive::Serve(500);
    const double scanning = CpuMsPerMinute();

    form_.reset();
    QWidget empty;
    empty.resize(562, 294);
    empty.show();
    drive::Serve(500);
    const double idle = CpuMsPerMinute();

    const double minuteOfACore = 60000.0;
    return {update,
            updateOne,
            {"CPU while monitoring (per minute)", monitoring, idle, "ms",
             "< 60 ms (0.1 % of a core; here " + Fixed(100 * monitoring / minuteOfACore, 3) + " %)"},
            {"CPU while scanning, no port (per minute)", scanning, idle, "ms", "-"},
            {"CPU of an idle empty window (per minute)", idle, 0, "ms", "-"},
            {"resident memory while monitoring", residentKb / 1024.0, 0, "MB", "< 60 MB"}};
}

// From Read Transmitter to the transmitter read, and the longest the window's
// event loop was held up meanwhile: a beat every millisecond that comes late
// by that much is input that would have waited as long.
SessionFigures::Scan SessionFigures::TimedScan()
{
    QElapsedTimer sinceBeat;
    double longest = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, static_cast<double>(sinceBeat.nsecsElapsed()) / 1e6 - 1);
        sinceBeat.restart();
    });
    const std::size_t mark = trace_.Size();
    const auto clicked = drive::Clock::now();
    sinceBeat.start();
    beat.start();
    form_->ButtonReadDevice->click();
    const std::size_t read = MustWait(trace_, Phrase(TransmitterReadPhrase), mark);
    beat.stop();
    return {std::chrono::duration<double, std::milli>(trace_.At(read).at - clicked).count(), longest};
}

// A scan that meets a port whose open never returns (a Bluetooth link whose
// device is away) before the transmitter, beside the same scan without it.
std::vector<Figure> SessionFigures::ScanPastAHangingPort()
{
    SimulatorProcess simulator({});
    StartOn(simulator.DevicePath());
    ReadOnce();
    std::vector<Scan> ordinary;
    std::vector<Scan> hanging;
    for (int i = 0; i < ReadRuns; ++i)
        ordinary.push_back(TimedScan());
    // Each scan meets a hanging port of its own: one given up and still
    // hanging would be passed over at once.
    for (int i = 0; i < ReadRuns; ++i) {
        hangingPath_ = "/dev/kw3608-bluetooth-link-" + std::to_string(i);
        const drive::PortGate gate(drive::PortGate::At::Open, hangingPath_);
        hanging.push_back(TimedScan());
        if (gate.Reached() != 1)
            throw std::runtime_error("the scan did not meet the hanging port");
    }
    hangingPath_.clear();
    const double delay = Median(hanging, &Scan::longestDelayMs).longestDelayMs;
    const double delayOrdinary = Median(ordinary, &Scan::longestDelayMs).longestDelayMs;
    const double read = Median(hanging, &Scan::readMs).readMs;
    const double readOrdinary = Median(ordinary, &Scan::readMs).readMs;
    return {{"longest input delay, scan past a hanging port", delay, delayOrdinary, "ms", "< 100 ms"},
            {"read behind a hanging port, from the click", read, readOrdinary, "ms",
             "value - floor <= 3000 ms (here " + Fixed(read - readOrdinary, 0) + ")"}};
}

double SessionFigures::CpuMsPerMinute()
{
    const auto cpuBefore = drive::CpuTime();
    const auto wallBefore = drive::Clock::now();
    drive::Serve(cpuSeconds_ * 1000);
    const double cpuMs = std::chrono::duration<double, std::milli>(drive::CpuTime() - cpuBefore).count();
    const double wallMs = std::chrono::duration<double, std::milli>(drive::Clock::now() - wallBefore).count();
    return cpuMs * 60000.0 / wallMs;
}

std::vector<Figure> SessionFigures::Measure()
{
    const floors::Milliseconds timerStep = floors::TimerStep();
    std::vector<Figure> figures;
    figures.push_back(PacedRead(timerStep));
    figures.push_back(UnpacedStep(timerStep));
    for (Figure& f : ScanPastAHangingPort())
        figures.push_back(std::move(f));
    for (Figure& f : UpdateAndMonitoring(timerStep))
        figures.push_back(std::move(f));
    return figures;
}
