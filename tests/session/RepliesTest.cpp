// How the receive handler routes replies by header, length and state, acts on each once, and what it drops.
#include "session/Registers.h"

#include "fixtures/FormHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Values no reply below carries, so a stray store shows.
DeviceReadings Untouched()
{
    DeviceReadings r;
    r.Pti = "pti";
    r.Txid = "txid";
    r.TempSource = NoTempSource;
    r.ThreshHigh = 11.5f;
    r.ThreshLow = 12.5f;
    r.SupInterval = 13;
    r.MeasInterval = 14;
    r.CurrentTemp = 15.5f;
    r.ExternEnable = 16;
    return r;
}

std::string Describe(const DeviceReadings& r)
{
    std::ostringstream out;
    out.precision(9);
    out << "Pti=" << r.Pti << " Txid=" << r.Txid << " TempSource=" << int(r.TempSource)
        << " ThreshHigh=" << r.ThreshHigh << " ThreshLow=" << r.ThreshLow << " SupInterval=" << r.SupInterval
        << " MeasInterval=" << r.MeasInterval << " CurrentTemp=" << r.CurrentTemp
        << " ExternEnable=" << r.ExternEnable;
    return out.str();
}

constexpr int Unchanged = -1;
constexpr int StateInterval = 3000;

// A valid frame and what each reading of it gives: the 1-byte, 2-byte (as the
// source register) and 3-byte values, the whole minutes and the float bits of a
// 4-byte value.
struct Sample {
    const char* frame;
    std::int32_t byte = 0;
    std::int8_t source = 0;
    const char* identity = "";
    std::int32_t minutes = 0;
    std::uint32_t floatBits = 0;
};

const Sample Samples[] = {
    {"06 02 08"},
    {"15 02 17"},
    {"61 03 07 6B", 7},
    {"61 03 03 67", 3},
    {"61 04 00 9E 03", 0, 1},
    {"61 04 00 16 7B", 0, 0},
    {"61 04 00 05 6A", 0, 0},
    {"61 05 B2 1E 25 5B", 0, 0, "11673125"},
    {"61 05 01 E2 40 89", 0, 0, "123456"},
    {"61 05 FF FF FF 63", 0, 0, "16777215"},
    {"61 06 A0 BB 0D 00 CF", 0, 0, "", 3, 0x000DBBA0},
    {"61 06 9F BB 0D 00 CE", 0, 0, "", 2, 0x000DBB9F},
    {"61 06 00 00 A0 42 49", 0, 0, "", 3725, 0x42A00000},
    {"61 06 00 00 91 42 3A", 0, 0, "", 3722, 0x42910000},
    {"61 06 FF FF FF FF 63", 0, 0, "", 14316, 0xFFFFFFFF},
};

float FloatOf(const Sample& s)
{
    return std::bit_cast<float>(s.floatBits);
}

// One row of the routing table: header, length byte, the states that take it,
// what it stores and the interval afterwards.
struct Route {
    std::uint8_t header;
    std::uint8_t length;
    std::vector<SessionState> states;
    std::function<void(DeviceReadings&, const Sample&)> store;
    int interval;
};

