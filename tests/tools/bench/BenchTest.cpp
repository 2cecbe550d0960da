// The bench as its main builds it: the programmer finds, reads, monitors and programs the simulated transmitter, and the bench's edits, faults and cable reach it.
#include "tools/bench/Bench.h"
#include "tools/bench/CablePanel.h"
#include "tools/bench/FaultPanel.h"
#include "tools/bench/LineView.h"
#include "tools/bench/RegisterEditor.h"
#include "tools/bench/TraceView.h"
#include "tools/bench/TransmitterWindow.h"

#include "platform/Application.h"
#include "platform/Edit.h"
#include "window/Form.h"

#include "tools/drive/Serve.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Reading at 9600 baud, one 3000 ms scan pause and a monitoring cycle fit
// well inside this.
constexpr int SessionMs = 20000;

// Compared with the whole status text, so a change of wording in the programmer has to be made
// here too.
const QString DeviceFailed =
    "DEVICE FAILED - Please contact Elvorix Technical Services to report this incident.";

// The bench as its main builds it, offscreen: the programmer's window and the
// simulated transmitter's window, the programmer scanning the bench's lines.
class BenchTest : public ::testing::Test {
protected:
    // The locale and the exception display are in place before the bench is built, so its fields
    // are filled with a decimal point, as in "72.5", and an exception reported during construction
    // is collected as well.
    void SetUp() override
    {
        savedLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetExceptionDisplay([this](const std::string& message) { exceptions_.push_back(message); });
        bench_ = std::make_unique<bench::Bench>();
    }

    // The bench goes first, while the exception display still points at this fixture, so
    // exceptions reported during its destruction are collected too. The display captures this and
    // has to be taken away before the fixture dies. The check comes last to cover all of that;
    // front() is evaluated only when the check fails, which means the list has an element.
    void TearDown() override
    {
        bench_.reset();
        SetExceptionDisplay({});
        QLocale::setDefault(savedLocale_);
        EXPECT_TRUE(exceptions_.empty()) << exceptions_.front();
    }

    // The accessors below go through bench_ at each call and keep nothing, so they are valid
    // between SetUp and the reset in TearDown.
    TProgrammerForm& Programmer() const { return bench_->ProgrammerWindow(); }
    bench::TransmitterWindow& Window() const { return bench_->TransmitterWindow(); }
    bench::RegisterEditor& Editor() const { return Window().RegisterEditor(); }
    bench::FaultPanel& Faults() const { return Window().FaultPanel(); }
    sim::Transmitter& Transmitter() const { return bench_->Lines().Transmitter(); }

    QString Status() const { return Programmer().StatusPanel1->text(); }
    QString Connection() const { return Programmer().StatusPanel0->text(); }
    QString Txid() const { return Programmer().EditTXID->text(); }
    QString Temperature() const { return Programmer().EditCurrentTemp->text(); }

    // Connected, configuration read and a live temperature shown.
    void WaitUntilMonitoring()
    {
        // The temperature is the sign to wait for because it is filled by monitoring, after the
        // configuration has been read. Tests that call this a second time wait for "disconnected"
        // first: a temperature left in the field would end this wait at once. A failed ASSERT
        // leaves this helper but not the calling test, which runs on with the failure recorded.
        ASSERT_TRUE(drive::ServeUntil([&] { return !Temperature().isEmpty(); }, SessionMs))
            << "status \"" << Status().toStdString() << "\", trace:\n" << TraceTail();
        ASSERT_EQ(Connection(), "Transmitter connected");
    }

    // The meanings the line view shows, oldest first.
    std::vector<std::string> Meanings() const
    {
        std::vector<std::string> meanings;
        const bench::LineView& line = Window().LineView();
        for (int row = 0; row < line.Table()->rowCount(); ++row)
            meanings.push_back(line.Cell(row, bench::LineView::MeaningColumn).toStdString());
        return meanings;
    }

    // Compares the whole meaning and looks through all rows shown, so it says that a frame was on
    // the line at some time, not that it was the latest.
    bool LineShows(const std::string& meaning) const
    {
        for (const std::string& shown : Meanings())
            if (shown == meaning)
                return true;
        return false;
    }

