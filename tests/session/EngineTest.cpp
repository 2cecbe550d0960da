// The session's tick: its trace, the scan over every port in turn, a KW3608 recognised by its product type, recovery from errors, and a wait kept or restarted.
#include "platform/Exception.h"

#include "fixtures/FormHarness.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

class SessionEngineTest : public FormHarness {
protected:
    // The port layer's message for a port that cannot be opened, taken from
    // a port component of its own over the same list.
    std::string OpenFailure(int index) const
    {
        // A second port component keeps the form's own port untouched: neither its selection nor
        // its open state changes while the expected message is fetched.
        TnrComm port;
        port.DeviceListLoad();
        port.SetDeviceIndex(index);
        std::string message;
        try {
            port.SetActive(true);
        } catch (const Exception& error) {
            message = error.Message();
        }
        // If the port opened after all, no exception sets the message and this fails, instead of
        // letting a test compare against an empty text.
        EXPECT_FALSE(message.empty());
        return message;
    }
};

using Step = std::pair<SessionState, int>;

// Indexed by the numeric value of SessionState, so the order must follow the enumeration exactly.
// A name too many does not compile, but a missing one leaves a null pointer at the end of the
// array.
const char* const Names[SessionStateCount] = {
    "SCAN_BEGIN", "SCANNING", "SCAN_NEXT", "READING_PTI", "READING_TXID", "READING_TEMP_SOURCE",
    "READING_TEMP_THRESH_HIGH", "READING_TEMP_THRESH_LOW", "READING_SUP_INTERVAL", "READING_MEAS_INTERVAL",
    "MONITORING_BEGIN", "MONITORING_TXID", "MONITORING_TEMP", "CHECKING", "PREPARE_TEMP_SOURCE",
    "WRITING_TEMP_SOURCE", "VERIFYING_TEMP_SOURCE", "PREPARE_TEMP_EXTERN_ENABLE",
    "WRITING_TEMP_EXTERN_ENABLE", "VERIFYING_TEMP_EXTERN_ENABLE", "PREPARE_TEMP_THRESH_HIGH",
    "WRITING_TEMP_THRESH_HIGH", "VERIFYING_TEMP_THRESH_HIGH", "PREPARE_TEMP_THRESH_LOW",
    "WRITING_TEMP_THRESH_LOW", "VERIFYING_TEMP_THRESH_LOW", "PREPARE_SUP_INTERVAL", "WRITING_SUP_INTERVAL",
    "VERIFYING_SUP_INTERVAL", "PREPARE_MEAS_INTERVAL", "WRITING_MEAS_INTERVAL", "VERIFYING_MEAS_INTERVAL",
    "SUCCESS", "FAILED",
};

// Whatever a state's action does, its tick traces exactly one state line, and
// that line comes first.
TEST_F(SessionEngineTest, EveryTickTracesItsStateNameFirst)
{
    for (int s = 0; s < SessionStateCount; ++s) {
        SCOPED_TRACE(Names[s]);
        form->ShowConnection(false);
        // The state is forced without the ticks that normally lead to it, so its action meets
        // whatever readings and window contents the previous pass left.
        form->SetState(static_cast<SessionState>(s), 3000);
        const std::size_t mark = Mark();

        Tick();

        const std::vector<std::string> lines = TracedSince(mark);
        // Has to be fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), StateLine(Names[s]));
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind("timer triggered for state ", 0), std::string::npos) << lines[i];
    }
}

TEST_F(SessionEngineTest, ScanningTracesStateThenRequestThenPort)
{
    sim::Terminal& line = AddLine();
    Tick();  // SCAN_BEGIN
    ASSERT_EQ(form->State(), SCANNING);
    // A reading left from an earlier transmitter; the SCANNING tick must clear it, or the next
    // tick could recognise a transmitter that never answered.
    form->Readings.Pti = "11673125";
    const std::size_t mark = Mark();

    Tick();

    EXPECT_EQ(TracedSince(mark),
              (std::vector<std::string>{StateLine("SCANNING"), "TX: 61 03 FF 63", line.SlavePath() + " being scanned"}));
    EXPECT_EQ(Received(line, 4), HexBytes("61 03 FF 63"));
    EXPECT_TRUE(form->Port->Active());
    EXPECT_EQ(form->Readings.Pti, "");
    EXPECT_EQ(form->State(), READING_PTI);
    EXPECT_EQ(form->TimerTick->Interval(), 3000);
}