const std::vector<Route>& Routes()
{
    static const std::vector<Route> routes = {
        {0x06, 2,
         {WRITING_TEMP_SOURCE, WRITING_TEMP_EXTERN_ENABLE, WRITING_TEMP_THRESH_HIGH, WRITING_TEMP_THRESH_LOW,
          WRITING_SUP_INTERVAL, WRITING_MEAS_INTERVAL},
         [](DeviceReadings&, const Sample&) {}, 1000},
        {0x61, 3, {VERIFYING_TEMP_EXTERN_ENABLE},
         [](DeviceReadings& r, const Sample& s) { r.ExternEnable = s.byte; }, 1},
        {0x61, 4, {READING_TEMP_SOURCE, VERIFYING_TEMP_SOURCE},
         [](DeviceReadings& r, const Sample& s) { r.TempSource = s.source; }, 1},
        {0x61, 5, {READING_PTI}, [](DeviceReadings& r, const Sample& s) { r.Pti = s.identity; }, 1},
        {0x61, 5, {READING_TXID, MONITORING_TXID, CHECKING},
         [](DeviceReadings& r, const Sample& s) { r.Txid = s.identity; }, 1},
        {0x61, 6, {READING_TEMP_THRESH_HIGH, VERIFYING_TEMP_THRESH_HIGH},
         [](DeviceReadings& r, const Sample& s) { r.ThreshHigh = FloatOf(s); }, 1},
        {0x61, 6, {READING_TEMP_THRESH_LOW, VERIFYING_TEMP_THRESH_LOW},
         [](DeviceReadings& r, const Sample& s) { r.ThreshLow = FloatOf(s); }, 1},
        {0x61, 6, {READING_SUP_INTERVAL, VERIFYING_SUP_INTERVAL},
         [](DeviceReadings& r, const Sample& s) { r.SupInterval = s.minutes; }, 1},
        {0x61, 6, {READING_MEAS_INTERVAL, VERIFYING_MEAS_INTERVAL},
         [](DeviceReadings& r, const Sample& s) { r.MeasInterval = s.minutes; }, 1},
        {0x61, 6, {MONITORING_TEMP}, [](DeviceReadings& r, const Sample& s) { r.CurrentTemp = FloatOf(s); },
         Unchanged},
    };
    return routes;
}

// The table's row for a frame in a state, or none.
const Route* RouteFor(const Sample& sample, SessionState state)
{
    const ByteList bytes = HexBytes(sample.frame);
    for (const Route& route : Routes())
        if (route.header == bytes[0] && route.length == bytes[1] &&
            std::find(route.states.begin(), route.states.end(), state) != route.states.end())
            return &route;
    return nullptr;
}

class ReplyRoutingTest : public FormHarness {
protected:
    void SetUp() override
    {
        FormHarness::SetUp();
        // Requests need an open port to go out on.
        AddLine();
        OpenFirstPort();
    }

    // Puts the session into state with a stopped timer and an empty receive
    // buffer, as right after the state's read request.
    void Await(SessionState state)
    {
        // Monitoring's temperature is taken only as the answer to its own request.
        std::uint8_t asked = REG_PTI;
        if (state == MONITORING_TEMP)
            asked = TemperatureRegister(form->SelectedSensor());
        form->Framer.SendReadRequest(asked);
        form->SetState(state, StateInterval);
        form->TimerTick->SetEnabled(false);
    }
};

// Every frame in every state: routed exactly where the table says, stored in
// its field only, and the timer re-armed after a routed frame only.
TEST_F(ReplyRoutingTest, EveryFrameInEveryStateFollowsTheRoutingTable)
{
    for (const Sample& sample : Samples) {
        for (int s = 0; s < SessionStateCount; ++s) {
            const auto state = static_cast<SessionState>(s);
            SCOPED_TRACE(std::string(sample.frame) + " in " + StateNames[s]);
            const Route* route = RouteFor(sample, state);
            form->Readings = Untouched();
            Await(state);
            const std::size_t mark = Mark();

            Deliver(sample.frame);

            DeviceReadings expected = Untouched();
            if (route)
                route->store(expected, sample);
            EXPECT_EQ(Describe(form->Readings), Describe(expected));
            const int interval = route && route->interval != Unchanged ? route->interval : StateInterval;
            EXPECT_EQ(form->TimerTick->Interval(), interval);
            // Only a routed frame restarts the (here stopped) countdown.
            EXPECT_EQ(form->TimerTick->Enabled(), route != nullptr);
            EXPECT_EQ(form->State(), state);
            std::vector<std::string> lines = {"RX: " + std::string(sample.frame)};
            if (!route)
                lines.push_back("unhandled data received");
            EXPECT_EQ(TracedSince(mark), lines);
        }
    }
}