    QStringList TraceLines() const { return Window().TraceView().Text().split('\n', Qt::SkipEmptyParts); }

    // Counts lines, not occurrences: a line holding the text twice adds one. Tests take the count
    // before an action and compare it afterwards, since the first scan has already left lines of
    // its own.
    qsizetype CountInTrace(const QString& text) const
    {
        qsizetype count = 0;
        for (const QString& line : TraceLines())
            count += line.contains(text) ? 1 : 0;
        return count;
    }

    // The last 25 lines, for failure messages. With 40 lines it starts at index 15; with 10 the
    // difference is negative and max holds the start at 0.
    std::string TraceTail() const
    {
        const QStringList lines = TraceLines();
        return lines.mid(std::max<qsizetype>(0, lines.size() - 25)).join('\n').toStdString();
    }

    // The operator picks a supervision interval and clicks "Update Transmitter".
    void ProgramSupervision(const QString& minutes)
    {
        // findText gives -1 for a text that is not in the list, which leaves the box without a
        // choice and its text empty. The check then stops before the click, so no other interval
        // is sent by mistake. The text must match the list's spelling; three minutes is "03".
        QComboBox* list = Programmer().ComboBoxSupervision;
        list->setCurrentIndex(list->findText(minutes));
        ASSERT_EQ(list->currentText(), minutes);
        Programmer().ButtonUpdateDevice->click();
    }

    // Held by pointer so that SetUp can prepare the locale and the exception display before the
    // bench exists, and TearDown can destroy it before they are put back.
    std::unique_ptr<bench::Bench> bench_;
    // Declared after bench_ and therefore destroyed before it, which is one more reason for
    // TearDown to reset the bench explicitly.
    std::vector<std::string> exceptions_;

private:
    QLocale savedLocale_;
};

// Follows one untouched session from start to monitoring and compares three accounts of it: the
// form's fields, the decoded line and the raw trace. The traced bytes 61 03 FF 63 are the same
// request that the line view calls "read 255 product type".
TEST_F(BenchTest, ItsProgrammerFindsReadsAndMonitorsTheSimulatedTransmitter)
{
    EXPECT_TRUE(Programmer().isVisible());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(Window().windowTitle(), "Simulated transmitter");

    WaitUntilMonitoring();
    EXPECT_EQ(Txid(), "123456");
    EXPECT_EQ(Programmer().EditModel->text(), "KW3608");
    EXPECT_EQ(Temperature(), "72.5");
    EXPECT_EQ(Programmer().ComboBoxSupervision->currentText(), "03");

    // The line view shows the same exchange in words, and the trace view the
    // programmer's own lines.
    for (const char* meaning : {"read 255 product type", "reply product type 11673125 (KW3608)",
                                "read 254 TXID", "reply TXID 123456", "reply high threshold 80.0 \u00B0F",
                                "read 253 ambient temperature", "reply ambient temperature 72.5 \u00B0F"})
        EXPECT_TRUE(LineShows(meaning)) << meaning;
    EXPECT_GT(CountInTrace(": TX: 61 03 FF 63"), 0);
    EXPECT_GT(CountInTrace("Transmitter read"), 0);
}

TEST_F(BenchTest, EditsInTheTransmitterWindowReachTheProgrammer)
{
    WaitUntilMonitoring();

    // 75.5 has an exact float representation, so the register can be compared without a tolerance.
    // The register is checked before any events are served, which means the editor must store the
    // value directly; the programmer sees it only at a later monitoring read.
    Editor().AmbientTemp->setValue(75.5);
    EXPECT_EQ(Transmitter().Registers().Float(sim::reg::AmbientTemp), 75.5f);
    EXPECT_TRUE(drive::ServeUntil([&] { return Temperature() == "75.5"; }, SessionMs)) << Temperature().toStdString();

    // Another TXID is another transmitter: the programmer reads it afresh.
    Editor().Txid->setValue(777777);
    EXPECT_TRUE(drive::ServeUntil([&] { return Txid() == "777777"; }, SessionMs)) << Txid().toStdString();
}

