// Ports are scanned by port number, not by text, each once at its first place.
#include "platform/PortList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Plain text order would put "/dev/ttyS10" ahead of "/dev/ttyS2"; here 2 comes before 10, and the
// name ahead of the number still decides first, so ttyACM0 leads and the ttyUSB ports end the
// list.
TEST(PortListTest, PortsSortByNumberNotByText)
{
    std::vector<std::string> ports = {"/dev/ttyS10", "/dev/ttyUSB1", "/dev/ttyS2", "/dev/ttyS1",
                                      "/dev/ttyUSB0", "/dev/ttyACM0"};
    std::sort(ports.begin(), ports.end(), PortNumberLess);
    EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyS2",
                                               "/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
}

struct OrderCase {
    const char* a;
    const char* b;
    bool less;
};

TEST(PortListTest, OrderIsStrict)
{
    // std::sort needs a path never to be less than itself. A path without a number precedes number
    // 0. Equal numbers, as in 01 and 1, still get a fixed order, and 010 counts as ten, so 9 comes
    // before it.
    const OrderCase cases[] = {
        {"/dev/ttyS2", "/dev/ttyS10", true}, {"/dev/ttyS10", "/dev/ttyS2", false},
        {"/dev/ttyS2", "/dev/ttyS2", false}, {"/dev/ttyS", "/dev/ttyS0", true},
        {"/dev/ttyS01", "/dev/ttyS1", true}, {"/dev/ttyS1", "/dev/ttyS01", false},
        {"/dev/ttyS9", "/dev/ttyS010", true},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(PortNumberLess(c.a, c.b), c.less);
    }
}

TEST(PortListTest, RepeatsKeepTheirFirstPlace)
{
    // The result is not sorted: 4 stays ahead of 1 because it was seen first.
    EXPECT_EQ(WithoutRepeats({"/dev/pts/4", "/dev/pts/1", "/dev/pts/4", "/dev/pts/1"}),
              (std::vector<std::string>{"/dev/pts/4", "/dev/pts/1"}));
}

TEST(PortListTest, SystemPortsAreInOrderAndUnique)
{
    std::vector<std::string> ports;
    for (const SystemPort& port : SystemSerialPorts())
        ports.push_back(port.path);
    // The ports are those of the machine running the test; with none, both checks hold on an empty
    // list.
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(), PortNumberLess));
    EXPECT_EQ(WithoutRepeats(ports), ports);
}

}  // namespace