// Where the programming run asks for the TXID (before a write, after a
// failed read-back) or reads a setting back at its end, a reply is taken as
// the answer to the register last asked for, when its length fits it.
TEST_F(ReplyRoutingTest, TheRunsChecksTakeTheReplyToTheRegisterAsked)
{
    const struct {
        SessionState state;
        std::uint8_t asked;
        const char* frame;
        std::function<void(DeviceReadings&)> store;  // nothing: not taken
    } cases[] = {
        {PREPARE_TEMP_THRESH_HIGH, REG_TXID, "61 05 01 E2 40 89", [](DeviceReadings& r) { r.Txid = "123456"; }},
        {FAILED, REG_TXID, "61 05 01 E2 40 89", [](DeviceReadings& r) { r.Txid = "123456"; }},
        {PREPARE_SUP_INTERVAL, REG_TXID, "61 06 A0 BB 0D 00 CF", nullptr},
        {SUCCESS, REG_TEMP_SOURCE, "61 04 00 9E 03", [](DeviceReadings& r) { r.TempSource = 1; }},
        {SUCCESS, REG_EXTERN_ENABLE, "61 03 07 6B", [](DeviceReadings& r) { r.ExternEnable = 7; }},
        {SUCCESS, REG_THRESH_HIGH, "61 06 00 00 A0 42 49", [](DeviceReadings& r) { r.ThreshHigh = 80; }},
        {SUCCESS, REG_THRESH_LOW, "61 06 00 00 A0 42 49", [](DeviceReadings& r) { r.ThreshLow = 80; }},
        {SUCCESS, REG_SUP_INTERVAL, "61 06 A0 BB 0D 00 CF", [](DeviceReadings& r) { r.SupInterval = 3; }},
        {SUCCESS, REG_MEAS_INTERVAL, "61 06 A0 BB 0D 00 CF", [](DeviceReadings& r) { r.MeasInterval = 3; }},
        {SUCCESS, REG_TEMP_PROBE, "61 06 00 00 A0 42 49", [](DeviceReadings& r) { r.CurrentTemp = 80; }},
        {SUCCESS, REG_TXID, "61 05 01 E2 40 89", [](DeviceReadings& r) { r.Txid = "123456"; }},
        {SUCCESS, REG_THRESH_HIGH, "61 05 01 E2 40 89", nullptr},
        {SUCCESS, REG_TXID, "61 06 00 00 A0 42 49", nullptr},
        {SUCCESS, REG_TEMP_SOURCE, "06 02 08", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + " in " + StateNames[c.state] + " after asking for " +
                     std::to_string(c.asked));
        // The probe's temperature is asked with the probe selected.
        form->RadioGroupTempSensor->SetItemIndex(c.asked == REG_TEMP_PROBE ? Probe : Ambient);
        form->Readings = Untouched();
        form->Framer.SendReadRequest(c.asked);
        form->SetState(c.state, StateInterval);
        form->TimerTick->SetEnabled(false);

        Deliver(c.frame);

        DeviceReadings expected = Untouched();
        if (c.store)
            c.store(expected);
        EXPECT_EQ(Describe(form->Readings), Describe(expected));
        EXPECT_EQ(form->TimerTick->Enabled(), c.store != nullptr);
        EXPECT_EQ(form->TimerTick->Interval(), c.store ? 1 : StateInterval);
    }
}

