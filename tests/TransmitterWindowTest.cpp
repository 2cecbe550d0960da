/*
 * Drives the register editor, the fault panel and the cable panel through their own widgets and
 * checks the simulated transmitter behind them, so expectations fall on registers, reply bytes,
 * device paths and log records as well as on labels. The editor tests work on the transmitter
 * object directly, without a port. The fault tests that need an answer open a TnrComm port on the
 * transmitter's device path and send frames built by a SerialFramer, waiting each time until the
 * transmitter has dealt with the request. The cable tests separate two changes: pulling the plug
 * takes the path off the device list, while changing what hangs on the cable leaves the list
 * alone.
 */
#include "tools/bench/BenchLines.h"
#include "tools/bench/CablePanel.h"
#include "tools/bench/FaultPanel.h"
#include "tools/bench/RegisterEditor.h"

#include "Utility/QL_Serial.h"
#include "platform/TnrComm.h"

#include "EventLoopWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace reg = sim::reg;
using bench::FaultPanel;
using bench::RegisterEditor;

// An edit in the window and the register bits it must leave.
struct EditCase {
    const char* name;
    std::function<void(RegisterEditor&)> edit;
    std::uint8_t reg;
    // The raw register content: a float register is compared by its bit pattern, so an edit that
    // lands one bit off also fails.
    std::uint32_t bits;
};

TEST(RegisterEditorTest, EachEditGoesIntoItsRegisterAtOnce)
{
    // Intervals are edited in minutes and held in units of which 300000 make a minute: 10 gives
    // 3000000 and 60 gives 18000000. The two cases that switch the source make the same edit and
    // look at different registers, because one choice has to set both the source (158) and the
    // external input (7).
    const EditCase cases[] = {
        {"TXID", [](RegisterEditor& e) { e.Txid->setValue(42); }, reg::Txid, 42},
        {"foreign device", [](RegisterEditor& e) { e.ProductType->setCurrentIndex(1); }, reg::ProductType,
         RegisterEditor::ForeignProductType},
        {"probe", [](RegisterEditor& e) { e.Source->setCurrentIndex(1); }, reg::TempSource, 158},
        {"input follows the source", [](RegisterEditor& e) { e.Source->setCurrentIndex(1); }, reg::ExternEnable, 7},
        {"high threshold", [](RegisterEditor& e) { e.HighThreshold->setValue(91.5); }, reg::ThreshHigh,
         sim::FloatBits(91.5f)},
        {"low threshold", [](RegisterEditor& e) { e.LowThreshold->setValue(-3.0); }, reg::ThreshLow,
         sim::FloatBits(-3.0f)},
        {"supervision", [](RegisterEditor& e) { e.Supervision->setValue(10); }, reg::SupInterval, 3000000},
        {"measurement", [](RegisterEditor& e) { e.Measurement->setValue(60); }, reg::MeasInterval, 18000000},
        {"ambient", [](RegisterEditor& e) { e.AmbientTemp->setValue(65.5); }, reg::AmbientTemp, sim::FloatBits(65.5f)},
        {"probe temperature", [](RegisterEditor& e) { e.ProbeTemp->setValue(-20.0); }, reg::ProbeTemp,
         sim::FloatBits(-20.0f)},
    };
    for (const EditCase& c : cases) {
        // A new pair for each case keeps an earlier edit from satisfying a later check. The
        // transmitter is declared first, so it is destroyed after the editor built on it.
        sim::Transmitter transmitter;
        RegisterEditor editor(transmitter);
        c.edit(editor);
        // Nothing runs between the edit and this check: there is no save step that could carry the
        // value over.
        EXPECT_EQ(transmitter.Registers().Bits(c.reg), c.bits) << c.name;
    }
}

