// The bench's register editor puts each edit into its register at once and shows what the transmitter on the cable holds.
#include "tools/bench/RegisterEditor.h"

#include "tools/simulator/RegisterBank.h"
#include "tools/simulator/Transmitter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace reg = sim::reg;
using bench::RegisterEditor;

// An edit in the window and the register bits it must leave.
struct EditCase {
    const char* name;
    // Works the editor's widgets as an operator would. Qt's setValue and setCurrentIndex signal
    // only a real change, so a case must pick a value other than the one shown at the start, such
    // as 42 against TXID 123456.
    std::function<void(RegisterEditor&)> edit;
    std::uint8_t reg;
    // The raw 32-bit content: thresholds and temperatures as float bit patterns, intervals at
    // 300000 counts a minute, so 10 minutes gives 3000000 and 60 gives 18000000.
    std::uint32_t bits;
};

TEST(RegisterEditorTest, EachEditGoesIntoItsRegisterAtOnce)
{
    // Choosing the probe has two cases because that one edit must reach two registers, and each
    // case checks one.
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
        // A new transmitter and editor for each case, so a register left changed by one edit
        // cannot satisfy or spoil the next.
        sim::Transmitter transmitter;
        RegisterEditor editor(transmitter);
        c.edit(editor);
        EXPECT_EQ(transmitter.Registers().Bits(c.reg), c.bits) << c.name;
    }
}

TEST(RegisterEditorTest, StartsWithWhatTheTransmitterHoldsAndShowsTheOtherAfterASwap)
{
    sim::Transmitter transmitter;
    // Set before the editor exists, while the first transmitter is on the cable; none of it may
    // show until the swap.
    transmitter.SecondTransmitter().SelectProbe(true);
    // 1500000 counts at 300000 a minute are the 5 minutes expected after the swap.
    transmitter.SecondTransmitter().SetBits(reg::MeasInterval, 1500000);
    RegisterEditor editor(transmitter);
    EXPECT_EQ(editor.Txid->value(), 123456);
    EXPECT_EQ(editor.Source->currentIndex(), 0);
    EXPECT_EQ(editor.ExternEnable->text(), "3");
    EXPECT_EQ(editor.HighThreshold->value(), 80.0);
    EXPECT_EQ(editor.Supervision->value(), 3);
    EXPECT_EQ(editor.AmbientTemp->value(), 72.5);

    // From here Registers() gives the second transmitter's bank, and RefreshAll brings the widgets
    // into line with it.
    transmitter.PlugSwapped();
    editor.RefreshAll();
    EXPECT_EQ(editor.Txid->value(), 654321);
    EXPECT_EQ(editor.Source->currentIndex(), 1);
    EXPECT_EQ(editor.ExternEnable->text(), "7");
    EXPECT_EQ(editor.Measurement->value(), 5);
    // Filling the widgets changes their values just as an edit does, so the register is checked
    // again after the refresh.
    EXPECT_EQ(transmitter.Registers().Txid(), 654321u) << "showing writes nothing back";
}

}  // namespace
