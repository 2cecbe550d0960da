// A line that keeps chattering cannot hold a state past its wait: the wait is counted from the request, not restarted by bytes.
#include "session/Registers.h"

#include "fixtures/FormHarness.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often the chattering line sends, and for how long at least: far longer
// than any wait, so a wait that restarted on its bytes would outlast it.
constexpr int ChatterPeriodMs = 250;
constexpr int ChatterForMs = 9000;
// The first frame comes this long after the request, so a wait counted from
// the request and one counted from the frame are told apart.
constexpr int FirstFrameAfterMs = 400;
// A generous allowance for a loaded machine.
constexpr int LateByAtMostMs = 2000;

struct ChatterCase {
    const char* name;
    SessionState state;  // awaits a reply with a 3000 ms wait
    const char* first;   // the first frame on the line
    const char* then;    // what keeps coming, ChatterPeriodMs apart
    int dueMs;           // when the state's tick is due ...
    bool fromFirst;      // ... counted from the first frame, else from the request
};

void PrintTo(const ChatterCase& c, std::ostream* out)
{
    *out << c.name;
}

// A line that keeps sending after its first frame: the state's tick comes
// when its wait says, whatever follows.
class ReceiveDeadlineTest : public FormHarness, public ::testing::WithParamInterface<ChatterCase> {};

TEST_P(ReceiveDeadlineTest, AChatteringLineCannotHoldAStatePastItsWait)
{
    const ChatterCase& c = GetParam();
    sim::Terminal& line = AddLine();
    OpenFirstPort();
    // The state's own request: monitoring takes a temperature only as the
    // answer to its request of the selected sensor.
    if (c.state == WRITING_SUP_INTERVAL)
        form->WriteSupInterval();
    else if (c.state == MONITORING_TEMP)
        form->RequestTemperature();
    else
        form->RequestPti();
    form->SetState(c.state, 3000);
    const Clock::time_point requested = Clock::now();
    form->TimerTick->SetEnabled(true);

    drive::Serve(FirstFrameAfterMs);
    const Clock::time_point first = Clock::now();
    line.Write(HexBytes(c.first));
    QTimer chatter;
    QObject::connect(&chatter, &QTimer::timeout, [&] { line.Write(HexBytes(c.then)); });
    chatter.start(ChatterPeriodMs);

    std::optional<Clock::time_point> ticked;
    drive::ServeUntil([&] {
        for (const std::string& message : traced)
            if (message == StateLine(StateNames[c.state]))
                ticked = Clock::now();
        return ticked.has_value();
    }, ChatterForMs);
    chatter.stop();
    form->TimerTick->SetEnabled(false);

    ASSERT_TRUE(ticked.has_value()) << "the line held " << StateNames[c.state] << " for as long as it chattered";
    const auto waited = std::chrono::duration_cast<milliseconds>(*ticked - (c.fromFirst ? first : requested));
    EXPECT_GE(waited.count(), c.dueMs - 100);
    EXPECT_LE(waited.count(), c.dueMs + LateByAtMostMs);
}

INSTANTIATE_TEST_SUITE_P(
    , ReceiveDeadlineTest,
    ::testing::Values(
        ChatterCase{"UnroutedAckThenSingleBytes", READING_PTI, "06 02 08", "00", 3000, false},
        ChatterCase{"UnroutedReplyRepeated", READING_TEMP_SOURCE, "61 05 01 E2 40 89", "61 05 01 E2 40 89", 3000,
                    false},
        ChatterCase{"NoiseOnly", READING_TXID, "00 13", "7F", 3000, false},
        ChatterCase{"AckRepeated", WRITING_SUP_INTERVAL, "06 02 08", "06 02 08", 1000, true},
        ChatterCase{"TemperatureRepeated", MONITORING_TEMP, "61 06 00 00 91 42 3A", "61 06 00 00 91 42 3A", 3000,
                    true}),
    [](const ::testing::TestParamInfo<ChatterCase>& info) { return std::string(info.param.name); });

}  // namespace
