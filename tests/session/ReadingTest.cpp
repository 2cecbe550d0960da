// Reading and monitoring one tick at a time: each reply shown and the next value asked for, a missing reply giving up the port, and monitoring kept to one transmitter.
#include "fixtures/FormHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// The reading and monitoring actions, one tick at a time, on a window whose
// fields hold the values of a fresh connection.
class ReadingActionsTest : public FormHarness {
protected:
    // Google Test runs this before each test, so no test sees another's form state. The harness is
    // set up first because the connection is made on what it prepares.
    void SetUp() override
    {
        FormHarness::SetUp();
        ConnectFirstLine();
    }
};

// A reading state whose reply did not come gives up the port at once.
struct MissingReply {
    SessionState state;
    std::function<void(DeviceReadings&)> marker;
};

TEST_F(ReadingActionsTest, MissingReplyGivesUpThePort)
{
    // Each case blanks just the value its own state waits for and leaves the rest filled in, so a
    // state that tested the wrong field would carry on down the chain instead of giving up.
    const MissingReply cases[] = {
        {READING_TXID, [](DeviceReadings& r) { r.Txid = EmptyIdentity; }},
        {READING_TEMP_SOURCE, [](DeviceReadings& r) { r.TempSource = NoTempSource; }},
        {READING_TEMP_THRESH_HIGH, [](DeviceReadings& r) { r.ThreshHigh = NoTemperature; }},
        {READING_TEMP_THRESH_LOW, [](DeviceReadings& r) { r.ThreshLow = NoTemperature; }},
        {READING_SUP_INTERVAL, [](DeviceReadings& r) { r.SupInterval = NoInteger; }},
        {READING_MEAS_INTERVAL, [](DeviceReadings& r) { r.MeasInterval = NoInteger; }},
    };
    for (const MissingReply& c : cases) {
        SCOPED_TRACE(StateNames[c.state]);
        form->Readings = DeviceReadings{"11673125", "123456", 0, 80, 40, 3, 1, 70, 3};
        c.marker(form->Readings);
        form->EditTXID->setText("");
        // A text no state writes. Finding it again after the tick proves that giving up leaves the
        // status line alone, just as the emptied TXID field proves that no identity was shown.
        form->StatusPanel1->setText("status");
        form->SetState(c.state, 3000);
        const std::size_t mark = Mark();

        Tick();

        // An interval of 1 in place of the 3000 set above means the next line is tried without
        // another wait. The trace check that follows allows the state line alone, so no further
        // request may be sent either.
        EXPECT_EQ(form->State(), SCAN_NEXT);
        EXPECT_EQ(form->TimerTick->Interval(), 1);
        EXPECT_EQ(TracedSince(mark), std::vector<std::string>{StateLine(StateNames[c.state])});
        EXPECT_EQ(form->EditTXID->text(), "");
        EXPECT_EQ(form->EditHigh->text(), "80");
        EXPECT_EQ(form->EditLow->text(), "40");
        EXPECT_EQ(form->ComboBoxSupervision->currentText(), "03");
        EXPECT_EQ(form->ComboBoxMeasurement->currentText(), "01");
        EXPECT_EQ(Status(), "status");
    }
}

// A reading state with its reply: what it shows and traces, the field it sets
// to its marker, the request it sends and the state it schedules.
struct PresentReply {
    SessionState state;
    std::function<void(DeviceReadings&)> reply;
    std::vector<std::string> messages;
    // Tells whether the action reset the next value before requesting it. Without that reset, a
    // value left from an earlier read would pass for the reply, and a silent transmitter would go
    // unnoticed.
    std::function<bool(const DeviceReadings&)> markerSet;
    SessionState next;
    // 3000 where a request was sent and its reply is awaited, 1 where nothing is outstanding and
    // the next state can run at once.
    int interval;
};

