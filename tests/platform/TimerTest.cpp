// The session timer restarts its countdown only when a change really changes something, ticks at its interval and reports what its handler throws.
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Timer.h"

#include "tools/drive/Serve.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Whether a change made halfway through a running countdown restarted it is
// read from the order of the timer's first tick and a reference shot: each
// case puts the reference 150 ms after the tick it expects and 150 ms before
// the other, so the test judges order, not speed.
struct CountdownCase {
    const char* name;
    std::function<void(TTimer&)> change;  // made 300 ms into a 600 ms countdown
    int referenceDelayMs;                 // after the change
    bool tickFirst;                       // true when the countdown is left alone
};

const std::vector<CountdownCase> countdownCases = {
    {"same interval keeps the countdown", [](TTimer& t) { t.SetInterval(600); }, 450, true},
    {"different interval restarts it", [](TTimer& t) { t.SetInterval(450); }, 300, false},
    {"enabling while enabled keeps it", [](TTimer& t) { t.SetEnabled(true); }, 450, true},
    {"disable then enable restarts it",
     [](TTimer& t) {
         t.SetEnabled(false);
         t.SetEnabled(true);
     },
     450, false},
};

TEST(TimerTest, ChangesDuringACountdownRestartItOnlyWhenTheyChangeSomething)
{
    for (const CountdownCase& c : countdownCases) {
        SCOPED_TRACE(c.name);
        TTimer timer;
        timer.SetInterval(600);
        std::vector<std::string> order;
        timer.OnTimer = [&](QObject*) { order.push_back("tick"); };
        // The timer as context: no shot outlives the case.
        QTimer::singleShot(300, Qt::PreciseTimer, &timer, [&] {
            c.change(timer);
            QTimer::singleShot(c.referenceDelayMs, Qt::PreciseTimer, &timer,
                               [&] { order.push_back("reference"); });
        });
        ASSERT_TRUE(drive::ServeUntil([&] { return order.size() >= 2; }));
        EXPECT_EQ(order[0], c.tickFirst ? "tick" : "reference");
    }
}

TEST(TimerTest, StartsEnabledWithOneSecondAndTicks)
{
    TTimer timer;
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_TRUE(timer.Enabled());
    QObject* sender = nullptr;
    timer.OnTimer = [&](QObject* s) { sender = s; };
    ASSERT_TRUE(drive::ServeUntil([&] { return sender != nullptr; }, 5000));
    EXPECT_EQ(sender, &timer);
}

TEST(TimerTest, TicksRepeatAtTheIntervalUntilDisabled)
{
    TTimer timer;
    QElapsedTimer clock;
    clock.start();
    timer.SetInterval(100);
    int ticks = 0;
    timer.OnTimer = [&](QObject*) { ++ticks; };
    ASSERT_TRUE(drive::ServeUntil([&] { return ticks >= 5; }));
    // A periodic timer never gets ahead of its schedule.
    EXPECT_GE(clock.elapsed(), 5 * 100 - 20);

    timer.SetEnabled(false);
    const int ticksWhenDisabled = ticks;
    drive::Serve(300);
    EXPECT_EQ(ticks, ticksWhenDisabled);
}

// The soak run judges tick lateness by what is left of the countdown.
TEST(TimerTest, RemainingTimeCountsDownAndIsNoneWhileDisabled)
{
    TTimer timer;
    timer.SetInterval(3000);
    drive::Serve(300);
    const int remaining = timer.RemainingTime();
    EXPECT_LE(remaining, 2800);
    EXPECT_GE(remaining, 1000);

    timer.SetInterval(2000);  // a new interval restarts the countdown
    EXPECT_GT(timer.RemainingTime(), 1500);

    timer.SetEnabled(false);
    EXPECT_EQ(timer.RemainingTime(), -1);
    timer.SetEnabled(true);
    timer.SetInterval(0);
    EXPECT_EQ(timer.RemainingTime(), -1);
}

TEST(TimerTest, IntervalOfZeroNeverTicks)
{
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](QObject*) { ++ticks; };
    timer.SetInterval(0);
    drive::Serve(200);
    EXPECT_EQ(ticks, 0);
}

TEST(TimerTest, ExceptionFromTheHandlerReachesTheExceptionDisplay)
{
    std::vector<std::string> shown;
    SetExceptionDisplay([&](const std::string& message) { shown.push_back(message); });
    TTimer timer;
    timer.SetInterval(20);
    int ticks = 0;
    timer.OnTimer = [&](QObject*) {
        ++ticks;
        throw Exception("tick failed");
    };
    // The timer goes on after the display.
    const bool ticked = drive::ServeUntil([&] { return ticks >= 2; });
    SetExceptionDisplay(nullptr);
    ASSERT_TRUE(ticked);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "tick failed");
}

}  // namespace
