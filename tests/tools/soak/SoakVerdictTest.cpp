// The soak run's verdict fed recorded runs: trace lines at chosen instants,
// the registers a transmitter was left with, the descriptors counted.
#include "tools/soak/SoakVerdict.h"
#include "tools/soak/TickWatch.h"

#include "tools/simulator/RegisterBank.h"
#include "window/TracePhrases.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using drive::Clock;

// The verdict writes what it finds into report through the reference it is given here, so report
// must be declared first and the tests read their results from it.
class SoakVerdictTest : public ::testing::Test {
protected:
    // Feeds the verdict a trace line written at offset after t0.
    void At(Clock::duration offset, const std::string& message)
    {
        // The written time stamp is the same for all lines; the instant t0 + offset is what tells
        // them apart in time.
        verdict.Line({"2024-01-01T00:00:00: " + message, message, t0 + offset});
    }
    void Monitoring(Clock::duration offset) { At(offset, StateLine("MONITORING_TEMP")); }

    const Clock::time_point t0 = Clock::now();
    SoakReport report;
    SoakVerdict verdict{report};
};

TEST_F(SoakVerdictTest, ARecoveryInTimePassesAndCountsAsTheWorstReturn)
{
    Monitoring(1s);
    At(3s, StateLine("SCAN_BEGIN"));
    // The cycle at 1 s lies before the 2 s asked about, and a scan that has begun is not yet
    // monitoring.
    EXPECT_FALSE(verdict.BackSince(t0 + 2s)) << "a cycle before the fault ended is no return";
    At(8s, "Transmitter read");
    Monitoring(9s);
    ASSERT_TRUE(verdict.BackSince(t0 + 2s));
    verdict.JudgeReturn(t0 + 2s, "noise", 30000);

    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(report.Passed()) << report.violations.front();
    // Monitoring at 9 s less the fault's end at 2 s gives 7000 ms.
    EXPECT_EQ(report.worstReturn, 7000ms);
    EXPECT_EQ(report.worstReturnFault, "noise");
    // Both monitoring lines count, the one before the fault ended included.
    EXPECT_EQ(report.cycles, 2);
    EXPECT_EQ(report.reads, 1);
}

TEST_F(SoakVerdictTest, TheStartAndTheEndAreJudgedButNotRankedAmongTheFaults)
{
    Monitoring(10s);
    // These returns take 10 s and 9 s, so either would replace the 0 ms checked below if it were
    // ranked.
    verdict.JudgeReturn(t0, "the start", 30000);
    verdict.JudgeReturn(t0 + 1s, "the end", 30000);
    EXPECT_TRUE(report.Passed());
    EXPECT_EQ(report.worstReturn, 0ms);
    EXPECT_TRUE(report.worstReturnFault.empty());
}

struct Stall {
    const char* name;
    std::vector<std::pair<Clock::duration, std::string>> trace;  // after the fault ended at 0
    std::string violation;
};

void PrintTo(const Stall& s, std::ostream* out) { *out << s.name; }

class SoakVerdictStallTest : public SoakVerdictTest, public ::testing::WithParamInterface<Stall> {};

TEST_P(SoakVerdictStallTest, Fails)
{
    // A cycle just before the fault ended, which must not be taken for the return in any of the
    // cases.
    Monitoring(-1s);
    for (const auto& [offset, message] : GetParam().trace)
        At(offset, message);
    verdict.JudgeReturn(t0, "unplug", 30000);
    ASSERT_EQ(report.violations.size(), 1u);
    EXPECT_EQ(report.violations.front(), GetParam().violation);
}

// BackTooLate returns after 20 s, inside the 30000 ms passed to JudgeReturn, and still fails:
// coming back within that wait is not enough to pass.
INSTANTIATE_TEST_SUITE_P(
    Returns, SoakVerdictStallTest,
    ::testing::Values(
        Stall{"NeverBack", {{2s, StateLine("SCAN_BEGIN")}, {5s, StateLine("SCANNING")}},
              "no monitoring within 30 s after unplug"},
        Stall{"StuckReading", {{1s, StateLine("READING_TXID")}, {20s, StateLine("READING_TXID")}},
              "no monitoring within 30 s after unplug"},
        Stall{"BackTooLate", {{20s, StateLine("MONITORING_TEMP")}},
              "back to monitoring only 20000 ms after unplug"}),
    [](const ::testing::TestParamInfo<Stall>& info) { return std::string(info.param.name); });

