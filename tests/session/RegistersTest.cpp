// Every request goes out byte for byte as its trace line says, with values taken from the window as it is sent, and register values decoded.
#include "platform/Exception.h"
#include "platform/RadioGroup.h"
#include "session/Registers.h"

#include "fixtures/FormHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Every request goes out byte for byte as its "TX: " line says, and leaves
// the session's state and timer alone.
class RegisterRequestsTest : public FormHarness {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the lines below already use the form.
        FormHarness::SetUp();
        line = &AddLine();
        OpenFirstPort();
        form->ShowConnection(false);
        // 4321 ms is a value picked to stand out, so a request that re-armed the timer with an
        // interval of its own would show.
        form->SetState(MONITORING_TEMP, 4321);
    }

    // Borrowed from the harness and set anew in SetUp; the tests never delete it.
    sim::Terminal* line = nullptr;
};

// One request: how to set the window, which operation to call, and the exact bytes expected, which
// also serve as the text after "TX: ".
struct RequestCase {
    const char* name;
    std::function<void(TProgrammerForm&)> prepare;
    void (TProgrammerForm::*operation)();
    const char* frame;
};

// The sensor's enum value doubles as the index of its radio button.
void Sensor(TProgrammerForm& form, TempSensor sensor)
{
    form.RadioGroupTempSensor->SetItemIndex(sensor);
}

// Texts must match the list entries exactly, leading zero included: findText gives -1 for an
// unknown text, which would clear the selection. Callers in this file give the two lists different
// values, so a write that read the wrong list would send other bytes.
void Lists(TProgrammerForm& form, const char* supervision, const char* measurement)
{
    form.ComboBoxSupervision->setCurrentIndex(form.ComboBoxSupervision->findText(supervision));
    form.ComboBoxMeasurement->setCurrentIndex(form.ComboBoxMeasurement->findText(measurement));
}

// For requests that take nothing from the window; an empty std::function would throw when called.
void Nothing(TProgrammerForm&) {}

// A frame is header (61 read, 62 write), a length counting every byte after the header, register,
// data, and the low byte of the sum of all before it: 61 + 03 + FF = 163, so 63. Intervals go out
// as minutes times 300000, low byte first: 1 minute is 000493E0, sent as E0 93 04 00. Thresholds
// are 32-bit floats in the same order: 80 is 42A00000, sent as 00 00 A0 42.
const RequestCase RequestCases[] = {
    {"RequestPti", Nothing, &TProgrammerForm::RequestPti, "61 03 FF 63"},
    {"RequestTxid", Nothing, &TProgrammerForm::RequestTxid, "61 03 FE 62"},
    {"RequestTempSource", Nothing, &TProgrammerForm::RequestTempSource, "61 03 3A 9E"},
    {"RequestExternEnable", Nothing, &TProgrammerForm::RequestExternEnable, "61 03 0C 70"},
    {"RequestThreshHigh", Nothing, &TProgrammerForm::RequestThreshHigh, "61 03 1A 7E"},
    {"RequestThreshLow", Nothing, &TProgrammerForm::RequestThreshLow, "61 03 22 86"},
    {"RequestSupInterval", Nothing, &TProgrammerForm::RequestSupInterval, "61 03 04 68"},
    {"RequestMeasInterval", Nothing, &TProgrammerForm::RequestMeasInterval, "61 03 08 6C"},
    {"RequestTemperature probe", [](TProgrammerForm& f) { Sensor(f, Probe); },
     &TProgrammerForm::RequestTemperature, "61 03 FC 60"},
    {"RequestTemperature ambient", [](TProgrammerForm& f) { Sensor(f, Ambient); },
     &TProgrammerForm::RequestTemperature, "61 03 FD 61"},
    {"WriteTempSource probe", [](TProgrammerForm& f) { Sensor(f, Probe); },
     &TProgrammerForm::WriteTempSource, "62 05 3A 00 9E 3F"},
    {"WriteTempSource ambient", [](TProgrammerForm& f) { Sensor(f, Ambient); },
     &TProgrammerForm::WriteTempSource, "62 05 3A 00 16 B7"},
    {"WriteExternEnable probe", [](TProgrammerForm& f) { Sensor(f, Probe); },
     &TProgrammerForm::WriteExternEnable, "62 04 0C 07 79"},
    {"WriteExternEnable ambient", [](TProgrammerForm& f) { Sensor(f, Ambient); },
     &TProgrammerForm::WriteExternEnable, "62 04 0C 03 75"},
    {"WriteSupInterval 01", [](TProgrammerForm& f) { Lists(f, "01", "60"); },
     &TProgrammerForm::WriteSupInterval, "62 07 04 E0 93 04 00 E4"},
    {"WriteSupInterval 10", [](TProgrammerForm& f) { Lists(f, "10", "01"); },
     &TProgrammerForm::WriteSupInterval, "62 07 04 C0 C6 2D 00 20"},
    {"WriteSupInterval 60", [](TProgrammerForm& f) { Lists(f, "60", "01"); },
     &TProgrammerForm::WriteSupInterval, "62 07 04 80 A8 12 01 A8"},
    {"WriteMeasInterval 01", [](TProgrammerForm& f) { Lists(f, "60", "01"); },
     &TProgrammerForm::WriteMeasInterval, "62 07 08 E0 93 04 00 E8"},
    {"WriteMeasInterval 30", [](TProgrammerForm& f) { Lists(f, "01", "30"); },
     &TProgrammerForm::WriteMeasInterval, "62 07 08 40 54 89 00 8E"},
    {"WriteMeasInterval 60", [](TProgrammerForm& f) { Lists(f, "01", "60"); },
     &TProgrammerForm::WriteMeasInterval, "62 07 08 80 A8 12 01 AC"},
    {"WriteThreshHigh 80", [](TProgrammerForm& f) { f.HighThreshold.SetValue(80, true); },
     &TProgrammerForm::WriteThreshHigh, "62 07 1A 00 00 A0 42 65"},
    {"WriteThreshHigh 85", [](TProgrammerForm& f) { f.HighThreshold.SetValue(85, true); },
     &TProgrammerForm::WriteThreshHigh, "62 07 1A 00 00 AA 42 6F"},
    {"WriteThreshLow 40", [](TProgrammerForm& f) { f.LowThreshold.SetValue(40, true); },
     &TProgrammerForm::WriteThreshLow, "62 07 22 00 00 20 42 ED"},
};