TEST_F(ReadingActionsTest, ReplyIsShownAndTheNextValueRequested)
{
    // Listed in chain order: the next state of each row is the state of the row after it. The last
    // row sends no request, so it has no marker to check and its predicate simply returns true.
    const PresentReply cases[] = {
        {READING_TXID, [](DeviceReadings& r) { r.Txid = "123456"; },
         {"TXID is 123456", "reading temperature probe configuration", "TX: 61 03 3A 9E"},
         [](const DeviceReadings& r) { return r.TempSource == NoTempSource; }, READING_TEMP_SOURCE, 3000},
        {READING_TEMP_SOURCE, [](DeviceReadings& r) { r.TempSource = 0; },
         {"temperature source is 0", "reading temperature high threshold", "TX: 61 03 1A 7E"},
         [](const DeviceReadings& r) { return r.ThreshHigh == NoTemperature; }, READING_TEMP_THRESH_HIGH, 3000},
        {READING_TEMP_THRESH_HIGH, [](DeviceReadings& r) { r.ThreshHigh = 90; },
         {"reading temperature low threshold", "TX: 61 03 22 86"},
         [](const DeviceReadings& r) { return r.ThreshLow == NoTemperature; }, READING_TEMP_THRESH_LOW, 3000},
        {READING_TEMP_THRESH_LOW, [](DeviceReadings& r) { r.ThreshLow = 30; },
         {"reading supervision interval", "TX: 61 03 04 68"},
         [](const DeviceReadings& r) { return r.SupInterval == NoInteger; }, READING_SUP_INTERVAL, 3000},
        {READING_SUP_INTERVAL, [](DeviceReadings& r) { r.SupInterval = 10; },
         {"reading measurement interval", "TX: 61 03 08 6C"},
         [](const DeviceReadings& r) { return r.MeasInterval == NoInteger; }, READING_MEAS_INTERVAL, 3000},
        {READING_MEAS_INTERVAL, [](DeviceReadings& r) { r.MeasInterval = 30; }, {"Transmitter read"},
         [](const DeviceReadings&) { return true; }, MONITORING_BEGIN, 1},
    };
    for (const PresentReply& c : cases) {
        SCOPED_TRACE(StateNames[c.state]);
        // Values from an earlier read, which no marker may leave in place.
        form->Readings = DeviceReadings{"11673125", "", 0, 80, 40, 3, 1, 70, 3};
        // Put in after the reset above, so the value under test differs from the stale one: 90
        // against 80 for the high threshold, 10 against 3 for supervision.
        c.reply(form->Readings);
        form->SetState(c.state, 3000);
        const std::size_t mark = Mark();

        Tick();

        std::vector<std::string> expected = {StateLine(StateNames[c.state])};
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(TracedSince(mark), expected);
        EXPECT_TRUE(c.markerSet(form->Readings));
        EXPECT_EQ(form->State(), c.next);
        EXPECT_EQ(form->TimerTick->Interval(), c.interval);
    }
    // What the last pass showed.
    EXPECT_EQ(form->EditTXID->text(), "123456");
    // The form is not reset between passes, so these fields add up the work of all six. 90, 30, 10
    // and 30 come from the replies and not from the stale 80, 40, 3 and 1.
    EXPECT_EQ(form->EditHigh->text(), "90");
    EXPECT_EQ(form->EditLow->text(), "30");
    EXPECT_EQ(form->ComboBoxSupervision->currentText(), "10");
    EXPECT_EQ(form->ComboBoxMeasurement->currentText(), "30");
    EXPECT_EQ(Status(), "Transmitter read");
}

