// Setting up the real window against simulated lines on pseudo-terminals, recording its trace, and the waits for trace lines.
#include "endtoend/EndToEndFixture.h"

#include <QLabel>
#include <QPushButton>

#include <regex>

// An attached line is either a transmitter or a silent line, and the other pointer is null.
std::string EndToEndFixture::AttachedLine::DevicePath() const
{
    return transmitter ? transmitter->DevicePath() : silent->DevicePath();
}

// The trace callback is in place before the seams are installed, so lines written from then on are
// seen. It stores the status text first and calls the watch second, so a watch finds the status of
// its own line already recorded.
void EndToEndFixture::SetUp()
{
    trace_.OnLine = [this](const TraceEntry& entry) {
        statusLines_.push_back(form_ ? form_->StatusPanel1->text().toStdString() : std::string());
        if (traceWatch_)
            traceWatch_(entry.message);
    };
    seams_.emplace([this] { return DevicePaths(); }, trace_.Sink(),
                   [this](const std::string& message) { exceptions_.push_back(message); });
}

void EndToEndFixture::TearDown()
{
    // The order matters: the window goes first, then the seams whose callback walks the attached
    // lines, and last the lines themselves. The attached lines hold plain pointers, so they are
    // cleared before the owners.
    StopProgram();
    seams_.reset();
    traceWatch_ = {};
    lines_.clear();
    transmitters_.clear();
    silentLines_.clear();
}

sim::Transmitter& EndToEndFixture::AddTransmitter()
{
    // Held by pointer, so the reference returned here and the pointer in the attached line stay
    // valid when the vector grows.
    transmitters_.push_back(std::make_unique<sim::Transmitter>());
    lines_.push_back({transmitters_.back().get(), nullptr});
    return *transmitters_.back();
}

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
        // A line with an empty path is left out of the scan but stays attached.
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

void EndToEndFixture::StartProgram()
{
    ASSERT_FALSE(form_) << "the program is running already";
    // The pointer is set only after the constructor has finished, so lines traced during
    // construction are recorded with an empty status.
    form_ = std::make_unique<TProgrammerForm>(nullptr);
    ProgrammerForm = form_.get();
    form_->show();
}

void EndToEndFixture::StopProgram()
{
    if (!form_)
        return;
    // reset() nulls the pointer before it destroys the window, so a line traced during destruction
    // gets an empty status instead of reading a label that is going away.
    form_.reset();
    ProgrammerForm = nullptr;
}

void EndToEndFixture::ClickReadTransmitter()
{
    // Needs a running program. Qt ignores click() on a disabled button, as it would ignore the
    // user's.
    form_->ButtonReadDevice->click();
}

void EndToEndFixture::ClickUpdateTransmitter()
{
    form_->ButtonUpdateDevice->click();
}

std::chrono::milliseconds EndToEndFixture::Between(std::size_t earlier, std::size_t later) const
{
    // Cut to whole milliseconds, so 12.9 ms counts as 12; negative if the lines are given in the
    // wrong order.
    return std::chrono::duration_cast<std::chrono::milliseconds>(LineTime(later) - LineTime(earlier));
}

std::optional<std::size_t> EndToEndFixture::FindLine(const std::string& text, std::size_t from) const
{
    return trace_.Find(text, from);
}

std::optional<std::size_t> EndToEndFixture::FindLineMatching(const std::regex& pattern, std::size_t from) const
{
    return trace_.FindIf([&](const std::string& m) { return std::regex_search(m, pattern); }, from);
}

// The waits that must succeed end here. A timeout records the failure with the end of the trace,
// then throws: a function that returns a value cannot use ASSERT, and the caller has no line index
// to go on with.
std::size_t EndToEndFixture::MustWait(const drive::TraceRecorder::Match& match, std::size_t from, int timeoutMs,
                                      const std::string& what)
{
    if (const std::optional<std::size_t> found = trace_.WaitIf(match, from, timeoutMs))
        return *found;
    ADD_FAILURE() << "no trace line " << what << " from line " << from << " within " << timeoutMs
                  << " ms; the trace ends:\n"
                  << TraceTail();
    throw WaitTimeout("no trace line " + what);
}

std::size_t EndToEndFixture::WaitForLine(const std::string& text, std::size_t from, int timeoutMs)
{
    return MustWait(drive::Containing(text), from, timeoutMs, "containing \"" + text + "\"");
}

std::size_t EndToEndFixture::WaitForLineMatching(const std::regex& pattern, std::size_t from, int timeoutMs)
{
    return MustWait([&](const std::string& m) { return std::regex_search(m, pattern); }, from, timeoutMs,
                    "matching the pattern");
}

std::size_t EndToEndFixture::WaitForState(const std::string& state, std::size_t from, int timeoutMs)
{
    // The whole line has to match, so a state whose name merely contains this one does not end the
    // wait.
    const std::string wanted = StateLine(state);
    return MustWait([&](const std::string& m) { return m == wanted; }, from, timeoutMs, "\"" + wanted + "\"");
}

std::optional<std::size_t> EndToEndFixture::TryWaitForLine(const std::string& text, std::size_t from,
                                                          int timeoutMs)
{
    // A timeout gives an empty result and records no failure, for tests where the line may rightly
    // be absent.
    return trace_.WaitFor(text, from, timeoutMs);
}

std::optional<std::size_t> EndToEndFixture::TryWaitForState(const std::string& state, std::size_t from,
                                                           int timeoutMs)
{
    return trace_.WaitForState(state, from, timeoutMs);
}
