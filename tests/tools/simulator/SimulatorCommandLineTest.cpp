// kw3608-sim as a program: a command line it cannot use ends it with a clear
// message and exit status 2 before any line is opened; a good one serves
// until SIGTERM ends it cleanly.
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

namespace {

// One row of the table of bad command lines. The test looks for named as a plain substring of
// standard error, so the rest of the message may be reworded freely.
struct BadCommandLine {
    // Also becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    QStringList arguments;
    std::string named;  // what the message must name
};

// GoogleTest finds this overload through the argument's type and prints the row's name on a
// failure, in place of a dump of the struct's bytes.
void PrintTo(const BadCommandLine& c, std::ostream* out)
{
    *out << c.name;
}

class SimulatorCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

// Each row runs the program in a process of its own, so no row can influence another.
TEST_P(SimulatorCommandLineTest, EndsWithStatusTwoAndSaysWhatIsWrong)
{
    QProcess sim;
    sim.start(KW3608_SIM_PROGRAM, GetParam().arguments);
    // An assertion, because exit status and code mean nothing while the program still runs. A
    // program that could not be started fails here too.
    ASSERT_TRUE(sim.waitForFinished(10000)) << "kept running with a bad command line";
    const std::string error = sim.readAllStandardError().toStdString();
    // The exit code counts only after a normal exit; a crash must not pass for a refusal.
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 2) << error;
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
    EXPECT_EQ(sim.readAllStandardOutput().toStdString(), "") << "a line was opened all the same";
}

// The rows that overstep a limit by one must name the limit itself: 16777216 is 2^24, one more
// than three bytes hold, so the message has to contain 16777215. The twenty-digit number does not
// even fit 64 bits and must still be refused, not wrapped into range.
INSTANTIATE_TEST_SUITE_P(
    SimulatorCommandLine, SimulatorCommandLineTest,
    ::testing::Values(BadCommandLine{"TxidLetters", {"--txid", "abc"}, "--txid \"abc\""},
                      BadCommandLine{"TxidEmpty", {"--txid", ""}, "--txid \"\""},
                      BadCommandLine{"TxidNegative", {"--txid", "-1"}, "--txid \"-1\""},
                      BadCommandLine{"TxidBeyondThreeBytes", {"--txid", "16777216"}, "16777215"},
                      BadCommandLine{"TxidTrailingText", {"--txid", "12x"}, "--txid \"12x\""},
                      BadCommandLine{"TxidHex", {"--txid", "0x10"}, "--txid \"0x10\""},
                      BadCommandLine{"TxidSpaces", {"--txid", " 5"}, "--txid \" 5\""},
                      BadCommandLine{"TxidHuge", {"--txid", "99999999999999999999"}, "--txid"},
                      BadCommandLine{"TxidWithoutValue", {"--txid"}, "--txid"},
                      BadCommandLine{"LatencyLetters", {"--latency", "soon"}, "--latency \"soon\""},
                      BadCommandLine{"LatencyNegative", {"--latency", "-5"}, "--latency \"-5\""},
                      BadCommandLine{"LatencyFraction", {"--latency", "1.5"}, "--latency \"1.5\""},
                      BadCommandLine{"LatencyBeyondAMinute", {"--latency", "60001"}, "60000"},
                      BadCommandLine{"UnknownOption", {"--speed", "9600"}, "speed"},
                      BadCommandLine{"StrayArgument", {"--quiet", "extra"}, "\"extra\""}),
    [](const ::testing::TestParamInfo<BadCommandLine>& info) { return info.param.name; });

// The limits themselves are good values: the simulator prints its line and
// serves until asked to stop.
TEST(SimulatorCommandLine, TakesTheLimitsAndStopsCleanlyOnSigterm)
{
    QProcess sim;
    sim.start(KW3608_SIM_PROGRAM, {"--txid", "16777215", "--latency", "60000", "--quiet"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    // Waiting this way keeps the event loop running, which lets QProcess take in the output;
    // canReadLine holds out for a whole line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.canReadLine(); }, 10000))
        << sim.readAllStandardError().toStdString();
    EXPECT_EQ(sim.readLine().left(5), "/dev/");
    // Sent only once the line has been printed: a SIGTERM during start-up could end the program by
    // the signal's default action, which QProcess reports as a crash.
    ASSERT_EQ(::kill(static_cast<pid_t>(sim.processId()), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

TEST(SimulatorCommandLine, HelpNamesTheLimitsAndEndsWithStatusZero)
{
    QProcess sim;
    sim.start(KW3608_SIM_PROGRAM, {"--help"});
    ASSERT_TRUE(sim.waitForFinished(10000));
    const std::string help = sim.readAllStandardOutput().toStdString();
    EXPECT_EQ(sim.exitCode(), 0);
    // These ranges match the limits the tests above use, so a changed limit has to be changed in
    // all three places.
    EXPECT_NE(help.find("0 to 16777215"), std::string::npos) << help;
    EXPECT_NE(help.find("0 to 60000"), std::string::npos) << help;
}

}  // namespace
