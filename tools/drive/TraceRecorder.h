// Keeps every trace line of the window with the instant it came, and waits for the lines a driver looks for.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace drive {

using Clock = std::chrono::steady_clock;

// One trace line as it was written, with the instant it came.
struct TraceEntry {
    std::string line;     // whole: time text, ": ", message
    std::string message;  // the part after the time text and ": "
    Clock::time_point at;
};

// Keeps every trace line it is given with the instant it came (and, if
// asked, still writes it to standard error), and serves the event loop until
// a line comes. Give its Sink() to WindowSeams to record the window's trace.
class TraceRecorder {
public:
    using Match = std::function<bool(const std::string& message)>;

    explicit TraceRecorder(bool echo = false) : echo_(echo) {}
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Records one whole trace line, as the window's trace sink does.
    void Record(const std::string& line);
    // A trace sink that records here; valid while the recorder lives.
    std::function<void(const std::string& line)> Sink();

    // Called for every line as it is recorded.
    std::function<void(const TraceEntry&)> OnLine;

    std::size_t Size() const { return entries_.size(); }
    const TraceEntry& At(std::size_t index) const { return entries_.at(index); }
    const std::vector<TraceEntry>& Entries() const { return entries_; }
    // The messages from index from on.
    std::vector<std::string> Messages(std::size_t from = 0) const;
    // The last count lines, numbered, for failure messages.
    std::string Tail(std::size_t count = 30) const;

    // The first line at or after from whose message matches (or contains text).
    std::optional<std::size_t> FindIf(const Match& match, std::size_t from = 0) const;
    std::optional<std::size_t> Find(const std::string& text, std::size_t from = 0) const;

    // Serves the event loop until such a line is there or timeoutMs passed.
    std::optional<std::size_t> WaitIf(const Match& match, std::size_t from, int timeoutMs);
    std::optional<std::size_t> WaitFor(const std::string& text, std::size_t from, int timeoutMs);
    // The tick line of the state, matched whole.
    std::optional<std::size_t> WaitForState(const std::string& state, std::size_t from, int timeoutMs);

    // Forgets the lines so far (long runs keep only what they still need).
    void Clear() { entries_.clear(); }

private:
    std::vector<TraceEntry> entries_;
    bool echo_;
};

// Whether a message contains text; the usual match of the finds and waits.
TraceRecorder::Match Containing(const std::string& text);

}  // namespace drive