// SCAN_BEGIN clears the window and the live reading, and asks for the cable.
TEST_F(SessionEngineTest, ScanBeginWithoutPortsWaitsAndResetsTheWindow)
{
    // Every field gets a value other than its default first, so that each check after the tick
    // proves a reset and not just an untouched field.
    form->EditModel->setText("KW3608");
    form->StatusPanel0->setText("Transmitter connected");
    form->EditTXID->setText("123456");
    form->EditCurrentTemp->setText("70.0");
    form->RadioGroupTempSensor->SetItemIndex(Probe);
    form->HighThreshold.SetValue(100, true);
    form->LowThreshold.SetValue(-20, true);
    form->ComboBoxSupervision->setCurrentIndex(5);
    form->ComboBoxMeasurement->setCurrentIndex(5);
    form->Readings.CurrentTemp = 70;
    const std::size_t mark = Mark();

    Tick();

    EXPECT_EQ(TracedSince(mark),
              (std::vector<std::string>{StateLine("SCAN_BEGIN"), "collecting system serial port information",
                                        "Connect an Elvorix RZZ40XX programming cable."}));
    // With no port to try, the state stays SCAN_BEGIN and the list is collected again on the next
    // tick, three seconds later.
    EXPECT_EQ(form->State(), SCAN_BEGIN);
    EXPECT_EQ(form->TimerTick->Interval(), 3000);
    EXPECT_EQ(Status(), "Connect an Elvorix RZZ40XX programming cable.");
    EXPECT_EQ(Connection(), "disconnected");
    EXPECT_EQ(form->EditModel->text(), "");
    EXPECT_EQ(form->EditTXID->text(), "");
    EXPECT_EQ(form->EditCurrentTemp->text(), "");
    EXPECT_EQ(form->RadioGroupTempSensor->ItemIndex(), Ambient);
    EXPECT_EQ(form->HighThreshold.Value(), 80.0f);
    EXPECT_EQ(form->LowThreshold.Value(), 40.0f);
    EXPECT_EQ(form->EditHigh->text(), "80");
    EXPECT_EQ(form->EditLow->text(), "40");
    // The sensor is reset before the thresholds, which then take the sensor's
    // own limits: the low maximum is not the high value less the gap.
    EXPECT_EQ(form->HighThreshold.CurrentMin(), 0.0f);
    EXPECT_EQ(form->LowThreshold.CurrentMax(), 136.0f);
    EXPECT_EQ(form->ComboBoxSupervision->currentText(), "03");
    EXPECT_EQ(form->ComboBoxMeasurement->currentText(), "01");
    EXPECT_EQ(form->Readings.CurrentTemp, NoTemperature);
}

TEST_F(SessionEngineTest, ScanBeginClosesThePortAndSelectsTheFirst)
{
    AddLine();
    AddLine();
    // The index refers to the loaded list, so loading comes first. Starting from the second port,
    // opened, makes both the closing and the return to index 0 visible.
    form->Port->DeviceListLoad();
    form->Port->SetDeviceIndex(1);
    form->Port->SetActive(true);

    Tick();

    EXPECT_FALSE(form->Port->Active());
    EXPECT_EQ(form->Port->DeviceIndex(), 0);
    EXPECT_EQ(form->State(), SCANNING);
    EXPECT_EQ(form->TimerTick->Interval(), 1);
}

// A port that cannot be opened is skipped; the ports after it are still tried.
TEST_F(SessionEngineTest, PortThatCannotBeOpenedIsSkipped)
{
    // The order of these two calls fixes the list: the missing port is index 0 and the working
    // line index 1.
    AddMissingPort();
    sim::Terminal& line = AddLine();
    Tick();  // SCAN_BEGIN
    std::size_t mark = Mark();

    Tick();  // SCANNING on the missing port

    // Traced as the tick's recovery would, and shown on the status line.
    EXPECT_EQ(TracedSince(mark), (std::vector<std::string>{StateLine("SCANNING"), "Exception: " + OpenFailure(0),
                                                           OpenFailure(0)}));
    EXPECT_EQ(form->StatusPanel1->text().toStdString(), OpenFailure(0));
    // An error that reaches the tick's recovery would give SCAN_BEGIN and 3000 ms. SCAN_NEXT after
    // 1 ms shows that the open failure is handled on its own; otherwise each round would stop at
    // port 0 and never reach port 1.
    EXPECT_EQ(form->State(), SCAN_NEXT);
    EXPECT_EQ(form->TimerTick->Interval(), 1);

    Tick();  // SCAN_NEXT
    EXPECT_EQ(form->State(), SCANNING);
    EXPECT_EQ(form->TimerTick->Interval(), 1);
    EXPECT_EQ(form->Port->DeviceIndex(), 1);

    mark = Mark();
    Tick();  // SCANNING on the line
    EXPECT_EQ(SentSince(mark), std::vector<std::string>{"TX: 61 03 FF 63"});
    EXPECT_EQ(Received(line, 4), HexBytes("61 03 FF 63"));
    EXPECT_EQ(form->State(), READING_PTI);
    EXPECT_EQ(form->TimerTick->Interval(), 3000);
}