// A transmitter that answers every request: each tick's state line, then the
// step's messages, the request and its reply, in this order.
TEST_F(ReadingActionsTest, FullReadTracesEveryStepInOrder)
{
    // Leaves the form in READING_TXID with its request already sent, which is why the first thing
    // delivered is a TXID reply. The mark is taken afterwards, so that first request is not among
    // the expected lines.
    ConnectTransmitter();
    const std::size_t mark = Mark();
    // The second byte counts itself and all that follows; the last is the low byte of the sum of
    // those before it: 61+05+01+E2+40 = 189 hex, so 89. The TXID is high byte first, 01E240 hex =
    // 123456. Thresholds are little-endian floats, 42A00000 hex = 80. Intervals are little-endian
    // integers: 900000 shows as 03 and 300000 as 01, one step per 300000.
    const char* replies[] = {"61 05 01 E2 40 89", "61 04 00 9E 03", "61 06 00 00 A0 42 49",
                             "61 06 00 00 20 42 C9", "61 06 A0 BB 0D 00 CF", "61 06 E0 93 04 00 DE"};
    for (const char* reply : replies) {
        Deliver(reply);
        // Delivery cuts the 3000 wait to 1, so the tick that handles the value follows at once.
        // That tick also sends the request which the next frame in the list answers.
        EXPECT_EQ(form->TimerTick->Interval(), 1) << reply;
        Tick();
    }

    EXPECT_EQ(TracedSince(mark),
              (std::vector<std::string>{
                  "RX: 61 05 01 E2 40 89", StateLine("READING_TXID"), "TXID is 123456",
                  "reading temperature probe configuration", "TX: 61 03 3A 9E",
                  "RX: 61 04 00 9E 03", StateLine("READING_TEMP_SOURCE"), "temperature source is 1",
                  "reading temperature high threshold", "TX: 61 03 1A 7E",
                  "RX: 61 06 00 00 A0 42 49", StateLine("READING_TEMP_THRESH_HIGH"),
                  "reading temperature low threshold", "TX: 61 03 22 86",
                  "RX: 61 06 00 00 20 42 C9", StateLine("READING_TEMP_THRESH_LOW"),
                  "reading supervision interval", "TX: 61 03 04 68",
                  "RX: 61 06 A0 BB 0D 00 CF", StateLine("READING_SUP_INTERVAL"),
                  "reading measurement interval", "TX: 61 03 08 6C",
                  "RX: 61 06 E0 93 04 00 DE", StateLine("READING_MEAS_INTERVAL"), "Transmitter read"}));
    EXPECT_EQ(form->State(), MONITORING_BEGIN);
    EXPECT_EQ(form->EditTXID->text(), "123456");
    EXPECT_EQ(form->RadioGroupTempSensor->ItemIndex(), Probe);
    EXPECT_EQ(form->EditHigh->text(), "80");
    EXPECT_EQ(form->EditLow->text(), "40");
    EXPECT_EQ(form->ComboBoxSupervision->currentText(), "03");
    EXPECT_EQ(form->ComboBoxMeasurement->currentText(), "01");
    EXPECT_EQ(Status(), "Transmitter read");
    // A completed read keeps the port open, since monitoring goes on to use it.
    EXPECT_TRUE(form->Port->Active());
}

// The source is shown before the thresholds, so a probe transmitter's
// thresholds are held to the probe's limits.
TEST_F(ReadingActionsTest, ProbeThresholdIsShownUnderProbeLimits)
{
    // The same -30 is kept for a probe (source 1) but raised to 0 for the ambient sensor (source
    // 0). A probe's -50 stops at -36, and an ambient 150 comes down to 140.
    struct Case {
        std::int8_t source;
        float high;
        const char* shown;
        float held;
    } cases[] = {{1, -30, "-30", -30}, {0, -30, "0", 0}, {1, -50, "-36", -36}, {0, 150, "140", 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.high));
        form->ShowConnection(true);
        form->Readings.TempSource = c.source;
        form->SetState(READING_TEMP_SOURCE, 3000);
        Tick();
        ASSERT_EQ(form->RadioGroupTempSensor->ItemIndex(), c.source);
        // Has to wait until the source tick is done, because that tick resets ThreshHigh to
        // NoTemperature as it requests it. A value set earlier would be lost and the next tick
        // would see a missing reply.
        form->Readings.ThreshHigh = c.high;

        Tick();

        EXPECT_EQ(form->EditHigh->text().toStdString(), c.shown);
        EXPECT_EQ(form->HighThreshold.Value(), c.held);
        EXPECT_EQ(form->Readings.ThreshLow, NoTemperature);
    }
}

