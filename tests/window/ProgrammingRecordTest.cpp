// The programming record in the window: one row for each run that ends, with
// what the transmitter held before, what the run read back, and the outcome
// in the status line's words.
#include "fixtures/BatchHarness.h"
#include "fixtures/CsvReadBack.h"
#include "window/RecordPlace.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The columns after the time: port, TXID, model, five before, five after,
// outcome.
using Cells = std::vector<std::string>;

struct RunCase {
    const char* name;
    std::function<void(BatchHarness&)> run;
    Cells expected;  // from the TXID on
};

std::ostream& operator<<(std::ostream& out, const RunCase& c)
{
    return out << c.name;
}

class ProgrammingRecordTest : public BatchHarness, public ::testing::WithParamInterface<RunCase> {
public:
    using BatchHarness::Deliver;
    using BatchHarness::LeaveHigh;
    using BatchHarness::ReadTransmitterCompletely;
    using BatchHarness::Tick;
    using BatchHarness::ConnectTransmitter;
    using BatchHarness::form;
    using BatchHarness::RemakeForm;
    TProgrammerForm& Form() { return *form; }

    // Update Transmitter with the high threshold changed to 85, up to its
    // write: the TXID check answered, the write sent.
    void UpdateUpToTheHighWrite()
    {
        ReadTransmitterCompletely();
        LeaveHigh("85");
        form->ButtonUpdateDeviceClick(nullptr);
        Tick();
        Deliver("61 05 01 E2 40 89");
        Tick();
        Tick();
        Tick();
        ASSERT_EQ(form->State(), WRITING_TEMP_THRESH_HIGH);
        Deliver("06 02 08");
        Tick();
        ASSERT_EQ(form->State(), VERIFYING_TEMP_THRESH_HIGH);
    }
    // Ticks on to the outcome, the transmitter (ambient, 85 and 40 °F, 3 and
    // 1 minutes, TXID 123456) answering the TXID asked before "DEVICE FAILED"
    // and the reads that end a run.
    void TickUntilOutcome()
    {
        static const std::map<std::string, std::string> answers = {
            {"TX: 61 03 FE 62", "61 05 01 E2 40 89"},    {"TX: 61 03 3A 9E", "61 04 00 16 7B"},
            {"TX: 61 03 0C 70", "61 03 03 67"},          {"TX: 61 03 1A 7E", "61 06 00 00 AA 42 53"},
            {"TX: 61 03 22 86", "61 06 00 00 20 42 C9"},
            {"TX: 61 03 04 68", "61 06 A0 BB 0D 00 CF"}, {"TX: 61 03 08 6C", "61 06 E0 93 04 00 DE"}};
        for (int i = 0; i < 20 && form->State() != MONITORING_BEGIN; ++i) {
            const std::size_t mark = Mark();
            const SessionState state = form->State();
            Tick();
            const std::vector<std::string> sent = SentSince(mark);
            if ((state == SUCCESS || state == FAILED) && !sent.empty()) {
                const auto answer = answers.find(sent.back());
                if (answer != answers.end())
                    Deliver(answer->second);
            }
        }
    }
};

// Update Transmitter with the high threshold changed to 85, its read-back
// answered with these bytes (none when empty), on to the outcome.
std::function<void(BatchHarness&)> ThroughTheHighThresholdsReadBack(const char* reply)
{
    return [reply](BatchHarness& h) {
        auto& t = static_cast<ProgrammingRecordTest&>(h);
        t.UpdateUpToTheHighWrite();
        if (*reply != '\0')
            t.Deliver(reply);
        t.TickUntilOutcome();
    };
}