TEST_F(BenchTest, AValueTheProgrammerWritesShowsInTheTransmitterWindowAtOnce)
{
    WaitUntilMonitoring();
    // Looked at from the transmitter's own announcement, before anything
    // else runs: the window must already show the stored value by then.
    std::vector<int> shownWhenStored;
    // The lambda runs inside the transmitter's signal, after slots connected earlier. An editor
    // that refreshed only later would still show the old 3 minutes here.
    QObject::connect(&Transmitter(), &sim::Transmitter::RegisterStored, [&](std::uint8_t reg) {
        if (reg == sim::reg::SupInterval)
            shownWhenStored.push_back(Editor().Supervision->value());
    });

    ProgramSupervision("10");
    ASSERT_TRUE(drive::ServeUntil([&] { return Status().startsWith("Transmitter programmed"); }, SessionMs))
        << Status().toStdString();
    // A single element also shows that the interval was stored once, not written repeatedly.
    EXPECT_EQ(shownWhenStored, std::vector<int>{10});
    EXPECT_EQ(Editor().Supervision->value(), 10);
    EXPECT_TRUE(LineShows("write 4 supervision interval 10 min"));
    EXPECT_TRUE(LineShows("ACK"));
}

// Unplugging removes the line itself, unlike taking the transmitter off the cable. The programmer
// has to notice the loss, empty its fields and scan again without being asked.
TEST_F(BenchTest, UnpluggingTheCableShowsDisconnectedAndStartsANewScan)
{
    WaitUntilMonitoring();
    const qsizetype scansBefore = CountInTrace("collecting system serial port information");

    bench::CablePanel& cable = Window().CablePanel();
    EXPECT_EQ(cable.PlugButton->text(), "Unplug the cable");
    cable.PlugButton->click();
    EXPECT_FALSE(Transmitter().Plugged());
    EXPECT_EQ(cable.PlugButton->text(), "Plug the cable in");

    ASSERT_TRUE(drive::ServeUntil([&] { return Connection() == "disconnected"; }, SessionMs)) << TraceTail();
    EXPECT_TRUE(drive::ServeUntil([&] { return CountInTrace("collecting system serial port information") > scansBefore; },
                          SessionMs));
    EXPECT_TRUE(Txid().isEmpty());

    // Plugged in again, it is found again.
    cable.PlugButton->click();
    WaitUntilMonitoring();
    EXPECT_EQ(Txid(), "123456");
}

TEST_F(BenchTest, SwappingInTheOtherTransmitterShowsItInBothWindows)
{
    WaitUntilMonitoring();
    // Changes the first transmitter only. The other one must come up with its own 90.0, and the
    // 95.0 must be back after the second swap, so each keeps its registers while it is off the
    // bench.
    Editor().HighThreshold->setValue(95.0);

    Window().CablePanel().SwapButton->click();
    // Checked without serving events, since the editor follows the swap at once; the programmer's
    // form needs time to find the new transmitter.
    EXPECT_EQ(Editor().Txid->value(), 654321) << "the window shows the transmitter now on the cable";
    EXPECT_EQ(Editor().HighThreshold->value(), 90.0);
    EXPECT_TRUE(drive::ServeUntil([&] { return Txid() == "654321"; }, SessionMs)) << TraceTail();

    Window().CablePanel().SwapButton->click();
    EXPECT_EQ(Editor().Txid->value(), 123456);
    EXPECT_EQ(Editor().HighThreshold->value(), 95.0);
}

// The everyday batch: the cable stays in the PC and its far end moves to the
// next transmitter. The line never goes away; monitoring's TXID check finds
// the new one, which is then read with its own values.
TEST_F(BenchTest, PuttingTheOtherTransmitterOnTheCableShowsItWhileTheLineStays)
{
    WaitUntilMonitoring();
    const qsizetype scansBefore = CountInTrace("collecting system serial port information");

    Window().CablePanel().PutOtherOnButton->click();
    EXPECT_EQ(Editor().Txid->value(), 654321) << "the window shows the transmitter now on the cable";
    EXPECT_TRUE(Transmitter().Plugged());
    ASSERT_TRUE(drive::ServeUntil([&] { return Txid() == "654321"; }, SessionMs)) << TraceTail();
    // Waited for separately because the TXID can be on the form before the thresholds have been
    // read.
    EXPECT_TRUE(drive::ServeUntil([&] { return Programmer().EditHigh->text() == "90"; }, SessionMs)) << TraceTail();
    EXPECT_GT(CountInTrace("collecting system serial port information"), scansBefore) << "found by a new scan";
    EXPECT_EQ(CountInTrace("the serial line went away"), 0) << "the line stayed";
}