TEST_F(SessionEngineTest, MissingLastPortEndsTheRoundOfTheScan)
{
    AddLine();
    AddMissingPort();
    std::vector<Step> steps;
    for (int i = 0; i < 6; ++i) {
        Tick();
        // Records what the tick left for the next one, not the state that has just run; the first
        // entry is therefore SCANNING, chosen by SCAN_BEGIN.
        steps.emplace_back(form->State(), form->TimerTick->Interval());
    }
    // Port 0 opens but gives no answer, which takes three ticks after the first; port 1 fails to
    // open and goes straight from SCANNING to SCAN_NEXT, without the 3000 ms wait for a reply.
    EXPECT_EQ(steps, (std::vector<Step>{{SCANNING, 1}, {READING_PTI, 3000}, {SCAN_NEXT, 1}, {SCANNING, 1},
                                        {SCAN_NEXT, 1}, {SCAN_BEGIN, 3000}}));
}

// Three ports and no transmitter: each port is opened, asked once and closed,
// in list order, and the scan starts over three seconds after the last.
TEST_F(SessionEngineTest, ScanTriesEveryPortInTurnThenStartsOver)
{
    // A braced list is evaluated left to right, so line[i] is the terminal behind device index i,
    // which the loop relies on.
    sim::Terminal* line[3] = {&AddLine(), &AddLine(), &AddLine()};
    std::vector<Step> steps;
    // One tick for SCAN_BEGIN, three for each of the three ports, and one more to see the scan
    // start again: 1 + 3 * 3 + 1 = 11.
    for (int i = 0; i < 11; ++i) {
        Tick();
        steps.emplace_back(form->State(), form->TimerTick->Interval());
        if (form->State() == READING_PTI) {
            const int index = form->Port->DeviceIndex();
            SCOPED_TRACE(index);
            EXPECT_TRUE(form->Port->Active());
            EXPECT_EQ(Received(*line[index], 4), HexBytes("61 03 FF 63"));
        }
        if (form->State() == SCANNING || form->State() == SCAN_BEGIN) {
            EXPECT_FALSE(form->Port->Active());
        }
    }
    EXPECT_EQ(steps, (std::vector<Step>{{SCANNING, 1},
                                        {READING_PTI, 3000}, {SCAN_NEXT, 1}, {SCANNING, 1},
                                        {READING_PTI, 3000}, {SCAN_NEXT, 1}, {SCANNING, 1},
                                        {READING_PTI, 3000}, {SCAN_NEXT, 1}, {SCAN_BEGIN, 3000},
                                        {SCANNING, 1}}));
}

