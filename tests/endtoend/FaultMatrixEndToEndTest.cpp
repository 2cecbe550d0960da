// The real window against a transmitter that misbehaves at one step: the sound outcome, ticks that keep coming, and "Transmitter programmed" claimed only when true.
#include "endtoend/OperatorEndToEnd.h"

#include "platform/Edit.h"
#include "platform/RadioGroup.h"
#include "platform/TnrComm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The real window against a simulated transmitter that misbehaves at one
// step: every row checks the outcome, that the ticks keep coming, and that
// "Transmitter programmed" is claimed only for values read back equal from a
// transmitter read completely before.
namespace {

using namespace std::chrono_literals;
using sim::FrameRecord;
namespace reg = sim::reg;

// What may delay a tick beyond its state's own wait on a loaded machine.
constexpr auto TickMargin = 1500ms;
// Just the start of the trace line, so it is compared as a prefix, with rfind(Programmed, 0), and
// not for equality.
const std::string Programmed = "Transmitter programmed - ";
const std::string DeviceFailed = "DEVICE FAILED - Please contact Elvorix Technical Services to report this incident.";
const std::string NotConnected = "No transmitter connected - nothing was written";
const std::string NotReadYet = "Transmitter not read yet - nothing was written";
const std::string AnotherTransmitter = "Another transmitter is connected - nothing was written";
const std::string AnotherMidRun = "Another transmitter is connected - programming not confirmed";
const std::string SilentMidRun = "The transmitter did not answer - programming not confirmed";

// The faults fall into three groups, and the tests switch on them that way. NoReply and Corrupted
// leave the program without a usable reply, SplitAtEveryByte, NoiseBefore and TrickleAfter still
// deliver a good one in an awkward form, and Unplug takes the line away.
enum class Fault { NoReply, Corrupted, SplitAtEveryByte, NoiseBefore, TrickleAfter, Unplug };

const char* FaultName(Fault f)
{
    switch (f) {
    case Fault::NoReply: return "NoReply";
    case Fault::Corrupted: return "Corrupted";
    case Fault::SplitAtEveryByte: return "SplitAtEveryByte";
    case Fault::NoiseBefore: return "NoiseBefore";
    case Fault::TrickleAfter: return "TrickleAfter";
    case Fault::Unplug: return "Unplug";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new fault has no name here.
    return "";
}

// Rows() builds its tables from this list, so a fault added to the enum is not tested until it is
// added here too.
const Fault AllFaults[] = {Fault::NoReply,     Fault::Corrupted,    Fault::SplitAtEveryByte,
                           Fault::NoiseBefore, Fault::TrickleAfter, Fault::Unplug};

// One register as a test parameter. The name becomes part of the test's name, so it must keep to
// letters, digits and underscores. readingState is the state whose tick ends the wait for this
// register's reply during the first read.
struct Register {
    const char* name;
    std::uint8_t number;
    const char* readingState;
};

const Register ReadRegisters[] = {
    {"ProductType", reg::ProductType, "READING_PTI"},   {"Txid", reg::Txid, "READING_TXID"},
    {"TempSource", reg::TempSource, "READING_TEMP_SOURCE"}, {"ThreshHigh", reg::ThreshHigh, "READING_TEMP_THRESH_HIGH"},
    {"ThreshLow", reg::ThreshLow, "READING_TEMP_THRESH_LOW"}, {"SupInterval", reg::SupInterval, "READING_SUP_INTERVAL"},
    {"MeasInterval", reg::MeasInterval, "READING_MEAS_INTERVAL"},
};

// The registers that an Update may write. readingState is null because the tests using this table
// never pass it on; ExpectPortGivenUp would need a real one. The position matters as well:
// CableEndRows picks index 2, ThreshHigh, by number.
const Register WrittenRegisters[] = {
    {"TempSource", reg::TempSource, nullptr}, {"ExternEnable", reg::ExternEnable, nullptr},
    {"ThreshHigh", reg::ThreshHigh, nullptr}, {"ThreshLow", reg::ThreshLow, nullptr},
    {"SupInterval", reg::SupInterval, nullptr}, {"MeasInterval", reg::MeasInterval, nullptr},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as Register. Without it, a failing test would show the parameter as raw bytes.
void PrintTo(const Register& r, std::ostream* out)
{
    *out << r.name;
}

class FaultMatrix : public OperatorEndToEndTest {
protected:
    // Runs action on the device's first request that matches, before it is
    // answered, and remembers when.
    void OnFirstRequest(sim::Transmitter& device, std::function<bool(const FrameRecord&)> match,
                        std::function<void()> action)
    {
        // The device is the context object, so Qt drops the connection when the device is
        // destroyed. The lambda holds this and writes to the fixture's fields.
        QObject::connect(&device, &sim::Transmitter::FrameReceived, &device,
                         [this, match = std::move(match), action = std::move(action)](const FrameRecord& r) {
                             // faultAt_ is a latch for the whole fixture: once it is set, later
                             // requests are ignored and match is not even called. A test that
                             // armed two triggers would therefore see just the first one fire.
                             if (faultAt_ || !match(r))
                                 return;
                             // TraceSize() is the index the next trace line will get, so a search
                             // from faultAt_ starts with what is logged after this point. Both
                             // fields are set before action runs, so lines logged by the action
                             // itself count as after the fault.
                             faultAt_ = TraceSize();
                             faultTime_ = Clock::now();
                             action();
                         });
    }

    // The fault's knob for this one reply: set on the matching request, taken
    // off again on the next one.
    void Inject(sim::Transmitter& device, Fault fault, std::function<bool(const FrameRecord&)> match)
    {
        // A flag of its own, apart from faultAt_. The lambda's call operator is const, so the flag
        // sits behind a shared pointer to be changeable from inside it.
        const auto once = std::make_shared<bool>(false);
        QObject::connect(&device, &sim::Transmitter::FrameReceived, &device,
                         [&device, once, fault, match](const FrameRecord& r) {
                             // Any request after the faulted one first clears the split, noise and
                             // trickle settings, which limits them to a single reply. Silence is
                             // not lifted here: under NoReply the register stays silent for the
                             // rest of the test.
                             if (*once) {
                                 device.SetSplitOffsets({});
                                 device.SetNoiseBeforeReply({});
                                 device.SetTrickleAfterReply({}, 200);
                             }
                             if (*once || !match(r))
                                 return;
                             *once = true;
                             switch (fault) {
                             case Fault::NoReply: device.SetSilentFor(r.Register(), true); break;
                             case Fault::Corrupted: device.CorruptNextReplies(1); break;
                             // Offsets 1 to 6 cut a reply of seven bytes into seven pieces of one
                             // byte each.
                             case Fault::SplitAtEveryByte: device.SetSplitOffsets({1, 2, 3, 4, 5, 6}); break;
                             case Fault::NoiseBefore: device.SetNoiseBeforeReply({0x00, 0xFF, 0x3C, 0x13}); break;
                             case Fault::TrickleAfter:
                                 device.SetTrickleAfterReply({0x06, 0x02, 0x08, 0x00, 0x13, 0x00, 0x13, 0x00, 0x13,
                                                              0x00, 0x13, 0x00, 0x13, 0x00, 0x13, 0x00},
                                                             300);
                                 break;
                             case Fault::Unplug: device.Unplug(); break;
                             }
                         });
        // The empty action makes this a pure marker that fills in faultAt_ and faultTime_ for the
        // same request. match may be moved here because the lambda above has already taken its own
        // copy; moving it earlier would leave that lambda with an empty function.
        OnFirstRequest(device, std::move(match), [] {});
    }

    static std::function<bool(const FrameRecord&)> ReadOf(std::uint8_t number)
    {
        return [number](const FrameRecord& r) { return r.IsRead() && r.Register() == number; };
    }

    // The read-back: a read of the register after it was written.
    static std::function<bool(const FrameRecord&)> ReadBackOf(sim::Transmitter& device, std::uint8_t number)
    {
        // The write log is consulted when the request arrives, not when the matcher is built.
        // Reads of the register during the first read therefore do not match, as nothing has been
        // written to it yet. The device is held by reference and must outlive the matcher.
        return [&device, number](const FrameRecord& r) {
            return r.IsRead() && r.Register() == number && !device.WritesTo(number).empty();
        };
    }

    // The longest a state may wait before its tick: a reply wait, a reply
    // wait and one second after an ACK, two waits in monitoring, the pause
    // after programming.
    static std::chrono::milliseconds LongestWait(const std::string& state)
    {
        if (state == "MONITORING_TEMP")
            return 6000ms;
        if (state == "MONITORING_BEGIN")
            return 5000ms;
        // Matches the whole family of writing states by prefix, whichever register the state name
        // goes on to mention.
        if (state.rfind("WRITING_", 0) == 0)
            return 4000ms;
        return 3000ms;
    }

    void ExpectTicksKeptComing() const
    {
        // StateLine with an empty name yields the common start of the tick lines. It serves both
        // to recognise a tick and to cut the state name out of it.
        const std::string prefix = StateLine("");
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < TraceSize(); ++i) {
            if (Message(i).rfind(prefix, 0) != 0)
                continue;
            const std::string state = Message(i).substr(prefix.size());
            if (last) {
                // The tick line names the state whose wait has just ended, so the limit comes from
                // the later line of the pair. A WRITING_ tick, for example, may come up to 4000 +
                // 1500 = 5500 ms after the tick before it.
                EXPECT_LE(Between(*last, i), LongestWait(state) + TickMargin)
                    << state << " ticked late at line " << i << ":\n" << TraceTail(40);
            }
            last = i;
        }
        // A trace without a single tick must fail here, because the next check dereferences last.
        // The assertion leaves this helper only; the calling test goes on.
        ASSERT_TRUE(last.has_value());
        // The loop compares pairs of ticks and so cannot notice that they stopped after the last
        // one. The state now waiting is not known here, so the longest wait of all is allowed:
        // 6000 + 1500 = 7500 ms.
        EXPECT_LE(Clock::now() - LineTime(*last), 6000ms + TickMargin) << "the ticks stopped:\n" << TraceTail(40);
    }

    // Every "Transmitter programmed" follows a complete read with no step back
    // to port discovery since, and every value written in that run was read
    // back equal.
    void ExpectProgrammedOnlyWhenTrue(const sim::Transmitter& device) const
    {
        // Works backwards from each claim: first to the nearest CHECKING tick, which marks the
        // start of the run, then on to the nearest completed read before it. A trace with no claim
        // passes without any check, so tests that expect failure can call this as well.
        for (std::size_t p = 0; p < TraceSize(); ++p) {
            if (Message(p).rfind(Programmed, 0) != 0)
                continue;
            std::optional<std::size_t> checking;
            // The decrement inside the condition makes the first index looked at p - 1 and ends
            // the loop after index 0 without wrapping the unsigned counter. With p at 0 the body
            // does not run at all.
            for (std::size_t i = p; i-- > 0 && !checking;)
                if (Message(i) == StateLine("CHECKING"))
                    checking = i;
            ASSERT_TRUE(checking.has_value());
            std::optional<std::size_t> read;
            // Meeting a SCAN tick before a completed read means that the port was searched again
            // after that read, so its values may belong to another transmitter.
            for (std::size_t i = *checking; i-- > 0 && !read;) {
                if (Message(i) == "Transmitter read")
                    read = i;
                EXPECT_FALSE(Message(i) == StateLine("SCAN_BEGIN") || Message(i) == StateLine("SCAN_NEXT"))
                    << "programmed after a step back to port discovery at line " << i;
                // Stops at the first such step, so one mistake is reported once and an older read
                // from before the scan is not accepted in its place.
                if (Message(i) == StateLine("SCAN_BEGIN") || Message(i) == StateLine("SCAN_NEXT"))
                    break;
            }
            EXPECT_TRUE(read.has_value()) << "programmed without a complete read:\n" << TraceTail(60);
            // The trace and the simulator's frame log have separate indices, so the run is handed
            // over as a span of time.
            ExpectWritesReadBackEqual(device, LineTime(*checking), LineTime(p));
        }
    }

    // For each write inside the span, finds the next read of the same register and then the next
    // reply sent, and compares values. With a write at log index 10, its read at 12 and the reply
    // at 13, entry 13 must carry the value of entry 10. A register written twice before being read
    // would have its first write compared with the second value, so this suits runs that write a
    // register once before reading it back.
    static void ExpectWritesReadBackEqual(const sim::Transmitter& device, Clock::time_point from,
                                          Clock::time_point to)
    {
        const auto& all = device.Log().All();
        for (std::size_t w = 0; w < all.size(); ++w) {
            if (!all[w].IsWrite() || all[w].at < from || all[w].at > to)
                continue;
            std::optional<std::size_t> readBack;
            for (std::size_t i = w + 1; i < all.size() && !readBack; ++i)
                if (all[i].IsRead() && all[i].Register() == all[w].Register())
                    readBack = i;
            ASSERT_TRUE(readBack.has_value()) << "write " << all[w].Hex() << " never read back";
            std::optional<std::size_t> reply;
            // Takes the first reply sent after the read, whatever its register. This relies on the
            // program asking one question at a time during a run.
            for (std::size_t i = *readBack + 1; i < all.size() && !reply; ++i)
                if (all[i].direction == sim::Direction::Sent && all[i].kind == sim::RecordKind::Reply)
                    reply = i;
            ASSERT_TRUE(reply.has_value()) << "no reply to the read-back of " << all[w].Hex();
            EXPECT_EQ(all[*reply].Value(), all[w].Value())
                << "programmed, yet " << all[w].Hex() << " was read back as " << all[*reply].Hex();
        }
    }

    // Needs faultAt_ to be set; the callers assert that first. The status panel gets up to 3000 ms
    // to change, so a slow reaction fails on the 500 ms limit with its own message and not as a
    // timeout.
    void ExpectLineSeenAtOnce()
    {
        ASSERT_TRUE(WaitFor([&] { return Form().StatusPanel0->text() == "disconnected"; }, 3000)) << TraceTail();
        EXPECT_LE(Clock::now() - faultTime_, 500ms) << "the vanished line was not seen at once";
        WaitForState("SCAN_BEGIN", *faultAt_);
        // Lets the program run on past the scan tick before the absence of lines is checked.
        // Checked at once, a frame or an outcome logged slightly later would go unnoticed.
        Serve(300);
        EXPECT_FALSE(FindLine("TX: ", *faultAt_).has_value()) << "a frame traced as sent on a closed port";
        EXPECT_FALSE(FindLine(Programmed, *faultAt_).has_value());
        EXPECT_FALSE(FindLine(DeviceFailed, *faultAt_).has_value());
    }

    // The reading state that met no usable reply gives the port up about one
    // wait after its request.
    void ExpectPortGivenUp(const char* readingState)
    {
        // The tick of the reading state is where the missing reply is noticed, so the time from
        // the request to this line is the wait itself.
        const std::size_t tick = WaitForState(readingState, *faultAt_);
        ExpectAbout(std::chrono::duration_cast<std::chrono::milliseconds>(LineTime(tick) - faultTime_), 3000,
                    "the wait for the reply");
        // Starts one line further on, as the search would otherwise find the same tick again. The
        // very next tick must be SCAN_NEXT, which rules out a repeat of the question or a move to
        // the next register.
        const std::size_t next = WaitForLineMatching(std::regex("^timer triggered for state "), tick + 1);
        EXPECT_EQ(Message(next), StateLine("SCAN_NEXT")) << TraceTail();
        EXPECT_FALSE(FindLine("Transmitter read", *faultAt_).has_value()) << TraceTail();
    }

    // Reads the transmitter, changes the window's setting of the register and
    // clicks Update.
    void ReadThenUpdate(std::uint8_t number)
    {
        // Waits for monitoring to begin, since an Update before the complete read is refused. The
        // setting is then changed before the click, so that the window differs from the
        // transmitter in this register when the run starts.
        StartProgram();
        const std::size_t read = WaitForLine("Transmitter read");
        WaitForState("MONITORING_TXID", read);
        SetWindowSetting(number, true);
        ClickUpdateTransmitter();
    }

    // The window's setting of the register: changed from the simulated
    // transmitter's default, or back at it.
    void SetWindowSetting(std::uint8_t number, bool changed)
    {
        // TempSource and ExternEnable hang on the same radio group, so changing one changes the
        // other as well. A register number not listed here leaves the window as it is.
        switch (number) {
        case reg::TempSource:
        case reg::ExternEnable: ClickItem(Form().RadioGroupTempSensor, changed ? Probe : Ambient); break;
        case reg::ThreshHigh:
            Form().EditHigh->setText(changed ? "85" : "80");
            // Setting the text from code does not move the focus, so the exit handler is called by
            // hand to have the new threshold taken over.
            Form().EditHighExit(nullptr);
            break;
        case reg::ThreshLow:
            Form().EditLow->setText(changed ? "35" : "40");
            Form().EditLowExit(nullptr);
            break;
        case reg::SupInterval: Form().ComboBoxSupervision->setCurrentIndex(changed ? 3 : 1); break;
        case reg::MeasInterval: Form().ComboBoxMeasurement->setCurrentIndex(changed ? 2 : 0); break;
        }
    }

    // Index of the first trace line after the fault, empty until the fault has fired. It doubles
    // as the latch in OnFirstRequest, so it is set once per test.
    std::optional<std::size_t> faultAt_;
    // Meaningful only once faultAt_ holds a value. It is the moment of the matching request, which
    // the expectations on waiting times measure from.
    Clock::time_point faultTime_;
};

// ------------------------------------------------------------ reading steps

struct StepFault {
    Register step;
    Fault fault;
};

// Gives names such as Txid_NoReply. GoogleTest accepts only letters, digits and underscores here
// and needs the names within a suite to differ.
std::string RowName(const StepFault& row)
{
    return std::string(row.step.name) + "_" + FaultName(row.fault);
}

void PrintTo(const StepFault& row, std::ostream* out)
{
    *out << RowName(row);
}

// Crosses the registers with the six faults: the seven read registers give 42 rows and the six
// written ones 36.
std::vector<StepFault> Rows(const Register* registers, std::size_t count)
{
    std::vector<StepFault> rows;
    for (std::size_t r = 0; r < count; ++r)
        for (const Fault fault : AllFaults)
            rows.push_back({registers[r], fault});
    return rows;
}

class ReadingStepFault : public FaultMatrix, public ::testing::WithParamInterface<StepFault> {};

TEST_P(ReadingStepFault, HasTheSoundOutcomeAndTheTicksKeepComing)
{
    const StepFault& row = GetParam();
    sim::Transmitter& device = AddTransmitter();
    // Armed before the program starts, because the first read asks for the register once and would
    // otherwise have passed it already.
    Inject(device, row.fault, ReadOf(row.step.number));
    StartProgram();
    // The expectations below dereference faultAt_, so the test has to stop here if the request
    // never came.
    ASSERT_TRUE(WaitFor([&] { return faultAt_.has_value(); })) << TraceTail();

    switch (row.fault) {
    case Fault::NoReply:
    case Fault::Corrupted: ExpectPortGivenUp(row.step.readingState); break;
    case Fault::SplitAtEveryByte:
    // The good bytes are all there, so the read must complete in spite of the cuts or the noise in
    // front.
    case Fault::NoiseBefore: WaitForLine("Transmitter read", *faultAt_); break;
    case Fault::TrickleAfter:
        // Through a whole monitoring cycle while the bytes keep coming.
        WaitForLine("temperature is ", WaitForLine("Transmitter read", *faultAt_));
        break;
    case Fault::Unplug: ExpectLineSeenAtOnce(); break;
    }
    ExpectTicksKeptComing();
}

// The empty first argument leaves the suite name without a prefix, and the lambda replaces the
// numeric suffix with the row's name.
INSTANTIATE_TEST_SUITE_P(, ReadingStepFault, ::testing::ValuesIn(Rows(ReadRegisters, std::size(ReadRegisters))),
                         [](const auto& info) { return RowName(info.param); });

// ---------------------------------------------------------- verifying steps

class VerifyingStepFault : public FaultMatrix, public ::testing::WithParamInterface<StepFault> {};

TEST_P(VerifyingStepFault, HasTheSoundOutcomeAndTheTicksKeepComing)
{
    const StepFault& row = GetParam();
    sim::Transmitter& device = AddTransmitter();
    // Matches only after the register has been written, so the first read passes undisturbed and
    // the fault hits the answer that is to confirm the write.
    Inject(device, row.fault, ReadBackOf(device, row.step.number));
    ReadThenUpdate(row.step.number);
    ASSERT_TRUE(WaitFor([&] { return faultAt_.has_value(); })) << TraceTail();

    switch (row.fault) {
    case Fault::NoReply:
    case Fault::Corrupted: {
        // A read-back without a usable answer ends the run as failed after one wait of about 3000
        // ms, measured from the read-back request. The write may well have been stored, but
        // without an answer that cannot be claimed.
        const std::size_t failed = WaitForLine(DeviceFailed, *faultAt_);
        ExpectAbout(std::chrono::duration_cast<std::chrono::milliseconds>(LineTime(failed) - faultTime_), 3000,
                    "the wait for the read-back");
        break;
    }
    case Fault::SplitAtEveryByte:
    case Fault::NoiseBefore:
    case Fault::TrickleAfter: WaitForLine(Programmed, *faultAt_); break;
    case Fault::Unplug: ExpectLineSeenAtOnce(); break;
    }
    ExpectTicksKeptComing();
    // Also run for the rows that expect failure, where it has no claim to examine and passes.
    ExpectProgrammedOnlyWhenTrue(device);
}

INSTANTIATE_TEST_SUITE_P(, VerifyingStepFault,
                         ::testing::ValuesIn(Rows(WrittenRegisters, std::size(WrittenRegisters))),
                         [](const auto& info) { return RowName(info.param); });

// ------------------------------------------------------------------- writes

enum class WriteOutcome { NakStored, NakNotStored, AckNotStored, OtherValueStored };

struct WriteFaultRow {
    Register written;
    WriteOutcome fault;
};

std::string WriteRowName(const WriteFaultRow& row)
{
    // Indexed by the enum's numeric value, so the order here must follow the order in
    // WriteOutcome.
    const char* names[] = {"NakStored", "NakNotStored", "AckNotStored", "OtherValueStored"};
    return std::string(row.written.name) + "_" + names[static_cast<int>(row.fault)];
}

void PrintTo(const WriteFaultRow& row, std::ostream* out)
{
    *out << WriteRowName(row);
}

// Six registers with four outcomes each give 24 rows.
std::vector<WriteFaultRow> WriteRows()
{
    std::vector<WriteFaultRow> rows;
    for (const Register& r : WrittenRegisters)
        for (const WriteOutcome f : {WriteOutcome::NakStored, WriteOutcome::NakNotStored, WriteOutcome::AckNotStored,
                                     WriteOutcome::OtherValueStored})
            rows.push_back({r, f});
    return rows;
}

// A value other than the one the row's setting writes, as register bits.
std::uint32_t OtherValue(std::uint8_t number)
{
    // ReadThenUpdate selects the probe, 85 and 35, so the ambient values, 81 and 36 differ from
    // what is written. The high threshold, for instance, is sent as 85 and read back as 81, which
    // must count as a failure.
    switch (number) {
    case reg::TempSource: return sim::value::SourceAmbient;
    case reg::ExternEnable: return sim::value::ExternAmbient;
    case reg::ThreshHigh: return sim::FloatBits(81.0f);
    case reg::ThreshLow: return sim::FloatBits(36.0f);
    default: return 60 * sim::value::CountsPerMinute;
    }
}

class WriteStepFault : public FaultMatrix, public ::testing::WithParamInterface<WriteFaultRow> {};

TEST_P(WriteStepFault, OnlyAValueReadBackEqualCountsAsProgrammed)
{
    const WriteFaultRow& row = GetParam();
    sim::Transmitter& device = AddTransmitter();
    const std::uint8_t number = row.written.number;
    switch (row.fault) {
    case WriteOutcome::NakStored: device.SetWriteFault(number, sim::WriteFault::NakAndStore); break;
    case WriteOutcome::NakNotStored: device.SetWriteFault(number, sim::WriteFault::NakWithoutStore); break;
    case WriteOutcome::AckNotStored: device.SetWriteFault(number, sim::WriteFault::AckWithoutStore); break;
    case WriteOutcome::OtherValueStored: device.StoreFixedValue(number, OtherValue(number)); break;
    }
    // No action is needed, as the device has been set up above. This just notes when the first
    // write to the register arrives, which the timing check and the searches start from.
    OnFirstRequest(device, [number](const FrameRecord& r) { return r.IsWrite() && r.Register() == number; }, [] {});
    ReadThenUpdate(number);
    ASSERT_TRUE(WaitFor([&] { return faultAt_.has_value(); })) << TraceTail();

    if (row.fault == WriteOutcome::NakStored) {
        // A NAK does not shorten the wait, and does not lengthen it either.
        const std::size_t writing = WaitForLineMatching(std::regex("^timer triggered for state WRITING_"), *faultAt_);
        ExpectAbout(std::chrono::duration_cast<std::chrono::milliseconds>(LineTime(writing) - faultTime_), 3000,
                    "the wait after a NAK");
        WaitForLine(Programmed, *faultAt_, 15000);
    } else {
        // Here the register does not hold what was sent, and the read-back shows it. In
        // AckNotStored the transmitter even confirms the write, so the acknowledgement alone must
        // not lead to a claim.
        WaitForLine(DeviceFailed, *faultAt_);
        EXPECT_FALSE(FindLine(Programmed, *faultAt_).has_value());
    }
    ExpectTicksKeptComing();
    ExpectProgrammedOnlyWhenTrue(device);
}

INSTANTIATE_TEST_SUITE_P(, WriteStepFault, ::testing::ValuesIn(WriteRows()),
                         [](const auto& info) { return WriteRowName(info.param); });

// ---------------------------------------------------- Update before a full read

class UpdateDuringTheFirstRead : public FaultMatrix, public ::testing::WithParamInterface<Register> {};

TEST_P(UpdateDuringTheFirstRead, WritesNothingAndTheReadGoesOn)
{
    const Register& step = GetParam();
    sim::Transmitter& device = AddTransmitter();
    std::string statusAfterClick;
    // The click happens while the request is being handled, so its reply has not arrived yet. The
    // status text is copied straight after it, because the continuing read will overwrite the
    // panel.
    OnFirstRequest(device, ReadOf(step.number), [&] {
        ClickUpdateTransmitter();
        statusAfterClick = Form().StatusPanel1->text().toStdString();
    });
    StartProgram();
    ASSERT_TRUE(WaitFor([&] { return faultAt_.has_value(); })) << TraceTail();

    // Until the product type has been answered, no transmitter counts as connected. From the next
    // register on one is known but not fully read, and so the refusal differs.
    const std::string refusal = step.number == reg::ProductType ? NotConnected : NotReadYet;
    // faultAt_ was taken just before the click, so the refusal must be the very first line logged
    // after it.
    EXPECT_EQ(Message(*faultAt_), refusal) << TraceTail();
    EXPECT_EQ(statusAfterClick, refusal);
    // The inner wait returns the line of the completed read, and the outer one searches from
    // there. That shows both that the read finished and that monitoring went on to report a
    // temperature.
    WaitForLine("temperature is ", WaitForLine("Transmitter read", *faultAt_));
    EXPECT_FALSE(FindLine(StateLine("CHECKING")).has_value()) << TraceTail();
    for (const Register& r : WrittenRegisters)
        EXPECT_TRUE(device.WritesTo(r.number).empty()) << r.name << " was written";
    ExpectTicksKeptComing();
}

INSTANTIATE_TEST_SUITE_P(, UpdateDuringTheFirstRead, ::testing::ValuesIn(ReadRegisters),
                         [](const auto& info) { return std::string(info.param.name); });

// A not-a-number high threshold fails the read's tick; in the three seconds
// before the rescan the port is still open and the window still shows the
// transmitter, yet nothing may be written.
TEST_F(FaultMatrix, UpdateInTheRecoveryWindowAfterAFailedTickWritesNothing)
{
    sim::Transmitter& device = AddTransmitter();
    // Differs from the default of 40, so a write of the window's low threshold would show in the
    // final comparison with 30.
    device.Registers().SetFloat(reg::ThreshLow, 30.0f);
    // The reply gets a proper checksum, so it passes as a sound frame and the tick fails on the
    // value inside it.
    device.SetScriptedReply(reg::ThreshHigh, sim::WithChecksum({0x61, 0x06, 0x00, 0x00, 0xC0, 0x7F}));
    StartProgram();
    const std::size_t failed = WaitForLineMatching(std::regex("^(Exception: |uncaught exception)"));
    // Shows that the port is still open when Update is pressed. Otherwise the refusal could be put
    // down to a closed port, and the test would not reach the case it is about.
    ASSERT_TRUE(Form().Port->Active());

    ClickUpdateTransmitter();
    const std::size_t refused = WaitForLine(NotReadYet, failed);
    // Waiting for the rescan proves that the refused click neither stopped the recovery nor
    // restarted its pause, which is then measured from the failure.
    const std::size_t rescan = WaitForState("SCAN_BEGIN", refused);
    ExpectAbout(Between(failed, rescan), 3000, "the recovery's pause");
    EXPECT_FALSE(FindLine(StateLine("CHECKING")).has_value()) << TraceTail();
    for (const Register& r : WrittenRegisters)
        EXPECT_TRUE(device.WritesTo(r.number).empty()) << r.name << " was written";
    EXPECT_EQ(device.Registers().Float(reg::ThreshLow), 30.0f);
    ExpectTicksKeptComing();
}


// ------------------------------------------- the far end of the cable changes

// Every row: "Transmitter programmed" only while the transmitter on the line
// holds every value the window shows; no write reaches a transmitter the
// window has not read completely; the session goes back to monitoring
// whatever is on the line, or to port discovery when nothing is.
class CableEndFault : public FaultMatrix {
protected:
    // Has to be called before the program starts. The trace callback compares window and
    // transmitter at the moment the claim is logged; a check at the end of the test could not tell
    // what was on the line at that time.
    void WatchClaimsAndWrites(sim::Transmitter& device)
    {
        OnTraceMessage([this, &device](const std::string& message) {
            if (message.rfind(Programmed, 0) == 0)
                ExpectLineHoldsTheWindowsValues(device);
        });
        QObject::connect(&device, &sim::Transmitter::FrameReceived, &device,
                         [this, &device](const FrameRecord& r) {
                             // A write sent while nothing is on the cable reaches no transmitter,
                             // so it is not held against the program.
                             if (!r.IsWrite() || !device.OnCable())
                                 return;
                             EXPECT_TRUE(Form().TransmitterReadCompletely()) << r.Hex() << '\n' << TraceTail();
                             EXPECT_EQ(std::to_string(device.Registers().Txid()),
                                       Form().EditTXID->text().toStdString())
                                 << "write " << r.Hex() << " reached a transmitter the window has not read";
                         });
    }

    void ExpectLineHoldsTheWindowsValues(const sim::Transmitter& device)
    {
        TProgrammerForm& form = Form();
        ASSERT_TRUE(device.Plugged() && device.OnCable()) << "programmed, with no transmitter on the line";
        // The one radio choice decides two registers, TempSource and ExternEnable, and both must
        // agree with it.
        const bool probe = form.RadioGroupTempSensor->ItemIndex() == Probe;
        const sim::RegisterBank& held = device.Registers();
        EXPECT_EQ(std::to_string(held.Txid()), form.EditTXID->text().toStdString());
        EXPECT_EQ(held.Bits(reg::TempSource), probe ? sim::value::SourceProbe : sim::value::SourceAmbient);
        EXPECT_EQ(held.Bits(reg::ExternEnable), probe ? sim::value::ExternProbe : sim::value::ExternAmbient);
        // Thresholds are compared as bit patterns, so the stored value must be exactly the
        // window's and not just close to it.
        EXPECT_EQ(held.Bits(reg::ThreshHigh), sim::FloatBits(form.HighThreshold.Value()));
        EXPECT_EQ(held.Bits(reg::ThreshLow), sim::FloatBits(form.LowThreshold.Value()));
        // The combo boxes show minutes and the registers hold counts. A choice of 60, for example,
        // must be stored as 60 times CountsPerMinute.
        EXPECT_EQ(held.Bits(reg::SupInterval),
                  static_cast<std::uint32_t>(form.ComboBoxSupervision->currentText().toInt()) *
                      sim::value::CountsPerMinute);
        EXPECT_EQ(held.Bits(reg::MeasInterval),
                  static_cast<std::uint32_t>(form.ComboBoxMeasurement->currentText().toInt()) *
                      sim::value::CountsPerMinute);
    }

    // The other transmitter is read from the start and its TXID check passes.
    std::size_t ExpectMonitoringTheOther(const std::string& txid, std::size_t from)
    {
        const std::size_t shown = WaitForLine("TXID is " + txid, from, 20000);
        const std::size_t read = WaitForLine("Transmitter read", shown);
        WaitForState("MONITORING_TEMP", read);
        EXPECT_EQ(Form().EditTXID->text().toStdString(), txid);
        return shown;
    }

    // The status panel has no place in the trace, so it is polled first. The SCAN_BEGIN tick is
    // then looked for from the given line on, so that a scan from the program's start is not
    // mistaken for it.
    void ExpectDisconnected(std::size_t from)
    {
        ASSERT_TRUE(WaitFor([&] { return Form().StatusPanel0->text() == "disconnected"; }, 20000)) << TraceTail();
        WaitForState("SCAN_BEGIN", from);
    }
};

// Pressed while monitoring's temperature reply is still on its way: that
// reply arrives after the run has asked for the TXID and is no answer to it.
// The run takes the TXID reply behind it and programs the transmitter,
// instead of calling it gone and scanning again.
TEST_F(CableEndFault, UpdateWhileMonitoringsReplyIsOnItsWayProgramsTheTransmitter)
{
    sim::Transmitter& device = AddTransmitter();
    WatchClaimsAndWrites(device);
    // Every reply leaves a moment after its request, so the temperature is
    // still on the line when the run's TXID request goes out.
    device.SetReplyLatencyMs(50);
    // The action runs inside the handling of the temperature request, so the click is made while
    // the delayed reply is still to come.
    OnFirstRequest(
        device, [](const FrameRecord& r) { return r.IsRead() && r.Register() == reg::AmbientTemp; },
        [this] {
            SetWindowSetting(reg::ThreshHigh, true);
            ClickUpdateTransmitter();
        });
    StartProgram();
    ASSERT_TRUE(WaitFor([&] { return faultAt_.has_value(); }, 20000)) << TraceTail();

    // Waits for any of the possible outcomes, so a wrong one fails the next check with its trace
    // instead of running into the timeout.
    const std::size_t outcome = WaitForLineMatching(
        std::regex("^(" + Programmed + "|" + NotConnected + "|" + DeviceFailed + ")"), *faultAt_, 20000);
    EXPECT_EQ(Message(outcome).rfind(Programmed, 0), 0u) << TraceTail(60);
    EXPECT_FALSE(FindLine(StateLine("SCAN_BEGIN"), *faultAt_).has_value()) << TraceTail(60);
    // One write and no more: the late temperature reply must not make the run start over.
    EXPECT_EQ(device.WritesTo(reg::ThreshHigh).size(), 1u);
    ExpectLineHoldsTheWindowsValues(device);
    ExpectTicksKeptComing();
}

enum class CableEnd { Swapped, TakenOff };

// Where the far end changes: at the run's TXID check, while a write waits
// out the second after its ACK, at a read-back, in the pause after the
// outcome, or while monitoring asks for the TXID or the temperature. The
// request asked at that moment is the first one the new end answers.
enum class RunStep { Checking, Writing, Verifying, OutcomePause, MonitoringTxid, MonitoringTemp };

struct CableEndRow {
    RunStep step;
    // Checking and OutcomePause use it too, as the setting to change before Update; the two
    // monitoring steps do not use it.
    Register written;  // for Writing and Verifying
    CableEnd change;
};

std::string CableEndRowName(const CableEndRow& row)
{
    // Indexed by the enum's numeric value, so the order must follow RunStep.
    const char* steps[] = {"Checking", "Writing", "Verifying", "OutcomePause", "MonitoringTxid", "MonitoringTemp"};
    std::string name = steps[static_cast<int>(row.step)];
    // Writing and Verifying occur once per register and need its name to stay distinct, as in
    // WritingThreshHigh_Swapped. The other steps occur once per change.
    if (row.step == RunStep::Writing || row.step == RunStep::Verifying)
        name += row.written.name;
    return name + (row.change == CableEnd::Swapped ? "_Swapped" : "_TakenOff");
}

void PrintTo(const CableEndRow& row, std::ostream* out)
{
    *out << CableEndRowName(row);
}

// Each change gives 1 + 12 + 3 = 16 rows, so there are 32 in all. Index 2 is ThreshHigh, a
// stand-by for the steps that are not tied to a particular register.
std::vector<CableEndRow> CableEndRows()
{
    std::vector<CableEndRow> rows;
    for (const CableEnd change : {CableEnd::Swapped, CableEnd::TakenOff}) {
        rows.push_back({RunStep::Checking, WrittenRegisters[2], change});
        for (const RunStep step : {RunStep::Writing, RunStep::Verifying})
            for (const Register& r : WrittenRegisters)
                rows.push_back({step, r, change});
        for (const RunStep step : {RunStep::OutcomePause, RunStep::MonitoringTxid, RunStep::MonitoringTemp})
            rows.push_back({step, WrittenRegisters[2], change});
    }
    return rows;
}

class CableEndChanges : public CableEndFault, public ::testing::WithParamInterface<CableEndRow> {};

TEST_P(CableEndChanges, ProgrammedOnlyWhenTrueNothingWrittenUnreadAndTheSessionFollows)
{
    const CableEndRow& row = GetParam();
    sim::Transmitter& device = AddTransmitter();
    const std::string other = std::to_string(device.SecondTransmitter().Txid());
    WatchClaimsAndWrites(device);
    // Holds the device and the row by reference, while the function object itself is copied into
    // the timer below. The waits that follow outlast the 300 ms timer, so both references are
    // still valid when it fires.
    const std::function<void()> change = [&device, &row] {
        if (row.change == CableEnd::Swapped)
            device.PutOtherOnCable();
        else
            device.TakeOffCable();
    };
    const std::uint8_t number = row.written.number;
    switch (row.step) {
    case RunStep::Checking:
        // The TXID is also asked during the first read and in monitoring. The test for the
        // CHECKING state picks out the one request that belongs to the run.
        OnFirstRequest(device, [this](const FrameRecord& r) { return r.IsRead() && r.Register() == reg::Txid &&
                                                                     Form().State() == CHECKING; },
                       change);
        break;
    // faultAt_ marks the write here, and the cable changes about 300 ms later. The lines in
    // between still come from the first transmitter.
    case RunStep::Writing:
        // Within the second after the ACK, before the read-back is asked.
        OnFirstRequest(device, [number](const FrameRecord& r) { return r.IsWrite() && r.Register() == number; },
                       [change] { QTimer::singleShot(300, change); });
        break;
    case RunStep::Verifying: OnFirstRequest(device, ReadBackOf(device, number), change); break;
    // These three cannot be armed yet, as the moment they wait for comes after the first read or
    // after the outcome. They are handled further down.
    case RunStep::OutcomePause:
    case RunStep::MonitoringTxid:
    case RunStep::MonitoringTemp: break;
    }

    const bool monitoringOnly = row.step == RunStep::MonitoringTxid || row.step == RunStep::MonitoringTemp;
    if (monitoringOnly) {
        StartProgram();
        // The first read asks for the TXID as well, so the trigger is armed only after the read is
        // complete. Armed earlier, it would change the cable in the middle of that read.
        const std::size_t read = WaitForLine("Transmitter read");
        const std::uint8_t asked = row.step == RunStep::MonitoringTxid ? reg::Txid : reg::AmbientTemp;
        OnFirstRequest(device, [asked](const FrameRecord& r) { return r.IsRead() && r.Register() == asked; }, change);
        WaitForState("MONITORING_TXID", read);
    } else {
        ReadThenUpdate(number);
    }
    // No request marks this moment, so the two fields are set by hand, before the change, just as
    // OnFirstRequest does it.
    if (row.step == RunStep::OutcomePause) {
        WaitForLine(Programmed);
        faultAt_ = TraceSize();
        faultTime_ = Clock::now();
        change();
    }
    ASSERT_TRUE(WaitFor([&] { return faultAt_.has_value(); })) << TraceTail();
    const std::size_t at = *faultAt_;

    const bool midRun = row.step == RunStep::Writing || row.step == RunStep::Verifying;
    if (row.change == CableEnd::Swapped) {
        const std::size_t shown = ExpectMonitoringTheOther(other, at);
        if (row.step == RunStep::Checking) {
            EXPECT_TRUE(FindLine(AnotherTransmitter, at).has_value()) << TraceTail(60);
            // The refusal was shown first and must have given way to the completed read of the new
            // transmitter, or the operator would still see the old message.
            EXPECT_EQ(Form().StatusPanel1->text().toStdString(), "Transmitter read");
        }
        if (monitoringOnly) {
            // Goes into the test report as a measurement. No limit is checked here beyond the
            // timeouts of the waits.
            RecordProperty("ms_to_new_txid", static_cast<int>(Between(at, shown).count()));
        }
    } else {
        ExpectDisconnected(at);
        if (row.step == RunStep::Checking) {
            EXPECT_TRUE(FindLine(NotConnected, at).has_value()) << TraceTail(60);
        }
        EXPECT_FALSE(FindLine("Transmitter read", at).has_value()) << TraceTail(60);
    }
    // A change during the writes or read-backs leaves the run without its transmitter, so the
    // outcome line must depend on what answers afterwards: another transmitter or none.
    if (midRun) {
        // The run does not blame the transmitter it can no longer see, and
        // says what it found instead.
        EXPECT_FALSE(FindLine(DeviceFailed, at).has_value()) << TraceTail(60);
        EXPECT_TRUE(FindLine(row.change == CableEnd::Swapped ? AnotherMidRun : SilentMidRun, at).has_value())
            << TraceTail(60);
    }
    // In the OutcomePause row the claim was made rightly, before the change, and so that row is
    // left out here.
    if (row.step != RunStep::OutcomePause) {
        EXPECT_FALSE(FindLine(Programmed, at).has_value()) << TraceTail(60);
    }
    if (row.step == RunStep::Checking) {
        EXPECT_FALSE(FindLine("TX: 62", at).has_value()) << "written after the check:\n" << TraceTail(60);
    }
    ExpectTicksKeptComing();
}

INSTANTIATE_TEST_SUITE_P(, CableEndChanges, ::testing::ValuesIn(CableEndRows()),
                         [](const auto& info) { return CableEndRowName(info.param); });

// ------------------------------------------- Update pressed again mid-run

// Pressed again once a write was acknowledged (its read-back not yet asked)
// or while its read-back is on its way, with the window set back to the
// value the transmitter held before: the register is written again and read
// back, never taken as holding the old value.
struct AgainRow {
    RunStep step;  // Writing or Verifying
    Register written;
};

// Gives names such as WritingThreshHigh, without an underscore between the step and the register.
std::string AgainRowName(const AgainRow& row)
{
    return std::string(row.step == RunStep::Writing ? "Writing" : "Verifying") + row.written.name;
}

void PrintTo(const AgainRow& row, std::ostream* out)
{
    *out << AgainRowName(row);
}

// Two steps with six registers each give 12 rows.
std::vector<AgainRow> AgainRows()
{
    std::vector<AgainRow> rows;
    for (const RunStep step : {RunStep::Writing, RunStep::Verifying})
        for (const Register& r : WrittenRegisters)
            rows.push_back({step, r});
    return rows;
}

class UpdateAgainMidRun : public CableEndFault, public ::testing::WithParamInterface<AgainRow> {};

// Take ThreshHigh: the transmitter held 80, the run writes 85, and the window is set back to 80
// before 85 has been verified. Compared with the value read at the start, 80 looks unchanged, and
// skipping the write would leave 85 on the transmitter. A second write is therefore demanded.
TEST_P(UpdateAgainMidRun, WritesTheUnverifiedRegisterAgainAndClaimsOnlyWhatHolds)
{
    const AgainRow& row = GetParam();
    sim::Transmitter& device = AddTransmitter();
    WatchClaimsAndWrites(device);
    const std::uint8_t number = row.written.number;
    // SCAN_BEGIN serves as the mark for "not pressed yet". That works because the press is meant
    // to fall into a writing or verifying state.
    SessionState pressedIn = SCAN_BEGIN;
    const std::function<void()> pressAgain = [this, number, &pressedIn] {
        // The state is noted before the click, since the click itself may move the session on.
        pressedIn = Form().State();
        SetWindowSetting(number, false);
        ClickUpdateTransmitter();
    };
    if (row.step == RunStep::Writing)
        OnFirstRequest(device, [number](const FrameRecord& r) { return r.IsWrite() && r.Register() == number; },
                       [pressAgain] { QTimer::singleShot(300, pressAgain); });
    else
        OnFirstRequest(device, ReadBackOf(device, number), pressAgain);
    ReadThenUpdate(number);
    ASSERT_TRUE(WaitFor([&] { return faultAt_.has_value(); })) << TraceTail();
    // In the Writing rows the press comes 300 ms after the request that set faultAt_, so it needs
    // a wait of its own.
    ASSERT_TRUE(WaitFor([&] { return pressedIn != SCAN_BEGIN; }, 2000));
    // Confirms that the press fell into the intended phase. Four letters are enough to tell the
    // two families of state names apart, whatever register follows.
    EXPECT_EQ(std::string(StateNames[pressedIn]).substr(0, 4), row.step == RunStep::Writing ? "WRIT" : "VERI");

    // Back to monitoring the same transmitter, with the window's values on
    // it. A read-back's reply still on its way when the run asks for the
    // TXID is no answer to the run's check, and does not hide the one that is.
    const std::size_t outcome = WaitForLineMatching(std::regex("^(" + Programmed + "|" + NotConnected + ")"),
                                                    *faultAt_, 20000);
    ASSERT_EQ(Message(outcome).rfind(Programmed, 0), 0u) << TraceTail(60);
    // The first write carried the changed value and the second the old one. More than two are
    // accepted, so the check does not depend on how the restarted run orders its work.
    const std::vector<FrameRecord> writes = device.WritesTo(number);
    EXPECT_GE(writes.size(), 2u) << "the register was not written again";
    // The comparison that follows is made once the session is back in monitoring, when no more
    // writes of this run are pending.
    WaitForState("MONITORING_TXID", outcome);
    ExpectLineHoldsTheWindowsValues(device);
    ExpectTicksKeptComing();
}

INSTANTIATE_TEST_SUITE_P(, UpdateAgainMidRun, ::testing::ValuesIn(AgainRows()),
                         [](const auto& info) { return AgainRowName(info.param); });
}  // namespace