// The line stays open and merely stops answering, so the programmer must conclude from missing
// replies that the transmitter is gone. The trace must not report a lost line.
TEST_F(BenchTest, TakingTheTransmitterOffTheCableShowsDisconnectedAndPuttingItBackFindsIt)
{
    WaitUntilMonitoring();
    bench::CablePanel& cable = Window().CablePanel();

    cable.TakeOffButton->click();
    EXPECT_TRUE(Transmitter().Plugged()) << "the line stays";
    EXPECT_EQ(cable.TakeOffButton->text(), "Put the transmitter back on the cable");
    ASSERT_TRUE(drive::ServeUntil([&] { return Connection() == "disconnected"; }, SessionMs)) << TraceTail();
    EXPECT_EQ(CountInTrace("the serial line went away"), 0);

    cable.TakeOffButton->click();
    WaitUntilMonitoring();
    EXPECT_EQ(Txid(), "123456");
}

// The extra lines come before the cable in the scan: the programmer reports
// the one it cannot open, waits out the silent one, and finds the
// transmitter behind them.
TEST_F(BenchTest, ASilentLineAndALineThatCannotBeOpenedAreScannedFirst)
{
    // Both boxes are set before the test serves any events, and the list is checked for its order:
    // unopenable, silent, then the cable.
    Window().CablePanel().UnopenableLine->setChecked(true);
    Window().CablePanel().SilentLine->setChecked(true);
    const std::string missing = bench_->Lines().UnopenableLinePath();
    const std::string silent = bench_->Lines().SilentLinePath();
    ASSERT_EQ(bench_->Lines().DevicePaths(),
              (std::vector<std::string>{missing, silent, Transmitter().DevicePath()}));
    EXPECT_TRUE(Window().CablePanel().Ports->text().contains(QString::fromStdString(silent) + "  (silent)"));

    WaitUntilMonitoring();
    const QStringList trace = TraceLines();
    // Index of the first trace line holding the text, or -1. Both returns are qsizetype because
    // the lambda's return type is deduced from them and they must agree.
    const auto firstIndex = [&](const std::string& text) {
        for (qsizetype i = 0; i < trace.size(); ++i)
            if (trace[i].contains(QString::fromStdString(text)))
                return i;
        return qsizetype(-1);
    };
    const qsizetype refused = firstIndex("Exception: Cannot open serial port " + missing +
                                         ": the device does not exist");
    const qsizetype waited = firstIndex(silent + " being scanned");
    const qsizetype found = firstIndex(Transmitter().DevicePath() + " being scanned");
    // The three checks form a chain: once refused is at least 0, a missing later line, at -1,
    // fails its comparison. They therefore prove presence as well as order.
    EXPECT_GE(refused, 0) << TraceTail();
    EXPECT_GT(waited, refused);
    EXPECT_GT(found, waited);

    Window().CablePanel().SilentLine->setChecked(false);
    Window().CablePanel().UnopenableLine->setChecked(false);
    EXPECT_EQ(bench_->Lines().DevicePaths(), std::vector<std::string>{Transmitter().DevicePath()});
}

// A fault switched on in the window, a program run, and what the programmer
// and the line show for it.
struct WriteFaultCase {
    // Also becomes the suffix of the test's name, so it may hold only letters and digits.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*switchOn)(bench::FaultPanel&);
    const char* answer;         // the transmitter's answer to the write
    int storedMinutes;          // what the transmitter keeps
};

// The case's name in test listings, not its bytes.
void PrintTo(const WriteFaultCase& c, std::ostream* out)
{
    *out << c.name;
}