TEST_F(SessionEngineTest, ScanNextSelectsTheFollowingPortOrWrapsAround)
{
    for (int i = 0; i < 3; ++i)
        AddLine();
    // From the last port, index 2, the selection stays at 2: SCAN_NEXT only chooses SCAN_BEGIN,
    // and it is that state's tick that selects port 0 again.
    struct Case {
        int from;
        SessionState next;
        int interval;
        int selected;
    } cases[] = {{0, SCANNING, 1, 1}, {1, SCANNING, 1, 2}, {2, SCAN_BEGIN, 3000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        form->Port->DeviceListLoad();
        form->Port->SetDeviceIndex(c.from);
        // Opened here so that the check after the tick shows SCAN_NEXT closing it.
        form->Port->SetActive(true);
        form->SetState(SCAN_NEXT, 1);

        Tick();

        EXPECT_FALSE(form->Port->Active());
        EXPECT_EQ(form->State(), c.next);
        EXPECT_EQ(form->TimerTick->Interval(), c.interval);
        EXPECT_EQ(form->Port->DeviceIndex(), c.selected);
    }
}

// A null reply stands for a transmitter that does not answer, which must leave the reading empty.
// In the first row the bytes B2 1E 25, read as one number with the high byte first, give 11673125;
// the next two rows are one below and one above it.
struct PtiCase {
    const char* reply;
    const char* pti;
    bool recognised;
};

TEST_F(SessionEngineTest, OnlyTheExactProductTypeIsRecognised)
{
    const PtiCase cases[] = {
        {"61 05 B2 1E 25 5B", "11673125", true},
        {"61 05 B2 1E 24 5A", "11673124", false},
        {"61 05 B2 1E 26 5C", "11673126", false},
        {"61 05 00 00 00 66", "0", false},
        {nullptr, "", false},
    };
    sim::Terminal& line = AddLine();
    for (const PtiCase& c : cases) {
        SCOPED_TRACE(c.pti);
        // Each pass goes through SCAN_BEGIN, which also clears the connection and model shown by
        // the recognised first case; the later cases expect them gone.
        form->SetState(SCAN_BEGIN, 1);
        Tick();
        Tick();
        // Takes the product type request off the line, so that the four bytes read after the tick
        // are the TXID request.
        Received(line, 4);
        if (c.reply)
            Deliver(c.reply);
        // The reply is decoded when it arrives, before the tick; READING_PTI only judges the text
        // already stored.
        EXPECT_EQ(form->Readings.Pti, c.pti);
        const std::size_t mark = Mark();

        Tick();  // READING_PTI

        // The port stays open even for a product type that is not recognised; closing it is left
        // to SCAN_NEXT.
        EXPECT_TRUE(form->Port->Active());
        if (c.recognised) {
            EXPECT_EQ(form->State(), READING_TXID);
            EXPECT_EQ(form->TimerTick->Interval(), 3000);
            EXPECT_EQ(TracedSince(mark),
                      (std::vector<std::string>{StateLine("READING_PTI"), "reading TXID", "TX: 61 03 FE 62"}));
            EXPECT_EQ(Received(line, 4), HexBytes("61 03 FE 62"));
            EXPECT_EQ(form->Readings.Txid, "");
            EXPECT_EQ(Connection(), "Transmitter connected");
            EXPECT_EQ(form->EditModel->text(), "KW3608");
        } else {
            EXPECT_EQ(form->State(), SCAN_NEXT);
            EXPECT_EQ(form->TimerTick->Interval(), 1);
            EXPECT_EQ(TracedSince(mark), std::vector<std::string>{StateLine("READING_PTI")});
            EXPECT_EQ(Connection(), "disconnected");
            EXPECT_EQ(form->EditModel->text(), "");
        }
    }
}

// A leading zero or trailing text is a different product type.
TEST_F(SessionEngineTest, ProductTypeIsComparedAsText)
{
    // The first text equals the right product type as a number, so a numeric comparison would
    // wrongly accept it.
    for (const char* pti : {"011673125", "11673125 ", "1167312", ""}) {
        SCOPED_TRACE(pti);
        form->Readings.Pti = pti;
        form->SetState(READING_PTI, 3000);
        Tick();
        EXPECT_EQ(form->State(), SCAN_NEXT);
        EXPECT_EQ(form->TimerTick->Interval(), 1);
    }
}

// An error of the window library's class is traced with its message; the scan
// starts over three seconds later, whatever the failing action had chosen.
TEST_F(SessionEngineTest, ConversionErrorIsTracedWithItsMessageAndRestartsTheScan)
{
    form->ShowConnection(false);
    // No entry is selected, so there is no interval text to convert and the write throws.
    form->ComboBoxSupervision->setCurrentIndex(-1);
    form->Readings.SupInterval = 5;
    form->SetState(PREPARE_SUP_INTERVAL, 1);
    form->TimerTick->SetEnabled(true);
    std::string message;
    try {
        // The action is run once directly to learn its message. This comes before the mark, so
        // nothing it traces is counted with the tick.
        form->WriteSupInterval();
    } catch (const Exception& error) {
        message = error.Message();
    }
    ASSERT_FALSE(message.empty());
    const std::size_t mark = Mark();

    Tick();

    EXPECT_EQ(TracedSince(mark),
              (std::vector<std::string>{StateLine("PREPARE_SUP_INTERVAL"), "Exception: " + message}));
    EXPECT_EQ(form->State(), SCAN_BEGIN);
    EXPECT_EQ(form->TimerTick->Interval(), 3000);
    EXPECT_TRUE(form->TimerTick->Enabled());
    EXPECT_TRUE(shown.empty());
}

// A not-a-number threshold cannot be shown as a whole number; that error is
// not of the library's class and is traced without a message.
TEST_F(SessionEngineTest, OtherErrorIsTracedAsUncaughtAndRestartsTheScan)
{
    form->ShowConnection(false);
    form->Readings.ThreshHigh = std::numeric_limits<float>::quiet_NaN();
    form->Readings.ThreshLow = 50;
    form->SetState(READING_TEMP_THRESH_HIGH, 1);
    form->TimerTick->SetEnabled(true);
    const std::size_t mark = Mark();

    Tick();

    EXPECT_EQ(TracedSince(mark),
              (std::vector<std::string>{StateLine("READING_TEMP_THRESH_HIGH"), "uncaught exception"}));
    EXPECT_EQ(form->State(), SCAN_BEGIN);
    EXPECT_EQ(form->TimerTick->Interval(), 3000);
    EXPECT_TRUE(form->TimerTick->Enabled());
    EXPECT_EQ(form->EditHigh->text(), "80");
    // The action stopped at the error: the box keeps its old text and the low reading is
    // unchanged.
    EXPECT_EQ(form->Readings.ThreshLow, 50.0f);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SessionEngineTest, ReadTransmitterRestartsTheScanFromAnyState)
{
    for (int s = 0; s < SessionStateCount; ++s) {
        for (const bool enabled : {false, true}) {
            SCOPED_TRACE(std::string(Names[s]) + (enabled ? " enabled" : " disabled"));
            // Both intervals differ from 1, so the interval checked after the click must have been
            // set by it.
            form->SetState(static_cast<SessionState>(s), s % 2 ? 3000 : 5000);
            form->TimerTick->SetEnabled(enabled);

            form->ButtonReadDeviceClick(nullptr);

            EXPECT_EQ(form->State(), SCAN_BEGIN);
            EXPECT_EQ(form->TimerTick->Interval(), 1);
            EXPECT_TRUE(form->TimerTick->Enabled());
            form->TimerTick->SetEnabled(false);
        }
    }
}

// The next tick counted from the moment the timer was started, or restarted by
// a SetState; the tick handler is replaced so that only the time is taken.
class SessionEngineTimingTest : public SessionEngineTest {
protected:
    // Returns the milliseconds from starting the timer to its tick, with a second SetState made
    // secondAfterMs into the countdown. That delay must be shorter than the first interval, or the
    // tick comes before the second call and the check on ticked fails.
    qint64 TickAfterSetState(int interval, int secondInterval, int secondAfterMs)
    {
        bool ticked = false;
        form->TimerTick->OnTimer = [&](QObject*) {
            ticked = true;
            // Stops the timer at its first tick, so the handler runs once.
            form->TimerTick->SetEnabled(false);
        };
        form->SetState(MONITORING_TEMP, interval);
        QElapsedTimer clock;
        form->TimerTick->SetEnabled(true);
        clock.start();
        drive::Serve(secondAfterMs);
        EXPECT_FALSE(ticked);
        form->SetState(MONITORING_BEGIN, secondInterval);
        EXPECT_TRUE(drive::ServeUntil([&] { return ticked; }, 10000));
        const qint64 elapsed = clock.elapsed();
        // The handler refers to local variables, so it must be removed before they go out of
        // scope.
        form->TimerTick->OnTimer = nullptr;
        return elapsed;
    }
};

TEST_F(SessionEngineTimingTest, SetStateWithTheSameIntervalKeepsTheCountdown)
{
    // Restarted, the tick would come at about 400 + 1000 ms.
    EXPECT_LT(TickAfterSetState(1000, 1000, 400), 1250);
    // The new state takes effect even though the running countdown was left alone.
    EXPECT_EQ(form->State(), MONITORING_BEGIN);
}

// An interval only 1 ms longer is enough to restart: the tick is due at about 400 + 1001 = 1401
// ms, and the limit of 1300 leaves room for timer inaccuracy while still ruling out a kept
// countdown.
TEST_F(SessionEngineTimingTest, SetStateWithAnotherIntervalRestartsTheCountdown)
{
    // Kept, the tick would come at about 1000 ms.
    EXPECT_GE(TickAfterSetState(1000, 1001, 400), 1300);
}

}  // namespace
