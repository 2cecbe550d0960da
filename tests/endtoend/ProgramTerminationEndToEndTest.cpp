// The whole program, as a process of its own, asked to stop by SIGINT or
// SIGTERM while it holds a transmitter's line: it ends as when its window is
// closed, and the line is free for the next program at once.
#include "tools/simulator/RegisterBank.h"
#include "tools/simulator/Transmitter.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QSerialPort>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct SignalCase {
    const char* name;
    int signalNumber;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

// Where the serial layer keeps the lock file of a line it has open: the
// device's name below /dev with '/' made '_', after "LCK..", in the first
// writable one of the usual lock folders.
std::optional<std::filesystem::path> LockFileOf(const std::string& devicePath)
{
    std::string name = devicePath.substr(devicePath.rfind("/dev/", 0) == 0 ? 5 : 0);
    for (char& c : name)
        if (c == '/')
            c = '_';
    for (const char* folder : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / ("LCK.." + name);
        if (std::filesystem::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

class ProgramTerminationTest : public ::testing::TestWithParam<SignalCase> {
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    void StartProgramOn(const std::string& devicePath, QStringList before = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        before.append(QString::fromStdString(devicePath));
        program.start(KW3608_PROGRAMMER_ON_LINE, before);
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }

    std::string ProgramTrace() { return program.readAllStandardError().toStdString(); }

    QProcess program;
};

TEST_P(ProgramTerminationTest, EndsAsClosingTheWindowDoesAndFreesTheLine)
{
    sim::Transmitter device;
    const std::string path = device.DevicePath();
    StartProgramOn(path);

    // Monitoring re-reads the TXID: the program has found the transmitter and
    // keeps its line open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.ReadsOf(sim::reg::Txid).size() >= 2; }, 30000))
        << ProgramTrace();
    const std::optional<std::filesystem::path> lock = LockFileOf(path);
    ASSERT_TRUE(lock.has_value()) << "no lock file for " << path << " while the program holds it";

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam().signalNumber), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 10000))
        << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(*lock)) << lock->string() << " was left behind";

    QSerialPort next(QString::fromStdString(path));
    EXPECT_TRUE(next.open(QIODevice::ReadWrite)) << next.errorString().toStdString();
}

// Asked to stop while a port's open never returns (a Bluetooth link whose
// device is away), the program still ends, as it does when its window is
// closed then.
TEST_P(ProgramTerminationTest, EndsWhileAPortsOpenNeverReturns)
{
    sim::Transmitter device;
    const std::string path = device.DevicePath();
    StartProgramOn(path, {"--hang-open", QString::fromStdString(path)});
    std::string trace;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            trace += ProgramTrace();
            return trace.find(path + " is slow to open") != std::string::npos;
        },
        30000))
        << trace;

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam().signalNumber), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 10000))
        << "the program did not end while the open hung";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(device.ReadsOf(sim::reg::ProductType).empty()) << "the port that never opened was asked";
}

INSTANTIATE_TEST_SUITE_P(ProgramTermination, ProgramTerminationTest,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

}  // namespace
