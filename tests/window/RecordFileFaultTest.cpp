// The record survives what the disk does to it: a read-only file or folder,
// a full file system, a folder gone. The faults are real: read-only bind
// mounts and a small tmpfs (the tests run as root, which permission bits
// would not stop). A fault that cannot be set up fails the test with the
// reason.
#include "fixtures/CsvReadBack.h"
#include "fixtures/ScopedRecordFolder.h"
#include "platform/Timer.h"
#include "platform/TnrComm.h"
#include "window/Form.h"
#include "window/RecordFile.h"
#include "window/RecordPlace.h"
#include "window/RecordRow.h"
#include "window/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs a command; what went wrong, or nothing.
std::string Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return (program + " " + arguments.join(' ')).toStdString() + " failed: " + process.errorString().toStdString() +
               " " + process.readAllStandardError().toStdString();
    return {};
}

// A mount made for one test and taken away at its end.
class Mount {
public:
    ~Mount() { Release(); }
    // The file or folder at path, read-only, through a bind mount of itself.
    std::string ReadOnly(const QString& path)
    {
        std::string problem = Run("mount", {"--bind", path, path});
        if (problem.empty()) {
            target_ = path;
            problem = Run("mount", {"-o", "remount,bind,ro", path});
        }
        return problem;
    }
    // A tmpfs of the given size on the folder.
    std::string SmallFileSystem(const QString& folder, int kilobytes)
    {
        std::string problem = Run("mount", {"-t", "tmpfs", "-o", QString("size=%1k").arg(kilobytes), "tmpfs", folder});
        if (problem.empty())
            target_ = folder;
        return problem;
    }
    std::string Release()
    {
        if (target_.isEmpty())
            return {};
        const std::string problem = Run("umount", {target_});
        target_.clear();
        return problem;
    }

private:
    QString target_;
};