TEST_F(ReadingActionsTest, LowThresholdIsHeldFourDegreesBelowTheHigh)
{
    // With a high of 80 the ceiling is 80 - 4 = 76, so 79 is lowered to 76 while 76 and 40 pass.
    // 75.5 is under the ceiling and appears as the whole number 76. With a high of 100 the ceiling
    // is 96, and the same 79 stands.
    struct Case {
        float high;
        float low;
        const char* shown;
    } cases[] = {{80, 79, "76"}, {80, 76, "76"}, {80, 75.5f, "76"}, {80, 40, "40"}, {100, 79, "79"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.high) + " " + std::to_string(c.low));
        form->ShowConnection(true);
        form->Readings.ThreshHigh = c.high;
        form->SetState(READING_TEMP_THRESH_HIGH, 3000);
        Tick();
        form->Readings.ThreshLow = c.low;

        Tick();

        EXPECT_EQ(form->EditLow->text().toStdString(), c.shown);
        EXPECT_LE(form->LowThreshold.Value(), c.high - 4);
        // The limit acts on the form's field only; Readings keeps the value as the transmitter
        // sent it.
        EXPECT_EQ(form->Readings.ThreshLow, c.low);
        EXPECT_EQ(form->State(), READING_SUP_INTERVAL);
    }
}

// Only a probe transmitter changes the source selection, which drops the
// live reading; an ambient one finds "Ambient" already selected.
TEST_F(ReadingActionsTest, OnlyAProbeSourceActsAsASourceChange)
{
    for (const std::int8_t source : {std::int8_t{0}, std::int8_t{1}}) {
        SCOPED_TRACE(int(source));
        form->ShowConnection(true);
        // Reading and display are both filled beforehand, so the checks can tell a dropped value
        // from one that was never there. A source change must clear the two together.
        form->Readings.CurrentTemp = 70;
        form->EditCurrentTemp->setText("70.0");
        form->Readings.TempSource = source;
        form->SetState(READING_TEMP_SOURCE, 3000);

        Tick();

        EXPECT_EQ(form->RadioGroupTempSensor->ItemIndex(), source);
        if (source == 1) {
            EXPECT_EQ(form->Readings.CurrentTemp, NoTemperature);
            EXPECT_EQ(form->EditCurrentTemp->text(), "");
        } else {
            EXPECT_EQ(form->Readings.CurrentTemp, 70.0f);
            EXPECT_EQ(form->EditCurrentTemp->text(), "70.0");
        }
    }
}