TEST(RegisterEditorTest, StartsWithWhatTheTransmitterHoldsAndShowsTheOtherAfterASwap)
{
    sim::Transmitter transmitter;
    // The second transmitter is given a source and a measurement interval of its own before the
    // editor exists, so the checks after the swap cannot pass on leftovers. 1500000 / 300000 is
    // the 5 minutes expected below.
    transmitter.SecondTransmitter().SelectProbe(true);
    transmitter.SecondTransmitter().SetBits(reg::MeasInterval, 1500000);
    RegisterEditor editor(transmitter);
    EXPECT_EQ(editor.Txid->value(), 123456);
    EXPECT_EQ(editor.Source->currentIndex(), 0);
    EXPECT_EQ(editor.ExternEnable->text(), "3");
    EXPECT_EQ(editor.HighThreshold->value(), 80.0);
    EXPECT_EQ(editor.Supervision->value(), 3);
    EXPECT_EQ(editor.AmbientTemp->value(), 72.5);

    // From here Registers() answers for the other transmitter. The swap is made on the transmitter
    // directly, so the test asks for the refresh itself.
    transmitter.PlugSwapped();
    editor.RefreshAll();
    EXPECT_EQ(editor.Txid->value(), 654321);
    EXPECT_EQ(editor.Source->currentIndex(), 1);
    EXPECT_EQ(editor.ExternEnable->text(), "7");
    EXPECT_EQ(editor.Measurement->value(), 5);
    // Filling the widgets changes their values just as an edit does. If a refresh let those
    // changes through, it could overwrite the transmitter it is meant to show.
    EXPECT_EQ(transmitter.Registers().Txid(), 654321u) << "showing writes nothing back";
}

// The replacement stays a plausible value: the two-valued registers flip to their other value,
// thresholds rise by 1.0, and intervals grow by 300000, one minute, as in 900000 to 1200000.
TEST(FaultPanelTest, ADifferentValueIsOneTheProgrammerCanTellFromTheValueWritten)
{
    struct Case {
        std::uint8_t reg;
        std::uint32_t written;
        std::uint32_t kept;
    } cases[] = {
        {reg::TempSource, 22, 158},
        {reg::TempSource, 158, 22},
        {reg::ExternEnable, 3, 7},
        {reg::ExternEnable, 7, 3},
        {reg::ThreshHigh, sim::FloatBits(80.0f), sim::FloatBits(81.0f)},
        {reg::ThreshLow, sim::FloatBits(-40.0f), sim::FloatBits(-39.0f)},
        {reg::SupInterval, 900000, 1200000},
        {reg::MeasInterval, 18000000, 18300000},
    };
    // The register is cast to int for the message because a std::uint8_t would be streamed as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(FaultPanel::DifferentValue(c.reg, c.written), c.kept) << int(c.reg) << " " << c.written;
}

// The fault panel on a transmitter the program's own port talks to: which
// requests get an answer, and what is kept of a write.
class FaultPanelOnLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lister has to be in place before the list is loaded. It names one path only, so
        // index 0 is sure to be this transmitter.
        TnrComm::SetDeviceLister([this] { return std::vector<std::string>{transmitter.DevicePath()}; });
        port.DeviceListLoad();
        port.SetDeviceIndex(0);
        port.SetActive(true);
    }
    // The lister is set on the class and captures this fixture, so it must not outlive the test.
    void TearDown() override { TnrComm::SetDeviceLister(nullptr); }

    // Sends a read of reg and waits until the transmitter has answered it or
    // decided not to; true if it answered.
    bool Answers(std::uint8_t reg)
    {
        // Both counts are taken before sending, so that earlier traffic is not mistaken for this
        // request or its answer.
        const std::size_t requests = transmitter.Log().Requests().size();
        const std::size_t replies = transmitter.Replies().size();
        framer.SendReadRequest(reg);
        // The order of the two waits matters. Before the request has arrived no reply is pending
        // either, so waiting for that alone could end too early and look like silence.
        EXPECT_TRUE(WaitUntil([&] { return transmitter.Log().Requests().size() > requests; }));
        EXPECT_TRUE(WaitUntil([&] { return !transmitter.ReplyPending(); }));
        return transmitter.Replies().size() > replies;
    }

    // Writes 80.0 to the high threshold; what the transmitter answered.
    std::string WriteHighThreshold()
    {
        // The wait below ends with a reply, so call this only under settings where the transmitter
        // answers writes.
        const std::size_t replies = transmitter.Replies().size();
        framer.SendWriteFloat(reg::ThreshHigh, 80.0f);
        EXPECT_TRUE(WaitUntil([&] { return transmitter.Replies().size() > replies; }));
        return transmitter.Replies().back().Hex();
    }

    // Members are built in this order and destroyed in reverse: the panel needs the transmitter,
    // and the framer's callback sends through the port. The framer only builds requests here;
    // answers are read from the transmitter's own record.
    sim::Transmitter transmitter;
    FaultPanel panel{transmitter};
    TnrComm port;
    SerialFramer framer{[this](const std::uint8_t* b, int n) { port.SendData(b, n); }};
};