TEST_P(ProgrammingRecordTest, TheRunEndsWithOneRowOfWhatItFound)
{
    GetParam().run(*this);
    const CsvRecords records = ReadWithPythonCsv(RecordFilePath());
    ASSERT_EQ(records.size(), 2u) << "the header and one row";
    const Cells& row = records[1];
    ASSERT_EQ(row.size(), 15u);
    EXPECT_EQ(Cells(row.begin() + 2, row.end()), GetParam().expected);
    EXPECT_EQ(row.back(), Status()) << "the outcome as the status line shows it";
    EXPECT_EQ(row[1], form->Port->ComName());
    EXPECT_TRUE(form->LabelRecordNotWritten->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    , ProgrammingRecordTest,
    ::testing::Values(
        // The run's end reads every setting back: all of "after" is filled.
        RunCase{"Programmed", ThroughTheHighThresholdsReadBack("61 06 00 00 AA 42 53"),  // 85.0
                {"123456", "KW3608", "Ambient", "80", "40", "3", "1", "Ambient", "85", "40", "3", "1",
                 "Transmitter programmed - Ambient"}},
        RunCase{"FailedWithoutTheReadBack", ThroughTheHighThresholdsReadBack(""),  // the marker stays
                {"123456", "KW3608", "Ambient", "80", "40", "3", "1", "", "", "", "", "",
                 "DEVICE FAILED - Please contact Elvorix Technical Services to report this incident."}},
        RunCase{"FailedWithAnotherValueReadBack", ThroughTheHighThresholdsReadBack("61 06 00 00 A0 42 49"),  // 80.0
                {"123456", "KW3608", "Ambient", "80", "40", "3", "1", "", "80", "", "", "",
                 "DEVICE FAILED - Please contact Elvorix Technical Services to report this incident."}},
        RunCase{"AnotherTransmitter",
                [](BatchHarness& h) {
                    auto& t = static_cast<ProgrammingRecordTest&>(h);
                    t.ReadTransmitterCompletely();
                    t.LeaveHigh("85");
                    t.Form().ButtonUpdateDeviceClick(nullptr);
                    t.Tick();
                    t.Deliver("61 05 09 FB F1 5B");  // TXID 654321
                    t.Tick();
                },
                {"123456", "KW3608", "Ambient", "80", "40", "3", "1", "", "", "", "", "",
                 "Another transmitter is connected - nothing was written"}},
        RunCase{"NotReadYet",
                [](BatchHarness& h) {
                    auto& t = static_cast<ProgrammingRecordTest&>(h);
                    t.ConnectTransmitter();
                    t.Form().ButtonUpdateDeviceClick(nullptr);
                },
                {"", "KW3608", "", "", "", "", "", "", "", "", "", "",
                 "Transmitter not read yet - nothing was written"}},
        RunCase{"NoTransmitter",
                [](BatchHarness& h) { static_cast<ProgrammingRecordTest&>(h).Form().ButtonUpdateDeviceClick(nullptr); },
                {"", "", "", "", "", "", "", "", "", "", "", "",
                 "No transmitter connected - nothing was written"}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Pressed again in the middle of a run, Update Transmitter starts it over;
// the row keeps what the transmitter held before the first start.
TEST_F(ProgrammingRecordTest, ARunStartedAgainKeepsWhatTheTransmitterHeldFirst)
{
    UpdateUpToTheHighWrite();
    form->ButtonUpdateDeviceClick(nullptr);
    Tick();
    Deliver("61 05 01 E2 40 89");
    Tick();
    Tick();
    Tick();  // the high threshold is written again: its reading is unknown
    Deliver("06 02 08");
    Tick();
    Deliver("61 06 00 00 AA 42 53");
    TickUntilOutcome();
    ASSERT_EQ(Status(), "Transmitter programmed - Ambient");

    const CsvRecords records = ReadWithPythonCsv(RecordFilePath());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1][5], "80") << "before: the threshold held before the first start";
    EXPECT_EQ(records[1][10], "85");
}

// A run left before its outcome is still a run the technician began on that
// transmitter: its row says how it was left and that nothing is confirmed,
// with what the run had read back by then.
struct LeftCase {
    const char* name;
    std::function<void(ProgrammingRecordTest&)> leave;
    std::string outcomeAfterPort;  // the outcome, after "<port> " where the line was lost
    bool namesThePort;
};

class RunLeftBeforeItsOutcome : public ProgrammingRecordTest {};

TEST_F(RunLeftBeforeItsOutcome, GetsItsRowSayingHow)
{
    const LeftCase cases[] = {
        {"Read Transmitter", [](ProgrammingRecordTest& t) { t.Form().ButtonReadDeviceClick(nullptr); },
         "Read Transmitter pressed - programming not confirmed", false},
        {"the line lost", [](ProgrammingRecordTest& t) { t.Form().PortLineLost(nullptr, "the device is gone"); },
         "closed: the device is gone - programming not confirmed", true},
        {"the window closed", [](ProgrammingRecordTest& t) { t.form.reset(); },
         "Window closed - programming not confirmed", false},
    };
    for (const LeftCase& c : cases) {
        SCOPED_TRACE(c.name);
        RemakeForm();
        QFile::remove(RecordFilePath());
        UpdateUpToTheHighWrite();
        Deliver("61 06 00 00 AA 42 53");  // the high threshold read back: 85
        const std::string port = form->Port->ComName();
        c.leave(*this);
        if (form)
            TickUntilOutcome();  // nothing more ends, whatever time does

        const CsvRecords records = ReadWithPythonCsv(RecordFilePath());
        ASSERT_EQ(records.size(), 2u) << "the header and the left run's row";
        EXPECT_EQ(records[1].back(), c.namesThePort ? port + " " + c.outcomeAfterPort : c.outcomeAfterPort);
        EXPECT_EQ(records[1][2], "123456");
        EXPECT_EQ(records[1][5], "80") << "before";
        EXPECT_EQ(records[1][10], "85") << "after: what the run read back";
        EXPECT_EQ(records[1][11], "") << "after: not read back";
    }
}

TEST_F(ProgrammingRecordTest, NoRowWhileNothingEnds)
{
    ReadTransmitterCompletely();
    form->SetState(MONITORING_BEGIN, 1);
    Tick();
    EXPECT_FALSE(QFileInfo::exists(RecordFilePath()));
}

}  // namespace