TEST_F(ReadingActionsTest, SelectComboValuePicksTheMatchingItemOrTheDefault)
{
    // A value matches an item by number, 3 finding "03". Values without an item, such as 2, 7, 0,
    // -1 or NoInteger, select the default index passed by the caller, which gives "03" in one box
    // and "01" in the other.
    struct Case {
        int value;
        const char* supervision;  // default index 1
        const char* measurement;  // default index 0
    } cases[] = {
        {1, "01", "01"},  {3, "03", "03"},  {5, "05", "05"},  {10, "10", "10"},     {30, "30", "30"},
        {60, "60", "60"}, {2, "03", "01"},  {7, "03", "01"},  {0, "03", "01"},      {-1, "03", "01"},
        {14316, "03", "01"}, {NoInteger, "03", "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Index 4 is neither box's default, so a value without an item passes only if the call
        // really moves the selection.
        form->ComboBoxSupervision->setCurrentIndex(4);
        form->ComboBoxMeasurement->setCurrentIndex(4);
        TProgrammerForm::SelectComboValue(form->ComboBoxSupervision, c.value, 1);
        TProgrammerForm::SelectComboValue(form->ComboBoxMeasurement, c.value, 0);
        EXPECT_EQ(form->ComboBoxSupervision->currentText().toStdString(), c.supervision);
        EXPECT_EQ(form->ComboBoxMeasurement->currentText().toStdString(), c.measurement);
    }
}

TEST_F(ReadingActionsTest, IntervalsReadAreShownOrReplacedByTheDefault)
{
    // Supervision 2 and measurement 7 have no item and fall back to "03" and "01". In the last row
    // supervision 1 does have one, so "01" must appear there and not the default.
    struct Case {
        std::int32_t supervision;
        std::int32_t measurement;
        const char* shownSupervision;
        const char* shownMeasurement;
    } cases[] = {{2, 7, "03", "01"}, {60, 60, "60", "60"}, {1, 5, "01", "05"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supervision);
        form->ComboBoxSupervision->setCurrentIndex(4);
        form->ComboBoxMeasurement->setCurrentIndex(4);
        form->Readings.SupInterval = c.supervision;
        form->SetState(READING_SUP_INTERVAL, 3000);
        Tick();
        // Set between the ticks because the supervision tick has just put NoInteger here along
        // with its request. Set any earlier, it would be overwritten and the second tick would
        // give up the port.
        form->Readings.MeasInterval = c.measurement;
        Tick();
        EXPECT_EQ(form->ComboBoxSupervision->currentText().toStdString(), c.shownSupervision);
        EXPECT_EQ(form->ComboBoxMeasurement->currentText().toStdString(), c.shownMeasurement);
        EXPECT_EQ(form->State(), MONITORING_BEGIN);
    }
}

TEST_F(ReadingActionsTest, MonitoringBeginAsksForTheTxidWithTheMonitoringMarker)
{
    form->Readings.Txid = "123456";
    form->SetState(MONITORING_BEGIN, 1);
    const std::size_t mark = Mark();

    Tick();

    EXPECT_EQ(TracedSince(mark), (std::vector<std::string>{StateLine("MONITORING_BEGIN"), "TX: 61 03 FE 62"}));
    // This text cannot equal the TXID on display, so if no reply replaces it, MONITORING_TXID
    // takes it for a different transmitter and goes back to scanning. Silence therefore needs no
    // check of its own.
    EXPECT_EQ(form->Readings.Txid, "-2147483648");
    EXPECT_EQ(form->State(), MONITORING_TXID);
    EXPECT_EQ(form->TimerTick->Interval(), 3000);
}

// The TXID read back is compared with the one the window shows, as text.
TEST_F(ReadingActionsTest, MonitoringTxidKeepsWatchingOnlyTheSameTransmitter)
{
    // "0123456" is the same number as "123456" but not the same text, so it counts as another
    // transmitter. "1234567" and "12345" rule out a match on a prefix. The selected sensor decides
    // the request: FD for Ambient, FC for Probe.
    struct Case {
        const char* txid;
        TempSensor sensor;
        bool same;
        const char* request;
    } cases[] = {
        {"123456", Ambient, true, "TX: 61 03 FD 61"}, {"123456", Probe, true, "TX: 61 03 FC 60"},
        {"-2147483648", Ambient, false, nullptr},      {"654321", Ambient, false, nullptr},
        {"1234567", Ambient, false, nullptr},          {"12345", Ambient, false, nullptr},
        {"0123456", Ambient, false, nullptr},          {"", Ambient, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.txid);
        form->EditTXID->setText("123456");
        form->RadioGroupTempSensor->SetItemIndex(c.sensor);
        form->Readings.Txid = c.txid;
        form->Readings.CurrentTemp = 70;
        form->SetState(MONITORING_TXID, 3000);
        const std::size_t mark = Mark();

        Tick();

        std::vector<std::string> expected = {StateLine("MONITORING_TXID")};
        // The request is a null pointer in the rows that do not match, and a std::string must not
        // be built from null, so it is added in this branch only.
        if (c.same) {
            expected.push_back(c.request);
            EXPECT_EQ(form->State(), MONITORING_TEMP);
            // Reset together with the request, so that MONITORING_TEMP can tell a new reading from
            // the last one. On a mismatch nothing is requested and the old 70 stays.
            EXPECT_EQ(form->Readings.CurrentTemp, NoTemperature);
        } else {
            EXPECT_EQ(form->State(), SCAN_BEGIN);
            EXPECT_EQ(form->Readings.CurrentTemp, 70.0f);
        }
        EXPECT_EQ(TracedSince(mark), expected);
        EXPECT_EQ(form->TimerTick->Interval(), 3000);
        EXPECT_EQ(form->EditTXID->text(), "123456");
    }
}

TEST_F(ReadingActionsTest, MonitoringTempShowsAReadingAndKeepsTheDisplayWithout)
{
    // Only NoTemperature means that no reply came. Negative infinity and NaN count as readings and
    // are traced; their shown text is left null because the exact wording is not checked, only
    // that it replaces "70.0" and agrees with the trace.
    struct Case {
        float reading;
        const char* shown;
        bool traced;
    } cases[] = {
        {72.5f, "72.5", true},
        {NoTemperature, "70.0", false},
        {-std::numeric_limits<float>::infinity(), nullptr, true},
        {std::numeric_limits<float>::quiet_NaN(), nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        form->EditCurrentTemp->setText("70.0");
        form->Readings.CurrentTemp = c.reading;
        form->SetState(MONITORING_TEMP, 3000);
        const std::size_t mark = Mark();

        Tick();

        const std::vector<std::string> lines = TracedSince(mark);
        // Stops the test here when nothing was traced, since front() on an empty vector is
        // undefined. The size check further down protects lines[1] in the same way.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), StateLine("MONITORING_TEMP"));
        if (c.traced) {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[1], "temperature is " + form->EditCurrentTemp->text().toStdString());
            EXPECT_NE(form->EditCurrentTemp->text(), "70.0");
        } else {
            EXPECT_EQ(lines.size(), 1u);
        }
        if (c.shown) {
            EXPECT_EQ(form->EditCurrentTemp->text().toStdString(), c.shown);
        }
        // With or without a reading the cycle starts over after a full interval, so one lost
        // temperature reply does not end monitoring.
        EXPECT_EQ(form->State(), MONITORING_BEGIN);
        EXPECT_EQ(form->TimerTick->Interval(), 3000);
    }
}

// A reply to the temperature request leaves the interval the state set, so
// the display comes a full wait after the reply.
TEST_F(ReadingActionsTest, MonitoringCycleWithReplies)
{
    ConnectTransmitter();
    // Filled by hand because the test jumps straight to monitoring without a read. It must match
    // the delivered TXID, or the second tick would go to SCAN_BEGIN.
    form->EditTXID->setText("123456");
    form->SetState(MONITORING_BEGIN, 1);
    Tick();
    Deliver("61 05 01 E2 40 89");
    EXPECT_EQ(form->TimerTick->Interval(), 1);
    Tick();
    ASSERT_EQ(form->State(), MONITORING_TEMP);
    // The four data bytes are a little-endian float, 42910000 hex = 72.5. Unlike the TXID reply
    // above, which cut the interval to 1, this one leaves it at 3000.
    Deliver("61 06 00 00 91 42 3A");
    EXPECT_EQ(form->TimerTick->Interval(), 3000);
    EXPECT_TRUE(form->TimerTick->Enabled());
    Tick();
    EXPECT_EQ(form->EditCurrentTemp->text(), "72.5");
    EXPECT_EQ(form->State(), MONITORING_BEGIN);
    EXPECT_EQ(form->TimerTick->Interval(), 3000);
}

}  // namespace
