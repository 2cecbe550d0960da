#include "tools/bench/BenchLines.h"
#include "tools/bench/CablePanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
