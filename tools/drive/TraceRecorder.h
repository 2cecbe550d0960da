#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace drive {

using Clock = std::chrono::steady_clock;

// Takes over the program's trace while it lives: every line is kept with
// the instant it was written (and, if asked, still goes to standard error),
// and the event loop can be served until a line comes.
class TraceRecorder {
public:
    struct Entry {
        std::string message;  // the part after the time text and ": "
        Clock::time_point at;
    };

    explicit TraceRecorder(bool echo = false);
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    std::size_t Size() const { return entries_.size(); }
    const Entry& At(std::size_t index) const { return entries_.at(index); }

    // Called for every line as it is written.
    std::function<void(const Entry&)> OnLine;

    // The first line at or after from whose message contains text.
    std::optional<std::size_t> Find(const std::string& text, std::size_t from = 0) const;
    // Serves the event loop until such a line is there or timeoutMs passed.
    std::optional<std::size_t> WaitFor(const std::string& text, std::size_t from, int timeoutMs);
    // The tick line of the state, matched whole.
    std::optional<std::size_t> WaitForState(const std::string& state, std::size_t from, int timeoutMs);

    // Forgets the lines so far (long runs keep only what they still need).
    void Clear() { entries_.clear(); }

    static std::string StateLine(const std::string& state) { return "timer triggered for state " + state; }

private:
    std::optional<std::size_t> WaitIf(const std::function<bool(const std::string&)>& match, std::size_t from,
                                      int timeoutMs);

    std::vector<Entry> entries_;
    bool echo_;
};

// Serves the event loop for ms milliseconds.
void Serve(int ms);
// Serves the event loop until condition holds; false when timeoutMs passed.
bool ServeUntil(const std::function<bool()>& condition, int timeoutMs);

}  // namespace drive
