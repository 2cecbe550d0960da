// Fuzz target: the window's receive handler in every session state.
//
// Input: the state (first byte, modulo the number of states) and the
// temperature source selected for a programming run (second byte, lowest
// bit: ambient or probe), then records (see FuzzInput.h): chunks are handed
// to the receive handler as the serial port would; a command byte from 0x80
// to 0xBF runs one tick of the session, and one from 0xC0 lets 3 to 10 ms
// pass, so that a wait pushed out shows. After the input one more tick runs,
// as the timer's would.
//
// The real window (offscreen) is led into the state through the actions that
// get there (SessionDriver), on a line inside this process, under a clock that
// moves only by the pause commands (ManualClock). After each chunk: the state
// is unchanged, a wait is set, only the reading the state awaits was stored
// and only with a value some frame received since the request carried, the
// wait was shortened or restarted only for such a frame, and once a frame has
// been acted on nothing that follows it acts. After each tick: a wait is set,
// and a verifying state passed only on a reply to its own read-back carrying
// the value written.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "ReplyOracle.h"
#include "SessionDriver.h"

#include "platform/Application.h"
#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "tools/drive/ManualClock.h"
#include "tools/drive/RecordAway.h"
#include "tools/drive/WindowSeams.h"
#include "window/Form.h"
#include "window/Trace.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

struct WindowUnderFuzz {
    drive::ManualClock* clock = nullptr;  // owned by the application
    std::unique_ptr<TApplication> app;
    std::unique_ptr<drive::WindowSeams> seams;  // before the window it serves
    std::unique_ptr<TProgrammerForm> form;
    std::unique_ptr<SessionDriver> driver;
};

// Never destroyed: at exit Qt's own globals may be gone before it.
WindowUnderFuzz& TheWindow()
{
    static WindowUnderFuzz* window = new WindowUnderFuzz;
    return *window;
}

// Whether the value read back means the value written, as the transmitter's
// registers compare: the source by probe or not, intervals in whole minutes,
// everything else byte for byte.
bool SameSetting(std::uint8_t reg, oracle::Frame reply, const std::vector<std::uint8_t>& written)
{
    const oracle::Frame value = reply.subspan(2, reply.size() - 3);
    if (value.size() != written.size())
        return false;
    std::uint32_t got = 0;
    std::uint32_t wanted = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::size_t shift = reg == 58 ? 8 * (value.size() - 1 - i) : 8 * i;
        got |= std::uint32_t{value[i]} << shift;
        wanted |= std::uint32_t{written[i]} << shift;
    }
    if (reg == 58)
        return (got == 158) == (wanted == 158);
    if (reg == 4 || reg == 8)
        return got / 300000 == wanted / 300000;
    return got == wanted;
}

void CheckWaitSet(const TProgrammerForm& form, const char* after)
{
    FUZZ_REQUIRE(form.TimerTick->Enabled() && form.TimerTick->Interval() > 0,
                 "no wait set after %s in %s (enabled %d, interval %d)", after,
                 StateNames[form.State()].c_str(), form.TimerTick->Enabled(), form.TimerTick->Interval());
}

using Clock = drive::ManualClock::Clock;

// When the next tick is due, as the earliest and the latest moment that the
// timer's whole milliseconds allow. The clock is read on both sides of the
// timer, so time passing between the reads widens the bounds instead of
// moving the deadline.
struct DeadlineBounds {
    Clock::time_point Earliest;
    Clock::time_point Latest;
};

DeadlineBounds Deadline(const TProgrammerForm& form)
{
    const Clock::time_point before = TheWindow().clock->Now();
    const int remaining = form.TimerTick->RemainingTime();
    const Clock::time_point after = TheWindow().clock->Now();
    // Overdue tells 0 left: the tick was due at some moment before the read.
    const Clock::time_point earliest =
        remaining > 0 ? before + std::chrono::milliseconds(remaining - 1) : Clock::time_point::min();
    return {earliest, after + std::chrono::milliseconds(remaining + 1)};
}

// Whether the wait surely ends later than it did: the new deadline's earliest
// moment lies beyond the old one's latest.
bool Pushed(const DeadlineBounds& before, const DeadlineBounds& after)
{
    return after.Earliest != Clock::time_point::min() &&
           after.Earliest - before.Latest > std::chrono::milliseconds(2);
}

// What follows a frame already acted on (trailing bytes, a repeated reply,
// noise) is dropped: it stores nothing, traces nothing beyond its receipt
// and leaves the wait where it was.
void CheckNothingActed(const TProgrammerForm& form, const DeviceReadings& before, int intervalBefore,
                       bool deadlinePushed, int unhandledBefore, int unhandled)
{
    const char* name = StateNames[form.State()].c_str();
    FUZZ_REQUIRE(oracle::ChangedFields(before, form.Readings).empty(),
                 "bytes after a frame acted on stored a value in %s", name);
    FUZZ_REQUIRE(form.TimerTick->Interval() == intervalBefore && !deadlinePushed,
                 "bytes after a frame acted on moved the wait in %s", name);
    FUZZ_REQUIRE(unhandled == unhandledBefore, "bytes after a frame acted on were handled again in %s", name);
}

