// The window's reporting operations: every message is traced, only flagged
// ones reach the status line, and panel 0 is never touched.
#include "fixtures/FormHarness.h"

#include <QString>

namespace {

class StatusLineTest : public FormHarness {};

TEST_F(StatusLineTest, ReportWithoutTheFlagOnlyTraces)
{
    const QString before = form->StatusPanel1->text();
    form->Report("reading TXID", false);
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(traced.back(), "reading TXID");
    EXPECT_EQ(form->StatusPanel1->text(), before);
}

// The trace line is written before the panel changes.
TEST_F(StatusLineTest, ReportWithTheFlagTracesFirstThenShowsTheMessage)
{
    QString panelWhenTraced;
    SetTraceSink([&](const std::string&) { panelWhenTraced = form->StatusPanel1->text(); });
    const QString before = form->StatusPanel1->text();
    form->Report("Transmitter read", true);
    EXPECT_EQ(panelWhenTraced, before);
    EXPECT_EQ(form->StatusPanel1->text(), "Transmitter read");
}

// A window held up says for how long and in which state, in the trace only.
TEST_F(StatusLineTest, AHoldUpIsTracedWithItsLengthAndState)
{
    const QString before = form->StatusPanel1->text();
    form->SetState(READING_TEMP_SOURCE, 3000);
    form->ReportHeldUp(350);
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(traced.back(), "the window did not answer for 350 ms, in state READING_TEMP_SOURCE");
    EXPECT_EQ(form->StatusPanel1->text(), before);
}

TEST_F(StatusLineTest, ReportNeverTouchesTheConnectionPanel)
{
    form->StatusPanel0->setText("Transmitter connected");
    form->Report("DEVICE FAILED - Please contact Elvorix Technical Services to report this incident.", true);
    form->Report("temperature is 72.5", false);
    EXPECT_EQ(form->StatusPanel0->text(), "Transmitter connected");
}

// Texts are 8-bit inside the program and the trace, wide on the screen: the
// same characters arrive at both.
TEST_F(StatusLineTest, MessageOutsideAsciiReachesTraceAndPanelAlike)
{
    const std::string message = "Temperatur 22,5 \xC2\xB0" "C";
    form->Report(message, true);
    EXPECT_EQ(traced.back(), message);
    EXPECT_EQ(form->StatusPanel1->text(), QString::fromUtf8("Temperatur 22,5 \u00B0C"));
}

TEST_F(StatusLineTest, ReceivedChunksAreTracedAsGivenEvenWhenEmpty)
{
    const ByteList chunk = HexBytes("61 05 B2");
    form->TraceReceived(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
    form->TraceReceived(chunk.data(), 0);
    ASSERT_GE(traced.size(), 2u);
    EXPECT_EQ(traced[traced.size() - 2], "RX: 61 05 B2");
    EXPECT_EQ(traced.back(), "RX: ");
}

TEST_F(StatusLineTest, SentFrameIsTracedWhole)
{
    AddLine();
    OpenFirstPort();
    form->HighThreshold.SetValue(80, true);
    form->WriteThreshHigh();
    EXPECT_EQ(traced.back(), "TX: 62 07 1A 00 00 A0 42 65");
}

}  // namespace
