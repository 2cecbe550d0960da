// The trace's lines: a timestamp, a colon and the message, one line per call, and handed to whichever sink is set or to the system's output.
#include "window/Trace.h"

#include "fixtures/TraceOutputCapture.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using boost::gregorian::date;
using boost::posix_time::microseconds;
using boost::posix_time::ptime;
using boost::posix_time::time_duration;

// A fixed second, so that the cases built on it differ in the fraction alone.
ptime At(long microsecond)
{
    return ptime(date(2015, 7, 14), time_duration(9, 26, 53) + microseconds(microsecond));
}

struct TimeCase {
    const char* name;
    ptime instant;
    std::string expected;
};

// The fraction has six digits or is left out: 5 microseconds must give .000005, since .5 would
// mean half a second.
const TimeCase TimeCases[] = {
    {"fraction written when not zero", At(46875), "2015-07-14T09:26:53.046875"},
    {"no point and no digits when zero", At(0), "2015-07-14T09:26:53"},
    {"leading zeros kept", At(5), "2015-07-14T09:26:53.000005"},
    {"largest fraction", At(999999), "2015-07-14T09:26:53.999999"},
    {"midnight at the turn of a year", ptime(date(2000, 1, 1)), "2000-01-01T00:00:00"},
    {"last second of a leap day", ptime(date(2024, 2, 29), time_duration(23, 59, 59) + microseconds(10)),
     "2024-02-29T23:59:59.000010"},
};

TEST(TraceTimeTextTest, IsoExtendedFormWithAFractionOnlyWhenNonZero)
{
    for (const TimeCase& c : TimeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TraceTimeText(c.instant), c.expected);
    }
}

// An empty message still leaves the colon and its space at the end.
TEST(TraceLineTest, TimeTextColonSpaceMessage)
{
    EXPECT_EQ(TraceLine(At(46875), "reading TXID"), "2015-07-14T09:26:53.046875: reading TXID");
    EXPECT_EQ(TraceLine(At(0), "reading TXID"), "2015-07-14T09:26:53: reading TXID");
    EXPECT_EQ(TraceLine(At(0), ""), "2015-07-14T09:26:53: ");
}

// Replaces the sink for one test and restores the default afterwards.
class TraceSinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTraceSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink holds this fixture's address, so it must go before the fixture does.
    void TearDown() override { SetTraceSink({}); }

    std::vector<std::string> lines;
};

TEST_F(TraceSinkTest, DebugTraceHandsOneTimestampedLineToTheSink)
{
    // The two clock readings bracket the call. Equal times are allowed, because the clock may not
    // advance between them.
    const ptime before = boost::posix_time::microsec_clock::universal_time();
    TTraceWriter().DebugTrace("TX: 61 03 FF 63");
    const ptime after = boost::posix_time::microsec_clock::universal_time();

    ASSERT_EQ(lines.size(), 1u);
    std::smatch match;
    // The fraction is optional because it is missing when the microseconds are 0. The first group
    // takes it in with the time, to be read back below.
    const std::regex pattern(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{6})?): TX: 61 03 FF 63$)");
    ASSERT_TRUE(std::regex_match(lines[0], match, pattern)) << lines[0];
    // Read from the UTC clock, not local time.
    const ptime stamped = boost::posix_time::from_iso_extended_string(match[1].str());
    EXPECT_LE(before, stamped);
    EXPECT_LE(stamped, after);
}

TEST_F(TraceSinkTest, EachCallIsItsOwnLine)
{
    const TTraceWriter writer;
    writer.DebugTrace("");
    writer.DebugTrace("second");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(": ")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(": second")) << lines[1];
    // A sink gets the line without a line end; the system's output adds one.
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
}

// A sink for the messages alone gets each message as written and the instant
// the line would carry; setting a line sink again gets lines back.
TEST_F(TraceSinkTest, AMessageSinkGetsTheMessageAndItsInstantUntilALineSinkIsSet)
{
    std::vector<std::pair<ptime, std::string>> events;
    SetTraceMessageSink([&](const ptime& utc, const std::string& message) { events.emplace_back(utc, message); });
    const ptime before = boost::posix_time::microsec_clock::universal_time();
    TTraceWriter().DebugTrace("unhandled data received");
    const ptime after = boost::posix_time::microsec_clock::universal_time();

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, "unhandled data received");
    EXPECT_LE(before, events[0].first);
    EXPECT_LE(events[0].first, after);
    // A message sink takes the place of the line sink and does not run beside it.
    EXPECT_TRUE(lines.empty());

    // The message sink refers to the local events, and this replaces it while events still exists.
    SetTraceSink([this](const std::string& line) { lines.push_back(line); });
    TTraceWriter().DebugTrace("reading TXID");
    EXPECT_EQ(events.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(": reading TXID")) << lines[0];
}

// Either way of taking the trace back, an empty line sink or an empty message
// sink, writes to the system's trace output again (standard error, or the
// debugger output on Windows), one line an event.
TEST_F(TraceSinkTest, AnEmptySinkOfEitherKindRestoresTheSystemsOutputWithOneLineEnd)
{
    const std::pair<const char*, std::function<void()>> resets[] = {
        {"line sink", [] { SetTraceSink({}); }},
        {"message sink", [] { SetTraceMessageSink({}); }},
    };
    for (const auto& [kind, reset] : resets) {
        SCOPED_TRACE(kind);
        reset();
        // The capture starts after the reset and before the trace, so that it holds this one line.
        TraceOutputCapture output;
        TTraceWriter().DebugTrace("reading TXID");
        const std::string written = output.Take();

        EXPECT_TRUE(lines.empty());
        // regex_match must take in the whole text, so a second line or a second line end fails.
        const std::regex pattern(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{6})?: reading TXID\n$)");
        EXPECT_TRUE(std::regex_match(written, pattern)) << written;
    }
}

} // namespace
