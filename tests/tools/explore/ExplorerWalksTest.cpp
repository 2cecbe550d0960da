// The explorer's walks, run as the program, come to the same figures, from start states that include a run's every request.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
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

// A programming state, ones where allowed outcomes are met, monitoring,
// later entries of states that tick in place (a TXID confirmation and a
// closing read), and starts after a run left with a half pair.
INSTANTIATE_TEST_SUITE_P(StartStates, ExplorerWalksTest,
                         ::testing::Values("CHECKING", "VERIFYING_TEMP_SOURCE", "SUCCESS", "MONITORING_TEMP",
                                           "PREPARE_TEMP_THRESH_LOW#2", "SUCCESS#5",
                                           "MONITORING_BEGIN@half-pair-reread", "SUCCESS#3@half-pair-reread"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '#', '_');
                             std::replace(name.begin(), name.end(), '@', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The start states: every state's first entry once, and a later entry for
// every request a run sends from a state it stays in: each TXID confirmation
// before a write but the first, the eight closing reads of a run to the probe
// (six settings, the probe's temperature, the TXID), the failed run's TXID.
TEST(ExplorerStartsTest, ReachEveryRequestARunSends)
{
    const ExplorerRun listed = Explore({"--list-states"});
    ASSERT_EQ(listed.exitCode, 0) << listed.report.toStdString();
    const QStringList starts = listed.report.split('\n', Qt::SkipEmptyParts);
    QStringList once = starts;
    EXPECT_EQ(once.removeDuplicates(), 0) << "a start state listed twice";
    QStringList expectedLater;
    for (const char* confirmed : {"PREPARE_TEMP_EXTERN_ENABLE", "PREPARE_TEMP_THRESH_HIGH", "PREPARE_TEMP_THRESH_LOW",
                                  "PREPARE_SUP_INTERVAL", "PREPARE_MEAS_INTERVAL", "FAILED"})
        expectedLater << QString(confirmed) + "#2";
    for (int read = 2; read <= 9; ++read)
        expectedLater << "SUCCESS#" + QString::number(read);
    for (const QString& later : expectedLater)
        EXPECT_TRUE(starts.contains(later)) << later.toStdString() << " is not a start state";
    EXPECT_FALSE(starts.contains("SUCCESS#10"));
    EXPECT_FALSE(starts.contains("PREPARE_TEMP_SOURCE#2")) << "the run's first write follows CHECKING's own TXID";
    const auto firstEntries = std::count_if(starts.begin(), starts.end(), [](const QString& start) {
        return !start.contains('#') && !start.contains('@');
    });
    EXPECT_EQ(firstEntries, 34);
    // A second run an event away: after a half pair and a re-read (with its
    // closing read of register 12 and the write that mends it), and on the
    // next transmitter with the settings kept.
    for (const char* after : {"MONITORING_BEGIN@half-pair-reread", "SUCCESS#3@half-pair-reread",
                              "WRITING_TEMP_EXTERN_ENABLE@half-pair-reread", "MONITORING_BEGIN@next-kept"})
        EXPECT_TRUE(starts.contains(after)) << after << " is not a start state";
}

}  // namespace
