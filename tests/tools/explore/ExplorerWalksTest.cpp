#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// kw3608-explore run as CI runs it, its output and how it ended.
struct ExplorerRun {
    int exitCode = -1;
    QString report;
};

ExplorerRun Explore(const QStringList& arguments, const QString& plantedFault = {})
{
    QProcess explorer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (!plantedFault.isEmpty())
        environment.insert("KW3608_EXPLORE_PLANTED_FAULT", plantedFault);
    explorer.setProcessEnvironment(environment);
    explorer.start(KW3608_EXPLORE_PROGRAM, arguments);
    ExplorerRun run;
    if (!explorer.waitForStarted(10000) || !explorer.waitForFinished(100000)) {
        explorer.kill();
        explorer.waitForFinished(5000);
        run.report = "kw3608-explore did not run to its end: " + explorer.errorString();
        return run;
    }
    if (explorer.exitStatus() == QProcess::NormalExit)
        run.exitCode = explorer.exitCode();
    run.report = QString::fromLocal8Bit(explorer.readAllStandardOutput());
    return run;
}

// The figures a walk reports: sequences tried, ended early and violating,
// and each allowed outcome's count; the time taken left out.
QString Figures(const QString& report)
{
    QStringList figures;
    for (QString line : report.split('\n')) {
        if (line.startsWith("explore: depth ")) {
            line.remove(QRegularExpression(", in [0-9.]+ s.*$"));
            figures << line;
        } else if (line.contains(" sequences met the allowed outcome ")) {
            figures << line.section(':', 0, 1);
        }
    }
    return figures.join('\n');
}

// The three walks share windows differently (a window for every sequence,
// one reused past the events that could not happen, one led per start state
// and forked for each sequence); each must come to the same figures, which
// holds only while a session does the same when led the same way and an
// event that cannot happen changes nothing.
class ExplorerWalksTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ExplorerWalksTest, EveryWalkComesToTheSameFigures)
{
    const QStringList from{"--depth", "2", "--from", GetParam()};
    const ExplorerRun fresh = Explore(QStringList{"--walk", "fresh"} + from);
    ASSERT_GE(fresh.exitCode, 0) << fresh.report.toStdString();
    const QString figures = Figures(fresh.report);
    ASSERT_TRUE(figures.contains(QRegularExpression(" [1-9][0-9]* sequences tried, [1-9][0-9]* ended at an event")))
        << "the fresh walk reported no figures to compare: " << fresh.report.toStdString();
    for (const char* walk : {"reuse", "fork"}) {
        SCOPED_TRACE(walk);
        const ExplorerRun other = Explore(QStringList{"--walk", walk} + from);
        EXPECT_EQ(other.exitCode, fresh.exitCode) << other.report.toStdString();
        EXPECT_EQ(Figures(other.report).toStdString(), figures.toStdString());
    }
}

// A programming state, ones where allowed outcomes are met, and monitoring.
INSTANTIATE_TEST_SUITE_P(StartStates, ExplorerWalksTest,
                         ::testing::Values("CHECKING", "VERIFYING_TEMP_SOURCE", "SUCCESS", "MONITORING_TEMP"));

struct PlantedFault {
    const char* fault;
    const char* how;
};

void PrintTo(const PlantedFault& planted, std::ostream* out)
{
    *out << planted.fault;
}

// A sequence's process in the fork walk that crashes or hangs is reported
// with its sequence and the command that replays it, the walk goes on with
// every other sequence, and the explorer ends with status 4.
class ForkWalkLossTest : public ::testing::TestWithParam<PlantedFault> {};

TEST_P(ForkWalkLossTest, IsReportedWithItsSequenceAndFailsTheRun)
{
    const QStringList arguments{"--depth", "2", "--from", "CHECKING", "--limit", "2"};
    // The figures without the fault, from the quicker walk that gives the same.
    const ExplorerRun sound = Explore(QStringList{"--walk", "reuse"} + arguments);
    ASSERT_EQ(sound.exitCode, 0) << sound.report.toStdString();
    const QRegularExpression tried(" ([0-9]+) sequences tried, ([0-9]+) ended at an event");
    const auto soundFigures = tried.match(sound.report);
    ASSERT_TRUE(soundFigures.hasMatch()) << sound.report.toStdString();

    const ExplorerRun faulty = Explore(QStringList{"--walk", "fork"} + arguments, GetParam().fault);
    const QString sequence = QString(GetParam().fault).section(':', 1);
    EXPECT_EQ(faulty.exitCode, 4) << faulty.report.toStdString();
    EXPECT_TRUE(faulty.report.contains("LOST: " + sequence + " " + GetParam().how)) << faulty.report.toStdString();
    EXPECT_TRUE(faulty.report.contains("replay: kw3608-explore --replay " + sequence + "\n"))
        << faulty.report.toStdString();
    EXPECT_TRUE(faulty.report.contains("; 1 lost (a process crashed or hung)")) << faulty.report.toStdString();
    const auto faultyFigures = tried.match(faulty.report);
    ASSERT_TRUE(faultyFigures.hasMatch()) << faulty.report.toStdString();
    EXPECT_EQ(faultyFigures.captured(1).toInt(), soundFigures.captured(1).toInt() - 1);
    EXPECT_EQ(faultyFigures.captured(2), soundFigures.captured(2));
}

// The crash in a process whose longer sequences were walked before it ran on,
// the hang in one with none.
INSTANTIATE_TEST_SUITE_P(
    Faults, ForkWalkLossTest,
    ::testing::Values(PlantedFault{"crash:CHECKING:timer", "crashed: its process ended by signal 6"},
                      PlantedFault{"hang:CHECKING:timer,update", "hung: its process was still running after 2 s"}),
    [](const ::testing::TestParamInfo<PlantedFault>& info) {
        return std::string(info.index == 0 ? "Crash" : "Hang");
    });

}  // namespace
