#include "tools/bench/BenchLines.h"
#include "tools/bench/CablePanel.h"
#include "tools/bench/FaultPanel.h"
#include "tools/bench/RegisterEditor.h"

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
using bench::FaultPanel;
using bench::RegisterEditor;

// An edit in the window and the register bits it must leave.
struct EditCase {
    const char* name;
    std::function<void(RegisterEditor&)> edit;
    std::uint8_t reg;
    std::uint32_t bits;
};

TEST(RegisterEditorTest, EachEditGoesIntoItsRegisterAtOnce)
{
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
        sim::Transmitter transmitter;
        RegisterEditor editor(transmitter);
        c.edit(editor);
        EXPECT_EQ(transmitter.Registers().Bits(c.reg), c.bits) << c.name;
    }
}

TEST(RegisterEditorTest, StartsWithWhatTheTransmitterHoldsAndShowsTheOtherAfterASwap)
{
    sim::Transmitter transmitter;
    transmitter.SecondTransmitter().SelectProbe(true);
    transmitter.SecondTransmitter().SetBits(reg::MeasInterval, 1500000);
    RegisterEditor editor(transmitter);
    EXPECT_EQ(editor.Txid->value(), 123456);
    EXPECT_EQ(editor.Source->currentIndex(), 0);
    EXPECT_EQ(editor.ExternEnable->text(), "3");
    EXPECT_EQ(editor.HighThreshold->value(), 80.0);
    EXPECT_EQ(editor.Supervision->value(), 3);
    EXPECT_EQ(editor.AmbientTemp->value(), 72.5);

    transmitter.PlugSwapped();
    editor.RefreshAll();
    EXPECT_EQ(editor.Txid->value(), 654321);
    EXPECT_EQ(editor.Source->currentIndex(), 1);
    EXPECT_EQ(editor.ExternEnable->text(), "7");
    EXPECT_EQ(editor.Measurement->value(), 5);
    EXPECT_EQ(transmitter.Registers().Txid(), 654321u) << "showing writes nothing back";
}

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
    for (const Case& c : cases)
        EXPECT_EQ(FaultPanel::DifferentValue(c.reg, c.written), c.kept) << int(c.reg) << " " << c.written;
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
    EXPECT_EQ(lines.DevicePaths(), std::vector<std::string>{lines.UnopenableLinePath()});

    panel.SwapButton->click();
    EXPECT_TRUE(lines.Transmitter().Plugged()) << "swapping plugs the other one in";
    EXPECT_EQ(lines.Transmitter().Registers().Txid(), 654321u);
    EXPECT_EQ(panel.SwapButton->text(), "Plug in the other transmitter (TXID 123456)");
}

}  // namespace
