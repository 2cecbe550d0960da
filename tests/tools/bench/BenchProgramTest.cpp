// The kw3608-bench program, started as a technician starts it, ends cleanly on SIGINT or SIGTERM with the programmer's trace on standard error.
#include "tools/drive/Serve.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

// The kw3608-bench program itself, started as a technician starts it (but
// offscreen), asked to stop from outside once its programmer is at work.
class BenchProgramTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        bench_.setProcessEnvironment(environment);
        bench_.start(KW3608_BENCH_PROGRAM, QStringList());
        ASSERT_TRUE(bench_.waitForStarted(10000)) << bench_.errorString().toStdString();
    }

    void TearDown() override
    {
        if (bench_.state() != QProcess::NotRunning) {
            bench_.kill();
            bench_.waitForFinished(5000);
        }
    }

    // Everything the bench wrote to standard error so far.
    QString Errors()
    {
        errors_ += QString::fromLocal8Bit(bench_.readAllStandardError());
        return errors_;
    }

    QProcess bench_;
    QString errors_;
};

TEST_P(BenchProgramTest, EndsCleanlyOnTheSignalWithTheProgrammersTraceOnStandardError)
{
    // The trace goes to standard error as it does without the bench.
    ASSERT_TRUE(drive::ServeUntil([&] { return Errors().contains(": Transmitter read"); }, 30000))
        << Errors().right(2000).toStdString();
    EXPECT_TRUE(Errors().contains(": TX: 61 03 FF 63"));

    ASSERT_EQ(::kill(static_cast<pid_t>(bench_.processId()), GetParam()), 0);
    ASSERT_TRUE(bench_.waitForFinished(10000)) << "still running after the signal";
    EXPECT_EQ(bench_.exitStatus(), QProcess::NormalExit) << "killed by the signal instead of ending";
    EXPECT_EQ(bench_.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, BenchProgramTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

}  // namespace
