// SIGINT and SIGTERM arrive as a Qt signal from the event loop, and the
// handlers that were there before come back when the object goes.
#include "platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

void IgnoreSignal(int) {}

using SignalHandler = void (*)(int);

SignalHandler InstalledHandler(int signalNumber)
{
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

class TerminationSignalsTest : public ::testing::TestWithParam<int> {};

// raise() runs the handler before it returns; the process goes on and the
// signal reaches the loop as one Received.
TEST_P(TerminationSignalsTest, ArrivesThroughTheEventLoopInsteadOfEndingTheProcess)
{
    TTerminationSignals termination;
    ASSERT_TRUE(termination.Installed());
    QSignalSpy received(&termination, &TTerminationSignals::Received);

    ASSERT_EQ(std::raise(GetParam()), 0);
    EXPECT_EQ(received.count(), 0) << "emitted from inside the C handler, not from the loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() > 0; }, 5000));
    QTest::qWait(20);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.front().front().toInt(), GetParam());
}

TEST_P(TerminationSignalsTest, PutsBackTheHandlerThatWasThereBefore)
{
    const SignalHandler before = std::signal(GetParam(), IgnoreSignal);
    {
        TTerminationSignals termination;
        ASSERT_TRUE(termination.Installed());
        EXPECT_NE(InstalledHandler(GetParam()), &IgnoreSignal);
    }
    EXPECT_EQ(InstalledHandler(GetParam()), &IgnoreSignal);
    std::signal(GetParam(), before);
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, TerminationSignalsTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

// Only one object holds the handlers; a second one says so and takes nothing
// away from the first.
TEST(TerminationSignalsOwnership, ASecondObjectInstallsNothing)
{
    TTerminationSignals first;
    TTerminationSignals second;
    EXPECT_TRUE(first.Installed());
    EXPECT_FALSE(second.Installed());
    QSignalSpy received(&first, &TTerminationSignals::Received);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 5000));
}

}  // namespace