// Fills the file system that holds folder until it takes no more.
std::string Fill(const QString& folder)
{
    QFile filler(QDir(folder).filePath("filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return "cannot make the filler: " + filler.errorString().toStdString();
    const QByteArray block(512, 'x');
    for (int i = 0; i < 1 << 20; ++i)
        if (filler.write(block) != block.size())
            break;
    if (filler.write("x", 1) == 1)
        return "the file system did not fill up";
    return {};
}

std::string Row(int number, std::size_t padding = 0)
{
    return std::to_string(number) + ",row " + std::to_string(number) + std::string(padding, '.') + "\r\n";
}

class RecordFileFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath("KW3608 Programmer");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    QString Path() const { return QDir(folder).filePath("programming-record.csv"); }
    QByteArray Bytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The rows a CSV reader finds after the header: their first fields.
    std::vector<std::string> NumbersRead(const QString& path) const
    {
        std::vector<std::string> numbers;
        const CsvRecords records = ReadWithPythonCsv(path);
        for (std::size_t i = 1; i < records.size(); ++i)
            numbers.push_back(records[i].at(0));
        return numbers;
    }

    QTemporaryDir dir;
    QString folder;
    Mount mount;
};

using Numbers = std::vector<std::string>;

TEST_F(RecordFileFaultTest, ARowTheReadOnlyFileRefusesWaitsAndGoesOutWithTheNextInOrder)
{
    TRecordFile file(Path(), "number,text\r\n");
    file.Append(Row(1));
    ASSERT_EQ(file.PendingCount(), 0u);
    ASSERT_EQ(mount.ReadOnly(Path()), "");

    file.Append(Row(2));
    file.Append(Row(3));
    EXPECT_EQ(file.PendingCount(), 2u);
    EXPECT_FALSE(file.Problem().isEmpty());
    EXPECT_EQ(NumbersRead(Path()), Numbers({"1"}));

    ASSERT_EQ(mount.Release(), "");
    file.Append(Row(4));
    EXPECT_EQ(file.PendingCount(), 0u);
    EXPECT_TRUE(file.Problem().isEmpty());
    EXPECT_EQ(NumbersRead(Path()), Numbers({"1", "2", "3", "4"}));
}

TEST_F(RecordFileFaultTest, ARowTheReadOnlyFolderRefusesWaitsAndGoesOutWithTheNext)
{
    TRecordFile file(Path(), "number,text\r\n");
    ASSERT_EQ(mount.ReadOnly(folder), "");

    file.Append(Row(1));
    EXPECT_EQ(file.PendingCount(), 1u);
    EXPECT_FALSE(QFileInfo::exists(Path()));
    EXPECT_FALSE(file.Problem().isEmpty());

    ASSERT_EQ(mount.Release(), "");
    file.Append(Row(2));
    EXPECT_EQ(file.PendingCount(), 0u);
    EXPECT_EQ(NumbersRead(Path()), Numbers({"1", "2"}));
}

// What a full disk let through of a row is cut off again: the file holds
// whole rows only, and the row goes out whole later.
TEST_F(RecordFileFaultTest, ARowTheFullDiskRefusesLeavesNoPartOfItAndGoesOutLater)
{
    ASSERT_EQ(mount.SmallFileSystem(folder, 64), "");
    TRecordFile file(Path(), "number,text\r\n");
    file.Append(Row(1));
    ASSERT_EQ(file.PendingCount(), 0u) << file.Problem().toStdString();
    ASSERT_EQ(Fill(folder), "");
    const QByteArray before = Bytes(Path());

    file.Append(Row(2, 6000));
    EXPECT_EQ(file.PendingCount(), 1u);
    EXPECT_NE(file.Problem().toStdString().find("space"), std::string::npos) << file.Problem().toStdString();
    EXPECT_EQ(Bytes(Path()), before) << "part of a row stayed in the file";

    ASSERT_TRUE(QFile::remove(QDir(folder).filePath("filler")));
    file.Append(Row(3));
    EXPECT_EQ(file.PendingCount(), 0u);
    EXPECT_EQ(NumbersRead(Path()), Numbers({"1", "2", "3"}));
}

TEST_F(RecordFileFaultTest, AFolderGoneIsMadeAgain)
{
    TRecordFile file(Path(), "number,text\r\n");
    file.Append(Row(1));
    ASSERT_TRUE(QDir(folder).removeRecursively());

    file.Append(Row(2));
    EXPECT_EQ(file.PendingCount(), 0u);
    EXPECT_EQ(NumbersRead(Path()), Numbers({"2"}));
}

// The folder gone where it cannot be made again (its parent read-only, as a
// network share or a removed drive would be).
TEST_F(RecordFileFaultTest, ARowWaitsWhileItsFolderIsGoneAndCannotBeMade)
{
    TRecordFile file(Path(), "number,text\r\n");
    file.Append(Row(1));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_EQ(mount.ReadOnly(dir.path()), "");

    file.Append(Row(2));
    EXPECT_EQ(file.PendingCount(), 1u);
    EXPECT_NE(file.Problem().toStdString().find("cannot be created"), std::string::npos)
        << file.Problem().toStdString();

    ASSERT_EQ(mount.Release(), "");
    file.Append(Row(3));
    EXPECT_EQ(file.PendingCount(), 0u);
    EXPECT_EQ(NumbersRead(Path()), Numbers({"2", "3"}));
}

TEST_F(RecordFileFaultTest, RowsTheRecordStillRefusesAtTheEndGoIntoANewFileBesideIt)
{
    TRecordFile file(Path(), "number,text\r\n");
    file.Append(Row(1));
    ASSERT_EQ(mount.ReadOnly(Path()), "");
    file.Append(Row(2));
    file.Append(Row(3));

    const QString beside = file.WritePendingBeside("programming-record-unwritten-test.csv");
    EXPECT_EQ(beside, QDir(folder).filePath("programming-record-unwritten-test.csv"));
    EXPECT_EQ(file.PendingCount(), 0u);
    EXPECT_EQ(NumbersRead(beside), Numbers({"2", "3"}));
    EXPECT_EQ(NumbersRead(Path()), Numbers({"1"}));
}

TEST_F(RecordFileFaultTest, RowsNothingTakesAtTheEndStayWaiting)
{
    TRecordFile file(Path(), "number,text\r\n");
    ASSERT_EQ(mount.ReadOnly(folder), "");
    file.Append(Row(1));

    EXPECT_TRUE(file.WritePendingBeside("programming-record-unwritten-test.csv").isEmpty());
    EXPECT_EQ(file.PendingCount(), 1u);
    EXPECT_EQ(file.PendingRows().front(), Row(1));
}

// The window: a run's outcome stays on the status line, the indicator beside
// the buttons says the record was not written and why; at the end the rows
// go out beside the record, or into the trace in full.
class RecordInTheWindowTest : public RecordFileFaultTest {
protected:
    void SetUp() override
    {
        RecordFileFaultTest::SetUp();
        recordFolder.emplace(folder);
        TnrComm::SetDeviceLister([] { return std::vector<std::string>{}; });
        SetTraceSink([this](const std::string& line) { lines.push_back(line); });
        form = std::make_unique<TProgrammerForm>(nullptr);
        form->TimerTick->SetEnabled(false);
    }
    void TearDown() override
    {
        form.reset();
        SetTraceSink({});
        TnrComm::SetDeviceLister({});
        recordFolder.reset();
    }
    bool Traced(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    void PressUpdateWithNoTransmitter()
    {
        form->ButtonUpdateDeviceClick(nullptr);
        ASSERT_EQ(form->StatusPanel1->text(), "No transmitter connected - nothing was written");
    }

    std::optional<ScopedRecordFolder> recordFolder;
    std::vector<std::string> lines;
    std::unique_ptr<TProgrammerForm> form;
};

TEST_F(RecordInTheWindowTest, TheOutcomeStaysAndTheIndicatorSaysWhyAndHowManyRowsWait)
{
    EXPECT_TRUE(form->LabelRecordNotWritten->isHidden());
    ASSERT_EQ(mount.ReadOnly(folder), "");
    PressUpdateWithNoTransmitter();
    PressUpdateWithNoTransmitter();

    EXPECT_FALSE(form->LabelRecordNotWritten->isHidden());
    const std::string tip = form->LabelRecordNotWritten->toolTip().toStdString();
    EXPECT_EQ(tip.rfind("Record not written: ", 0), 0u) << tip;
    EXPECT_NE(tip.find("; 2 rows waiting for "), std::string::npos) << tip;
    EXPECT_EQ(form->LabelRecordNotWritten->accessibleDescription().toStdString(), tip);
    EXPECT_TRUE(Traced("programming record not written: "));

    ASSERT_EQ(mount.Release(), "");
    PressUpdateWithNoTransmitter();
    EXPECT_TRUE(form->LabelRecordNotWritten->isHidden());
    EXPECT_EQ(ReadWithPythonCsv(RecordFilePath()).size(), 4u);
}

TEST_F(RecordInTheWindowTest, RowsWaitingAtTheEndGoIntoAFileBesideTheRecordNamedForWhy)
{
    PressUpdateWithNoTransmitter();
    ASSERT_EQ(mount.ReadOnly(RecordFilePath()), "");
    PressUpdateWithNoTransmitter();
    form.reset();

    const QStringList beside = QDir(folder).entryList({"programming-record-unwritten-*.csv"}, QDir::Files);
    ASSERT_EQ(beside.size(), 1);
    const CsvRecords rows = ReadWithPythonCsv(QDir(folder).filePath(beside.front()));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].back(), "No transmitter connected - nothing was written");
    EXPECT_TRUE(Traced("written to " + QDir::toNativeSeparators(QDir(folder).filePath(beside.front())).toStdString()));
}

TEST_F(RecordInTheWindowTest, RowsNothingTakesAtTheEndAreTracedInFull)
{
    ASSERT_EQ(mount.ReadOnly(folder), "");
    PressUpdateWithNoTransmitter();
    form.reset();

    EXPECT_TRUE(Traced("programming record: 1 row could not be written ("));
    bool rowTraced = false;
    for (const std::string& line : lines)
        rowTraced = rowTraced || (line.find("programming record row: ") != std::string::npos &&
                                  line.find(",No transmitter connected - nothing was written") != std::string::npos);
    EXPECT_TRUE(rowTraced);
}

}  // namespace
