// The bench's fault panel: a different value the programmer can tell from the one written, per-register silence that follows the choice, and faults cleared to a sound transmitter.
#include "tools/bench/BenchLines.h"
#include "tools/bench/FaultPanel.h"

#include "Utility/QL_Serial.h"
#include "platform/TnrComm.h"

#include "tools/drive/Serve.h"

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

// Checks the fault panel's choice of a wrong value as a plain function, then its switches over a
// running line. The fixture points TnrComm at a simulated transmitter, sends frames through a
// SerialFramer and serves the line until the exchange is through. The tests set faults by the
// panel's widgets and judge them by whether a reply came, its bytes, the register's value and the
// log. A fault stays on until it is switched off, so later steps build on earlier ones.
TEST(FaultPanelTest, ADifferentValueIsOneTheProgrammerCanTellFromTheValueWritten)
{
    // The source and the external-input enable move to the other of their two values, a threshold
    // goes up by 1.0 and an interval by 300000 counts, so 900000 becomes 1200000.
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
    // The register is cast to int for the message because a std::uint8_t would print as a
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
        // The lister has to be in place before DeviceListLoad, so that index 0 is this
        // transmitter's path.
        TnrComm::SetDeviceLister([this] { return std::vector<std::string>{transmitter.DevicePath()}; });
        port.DeviceListLoad();
        port.SetDeviceIndex(0);
        port.SetActive(true);
    }
    // The lister captures this, so it must be taken out before the fixture is destroyed.
    void TearDown() override { TnrComm::SetDeviceLister(nullptr); }

    // Sends a read of reg and waits until the transmitter has answered it or
    // decided not to; true if it answered.
    bool Answers(std::uint8_t reg)
    {
        const std::size_t requests = transmitter.Log().Requests().size();
        const std::size_t replies = transmitter.Replies().size();
        framer.SendReadRequest(reg);
        // Without this wait the next one could pass at once, since no reply is pending before the
        // request arrives. EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(drive::ServeUntil([&] { return transmitter.Log().Requests().size() > requests; }));
        EXPECT_TRUE(drive::ServeUntil([&] { return !transmitter.ReplyPending(); }));
        return transmitter.Replies().size() > replies;
    }

    // Writes 80.0 to the high threshold; what the transmitter answered.
    std::string WriteHighThreshold()
    {
        // Call this only while writes are answered: it waits for a new reply, and back() would
        // otherwise give an older one.
        const std::size_t replies = transmitter.Replies().size();
        framer.SendWriteFloat(reg::ThreshHigh, 80.0f);
        EXPECT_TRUE(drive::ServeUntil([&] { return transmitter.Replies().size() > replies; }));
        return transmitter.Replies().back().Hex();
    }

    // Members are built in this order and destroyed in reverse: panel needs transmitter, and
    // framer sends through port.
    sim::Transmitter transmitter;
    FaultPanel panel{transmitter};
    TnrComm port;
    SerialFramer framer{[this](const std::uint8_t* b, int n) { port.SendData(b, n); }};
};

TEST_F(FaultPanelOnLineTest, SilenceForOneRegisterMovesWithTheChoiceAndEndsWithTheBox)
{
    const auto choose = [&](std::uint8_t reg) {
        panel.SilentRegister->setCurrentIndex(panel.SilentRegister->findData(reg));
    };
    choose(reg::AmbientTemp);
    panel.SilentForRegister->setChecked(true);
    EXPECT_FALSE(Answers(reg::AmbientTemp));
    EXPECT_TRUE(Answers(reg::Txid));

    choose(reg::Txid);
    EXPECT_TRUE(Answers(reg::AmbientTemp)) << "the register chosen before answers again";
    EXPECT_FALSE(Answers(reg::Txid));

    panel.SilentForRegister->setChecked(false);
    EXPECT_TRUE(Answers(reg::Txid));
}

TEST_F(FaultPanelOnLineTest, ClearingTheFaultsMakesTheTransmitterSoundAgain)
{
    // 60.0 differs from the 80.0 written and from the 81.0 kept under the fault, so the three
    // outcomes can be told apart.
    transmitter.Registers().SetFloat(reg::ThreshHigh, 60.0f);
    panel.Silent->setChecked(true);
    EXPECT_FALSE(Answers(reg::Txid));
    panel.Silent->setChecked(false);
    // The register choice is left as the panel starts with it; the TXID read below is answered
    // only if that choice is another register.
    panel.SilentForRegister->setChecked(true);
    panel.WriteAnswer->setCurrentIndex(2);  // NAK, not stored
    EXPECT_EQ(WriteHighThreshold(), "15 02 17");
    EXPECT_EQ(transmitter.Registers().Float(reg::ThreshHigh), 60.0f);
    panel.WriteAnswer->setCurrentIndex(0);
    panel.StoreDifferentValue->setChecked(true);
    // The reply is a plain ACK although 81.0 was stored, so only reading the register shows the
    // difference.
    EXPECT_EQ(WriteHighThreshold(), "06 02 08");
    EXPECT_EQ(transmitter.Registers().Float(reg::ThreshHigh), 81.0f);
    panel.WriteAnswer->setCurrentIndex(3);  // ACK, not stored
    panel.Noise->setChecked(true);
    panel.Split->setChecked(true);
    EXPECT_TRUE(Answers(reg::Txid));
    const auto noiseRecords = [&] {
        const auto& all = transmitter.Log().All();
        return std::count_if(all.begin(), all.end(),
                             [](const sim::FrameRecord& r) { return r.kind == sim::RecordKind::Noise; });
    };
    // Clearing the faults leaves the log alone, so this count is the mark that later exchanges
    // must not pass.
    const auto noiseBefore = noiseRecords();
    EXPECT_GT(noiseBefore, 0);

    panel.ClearButton->click();
    EXPECT_FALSE(panel.SilentForRegister->isChecked());
    EXPECT_FALSE(panel.StoreDifferentValue->isChecked());
    EXPECT_TRUE(panel.Paced->isChecked()) << "pacing is no fault and stays";
    EXPECT_TRUE(Answers(reg::ProductType));
    // Set back from 81.0, so that the 80.0 below can come only from a write stored as sent: 60.0
    // would mean not stored, 81.0 altered.
    transmitter.Registers().SetFloat(reg::ThreshHigh, 60.0f);
    EXPECT_EQ(WriteHighThreshold(), "06 02 08");
    EXPECT_EQ(transmitter.Registers().Float(reg::ThreshHigh), 80.0f);
    EXPECT_EQ(noiseRecords(), noiseBefore) << "no more noise";
}

}  // namespace