TEST_F(RegisterRequestsTest, EachRequestSendsItsFrameAndTracesIt)
{
    for (const RequestCase& c : RequestCases) {
        SCOPED_TRACE(c.name);
        c.prepare(*form);
        // Marked after prepare, so that only lines traced by the request itself are compared.
        const std::size_t mark = Mark();

        (form.get()->*c.operation)();

        const ByteList expected = HexBytes(c.frame);
        EXPECT_EQ(Received(*line, expected.size()), expected);
        EXPECT_EQ(TracedSince(mark), std::vector<std::string>{std::string("TX: ") + c.frame});
        EXPECT_EQ(form->State(), MONITORING_TEMP);
        EXPECT_EQ(form->TimerTick->Interval(), 4321);
        EXPECT_FALSE(form->TimerTick->Enabled());
    }
}

// A threshold typed in Celsius is written as the float the field holds, not
// as the whole number it shows.
TEST_F(RegisterRequestsTest, ThresholdTypedInCelsiusIsWrittenAsTheHeldValue)
{
    // 26 °C is 78.8 °F, the float 429D999A, hence 9A 99 9D 42; a value rounded to 79 would give 00
    // 00 9E 42.
    form->RadioGroupTempUnits->SetItemIndex(Celsius);
    form->EditHigh->setText("26");
    // Called by hand, because setText does not move the focus and so no exit event follows.
    form->EditHighExit(nullptr);
    ASSERT_EQ(form->EditHigh->text().toStdString(), "26");

    form->WriteThreshHigh();

    EXPECT_EQ(Received(*line, 8), HexBytes("62 07 1A 9A 99 9D 42 95"));
}

TEST_F(RegisterRequestsTest, ValuesAreTakenFromTheWindowAtTheMomentOfSending)
{
    // 5 minutes is 1500000 (0016E360) and 30 minutes is 9000000 (00895440). Both frames are read
    // together afterwards, so their order is checked too.
    Lists(*form, "05", "01");
    form->WriteSupInterval();
    Lists(*form, "30", "01");
    form->WriteSupInterval();

    EXPECT_EQ(Received(*line, 16), HexBytes("62 07 04 60 E3 16 00 C6 62 07 04 40 54 89 00 8A"));
}