TEST_F(FaultPanelOnLineTest, SilenceForOneRegisterMovesWithTheChoiceAndEndsWithTheBox)
{
    // Looks the entry up by the register number stored with it, so the test does not depend on the
    // order of the list.
    const auto choose = [&](std::uint8_t reg) {
        panel.SilentRegister->setCurrentIndex(panel.SilentRegister->findData(reg));
    };
    choose(reg::AmbientTemp);
    panel.SilentForRegister->setChecked(true);
    EXPECT_FALSE(Answers(reg::AmbientTemp));
    EXPECT_TRUE(Answers(reg::Txid));

    // The box stays checked while the choice changes, so the fault has to follow the choice
    // without being switched off and on.
    choose(reg::Txid);
    EXPECT_TRUE(Answers(reg::AmbientTemp)) << "the register chosen before answers again";
    EXPECT_FALSE(Answers(reg::Txid));

    panel.SilentForRegister->setChecked(false);
    EXPECT_TRUE(Answers(reg::Txid));
}

TEST_F(FaultPanelOnLineTest, ClearingTheFaultsMakesTheTransmitterSoundAgain)
{
    // 60.0 differs from the 80.0 that is written and from the 81.0 that replaces it, so the
    // register tells afterwards which of the three happened.
    transmitter.Registers().SetFloat(reg::ThreshHigh, 60.0f);
    panel.Silent->setChecked(true);
    EXPECT_FALSE(Answers(reg::Txid));
    panel.Silent->setChecked(false);
    panel.SilentForRegister->setChecked(true);
    panel.WriteAnswer->setCurrentIndex(2);  // NAK, not stored
    // A NAK is 15 02 with checksum 0x15 + 0x02 = 0x17; the ACK further down is 06 02 with checksum
    // 0x08.
    EXPECT_EQ(WriteHighThreshold(), "15 02 17");
    EXPECT_EQ(transmitter.Registers().Float(reg::ThreshHigh), 60.0f);
    panel.WriteAnswer->setCurrentIndex(0);
    panel.StoreDifferentValue->setChecked(true);
    EXPECT_EQ(WriteHighThreshold(), "06 02 08");
    EXPECT_EQ(transmitter.Registers().Float(reg::ThreshHigh), 81.0f);
    // Left in this setting on purpose, as is the different-value box, to give the clear button
    // something to undo.
    panel.WriteAnswer->setCurrentIndex(3);  // ACK, not stored
    panel.Noise->setChecked(true);
    panel.Split->setChecked(true);
    EXPECT_TRUE(Answers(reg::Txid));
    const auto noiseRecords = [&] {
        const auto& all = transmitter.Log().All();
        return std::count_if(all.begin(), all.end(),
                             [](const sim::FrameRecord& r) { return r.kind == sim::RecordKind::Noise; });
    };
    const auto noiseBefore = noiseRecords();
    // Without at least one noise record before the clearing, the equal count at the end would
    // prove nothing.
    EXPECT_GT(noiseBefore, 0);

    panel.ClearButton->click();
    EXPECT_FALSE(panel.SilentForRegister->isChecked());
    EXPECT_FALSE(panel.StoreDifferentValue->isChecked());
    EXPECT_TRUE(panel.Paced->isChecked()) << "pacing is no fault and stays";
    EXPECT_TRUE(Answers(reg::ProductType));
    transmitter.Registers().SetFloat(reg::ThreshHigh, 60.0f);
    EXPECT_EQ(WriteHighThreshold(), "06 02 08");
    // 80.0 shows two faults gone at once: 60.0 would mean the write was still not stored, 81.0
    // that a different value was still kept.
    EXPECT_EQ(transmitter.Registers().Float(reg::ThreshHigh), 80.0f);
    EXPECT_EQ(noiseRecords(), noiseBefore) << "no more noise";
}