void DeliverChecked(WindowUnderFuzz& window, std::span<const std::uint8_t> chunk)
{
    TProgrammerForm& form = *window.form;
    const SessionState state = form.State();
    const DeviceReadings before = form.Readings;
    const int intervalBefore = form.TimerTick->Interval();
    const bool frameTaken = form.Framer.FrameTaken();
    const int unhandledBefore = window.driver->UnhandledFrames();
    const DeadlineBounds deadlineBefore = Deadline(form);

    window.driver->Deliver(chunk);
    const bool deadlinePushed = Pushed(deadlineBefore, Deadline(form));

    const char* name = StateNames[state].c_str();
    FUZZ_REQUIRE(form.State() == state, "the receive handler changed %s to %s", name,
                 StateNames[form.State()].c_str());
    CheckWaitSet(form, "a chunk");

    const auto awaited = oracle::Awaited(state, form.Framer.ReadRequested());
    const std::vector<std::uint8_t>& received = window.driver->SinceRequest();
    for (const oracle::Field field : oracle::ChangedFields(before, form.Readings)) {
        FUZZ_REQUIRE(awaited && awaited->field == field, "%s stored in %s", oracle::FieldName(field), name);
        FUZZ_REQUIRE(oracle::HoldsFrame(received, awaited->header, awaited->length,
                                        [&](oracle::Frame f) {
                                            return oracle::CarriesValueOf(f, field, form.Readings);
                                        }),
                     "%s in %s holds a value no frame received since the request carried",
                     oracle::FieldName(field), name);
    }

    if (frameTaken) {
        CheckNothingActed(form, before, intervalBefore, deadlinePushed, unhandledBefore,
                          window.driver->UnhandledFrames());
        return;
    }
    FUZZ_REQUIRE(!deadlinePushed || (awaited && oracle::HoldsFrame(received, awaited->header, awaited->length)),
                 "the wait of %s was pushed out without its reply", name);

    const int interval = form.TimerTick->Interval();
    if (interval != intervalBefore) {
        FUZZ_REQUIRE(awaited && !awaited->keepsInterval, "the wait of %s changed from %d to %d ms", name,
                     intervalBefore, interval);
        const int shortened = awaited->header == 0x06 ? 1000 : 1;
        FUZZ_REQUIRE(interval == shortened, "the wait of %s became %d ms", name, interval);
        FUZZ_REQUIRE(oracle::HoldsFrame(received, awaited->header, awaited->length),
                     "the wait of %s was shortened without its reply", name);
    }
}

void TickChecked(WindowUnderFuzz& window)
{
    TProgrammerForm& form = *window.form;
    const SessionState state = form.State();
    const std::vector<std::uint8_t> received = window.driver->SinceRequest();
    window.driver->Tick();
    CheckWaitSet(form, "a tick");

    if (oracle::PassedState(state) == state || form.State() != oracle::PassedState(state))
        return;
    const std::uint8_t reg = oracle::VerifiedRegister(state);
    const auto written = window.driver->Written().find(reg);
    FUZZ_REQUIRE(written != window.driver->Written().end(), "%s passed with nothing written",
                 StateNames[state].c_str());
    const auto awaited = oracle::Awaited(state, std::nullopt);
    FUZZ_REQUIRE(oracle::HoldsFrame(received, awaited->header, awaited->length,
                                    [&](oracle::Frame f) { return SameSetting(reg, f, written->second); }),
                 "%s passed without a read-back carrying the value written", StateNames[state].c_str());
}

// The port's line: every path opens it, what the window sends goes to the
// driver, and nothing comes back by itself (the driver delivers the chunks).
class DriverLine : public TnrComm::InProcessLine {
public:
    void PortOpened(TnrComm&) override {}
    void PortClosed(TnrComm&) override {}
    void Receive(const std::uint8_t* bytes, int n) override
    {
        TheWindow().driver->Sent({bytes, static_cast<std::size_t>(n)});
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz-receive";
    static char* argv[] = {name, nullptr};
    WindowUnderFuzz& window = TheWindow();
    window.clock = new drive::ManualClock;
    QCoreApplication::setEventDispatcher(window.clock);
    window.app = std::make_unique<TApplication>(argc, argv);
    drive::KeepRecordOutOfDocuments();
    // One port, on a line inside this process: the driver follows what the
    // window sends and hands over what it receives.
    static DriverLine line;
    TnrComm::SetInProcessLines([](const std::string&) { return &line; });
    // Only the messages are read, so no time text is formatted. The seams
    // stay for the whole process, as the window does.
    window.seams = std::make_unique<drive::WindowSeams>(
        [] { return std::vector<std::string>{"in-process line"}; },
        [](const boost::posix_time::ptime&, const std::string& message) {
            if (TheWindow().driver)
                TheWindow().driver->Traced(message);
        },
        [](const std::string& message) {
            FUZZ_REQUIRE(false, "an operator's handler raised: %s", message.c_str());
        });
    window.form = std::make_unique<TProgrammerForm>();
    window.driver = std::make_unique<SessionDriver>(*window.form);
    window.driver->Rest();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WindowUnderFuzz& window = TheWindow();
    FuzzInput input(data, size);
    const auto target = static_cast<SessionState>(input.Byte() % SessionStateCount);
    const auto sensor = static_cast<TempSensor>(input.Byte() & 1);

    // Events posted meanwhile are served; no tick runs unasked.
    QCoreApplication::processEvents();

    FUZZ_REQUIRE(window.driver->Reach(target, sensor), "the session did not reach %s with a sound transmitter",
                 StateNames[target].c_str());

    while (const auto record = input.Next()) {
        if (!record->command)
            DeliverChecked(window, record->chunk);
        else if (record->code < 0xC0)
            TickChecked(window);
        else
            window.clock->Advance(std::chrono::milliseconds(3 + (record->code & 7)));
    }
    TickChecked(window);
    // Left as every input leaves it, the window ends an input holding what it
    // held before, which spares the second run libFuzzer gives an input that
    // ends holding more memory than it began with (looking for a leak).
    window.driver->Rest();
    return 0;
}
