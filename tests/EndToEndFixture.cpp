/*
 * Runs the program's real window against simulated serial lines and lets a test follow it through
 * its trace. SetUp installs hooks that supply the port list and record trace lines and exception
 * messages; StartProgram then creates the window, which the click methods need. Each trace line is
 * kept with its message, arrival time and the status text of that moment, and its index in trace_
 * is the position the searches and waits take and return. The waits run the Qt event loop in short
 * slices and search the trace between them, so the program keeps working while a test waits.
 */
#include "EndToEndFixture.h"

#include "platform/Application.h"
#include "platform/TnrComm.h"
#include "window/Trace.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <sstream>

namespace {

// The message of a trace line: what follows the time text and ": ". The time
// text itself holds colons but never a colon followed by a space.
std::string MessageOf(const std::string& line)
{
    // The first separator is the right one, because a message can hold ": " itself: "10:20:30: TX:
    // 61" gives "TX: 61".
    const std::size_t separator = line.find(": ");
    return separator == std::string::npos ? line : line.substr(separator + 2);
}

}  // namespace

// Exactly one of the two pointers is set, depending on which Add method made the entry.
std::string EndToEndFixture::AttachedLine::DevicePath() const
{
    return transmitter ? transmitter->DevicePath() : silent->DevicePath();
}

void EndToEndFixture::SetUp()
{
    // The hooks capture this fixture, so TearDown has to replace them before it goes away.
    TnrComm::SetDeviceLister([this] { return DevicePaths(); });
    SetTraceSink([this](const std::string& line) {
        // form_ is still null while the window's constructor runs, and null again while its
        // destructor runs; lines traced then get an empty status.
        const std::string status = form_ ? form_->StatusPanel1->text().toStdString() : std::string();
        trace_.push_back({line, MessageOf(line), Clock::now(), status});
        // Called after the line is stored, so a watch that searches the trace finds the line it
        // was called for.
        if (traceWatch_)
            traceWatch_(trace_.back().message);
    });
    SetExceptionDisplay([this](const std::string& message) { exceptions_.push_back(message); });
}

void EndToEndFixture::TearDown()
{
    // The window goes first, while the hooks and simulated lines it may still use exist; what it
    // traces on closing is still recorded.
    StopProgram();
    TnrComm::SetDeviceLister({});
    SetTraceSink({});
    traceWatch_ = {};
    SetExceptionDisplay({});
    // These entries hold plain pointers into the two lists below, so they are cleared before the
    // objects they point to.
    lines_.clear();
    transmitters_.clear();
    silentLines_.clear();
}

// The fixture owns the transmitter through a unique_ptr, so the returned reference stays valid
// when more are added, until TearDown.
sim::Transmitter& EndToEndFixture::AddTransmitter()
{
    transmitters_.push_back(std::make_unique<sim::Transmitter>());
    lines_.push_back({transmitters_.back().get(), nullptr});
    return *transmitters_.back();
}

// Shares lines_ with the transmitters, so ports are listed in the order of the Add calls across
// both kinds.
sim::SilentLine& EndToEndFixture::AddSilentLine()
{
    silentLines_.push_back(std::make_unique<sim::SilentLine>());
    lines_.push_back({nullptr, silentLines_.back().get()});
    return *silentLines_.back();
}