// Monitoring, or a run's closing read, asked one sensor and the operator
// switched to the other before the reply came: the reply is not shown as the
// selected sensor's temperature.
TEST_F(ReplyRoutingTest, ATemperatureOfTheSensorNoLongerSelectedIsNotTaken)
{
    struct SwitchCase {
        SessionState state;
        std::uint8_t asked;
        TempSensor switchedTo;
        const char* reply;
    };
    const SwitchCase cases[] = {
        {MONITORING_TEMP, REG_TEMP_AMBIENT, Probe, "61 06 00 00 91 42 3A"},
        {SUCCESS, REG_TEMP_PROBE, Ambient, "61 06 00 00 88 42 31"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(StateNames[c.state]);
        form->RadioGroupTempSensor->SetItemIndex(c.switchedTo == Probe ? Ambient : Probe);
        form->Readings = Untouched();
        form->Framer.SendReadRequest(c.asked);
        form->SetState(c.state, StateInterval);
        form->TimerTick->SetEnabled(false);
        form->RadioGroupTempSensor->SetItemIndex(c.switchedTo);
        const float before = form->Readings.CurrentTemp;

        Deliver(c.reply);

        EXPECT_EQ(form->Readings.CurrentTemp, before);
        EXPECT_FALSE(form->TimerTick->Enabled());
    }
}

TEST_F(ReplyRoutingTest, NotANumberThresholdIsStoredAsReceived)
{
    Await(VERIFYING_TEMP_THRESH_HIGH);
    Deliver("61 06 00 00 C0 7F A6");
    EXPECT_TRUE(std::isnan(form->Readings.ThreshHigh));
    EXPECT_EQ(form->TimerTick->Interval(), 1);
}

TEST_F(ReplyRoutingTest, PartialFrameLeavesTheTimerAlone)
{
    form->Readings.Pti = EmptyIdentity;
    Await(READING_PTI);
    std::size_t mark = Mark();

    Deliver("61 05 B2");

    EXPECT_EQ(TracedSince(mark), std::vector<std::string>{"RX: 61 05 B2"});
    EXPECT_EQ(form->Readings.Pti, "");
    EXPECT_EQ(form->TimerTick->Interval(), StateInterval);
    EXPECT_FALSE(form->TimerTick->Enabled());

    mark = Mark();
    Deliver("1E 25 5B");

    EXPECT_EQ(TracedSince(mark), std::vector<std::string>{"RX: 1E 25 5B"});
    EXPECT_EQ(form->Readings.Pti, "11673125");
    EXPECT_EQ(form->TimerTick->Interval(), 1);
    EXPECT_TRUE(form->TimerTick->Enabled());
}

TEST_F(ReplyRoutingTest, FrameDeliveredByteByByteIsRoutedOnItsLastByte)
{
    Await(READING_TXID);
    form->Readings.Txid = EmptyIdentity;
    const ByteList frame = HexBytes("61 05 01 E2 40 89");
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        Deliver(ByteList{frame[i]});
        EXPECT_FALSE(form->TimerTick->Enabled()) << i;
        EXPECT_EQ(form->Readings.Txid, "") << i;
    }
    Deliver(ByteList{frame.back()});
    EXPECT_EQ(form->Readings.Txid, "123456");
    EXPECT_TRUE(form->TimerTick->Enabled());
    EXPECT_EQ(form->TimerTick->Interval(), 1);
}

// A corrupted reply is dropped: nothing stored, the running countdown kept.
TEST_F(ReplyRoutingTest, CorruptedReplyTouchesNeitherReadingsNorTimer)
{
    form->Readings = Untouched();
    form->Readings.Pti = EmptyIdentity;
    const DeviceReadings before = form->Readings;
    Await(READING_PTI);
    const std::size_t mark = Mark();

    Deliver("61 05 B2 1E 25 5C");

    EXPECT_EQ(Describe(form->Readings), Describe(before));
    EXPECT_EQ(form->TimerTick->Interval(), StateInterval);
    EXPECT_FALSE(form->TimerTick->Enabled());
    EXPECT_EQ(TracedSince(mark), std::vector<std::string>{"RX: 61 05 B2 1E 25 5C"});

    Deliver("61 05 B2 1E 25 5B");
    EXPECT_EQ(form->Readings.Pti, "11673125");
}

