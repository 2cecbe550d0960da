// The tools that take options (kw3608-sim, kw3608-soak, kw3608-benchmarks)
// read them one way: a command line a tool cannot use ends it with a clear
// message and exit status 2 before it does anything (opens a line, starts a
// run, measures); --help lists the options with their limits; the limits
// themselves are good values.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A program run as a process of its own, to its end.
struct FinishedRun {
    bool finished = false;  // false: still running at the timeout, and killed
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    std::string out;
    std::string err;
};

FinishedRun RunToEnd(const QString& program, const QStringList& arguments, int timeoutMs = 10000)
{
    QProcess process;
    process.start(program, arguments);
    FinishedRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

constexpr const char* SimProgram = KW3608_SIM_PROGRAM;
constexpr const char* SoakProgram = KW3608_SOAK_PROGRAM;
constexpr const char* BenchmarksProgram = KW3608_BENCHMARKS_PROGRAM;

struct BadCommandLine {
    const char* name;
    const char* program;
    QStringList arguments;
    std::string named;  // what the message must name
};

void PrintTo(const BadCommandLine& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedCommandLine : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(RefusedCommandLine, EndsWithStatusTwoAndSaysWhatIsWrong)
{
    const FinishedRun run = RunToEnd(GetParam().program, GetParam().arguments);
    ASSERT_TRUE(run.finished) << "kept running with a bad command line";
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
    // No device path, no report, no figures.
    EXPECT_EQ(run.out, "") << "went on all the same";
}

std::string CaseName(const ::testing::TestParamInfo<BadCommandLine>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Simulator, RefusedCommandLine,
    ::testing::Values(BadCommandLine{"TxidLetters", SimProgram, {"--txid", "abc"}, "--txid \"abc\""},
                      BadCommandLine{"TxidEmpty", SimProgram, {"--txid", ""}, "--txid \"\""},
                      BadCommandLine{"TxidNegative", SimProgram, {"--txid", "-1"}, "--txid \"-1\""},
                      BadCommandLine{"TxidBeyondThreeBytes", SimProgram, {"--txid", "16777216"}, "16777215"},
                      BadCommandLine{"TxidTrailingText", SimProgram, {"--txid", "12x"}, "--txid \"12x\""},
                      BadCommandLine{"TxidHex", SimProgram, {"--txid", "0x10"}, "--txid \"0x10\""},
                      BadCommandLine{"TxidSpaces", SimProgram, {"--txid", " 5"}, "--txid \" 5\""},
                      BadCommandLine{"TxidHuge", SimProgram, {"--txid", "99999999999999999999"}, "--txid"},
                      BadCommandLine{"TxidWithoutValue", SimProgram, {"--txid"}, "--txid"},
                      BadCommandLine{"LatencyLetters", SimProgram, {"--latency", "soon"}, "--latency \"soon\""},
                      BadCommandLine{"LatencyNegative", SimProgram, {"--latency", "-5"}, "--latency \"-5\""},
                      BadCommandLine{"LatencyFraction", SimProgram, {"--latency", "1.5"}, "--latency \"1.5\""},
                      BadCommandLine{"LatencyBeyondAMinute", SimProgram, {"--latency", "60001"}, "60000"},
                      BadCommandLine{"UnknownOption", SimProgram, {"--speed", "9600"}, "speed"},
                      // Listed by Qt's own help option, but acted on only by a parser that
                      // ends a bad line with status 1; the simulator once started on it.
                      BadCommandLine{"HelpAll", SimProgram, {"--help-all"}, "help-all"},
                      BadCommandLine{"StrayArgument", SimProgram, {"--quiet", "extra"}, "\"extra\""}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Soak, RefusedCommandLine,
    ::testing::Values(BadCommandLine{"SeedLetters", SoakProgram, {"--seed", "abc"}, "--seed \"abc\""},
                      BadCommandLine{"SeedEmpty", SoakProgram, {"--seed", ""}, "--seed \"\""},
                      BadCommandLine{"SeedNegative", SoakProgram, {"--seed", "-1"}, "--seed \"-1\""},
                      BadCommandLine{"SeedBeyond32Bits", SoakProgram, {"--seed", "4294967296"}, "4294967295"},
                      BadCommandLine{"SeedTrailingText", SoakProgram, {"--seed", "7x"}, "--seed \"7x\""},
                      BadCommandLine{"SeedWithoutValue", SoakProgram, {"--seed"}, "--seed"},
                      BadCommandLine{"MinutesZero", SoakProgram, {"--minutes", "0"}, "--minutes \"0\""},
                      BadCommandLine{"MinutesNegative", SoakProgram, {"--minutes", "-1"}, "--minutes \"-1\""},
                      BadCommandLine{"MinutesLetters", SoakProgram, {"--minutes", "soon"}, "--minutes \"soon\""},
                      BadCommandLine{"MinutesExponent", SoakProgram, {"--minutes", "1e3"}, "--minutes \"1e3\""},
                      BadCommandLine{"MinutesInfinite", SoakProgram, {"--minutes", "inf"}, "--minutes \"inf\""},
                      BadCommandLine{"MinutesTwoPoints", SoakProgram, {"--minutes", "1.2.3"}, "--minutes \"1.2.3\""},
                      BadCommandLine{"MinutesBeyondAWeek", SoakProgram, {"--minutes", "10081"}, "10080"},
                      BadCommandLine{"UnknownOption", SoakProgram, {"--hours", "1"}, "hours"},
                      BadCommandLine{"StrayArgument", SoakProgram, {"--trace", "extra"}, "\"extra\""}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Benchmarks, RefusedCommandLine,
    ::testing::Values(
        BadCommandLine{"CpuSecondsLetters", BenchmarksProgram, {"--cpu-seconds", "abc"}, "--cpu-seconds \"abc\""},
        // Once silently taken as 1 second.
        BadCommandLine{"CpuSecondsZero", BenchmarksProgram, {"--cpu-seconds", "0"}, "from 1 to 3600"},
        BadCommandLine{"CpuSecondsNegative", BenchmarksProgram, {"--cpu-seconds", "-5"}, "--cpu-seconds \"-5\""},
        BadCommandLine{"CpuSecondsFraction", BenchmarksProgram, {"--cpu-seconds", "2.5"}, "--cpu-seconds \"2.5\""},
        BadCommandLine{"CpuSecondsBeyondAnHour", BenchmarksProgram, {"--cpu-seconds", "3601"}, "from 1 to 3600"},
        BadCommandLine{"CpuSecondsWithoutValue", BenchmarksProgram, {"--cpu-seconds"}, "--cpu-seconds"},
        BadCommandLine{"UnknownOption", BenchmarksProgram, {"--quick"}, "quick"},
        // The seconds without their option's name.
        BadCommandLine{"StrayArgument", BenchmarksProgram, {"20"}, "\"20\""}),
    CaseName);

struct HelpCase {
    const char* name;
    const char* program;
    std::vector<std::string> named;  // what the help must name
};

void PrintTo(const HelpCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommandLineHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(CommandLineHelp, NamesTheOptionsWithTheirLimitsAndEndsWithStatusZero)
{
    const FinishedRun run = RunToEnd(GetParam().program, {"--help"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& text : GetParam().named)
        EXPECT_NE(run.out.find(text), std::string::npos) << text << " not in:\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, CommandLineHelp,
    ::testing::Values(HelpCase{"Simulator", SimProgram, {"--txid", "0 to 16777215", "--latency", "0 to 60000"}},
                      HelpCase{"Soak", SoakProgram, {"--minutes", "up to 10080", "--seed", "0 to 4294967295"}},
                      HelpCase{"Benchmarks", BenchmarksProgram, {"--cpu-seconds", "1 to 3600"}}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return info.param.name; });

// The simulator takes its limits, prints its line and serves until asked to stop.
TEST(SimulatorCommandLine, TakesTheLimitsAndStopsCleanlyOnSigterm)
{
    QProcess sim;
    sim.start(SimProgram, {"--txid", "16777215", "--latency", "60000", "--quiet"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.canReadLine(); }, 10000))
        << sim.readAllStandardError().toStdString();
    EXPECT_EQ(sim.readLine().left(5), "/dev/");
    ASSERT_EQ(::kill(static_cast<pid_t>(sim.processId()), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

// The soak takes the largest seed and a fraction of a minute, and runs and
// reports under the very seed given (a seed it could not read was once run as 0).
TEST(SoakCommandLine, RunsAShortRunUnderTheSeedGiven)
{
    const FinishedRun run = RunToEnd(SoakProgram, {"--minutes", ".02", "--seed", "4294967295"}, 100000);
    ASSERT_TRUE(run.finished) << run.err;
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_NE(run.exitCode, 2) << run.err;
    EXPECT_NE(run.out.find("0.0 minutes, seed 4294967295\n"), std::string::npos) << run.out;
}

}  // namespace
