// The explorer's judge, held to recorded traces and register states: each
// rule must bite on the fault it is there for and stay quiet on the sound
// case beside it.

#include "fixtures/FormHarness.h"
#include "tools/explore/Judge.h"
#include "tools/explore/ScriptedLine.h"
#include "session/Registers.h"
#include "window/TracePhrases.h"
#include "tools/simulator/RegisterBank.h"
#include "window/ProgrammingRecord.h"
#include "window/SettingMarks.h"

#include <functional>

namespace {

constexpr std::uint32_t First = 123456;
constexpr std::uint32_t Other = 654321;

// The cable's far end as the test sets it: which transmitter is on the line,
// its probe, and both transmitters' registers.
class TestCable : public explore::CableView {
public:
    TestCable() { other.SetTxid(Other); }

    std::optional<std::uint32_t> TxidOnLine() const override { return on; }
    bool ProbeAttachedOnLine() const override { return on.has_value() && probeAttached; }
    const sim::RegisterBank* Registers(std::uint32_t txid) const override
    {
        return txid == First ? &first : txid == Other ? &other : nullptr;
    }
    bool PortListed(const std::string& name) const override { return name == "/listed"; }

    std::optional<std::uint32_t> on = First;
    bool probeAttached = true;
    sim::RegisterBank first;
    sim::RegisterBank other;
};

// The table cases below reach into the fixture, so its members are public.
class JudgeTest : public FormHarness {
public:
    void SetUp() override
    {
        FormHarness::SetUp();
        line = std::make_unique<explore::ScriptedLine>(*form->Port, [this] { return *cable.on; });
        NewJudge();
    }

    void TearDown() override
    {
        judge.reset();
        line.reset();
        FormHarness::TearDown();
    }

    // The window shows what the bank holds, as a complete read leaves it.
    void ShowInWindow(const sim::RegisterBank& bank)
    {
        form->EditTXID->setText(QString::number(bank.Txid()));
        form->EditModel->setText("KW3608");
        form->RadioGroupTempSensor->SetItemIndex(bank.Bits(sim::reg::TempSource) == sim::value::SourceProbe ? Probe
                                                                                                          : Ambient);
        form->HighThreshold.SetValue(bank.Float(sim::reg::ThreshHigh), true);
        form->LowThreshold.SetValue(bank.Float(sim::reg::ThreshLow), true);
        TProgrammerForm::SelectComboValue(form->ComboBoxSupervision,
                                          static_cast<int>(bank.Bits(sim::reg::SupInterval) / sim::value::CountsPerMinute), 0);
        TProgrammerForm::SelectComboValue(form->ComboBoxMeasurement,
                                          static_cast<int>(bank.Bits(sim::reg::MeasInterval) / sim::value::CountsPerMinute), 0);
    }

    // A whole read of the transmitter on the line, every reply its own.
    void ReadCompletely()
    {
        ShowInWindow(*cable.Registers(*cable.on));
        judge->Reported("reading TXID");
        judge->Answered(*cable.on);
        judge->Reported("Transmitter read");
    }

    // A programming run's opening TXID request, from CHECKING.
    void RunBegins()
    {
        form->SetState(CHECKING, 3000);
        judge->Reported("TX: 61 03 FE 62");
    }

    // A new judge over sound transmitters, the first read completely and a
    // programming run begun.
    void FreshRun()
    {
        cable = TestCable{};
        NewJudge();
        ReadCompletely();
        RunBegins();
    }

    void NewJudge() { judge = std::make_unique<explore::Judge>(*form, *line, cable); }

    // The transmitter answers the window's latest request whole.
    void AnswerWhole()
    {
        line->RequestSent({});
        const std::uint8_t reply[] = {0x61, 0x05, 0x01, 0xE2, 0x40, 0x89};
        form->Port->OnAfterReceive(form->Port, reply, sizeof reply);
        line->DeliverWhole();
    }