// Bytes that cannot reach an open port are a failure: the request raises
// (the tick's recovery traces it and rescans) and no "TX: " line claims a send.
TEST_F(RegisterRequestsTest, RequestOnAClosedPortRaisesAndTracesNothing)
{
    form->Port->SetActive(false);
    for (const RequestCase& c : RequestCases) {
        SCOPED_TRACE(c.name);
        // The controls are still set, so the closed port is what makes the request fail and not an
        // unselected list.
        c.prepare(*form);
        const std::size_t mark = Mark();

        EXPECT_THROW((form.get()->*c.operation)(), Exception);

        EXPECT_TRUE(TracedSince(mark).empty());
        EXPECT_EQ(form->State(), MONITORING_TEMP);
    }
    EXPECT_TRUE(ReceivedSoFar(*line).empty());
}

// The far end went away: the port has closed itself, and sending fails the
// same way.
TEST_F(RegisterRequestsTest, RequestAfterTheLineWentAwayRaisesAndTracesNothing)
{
    line->Unplug();
    // The port notices the loss only while events are served; without this wait the request could
    // run on a port that is still open.
    ASSERT_TRUE(drive::ServeUntil([&] { return !form->Port->Active(); }));
    const std::size_t mark = Mark();

    EXPECT_THROW(form->RequestTxid(), Exception);

    EXPECT_TRUE(TracedSince(mark).empty());
}

// A list with nothing selected has no number: the conversion error reaches the
// caller (the tick's recovery) and nothing goes out.
TEST_F(RegisterRequestsTest, IntervalWriteWithAnEmptyListRaisesAndSendsNothing)
{
    struct Case {
        const char* name;
        QComboBox* list;
        void (TProgrammerForm::*operation)();
    } cases[] = {
        {"supervision", form->ComboBoxSupervision, &TProgrammerForm::WriteSupInterval},
        {"measurement", form->ComboBoxMeasurement, &TProgrammerForm::WriteMeasInterval},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->ShowConnection(false);
        // Index -1 deselects, leaving the combo box with an empty current text to convert.
        c.list->setCurrentIndex(-1);
        const std::size_t mark = Mark();

        EXPECT_THROW((form.get()->*c.operation)(), EConvertError);

        EXPECT_TRUE(SentSince(mark).empty());
        EXPECT_TRUE(ReceivedSoFar(*line).empty());
    }
}

struct IdentityCase {
    std::uint32_t value;
    const char* text;
};

TEST(RegisterDecodingTest, IdentitiesAreUnsignedDecimalText)
{
    // 16777215 is the largest value three bytes can hold; 0 must give "0" and not an empty text,
    // and 7 gets no padding.
    const IdentityCase cases[] = {
        {11673125, "11673125"}, {123456, "123456"}, {0, "0"}, {7, "7"}, {16777215, "16777215"},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DecodeIdentity(c.value), c.text);
    }
}

TEST(RegisterDecodingTest, OnlyTheProbeValueReadsAsTheProbe)
{
    // Only 158 (9E) gives 1. Its neighbours 157 and 159 and the byte-swapped 9E00 catch a range
    // test or a wrong byte order.
    const std::pair<std::uint32_t, int> cases[] = {
        {158, 1}, {22, 0}, {5, 0}, {0, 0}, {157, 0}, {159, 0}, {0x9E00, 0}, {0xFFFF, 0},
    };
    for (const auto& [value, source] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(DecodeTempSource(value), source);
    }
}

TEST(RegisterDecodingTest, IntervalsAreWholeMinutesByUnsignedDivision)
{
    // Division by 300000 rounds down: 299999 gives 0 and 899999 gives 2. The last two values have
    // the top bit set and would come out negative or zero if divided as signed numbers.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {0, 0},           {299999, 0},     {300000, 1},        {899999, 2},
        {900000, 3},      {18000000, 60},  {0x80000000u, 7158}, {4294967295u, 14316},
    };
    for (const auto& [count, minutes] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(DecodeInterval(count), minutes);
    }
}

TEST(RegisterDecodingTest, TemperatureRegisterFollowsTheSensor)
{
    // 252 and 253 are the FC and FD in the two RequestTemperature frames above.
    EXPECT_EQ(TemperatureRegister(Probe), 252);
    EXPECT_EQ(TemperatureRegister(Ambient), 253);
}

}  // namespace