TEST(CablePanelTest, ListsThePortsTheProgrammerScansAndFollowsThePlug)
{
    bench::BenchLines lines;
    bench::CablePanel panel(lines);
    const QString cable = QString::fromStdString(lines.Transmitter().DevicePath());
    EXPECT_TRUE(panel.Ports->text().contains(cable + "  (the transmitter's cable)"));
    EXPECT_EQ(panel.SwapButton->text(), "Plug in the other transmitter (TXID 654321)");

    panel.UnopenableLine->setChecked(true);
    EXPECT_TRUE(panel.Ports->text().contains(QString::fromStdString(lines.UnopenableLinePath()) +
                                             "  (cannot be opened)"));
    panel.PlugButton->click();
    EXPECT_FALSE(lines.Transmitter().Plugged());
    EXPECT_FALSE(panel.Ports->text().contains("the transmitter's cable"));
    // With the plug out, the unopenable line is the whole list, so the transmitter's path is gone
    // from the scan and not just from the label.
    EXPECT_EQ(lines.DevicePaths(), std::vector<std::string>{lines.UnopenableLinePath()});

    panel.SwapButton->click();
    EXPECT_TRUE(lines.Transmitter().Plugged()) << "swapping plugs the other one in";
    EXPECT_EQ(lines.Transmitter().Registers().Txid(), 654321u);
    // The button names the transmitter that is not in use, so its number changes with each swap.
    EXPECT_EQ(panel.SwapButton->text(), "Plug in the other transmitter (TXID 123456)");
}

// The far end of the cable changes while the line stays listed and open.
TEST(CablePanelTest, TakesTheTransmitterOffAndPutsTheOtherOneOnWhileTheLineStays)
{
    bench::BenchLines lines;
    bench::CablePanel panel(lines);
    sim::Transmitter& transmitter = lines.Transmitter();
    const std::vector<std::string> paths = lines.DevicePaths();
    int swapped = 0;
    QObject::connect(&panel, &bench::CablePanel::Swapped, [&] { ++swapped; });
    EXPECT_EQ(panel.TakeOffButton->text(), "Take the transmitter off the cable");
    EXPECT_EQ(panel.PutOtherOnButton->text(), "Put the other transmitter on the cable (TXID 654321)");

    // Being on the cable and being plugged are separate states: the first drops here while the
    // second and the list of paths stay.
    panel.TakeOffButton->click();
    EXPECT_FALSE(transmitter.OnCable());
    EXPECT_TRUE(transmitter.Plugged());
    EXPECT_EQ(lines.DevicePaths(), paths);
    EXPECT_EQ(panel.TakeOffButton->text(), "Put the transmitter back on the cable");
    panel.TakeOffButton->click();
    EXPECT_TRUE(transmitter.OnCable());
    EXPECT_EQ(panel.TakeOffButton->text(), "Take the transmitter off the cable");

    panel.PutOtherOnButton->click();
    EXPECT_EQ(transmitter.Registers().Txid(), 654321u);
    // The first transmitter starts with 80.0 here, so 90.0 can only come from the other one's
    // registers.
    EXPECT_EQ(transmitter.Registers().Float(reg::ThreshHigh), 90.0f);
    EXPECT_EQ(lines.DevicePaths(), paths) << "the line did not go away";
    // The count also covers the two take-off clicks above, which must not signal a swap.
    EXPECT_EQ(swapped, 1) << "the register view follows";
    EXPECT_EQ(panel.PutOtherOnButton->text(), "Put the other transmitter on the cable (TXID 123456)");
}

}  // namespace