// BenchTest is an ordinary fixture, so the parameter comes in through WithParamInterface, which
// adds GetParam without a second test base.
class BenchWriteFaultTest : public BenchTest, public ::testing::WithParamInterface<WriteFaultCase> {};

// The update must fail whatever the transmitter answers: two of the cases reply ACK, so an ACK
// alone does not count as success. The same update is repeated after clearing to show that the
// failure leaves nothing behind that blocks the next one.
TEST_P(BenchWriteFaultTest, FailsTheUpdateWithTheFailureMessage)
{
    const WriteFaultCase& c = GetParam();
    WaitUntilMonitoring();
    c.switchOn(Faults());

    ProgramSupervision("30");
    ASSERT_TRUE(drive::ServeUntil([&] { return Status() == DeviceFailed; }, SessionMs))
        << "status \"" << Status().toStdString() << "\", trace:\n" << TraceTail();
    EXPECT_TRUE(LineShows("write 4 supervision interval 30 min"));
    EXPECT_TRUE(LineShows(c.answer));
    EXPECT_EQ(Editor().Supervision->value(), c.storedMinutes);

    // Cleared, the same update goes through.
    Faults().ClearButton->click();
    ProgramSupervision("30");
    EXPECT_TRUE(drive::ServeUntil([&] { return Status().startsWith("Transmitter programmed"); }, SessionMs))
        << Status().toStdString();
}

// The indexes are positions in the panel's answer list: 2 is NAK and 3 is ACK, both without
// storing. Reordering that list would change what these cases test. Nothing stored leaves the 3
// minutes from the start; a different value kept turns the 30 written into 31.
INSTANTIATE_TEST_SUITE_P(
    Faults, BenchWriteFaultTest,
    ::testing::Values(
        WriteFaultCase{"NakWithoutStoring", [](bench::FaultPanel& f) { f.WriteAnswer->setCurrentIndex(2); }, "NAK", 3},
        WriteFaultCase{"AckWithoutStoring", [](bench::FaultPanel& f) { f.WriteAnswer->setCurrentIndex(3); }, "ACK", 3},
        WriteFaultCase{"ADifferentValueKept", [](bench::FaultPanel& f) { f.StoreDifferentValue->setChecked(true); },
                       "ACK", 31}),
    [](const ::testing::TestParamInfo<WriteFaultCase>& info) { return std::string(info.param.name); });

// Faults on the line: the line view names them, and the programmer rides
// them out (or, silenced, gives the transmitter up and scans again).
TEST_F(BenchTest, CorruptedAndNoisyRepliesShowOnTheLineAndTheProgrammerKeepsGoing)
{
    WaitUntilMonitoring();
    Faults().Noise->setChecked(true);
    Faults().CorruptCount->setValue(2);
    Faults().Corrupt->click();

    EXPECT_TRUE(drive::ServeUntil([&] { return LineShows("bad checksum") && LineShows("noise"); }, SessionMs));
    // Noise is still switched on here, so this full read has to succeed in spite of it.
    Programmer().ButtonReadDevice->click();
    EXPECT_TRUE(drive::ServeUntil([&] { return Status() == "Transmitter read"; }, SessionMs)) << TraceTail();
    EXPECT_EQ(Txid(), "123456");
}

TEST_F(BenchTest, ASilencedTransmitterIsGivenUpAndScannedFor)
{
    WaitUntilMonitoring();
    Faults().Silent->setChecked(true);
    ASSERT_TRUE(drive::ServeUntil([&] { return Connection() == "disconnected"; }, SessionMs)) << TraceTail();

    Faults().Silent->setChecked(false);
    WaitUntilMonitoring();
}

// Finished is emitted once per closed window, and the spy's count adds up: 1 after the first, 2
// after the second. No events are served between close and check, so the signal must come during
// close itself.
TEST_F(BenchTest, ClosingEitherWindowFinishesTheBench)
{
    QSignalSpy finished(bench_.get(), &bench::Bench::Finished);
    Window().close();
    EXPECT_EQ(finished.count(), 1);
    Programmer().close();
    EXPECT_EQ(finished.count(), 2);
}

}  // namespace