// A frame is acted on once: bytes that follow it before the next request
// (trailing bytes, the same reply again, another frame) neither store anything
// nor touch the timer, in its state or a later one.
TEST_F(ReplyRoutingTest, AFrameIsActedOnOnceUntilTheNextRequest)
{
    Await(READING_TXID);
    Deliver("61 05 01 E2 40 89");
    ASSERT_EQ(form->Readings.Txid, "123456");

    form->Readings.Txid = EmptyIdentity;
    form->SetState(READING_TXID, StateInterval);
    form->TimerTick->SetEnabled(false);
    std::size_t mark = Mark();
    Deliver("00");
    Deliver("61 05 01 E2 40 89");
    Deliver("06 02 08");
    EXPECT_EQ(TracedSince(mark), (std::vector<std::string>{"RX: 00", "RX: 61 05 01 E2 40 89", "RX: 06 02 08"}));
    EXPECT_EQ(form->Readings.Txid, "");
    EXPECT_EQ(form->TimerTick->Interval(), StateInterval);
    EXPECT_FALSE(form->TimerTick->Enabled());

    form->SetState(WRITING_SUP_INTERVAL, StateInterval);
    mark = Mark();
    Deliver("06 02 08");
    EXPECT_EQ(TracedSince(mark), std::vector<std::string>{"RX: 06 02 08"});
    EXPECT_EQ(form->TimerTick->Interval(), StateInterval);
    EXPECT_FALSE(form->TimerTick->Enabled());

    // The next request starts afresh: a trailing byte is noise, a reply counts.
    form->RequestTempSource();
    form->SetState(READING_TEMP_SOURCE, StateInterval);
    mark = Mark();
    Deliver("00");
    EXPECT_EQ(TracedSince(mark), std::vector<std::string>{"RX: 00"});
    EXPECT_FALSE(form->TimerTick->Enabled());
    Deliver("61 04 00 9E 03");
    EXPECT_EQ(form->Readings.TempSource, 1);
    EXPECT_EQ(form->TimerTick->Interval(), 1);
    EXPECT_TRUE(form->TimerTick->Enabled());
}

// A frame the state does not await (a NAK, a late reply to an earlier
// request) is let go with the timer left as it runs, so it cannot hide the
// awaited reply that follows it, in a chunk of its own or the same chunk.
TEST_F(ReplyRoutingTest, UnroutedFrameDoesNotHideTheAwaitedReplyBehindIt)
{
    for (const std::vector<std::string>& chunks :
         {std::vector<std::string>{"15 02 17", "61 04 00 9E 03"}, {"15 02 17 61 04 00 9E 03"},
          {"61 06 00 00 91 42 3A", "61 04 00 9E 03"}}) {
        SCOPED_TRACE(chunks.front());
        form->Readings = Untouched();
        Await(READING_TEMP_SOURCE);
        form->TimerTick->SetEnabled(true);

        for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
            Deliver(chunks[i]);
            EXPECT_EQ(form->Readings.TempSource, NoTempSource);
            EXPECT_EQ(form->TimerTick->Interval(), StateInterval);
        }
        Deliver(chunks.back());

        EXPECT_EQ(form->Readings.TempSource, 1);
        EXPECT_EQ(form->TimerTick->Interval(), 1);
        EXPECT_TRUE(form->TimerTick->Enabled());
    }
}

// A chunk may carry a frame and more; it is traced whole and routed once.
TEST_F(ReplyRoutingTest, ChunkWithAFrameAndMoreIsTracedWholeAndRouted)
{
    Await(READING_SUP_INTERVAL);
    const std::size_t mark = Mark();

    Deliver("61 06 A0 BB 0D 00 CF 61 06");

    EXPECT_EQ(TracedSince(mark), std::vector<std::string>{"RX: 61 06 A0 BB 0D 00 CF 61 06"});
    EXPECT_EQ(form->Readings.SupInterval, 3);
    EXPECT_EQ(form->TimerTick->Interval(), 1);
}

// A reply that comes after its state timed out is taken by the state that
// awaits the same header and length byte.
TEST_F(ReplyRoutingTest, LateReplyIsTakenByAStateAwaitingItsLength)
{
    form->Readings = Untouched();
    Await(READING_TEMP_THRESH_LOW);

    Deliver("61 06 00 00 A0 42 49");

    EXPECT_EQ(form->Readings.ThreshLow, 80.0f);
    EXPECT_EQ(form->Readings.ThreshHigh, 11.5f);
}

}  // namespace