TEST_F(SoakVerdictTest, TransmitterProgrammedMustMeanTheTransmitterHoldsEverySetting)
{
    const ProgrammedSettings wanted{1, 90.5f, 30.0f, 10, 5};
    sim::RegisterBank held;
    held.SelectProbe(true);
    held.SetFloat(sim::reg::ThreshHigh, 90.5f);
    held.SetFloat(sim::reg::ThreshLow, 30.0f);
    // The interval registers hold counts, so the wanted 10 and 5 minutes are multiplied by the
    // counts in a minute.
    held.SetBits(sim::reg::SupInterval, 10 * sim::value::CountsPerMinute);
    held.SetBits(sim::reg::MeasInterval, 5 * sim::value::CountsPerMinute);
    verdict.JudgeProgrammed(wanted, held);
    EXPECT_TRUE(report.Passed()) << report.violations.front();

    // Three changes must give one violation that lists each mismatch; the high threshold and the
    // supervision interval still match and must stay out of it.
    held.SelectProbe(false);
    held.SetFloat(sim::reg::ThreshLow, 31.0f);
    held.SetBits(sim::reg::MeasInterval, 1 * sim::value::CountsPerMinute);
    verdict.JudgeProgrammed(wanted, held);
    ASSERT_EQ(report.violations.size(), 1u);
    EXPECT_EQ(report.violations.front(),
              "\"Transmitter programmed\" reported, but the transmitter holds other values for: source "
              "external-input enable low threshold measurement interval");
}

TEST_F(SoakVerdictTest, AGrownDescriptorCountFailsAndAnEqualOrSmallerOneDoesNot)
{
    std::vector<std::string> told;
    // The callback refers to a local of this test while verdict belongs to the fixture and
    // outlives it, so nothing may be judged after the test body ends.
    verdict.OnViolation = [&](const std::string& what) { told.push_back(what); };
    verdict.JudgeDescriptors(12, 12);
    verdict.JudgeDescriptors(12, 11);
    EXPECT_TRUE(report.Passed());
    verdict.JudgeDescriptors(12, 13);
    EXPECT_EQ(report.descriptorsStart, 12);
    EXPECT_EQ(report.descriptorsEnd, 13);
    ASSERT_EQ(report.violations, std::vector<std::string>{"open descriptors grew from 12 to 13"});
    EXPECT_EQ(told, report.violations) << "each violation is told as it is found";
}

TEST(TickWatchTest, MeasuresHowLateEachTickCameAfterTheWaitSetBeforeIt)
{
    const Clock::time_point t0 = Clock::now();
    TickWatch watch;
    const auto tick = [&](Clock::duration at) {
        watch.Line({"", StateLine("MONITORING_TXID"), t0 + at});
    };
    tick(0ms);  // no wait known yet
    watch.WaitSet(t0, 1000);
    tick(1002ms);
    // This wait would end at 4002 ms, but the one set at 1500 ms replaces it.
    watch.WaitSet(t0 + 1002ms, 3000);
    watch.Line({"", "RX: 61 05 01 E2 40 89", t0 + 1500ms});
    watch.WaitSet(t0 + 1500ms, 1);  // the reply shortened the wait
    tick(1540ms);
    // The tick at 9000 ms is still counted, but with no wait running it has no lateness.
    watch.WaitSet(t0 + 1540ms, -1);  // stopped: no tick is due
    tick(9000ms);
    EXPECT_EQ(watch.Ticks(), 4);
    // The last wait was due at 1500 + 1 = 1501 ms and its tick came at 1540 ms, 39 ms late; the
    // first wait's tick was only 2 ms late.
    EXPECT_EQ(watch.LongestLateness(), 39ms);
}

}  // namespace
