// The bench's cable panel lists the ports the programmer scans, unplugs and plugs in the cable, and swaps or takes off the transmitter while the line stays.
#include "tools/bench/BenchLines.h"
#include "tools/bench/CablePanel.h"
#include "tools/simulator/RegisterBank.h"
#include "tools/simulator/Transmitter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Clicks the buttons of a cable panel built on a set of simulated lines, then checks each change
// in the state of the lines and in the panel's texts. The first test removes and returns the whole
// port, while the second changes what is behind a port that stays listed. State carries over from
// step to step within a test, so the order of the clicks matters.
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

    // The cable is still unplugged here, so this one click has to change the transmitter and plug
    // it in.
    panel.SwapButton->click();
    EXPECT_TRUE(lines.Transmitter().Plugged()) << "swapping plugs the other one in";
    EXPECT_EQ(lines.Transmitter().Registers().Txid(), 654321u);
    EXPECT_EQ(panel.SwapButton->text(), "Plug in the other transmitter (TXID 123456)");
}

// The far end of the cable changes while the line stays listed and open.
TEST(CablePanelTest, TakesTheTransmitterOffAndPutsTheOtherOneOnWhileTheLineStays)
{
    bench::BenchLines lines;
    bench::CablePanel panel(lines);
    // The reference is used again after the swap below: the same object then shows the other
    // transmitter's registers.
    sim::Transmitter& transmitter = lines.Transmitter();
    const std::vector<std::string> paths = lines.DevicePaths();
    int swapped = 0;
    // Connected before the clicks, so the final count of 1 also shows that taking the transmitter
    // off and putting it back emit nothing.
    QObject::connect(&panel, &bench::CablePanel::Swapped, [&] { ++swapped; });
    EXPECT_EQ(panel.TakeOffButton->text(), "Take the transmitter off the cable");
    EXPECT_EQ(panel.PutOtherOnButton->text(), "Put the other transmitter on the cable (TXID 654321)");

    panel.TakeOffButton->click();
    EXPECT_FALSE(transmitter.OnCable());
    // Plugged and OnCable are separate states: the port can stay listed with nothing at its far
    // end.
    EXPECT_TRUE(transmitter.Plugged());
    EXPECT_EQ(lines.DevicePaths(), paths);
    EXPECT_EQ(panel.TakeOffButton->text(), "Put the transmitter back on the cable");
    panel.TakeOffButton->click();
    EXPECT_TRUE(transmitter.OnCable());
    EXPECT_EQ(panel.TakeOffButton->text(), "Take the transmitter off the cable");

    panel.PutOtherOnButton->click();
    EXPECT_EQ(transmitter.Registers().Txid(), 654321u);
    // A second register is checked because the TXID alone would not show that other settings
    // change with it.
    EXPECT_EQ(transmitter.Registers().Float(sim::reg::ThreshHigh), 90.0f);
    EXPECT_EQ(lines.DevicePaths(), paths) << "the line did not go away";
    EXPECT_EQ(swapped, 1) << "the register view follows";
    EXPECT_EQ(panel.PutOtherOnButton->text(), "Put the other transmitter on the cable (TXID 123456)");
}

}  // namespace
