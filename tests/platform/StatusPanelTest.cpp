// Status line 1 shows the program's longest messages whole (the port errors
// that name the port, the cause and the fix), and a message too long even for
// that is cut visibly and offered whole as the panel's tooltip.
#include "tools/simulator/Terminal.h"
#include "platform/Exception.h"
#include "platform/StatusPanel.h"
#include "platform/TnrComm.h"
#include "window/Form.h"
#include "window/Trace.h"

#include <QHelpEvent>
#include <QSerialPort>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The message the serial component gives when it cannot open path.
std::string OpenFailure(const std::string& path)
{
    // The path is captured by value, because the lister is shared by all port components and stays
    // installed after this function returns.
    TnrComm::SetDeviceLister([path] { return std::vector<std::string>{path}; });
    TnrComm port;
    port.DeviceListLoad();
    port.SetDeviceIndex(0);
    try {
        port.SetActive(true);
    } catch (const Exception& error) {
        return error.Message();
    }
    // Empty means that the open succeeded; the test using the message rejects that before it looks
    // at the panel.
    return {};
}

// Gives each test a shown form that sees no serial ports and whose trace output is discarded.
class StatusPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTraceSink([](const std::string&) {});
        // Installed before the form exists, so that the form cannot pick up the ports of the
        // machine running the test.
        TnrComm::SetDeviceLister([] { return std::vector<std::string>{}; });
        form = std::make_unique<TProgrammerForm>(nullptr);
        form->show();
    }
    void TearDown() override
    {
        // The form goes first, while the silent sink and the empty lister are still in place; only
        // then are the process-wide hooks given back.
        form.reset();
        TnrComm::SetDeviceLister({});
        SetTraceSink({});
    }

    std::unique_ptr<TProgrammerForm> form;
};

struct PortFailure {
    const char* name;
    // A function rather than a string: parameters are built when the tests are registered, and the
    // ports should be opened only when the case runs.
    std::function<std::string()> message;
};

// Adds the parameter to the existing fixture, so that the plain tests below can share its setup.
class PortFailureOnStatusLine : public StatusPanelTest, public ::testing::WithParamInterface<PortFailure> {};

TEST_P(PortFailureOnStatusLine, ShowsTheWholeMessage)
{
    // Made after SetUp, so the lister installed for the failing port replaces the empty one only
    // once the form is up.
    const std::string message = GetParam().message();
    ASSERT_FALSE(message.empty());
    form->Report(message, true);
    EXPECT_EQ(form->StatusPanel1->text().toStdString(), message);
    EXPECT_TRUE(form->StatusPanel1->ShowsWholeText()) << message;
}

// A USB adapter's stable name is the longest kind of path a technician meets.
INSTANTIATE_TEST_SUITE_P(
    Messages, PortFailureOnStatusLine,
    ::testing::Values(
        PortFailure{"MissingAdapterByStableName",
                    [] {
                        return OpenFailure(
                            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
                    }},
        PortFailure{"LineHeldByAnotherProgram",
                    [] {
                        sim::Terminal line;
                        // Holds the line open for the whole call below, so the component's own
                        // attempt to open the same path is refused.
                        QSerialPort holder(QString::fromStdString(line.SlavePath()));
                        if (!holder.open(QIODevice::ReadWrite)) {
                            ADD_FAILURE() << "the test could not hold " << line.SlavePath() << " open";
                            // The empty string also stops the calling test at its check for a
                            // message.
                            return std::string();
                        }
                        return OpenFailure(line.SlavePath());
                    }}),
    [](const ::testing::TestParamInfo<PortFailure>& info) { return std::string(info.param.name); });

TEST_F(StatusPanelTest, TheCableMessageKeepsThePanelsOwnFontOnOneLine)
{
    form->Report("Connect an Elvorix RZZ40XX programming cable.", true);
    EXPECT_TRUE(form->StatusPanel1->ShowsWholeText());
    // Measured with the panel's own font: the text must fit the contents width in one line without
    // being set smaller.
    const QFontMetrics metrics(form->StatusPanel1->font());
    EXPECT_LE(metrics.horizontalAdvance(form->StatusPanel1->text()), form->StatusPanel1->contentsRect().width());
}

TEST_F(StatusPanelTest, AMessageTooLongForThePanelIsCutAndOfferedWholeAsTooltip)
{
    std::string message;
    // The phrase has 52 characters, so twenty of them make 1040.
    for (int i = 0; i < 20; ++i)
        message += "a message far longer than any status line can hold, ";
    form->Report(message, true);
    TStatusPanel* panel = form->StatusPanel1;
    // The full message remains the panel's text; only what is drawn gets cut.
    EXPECT_EQ(panel->text().toStdString(), message);
    EXPECT_FALSE(panel->ShowsWholeText());

    const QPoint inside = panel->rect().center();
    // Stands in for the mouse resting on the panel. sendEvent handles it before returning, so the
    // tooltip can be read at once.
    QHelpEvent help(QEvent::ToolTip, inside, panel->mapToGlobal(inside));
    QCoreApplication::sendEvent(panel, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), message);
    // The tooltip belongs to the application, not the panel, and would otherwise stay for later
    // tests.
    QToolTip::hideText();
}

}  // namespace
