// The explorer's walks, run as the program, come to the same figures.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace {

// kw3608-explore run as CI runs it, its output and how it ended.
struct ExplorerRun {
    int exitCode = -1;
    QString report;
};

ExplorerRun Explore(const QStringList& arguments)
{
    QProcess explorer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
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

// The two walks share windows differently (a window for every sequence, or
// one reused past the events that could not happen); both must come to the
// same figures, which holds only while a session does the same when led the
// same way and an event that cannot happen changes nothing.
class ExplorerWalksTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ExplorerWalksTest, BothWalksComeToTheSameFigures)
{
    const QStringList from{"--depth", "2", "--from", GetParam()};
    const ExplorerRun fresh = Explore(QStringList{"--walk", "fresh"} + from);
    ASSERT_GE(fresh.exitCode, 0) << fresh.report.toStdString();
    const QString figures = Figures(fresh.report);
    ASSERT_TRUE(figures.contains(QRegularExpression(" [1-9][0-9]* sequences tried, [1-9][0-9]* ended at an event")))
        << "the fresh walk reported no figures to compare: " << fresh.report.toStdString();
    const ExplorerRun reuse = Explore(QStringList{"--walk", "reuse"} + from);
    EXPECT_EQ(reuse.exitCode, fresh.exitCode) << reuse.report.toStdString();
    EXPECT_EQ(Figures(reuse.report).toStdString(), figures.toStdString());
}

// A programming state, ones where allowed outcomes are met, and monitoring.
INSTANTIATE_TEST_SUITE_P(StartStates, ExplorerWalksTest,
                         ::testing::Values("CHECKING", "VERIFYING_TEMP_SOURCE", "SUCCESS", "MONITORING_TEMP"));

}  // namespace