// Read at every scan, so lines plugged in or out meanwhile are seen.
std::vector<std::string> EndToEndFixture::DevicePaths() const
{
    std::vector<std::string> paths;
    for (const AttachedLine& line : lines_) {
        std::string path = line.DevicePath();
        // A line with an empty path is left out and later ones move up, so a position in the
        // result need not be the position in lines_.
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

void EndToEndFixture::StartProgram()
{
    // A failed ASSERT leaves only this function: the running window stays and the test goes on.
    ASSERT_FALSE(form_) << "the program is running already";
    form_ = std::make_unique<TProgrammerForm>(nullptr);
    ProgrammerForm = form_.get();
    form_->show();
}

void EndToEndFixture::StopProgram()
{
    // Lets TearDown call this even when a test has stopped the program itself. The trace is kept,
    // so indices stay valid across a restart.
    if (!form_)
        return;
    form_.reset();
    ProgrammerForm = nullptr;
}

// Qt's click() runs directly connected slots before it returns and does nothing on a disabled
// button.
void EndToEndFixture::ClickReadTransmitter()
{
    form_->ButtonReadDevice->click();
}

void EndToEndFixture::ClickUpdateTransmitter()
{
    form_->ButtonUpdateDevice->click();
}

std::chrono::milliseconds EndToEndFixture::Between(std::size_t earlier, std::size_t later) const
{
    // Cuts to whole milliseconds, so 1.9 ms counts as 1; the result is negative if the lines are
    // given in reverse order.
    return std::chrono::duration_cast<std::chrono::milliseconds>(LineTime(later) - LineTime(earlier));
}

std::vector<std::string> EndToEndFixture::Messages(std::size_t from) const
{
    std::vector<std::string> messages;
    for (std::size_t i = from; i < trace_.size(); ++i)
        messages.push_back(trace_[i].message);
    return messages;
}

std::string EndToEndFixture::TraceTail(std::size_t count) const
{
    std::ostringstream text;
    // Avoids unsigned wrap-around when the trace is shorter than count: 3 lines with count 5 start
    // at 0, 10 lines with count 4 at 6.
    const std::size_t from = trace_.size() > count ? trace_.size() - count : 0;
    for (std::size_t i = from; i < trace_.size(); ++i)
        text << "  [" << i << "] " << trace_[i].line << '\n';
    return text.str();
}

// The result is an index into the whole trace, not relative to from; searching again from the
// index plus one finds the next match.
std::optional<std::size_t> EndToEndFixture::FindIf(const std::function<bool(const std::string&)>& match,
                                                   std::size_t from) const
{
    for (std::size_t i = from; i < trace_.size(); ++i)
        if (match(trace_[i].message))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> EndToEndFixture::FindLine(const std::string& text, std::size_t from) const
{
    return FindIf([&](const std::string& m) { return m.find(text) != std::string::npos; }, from);
}

std::optional<std::size_t> EndToEndFixture::FindLineMatching(const std::regex& pattern, std::size_t from) const
{
    // regex_search accepts a match anywhere in the message; a pattern for the whole message needs
    // its own anchors.
    return FindIf([&](const std::string& m) { return std::regex_search(m, pattern); }, from);
}

std::optional<std::size_t> EndToEndFixture::WaitIf(const std::function<bool(const std::string&)>& match,
                                                   std::size_t from, int timeoutMs)
{
    std::optional<std::size_t> found;
    WaitFor([&] {
        // Only the lines added since the last look need checking.
        found = FindIf(match, from);
        // max keeps a start beyond the present end: with 7 lines, from 10 stays 10; with 12 lines
        // it becomes 12.
        if (!found)
            from = std::max(from, trace_.size());
        return found.has_value();
    }, timeoutMs);
    return found;
}

std::size_t EndToEndFixture::MustWait(const std::function<bool(const std::string&)>& match, std::size_t from,
                                      int timeoutMs, const std::string& what)
{
    if (const std::optional<std::size_t> found = WaitIf(match, from, timeoutMs))
        return *found;
    // The failure is recorded with the trace's end, then the throw leaves the calling helpers too,
    // which an ASSERT here would not do.
    ADD_FAILURE() << "no trace line " << what << " from line " << from << " within " << timeoutMs
                  << " ms; the trace ends:\n"
                  << TraceTail();
    throw WaitTimeout("no trace line " + what);
}

std::size_t EndToEndFixture::WaitForLine(const std::string& text, std::size_t from, int timeoutMs)
{
    return MustWait([&](const std::string& m) { return m.find(text) != std::string::npos; }, from, timeoutMs,
                    "containing \"" + text + "\"");
}

std::size_t EndToEndFixture::WaitForLineMatching(const std::regex& pattern, std::size_t from, int timeoutMs)
{
    return MustWait([&](const std::string& m) { return std::regex_search(m, pattern); }, from, timeoutMs,
                    "matching the pattern");
}

std::size_t EndToEndFixture::WaitForState(const std::string& state, std::size_t from, int timeoutMs)
{
    const std::string wanted = StateLine(state);
    // Compares the whole message, unlike WaitForLine, so a line that merely contains the state
    // text does not count.
    return MustWait([&](const std::string& m) { return m == wanted; }, from, timeoutMs,
                    "\"" + wanted + "\"");
}

// A timeout gives nullopt without failing the test, which suits checks that a line does not
// appear; such a check lasts the full timeout.
std::optional<std::size_t> EndToEndFixture::TryWaitForLine(const std::string& text, std::size_t from,
                                                          int timeoutMs)
{
    return WaitIf([&](const std::string& m) { return m.find(text) != std::string::npos; }, from, timeoutMs);
}

std::optional<std::size_t> EndToEndFixture::TryWaitForState(const std::string& state, std::size_t from,
                                                           int timeoutMs)
{
    const std::string wanted = StateLine(state);
    return WaitIf([&](const std::string& m) { return m == wanted; }, from, timeoutMs);
}

bool EndToEndFixture::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0, and it gets a last look after the final slice.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Slices last 1 to 5 ms: with 12 ms left it serves 5, with 3 left 3, and with less than 1
        // left still 1.
        Serve(static_cast<int>(std::min<qint64>(5, std::max<qint64>(1, deadline.remainingTime()))));
    }
    return true;
}

// Timers and port events of this thread are delivered inside this nested loop; a plain sleep would
// hold the program still.
void EndToEndFixture::Serve(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