    TProgrammerForm& Form() { return *form; }

    std::string Violations() const
    {
        std::string all;
        for (const std::string& violation : judge->Violations())
            all += violation + "\n";
        return all;
    }

    TestCable cable;
    std::unique_ptr<explore::ScriptedLine> line;
    std::unique_ptr<explore::Judge> judge;
};

struct ClaimCase {
    const char* name;
    // What differs from a sound claim, done before it.
    std::function<void(JudgeTest&, TestCable&, TProgrammerForm&)> change;
    const char* message;
    // A fragment of the violation expected, or nothing for a sound claim.
    const char* violation;
    // Whether the probe changed after the transmitter's last answer, which
    // no program could know of at its claim.
    bool probeChangedUnseen = false;
};

// The closing reads of a run to the probe: the temperature asked (and
// answered while the probe is attached, unless the line loses the reply),
// then the TXID asked and answered; between the two and after them the probe
// is as between is and after is.
void ClosingReads(JudgeTest& t, TestCable& c, TProgrammerForm& f, bool between, bool after, bool lost = false)
{
    c.first.SelectProbe(true);
    t.ShowInWindow(c.first);
    f.SetState(SUCCESS, 3000);
    t.judge->Reported("TX: 61 03 FC 60");
    if (c.probeAttached && lost) {
        t.line->RequestSent({});
        const std::uint8_t reply[] = {0x61, 0x05, 0x01, 0xE2, 0x40, 0x89};
        f.Port->OnAfterReceive(f.Port, reply, sizeof reply);
        t.line->LoseAwaited();
    } else if (c.probeAttached) {
        t.judge->Answered(First);
    }
    c.probeAttached = between;
    t.judge->Reported("TX: 61 03 FE 62");
    t.judge->Answered(First);
    c.probeAttached = after;
}

const ClaimCase ClaimCases[] = {
    {"sound", [](JudgeTest&, TestCable&, TProgrammerForm&) {}, "Transmitter programmed - Ambient", nullptr},
    {"high threshold not held",
     [](JudgeTest&, TestCable& c, TProgrammerForm&) { c.first.SetFloat(sim::reg::ThreshHigh, 85.0f); },
     "Transmitter programmed - Ambient", "the high threshold held by the window"},
    {"high threshold shown otherwise",
     [](JudgeTest&, TestCable&, TProgrammerForm& f) { f.EditHigh->setText("81"); },
     "Transmitter programmed - Ambient", "the high threshold shown (\"81\""},
    {"interval not held",
     [](JudgeTest&, TestCable& c, TProgrammerForm&) {
         c.first.SetBits(sim::reg::MeasInterval, 5 * sim::value::CountsPerMinute);
     },
     "Transmitter programmed - Ambient", "the measurement interval"},
    {"register 12 off after the source was written",
     [](JudgeTest& t, TestCable& c, TProgrammerForm&) {
         t.judge->Reported("writing temperature probe configuration");
         c.first.SetBits(sim::reg::ExternEnable, sim::value::ExternProbe);
     },
     "Transmitter programmed - Ambient", "register 12"},
    // A half pair left by an earlier run or another program: the claim
    // rests on both registers whether or not this run wrote them.
    {"register 12 off, source not written",
     [](JudgeTest&, TestCable& c, TProgrammerForm&) { c.first.SetBits(sim::reg::ExternEnable, sim::value::ExternProbe); },
     "Transmitter programmed - Ambient", "register 12"},
    {"another transmitter on the line",
     [](JudgeTest&, TestCable& c, TProgrammerForm&) {
         c.on = Other;
         c.other = c.first;
         c.other.SetTxid(Other);
     },
     "Transmitter programmed - Ambient", "the transmitter on the line has TXID 654321"},
    {"nothing on the line", [](JudgeTest&, TestCable& c, TProgrammerForm&) { c.on.reset(); },
     "Transmitter programmed - Ambient", "with no transmitter on the line"},
    {"probe attached, read in the run",
     [](JudgeTest& t, TestCable& c, TProgrammerForm& f) {
         c.first.SelectProbe(true);
         t.ShowInWindow(c.first);
         f.SetState(SUCCESS, 3000);
         t.judge->Reported("TX: 61 03 FC 60");
         t.judge->Answered(First);
     },
     "Transmitter programmed - Probe attached", nullptr},
    {"probe attached but said unattached",
     [](JudgeTest& t, TestCable& c, TProgrammerForm&) {
         c.first.SelectProbe(true);
         t.ShowInWindow(c.first);
         t.judge->Reported("TX: 61 03 FC 60");
         t.judge->Answered(First);
     },
     "Transmitter programmed - Probe unattached", "where the probe's state gives"},
    {"probe detached but said attached",
     [](JudgeTest& t, TestCable& c, TProgrammerForm&) {
         c.first.SelectProbe(true);
         c.probeAttached = false;
         t.ShowInWindow(c.first);
         t.judge->Reported("TX: 61 03 FC 60");
     },
     "Transmitter programmed - Probe attached", "where the probe's state gives"},
    {"probe state from before the run",
     [](JudgeTest& t, TestCable& c, TProgrammerForm&) {
         c.first.SelectProbe(true);
         t.ShowInWindow(c.first);
     },
     "Transmitter programmed - Probe attached", "read before the run"},
    // The suffix is the probe's at the claim, but for a change after the
    // transmitter answered the run's temperature read, which no read that
    // ends with the TXID can see; that excuses no register.
    {"probe detached after its temperature read, before the TXID read",
     [](JudgeTest& t, TestCable& c, TProgrammerForm& f) { ClosingReads(t, c, f, false, false); },
     "Transmitter programmed - Probe attached", nullptr, true},
    {"probe attached after a silent temperature request, before the TXID read",
     [](JudgeTest& t, TestCable& c, TProgrammerForm& f) {
         c.probeAttached = false;
         ClosingReads(t, c, f, true, true);
     },
     "Transmitter programmed - Probe unattached", nullptr, true},
    {"probe detached after the last answer",
     [](JudgeTest& t, TestCable& c, TProgrammerForm& f) { ClosingReads(t, c, f, true, false); },
     "Transmitter programmed - Probe attached", nullptr, true},
    {"probe attached after the last answer",
     [](JudgeTest& t, TestCable& c, TProgrammerForm& f) {
         c.probeAttached = false;
         ClosingReads(t, c, f, false, true);
     },
     "Transmitter programmed - Probe unattached", nullptr, true},
    {"probe detached after the last answer, a threshold not held",
     [](JudgeTest& t, TestCable& c, TProgrammerForm& f) {
         ClosingReads(t, c, f, true, false);
         c.first.SetFloat(sim::reg::ThreshHigh, 85.0f);
     },
     "Transmitter programmed - Probe attached", "the high threshold held by the window", true},
    {"probe attached, its temperature reply lost on the line",
     [](JudgeTest& t, TestCable& c, TProgrammerForm& f) { ClosingReads(t, c, f, true, true, true); },
     "Transmitter programmed - Probe unattached", nullptr},
};

TEST_F(JudgeTest, TransmitterProgrammedIsHeldToEverySettingShownAndTheProbe)
{
    for (const ClaimCase& c : ClaimCases) {
        SCOPED_TRACE(c.name);
        FreshRun();
        c.change(*this, cable, *form);
        judge->Reported(c.message);
        if (c.violation == nullptr)
            EXPECT_EQ(Violations(), "");
        else
            EXPECT_NE(Violations().find(c.violation), std::string::npos) << Violations();
        EXPECT_EQ(judge->Allowed().count(explore::AllowedOutcome::ProbeChangedAfterLastAnswer),
                  c.probeChangedUnseen ? 1u : 0u);
    }
}

// The rule must hear the program's own words: the message the window's
// SUCCESS action reports is the one the judge holds to the registers.
TEST_F(JudgeTest, HearsTheClaimInTheProgramsOwnWords)
{
    ConnectFirstLine();
    ReadCompletely();
    cable.first.SetFloat(sim::reg::ThreshHigh, 90.0f);
    // The window's readings: the transmitter as read, the TXID the window's.
    const auto answered = [this] {
        form->Readings = DeviceReadings{"11673125", std::to_string(First), Ambient, 80, 40, 3, 1, NoTemperature, 3};
    };
    form->SetState(SUCCESS, 1);
    answered();
    // Walk the run's closing reads with the answers already in place.
    for (int tick = 0; tick < 8 && form->State() == SUCCESS; ++tick) {
        form->TimerTickTimer(nullptr);
        answered();
    }
    std::string claim;
    for (const std::string& message : traced) {
        if (message.rfind("Transmitter programmed", 0) == 0)
            claim = message;
    }
    ASSERT_FALSE(claim.empty()) << "the run did not claim";
    judge->Reported(claim);
    EXPECT_NE(Violations().find("the high threshold held by the window"), std::string::npos) << Violations();
}

TEST_F(JudgeTest, AWriteToATransmitterNotReadCompletelyIsAViolation)
{
    judge->Written(First, 26);
    EXPECT_NE(Violations().find("register 26 of the transmitter with TXID 123456"), std::string::npos);

    NewJudge();
    ReadCompletely();
    judge->Written(First, 26);
    EXPECT_EQ(Violations(), "");
    judge->Written(Other, 26);
    EXPECT_NE(Violations().find("it holds the values of TXID 123456"), std::string::npos) << Violations();
}

TEST_F(JudgeTest, TransmitterReadOnlyFromTheTransmitterOnTheLineWithItsValuesShown)
{
    ShowInWindow(cable.first);
    judge->Reported("reading TXID");
    judge->Answered(First);
    judge->Answered(Other);
    judge->Reported("Transmitter read");
    EXPECT_NE(Violations().find("answered by 123456 and 654321"), std::string::npos) << Violations();

    NewJudge();
    judge->Reported("reading TXID");
    judge->Answered(First);
    form->LowThreshold.SetValue(35.0f, true);
    judge->Reported("Transmitter read");
    EXPECT_NE(Violations().find("the low threshold"), std::string::npos) << Violations();
}

// A change at the cable's end in the window's 1 ms step excuses only what no
// program could notice: the one write after the TXID confirmation, and the
// read under way. The next TXID request, or the next read, ends the excuse;
// a change while the window waits excuses nothing.
TEST_F(JudgeTest, AChangeInAOneMillisecondStepExcusesOnlyWhatNoProgramCouldNotice)
{
    using explore::AllowedOutcome;
    ReadCompletely();
    judge->CableEndChanged(true);
    judge->Written(Other, 58);
    EXPECT_EQ(Violations(), "");
    EXPECT_EQ(judge->Allowed().count(AllowedOutcome::WrittenAcrossSwapInAStep), 1u);
    judge->Reported("TX: 61 03 FE 62");
    judge->Written(Other, 12);
    EXPECT_NE(Violations().find("register 12 of the transmitter with TXID 654321"), std::string::npos) << Violations();

    NewJudge();
    ReadCompletely();
    judge->CableEndChanged(false);
    judge->Written(Other, 58);
    EXPECT_NE(Violations().find("register 58"), std::string::npos) << "a change while the window waits";

    NewJudge();
    judge->Reported("reading TXID");
    judge->Answered(First);
    judge->CableEndChanged(true);
    judge->Answered(Other);
    judge->Reported("Transmitter read");
    EXPECT_EQ(Violations(), "");
    EXPECT_EQ(judge->Allowed().count(AllowedOutcome::ReadAcrossSwapInAStep), 1u);
    judge->Reported("reading TXID");
    judge->Answered(First);
    judge->Answered(Other);
    judge->Reported("Transmitter read");
    EXPECT_NE(Violations().find("answered by 123456 and 654321"), std::string::npos) << "the next read";
}

struct FailureCase {
    const char* name;
    std::function<void(JudgeTest&)> fault;
    bool violation;
};

TEST_F(JudgeTest, DeviceFailedOnlyAfterSomethingTrulyFailed)
{
    const FailureCase cases[] = {
        {"nothing failed", [](JudgeTest&) {}, true},
        {"a reply lost",
         [](JudgeTest& t) {
             t.line->RequestSent({});
             const std::uint8_t ack[] = {0x06, 0x02, 0x08};
             t.Form().Port->OnAfterReceive(t.Form().Port, ack, sizeof ack);
             t.line->LoseAwaited();
         },
         false},
        {"writes not stored", [](JudgeTest& t) { t.judge->WritesFaulty(First); }, false},
        // The other transmitter's faulty writes excuse nothing of this one's.
        {"the other transmitter's writes not stored", [](JudgeTest& t) { t.judge->WritesFaulty(Other); }, true},
        {"the transmitter changed and was put back", [](JudgeTest& t) { t.judge->CableEndChanged(false); }, false},
        {"another transmitter on the line",
         [](JudgeTest& t) {
             t.judge->CableEndChanged(false);
             t.cable.on = Other;
         },
         true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRun();
        c.fault(*this);
        judge->Reported("DEVICE FAILED - Please contact Elvorix Technical Services to report this incident.");
        EXPECT_EQ(Violations().find("DEVICE FAILED") != std::string::npos, c.violation) << Violations();
    }
}

// An excuse covers its own port and its own message: the held port's open
// failure, a port that vanished after it was listed, the one message that
// says why a typed text was refused.
TEST_F(JudgeTest, AnExceptionIsAViolationUnlessNamedAsAllowed)
{
    const std::string listedFails = "Exception: Cannot open serial port /listed: the device does not exist.";
    const std::string heldFails = "Exception: Cannot open serial port /held: the port is in use.";
    judge->Reported(listedFails);
    EXPECT_NE(Violations().find("an exception was traced"), std::string::npos);

    NewJudge();
    judge->Reported("Exception: Cannot open serial port /gone: the device does not exist.");
    EXPECT_EQ(Violations(), "") << "a port no longer listed";
    EXPECT_EQ(judge->Allowed().count(explore::AllowedOutcome::PortGoneBeforeOpen), 1u);

    NewJudge();
    judge->HeldPortListed("/held");
    judge->Reported(heldFails);
    EXPECT_EQ(Violations(), "");
    EXPECT_EQ(judge->Allowed().count(explore::AllowedOutcome::PortCannotBeOpened), 1u);
    judge->Reported(listedFails);
    EXPECT_NE(Violations().find("/listed"), std::string::npos) << "the held port excuses no other port's failure";
    judge->Reported("uncaught exception");
    EXPECT_EQ(judge->Violations().size(), 2u) << Violations();

    judge->ExceptionShown("'abc' is not a valid floating point value");
    EXPECT_EQ(judge->Violations().size(), 3u) << "only a refused value may reach the operator";
    judge->RefusedValueTyped(explore::ThresholdBox::High);
    judge->ExceptionShown("'abc' is not a valid floating point value");
    EXPECT_EQ(judge->Violations().size(), 3u);
    judge->ExceptionShown("'abc' is not a valid floating point value");
    EXPECT_EQ(judge->Violations().size(), 4u) << "a refusal excuses its one message, not every later one";
}

TEST_F(JudgeTest, NoTransmitterConnectedOnlyWhenTheLatestRequestWentUnanswered)
{
    AnswerWhole();
    form->SetState(CHECKING, 3000);
    judge->Reported("The transmitter did not answer - programming not confirmed");
    EXPECT_NE(Violations().find("answered the window's latest request"), std::string::npos) << Violations();

    NewJudge();
    line->RequestSent({});
    judge->Reported("No transmitter connected - nothing was written");
    EXPECT_EQ(Violations(), "");
}

TEST_F(JudgeTest, OnceSettledEveryValueShownIsTheTransmittersOwn)
{
    ReadCompletely();
    form->EditCurrentTemp->setText("72.5");
    form->LabelCurrentTempUnits->setText(QString::fromUtf8(FahrenheitUnitText));
    judge->JudgeShownValues();
    EXPECT_EQ(Violations(), "");

    form->EditCurrentTemp->setText("70.0");
    form->ComboBoxSupervision->setCurrentIndex(form->ComboBoxSupervision->findText("10"));
    judge->JudgeShownValues();
    EXPECT_NE(Violations().find("the temperature 70.0"), std::string::npos) << Violations();
    EXPECT_NE(Violations().find("the supervision interval"), std::string::npos) << Violations();

    // A setting the operator picked and has not written yet is no fault, as
    // long as its mark shows that Update Transmitter would write it.
    NewJudge();
    judge->OperatorEdited();
    form->EditCurrentTemp->setText("72.5");
    form->Marks->Mark(TSettingMarks::Supervision)->hide();
    judge->JudgeShownValues();
    EXPECT_NE(Violations().find("the supervision interval other than the transmitter on the line holds, without its mark"),
              std::string::npos)
        << Violations();
    NewJudge();
    judge->OperatorEdited();
    form->Marks->Mark(TSettingMarks::Supervision)->show();
    judge->JudgeShownValues();
    EXPECT_EQ(Violations(), "");
}

// A text a threshold box refused is excused in that box alone, and only
// while the box holds it: once a number is put in its place, the box is
// judged again, the same text come back included.
struct RefusalCase {
    const char* name;
    // The box whose refused text the operator typed, and what follows.
    explore::ThresholdBox refused;
    std::function<void(JudgeTest&, TProgrammerForm&)> then;
    // A fragment of the violation expected, or nothing.
    const char* violation;
};

TEST_F(JudgeTest, ARefusedTextExcusesItsOwnBoxWhileItHoldsIt)
{
    using explore::ThresholdBox;
    const auto nothing = [](JudgeTest&, TProgrammerForm&) {};
    const auto empty = [](TEdit* TProgrammerForm::*box) {
        return [box](JudgeTest&, TProgrammerForm& f) { (f.*box)->setText(""); };
    };
    const RefusalCase cases[] = {
        {"the refused text kept in the high box", ThresholdBox::High, nothing, nullptr},
        {"the refused text kept in the low box", ThresholdBox::Low, nothing, nullptr},
        {"the low box showing no number beside a refusal in the high box", ThresholdBox::High,
         empty(&TProgrammerForm::EditLow), "the low threshold shown (\"\""},
        {"the high box showing no number beside a refusal in the low box", ThresholdBox::Low,
         empty(&TProgrammerForm::EditHigh), "the high threshold shown (\"\""},
        {"the high box emptied after its refused text", ThresholdBox::High, empty(&TProgrammerForm::EditHigh),
         "the high threshold shown (\"\""},
        {"the refused text back after a read put a number in its place", ThresholdBox::High,
         [](JudgeTest& t, TProgrammerForm& f) {
             t.ReadCompletely();
             f.EditHigh->setText("abc");
         },
         "the high threshold shown (\"abc\""},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        cable = TestCable{};
        NewJudge();
        ReadCompletely();
        (c.refused == ThresholdBox::High ? form->EditHigh : form->EditLow)->setText("abc");
        judge->RefusedValueTyped(c.refused);
        c.then(*this, *form);
        judge->JudgeShownValues();
        if (c.violation == nullptr)
            EXPECT_EQ(Violations(), "");
        else
            EXPECT_NE(Violations().find(c.violation), std::string::npos) << Violations();
    }
}

// After each event the values shown are judged wherever the session is
// settled (monitoring the transmitter on the line, its TXID shown), not only
// once time has run on; elsewhere a read is still filling them in.
struct AfterEventCase {
    const char* name;
    SessionState state;
    // The TXID the window shows.
    std::uint32_t shown;
    // The supervision interval the window shows, in minutes.
    const char* supervision;
    bool violation;
};

TEST_F(JudgeTest, AfterEachEventTheValuesShownAreJudgedWhereTheSessionIsSettled)
{
    const int held = static_cast<int>(cable.first.Bits(sim::reg::SupInterval) / sim::value::CountsPerMinute);
    const std::string heldText = (held < 10 ? "0" : "") + std::to_string(held);
    ASSERT_NE(heldText, "10") << "the cases below show 10 as a value the transmitter does not hold";
    const AfterEventCase cases[] = {
        {"monitoring, every value the transmitter's", MONITORING_TEMP, First, heldText.c_str(), false},
        {"monitoring, an interval the transmitter does not hold", MONITORING_TEMP, First, "10", true},
        {"reading, the interval not read yet", READING_SUP_INTERVAL, First, "10", false},
        {"monitoring with another TXID shown", MONITORING_TEMP, Other, "10", false},
    };
    for (const AfterEventCase& c : cases) {
        SCOPED_TRACE(c.name);
        cable = TestCable{};
        NewJudge();
        ReadCompletely();
        form->EditTXID->setText(QString::number(c.shown));
        form->StatusPanel0->setText(QString::fromUtf8(ConnectedText.data(), ConnectedText.size()));
        form->SetState(c.state, 1000);
        form->ComboBoxSupervision->setCurrentIndex(form->ComboBoxSupervision->findText(c.supervision));
        ASSERT_EQ(form->ComboBoxSupervision->currentText().toStdString(), c.supervision);
        judge->AfterEvent();
        EXPECT_EQ(Violations().find("the supervision interval") != std::string::npos, c.violation) << Violations();
        // The same fault met at the next event is reported once.
        judge->AfterEvent();
        EXPECT_EQ(judge->Violations().size(), c.violation ? 1u : 0u) << Violations();
    }
}

// The record's rule: one row for every run begun that has ended or was left,
// each row taken written, its outcome the status line's, and a "Transmitter
// programmed" row holding, read back, what the transmitter holds.
struct RecordCase {
    const char* name;
    std::function<void(JudgeTest&)> run;
    const char* violation;  // a fragment, or "" for a sound record
};

class JudgeRecordTest : public JudgeTest {
public:
    // The window's readings as the run's closing reads leave them: what the
    // first transmitter holds, every setting asked for (but the measurement
    // interval, unless measurementAsked).
    void ReadBackFirst(bool measurementAsked = true)
    {
        const sim::RegisterBank& bank = cable.first;
        form->Readings.TempSource = bank.Bits(sim::reg::TempSource) == sim::value::SourceProbe ? 1 : 0;
        form->Readings.ThreshHigh = bank.Float(sim::reg::ThreshHigh);
        form->Readings.ThreshLow = bank.Float(sim::reg::ThreshLow);
        form->Readings.SupInterval = static_cast<std::int32_t>(bank.Bits(sim::reg::SupInterval) / sim::value::CountsPerMinute);
        form->Readings.MeasInterval =
            static_cast<std::int32_t>(bank.Bits(sim::reg::MeasInterval) / sim::value::CountsPerMinute);
        for (const std::uint8_t reg : {REG_TEMP_SOURCE, REG_THRESH_HIGH, REG_THRESH_LOW, REG_SUP_INTERVAL})
            form->Record->RegisterAsked(reg);
        if (measurementAsked)
            form->Record->RegisterAsked(REG_MEAS_INTERVAL);
    }
    // "Update Transmitter" pressed outside a run: the judge hears the press,
    // the record the run's beginning.
    void UpdatePressed()
    {
        judge->UpdatePressed();
        form->Record->RunBegins();
    }
    void Ends(const std::string& outcome)
    {
        form->Report(outcome, true);
        form->Record->RunEnded();
    }
};

// A run that reads back what the first transmitter holds, then as alter
// leaves the readings, and claims "Transmitter programmed".
std::function<void(JudgeTest&)> ClaimedWith(std::function<void(JudgeRecordTest&)> alter)
{
    return [alter](JudgeTest& t) {
        auto& r = static_cast<JudgeRecordTest&>(t);
        r.UpdatePressed();
        r.ReadBackFirst();
        alter(r);
        r.Ends("Transmitter programmed - Ambient");
    };
}

TEST_F(JudgeRecordTest, EveryRunEndedHasItsRowTrueToTheTransmitter)
{
    const RecordCase cases[] = {
        {"a run ended at once, with its row",
         [](JudgeTest& t) {
             auto& r = static_cast<JudgeRecordTest&>(t);
             r.UpdatePressed();
             r.Ends("Transmitter not read yet - nothing was written");
         },
         ""},
        {"a run ended without its row",
         [](JudgeTest& t) {
             auto& r = static_cast<JudgeRecordTest&>(t);
             r.UpdatePressed();
             t.Form().Report("Transmitter not read yet - nothing was written", true);
         },
         "1 runs begun that ended or were left"},
        {"a run under way, its row still to come",
         [](JudgeTest& t) {
             static_cast<JudgeRecordTest&>(t).UpdatePressed();
             t.Form().SetState(PREPARE_TEMP_THRESH_HIGH, 1);
         },
         ""},
        {"a run left by Read Transmitter, its row saying so",
         [](JudgeTest& t) {
             auto& r = static_cast<JudgeRecordTest&>(t);
             r.UpdatePressed();
             t.Form().SetState(WRITING_TEMP_THRESH_HIGH, 1);
             t.Form().ButtonReadDeviceClick(nullptr);
         },
         ""},
        {"a run left when its line went, its row saying so",
         [](JudgeTest& t) {
             auto& r = static_cast<JudgeRecordTest&>(t);
             r.UpdatePressed();
             t.Form().SetState(WRITING_TEMP_THRESH_HIGH, 1);
             t.Form().PortLineLost(nullptr, "the device was removed");
         },
         ""},
        {"a row whose outcome is not the status line's",
         [](JudgeTest& t) {
             auto& r = static_cast<JudgeRecordTest&>(t);
             r.UpdatePressed();
             r.Ends("DEVICE FAILED - Please contact Elvorix Technical Services to report this incident.");
             t.Form().Report("Transmitter programmed - Ambient", true);
         },
         "where the status line says \"Transmitter programmed - Ambient\""},
        {"a programmed row true to the registers", ClaimedWith([](JudgeRecordTest&) {}), ""},
        {"a programmed row with a threshold the transmitter does not hold",
         ClaimedWith([](JudgeRecordTest& r) { r.Form().Readings.ThreshHigh += 1.0f; }),
         "other values than the transmitter: the high threshold"},
        {"a programmed row with a setting not read back",
         ClaimedWith([](JudgeRecordTest& r) {
             r.Form().Record->RunBegins();  // begun over: nothing asked yet
             r.ReadBackFirst(false);
         }),
         "other values than the transmitter: the measurement interval"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        RemakeForm();
        line = std::make_unique<explore::ScriptedLine>(*form->Port, [this] { return *cable.on; });
        cable = TestCable{};
        NewJudge();
        ReadCompletely();
        c.run(*this);
        judge->JudgeRecord();
        if (*c.violation == '\0')
            EXPECT_EQ(Violations(), "");
        else
            EXPECT_NE(Violations().find(c.violation), std::string::npos) << Violations();
    }
}

}  // namespace
