// Recording trace lines with their instants, and finding and waiting for the lines a driver looks for.
#include "tools/drive/TraceRecorder.h"

#include "tools/drive/Serve.h"
#include "window/TracePhrases.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace drive {

void TraceRecorder::Record(const std::string& line)
{
    // The entry is stored before the echo and OnLine, so a handler already finds the line at index
    // Size() - 1. The instant is when the line arrived here, not parsed from its time text.
    entries_.push_back({line, std::string(TraceMessage(line)), Clock::now()});
    if (echo_)
        std::fprintf(stderr, "%s\n", line.c_str());
    // The handler gets a reference into entries_, good only until the vector next grows or is
    // cleared; copy what must outlast the call.
    if (OnLine)
        OnLine(entries_.back());
}

std::function<void(const std::string& line)> TraceRecorder::Sink()
{
    return [this](const std::string& line) { Record(line); };
}

std::vector<std::string> TraceRecorder::Messages(std::size_t from) const
{
    std::vector<std::string> messages;
    for (std::size_t i = from; i < entries_.size(); ++i)
        messages.push_back(entries_[i].message);
    return messages;
}

std::string TraceRecorder::Tail(std::size_t count) const
{
    std::ostringstream text;
    // Compared before subtracting because the sizes are unsigned: 50 entries and a count of 30
    // start at 20, while 10 entries start at 0 instead of wrapping. The printed numbers are the
    // indexes At takes.
    const std::size_t from = entries_.size() > count ? entries_.size() - count : 0;
    for (std::size_t i = from; i < entries_.size(); ++i)
        text << "  [" << i << "] " << entries_[i].line << '\n';
    return text.str();
}

std::optional<std::size_t> TraceRecorder::FindIf(const Match& match, std::size_t from) const
{
    for (std::size_t i = from; i < entries_.size(); ++i)
        if (match(entries_[i].message))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> TraceRecorder::Find(const std::string& text, std::size_t from) const
{
    return FindIf(Containing(text), from);
}

std::optional<std::size_t> TraceRecorder::WaitIf(const Match& match, std::size_t from, int timeoutMs)
{
    std::optional<std::size_t> found;
    // The result is dropped because found already carries it. ServeUntil tests the condition
    // before it serves, so a line recorded earlier is found at once, even with a timeout of 0.
    ServeUntil(
        [&] {
            // After a miss with from 10 and 12 entries, the next look starts at 12. With from 20
            // it stays 20, since max never moves the start back to lines the caller excluded.
            found = FindIf(match, from);
            // Only the lines added since the last look need checking.
            if (!found)
                from = std::max(from, entries_.size());
            return found.has_value();
        },
        timeoutMs);
    return found;
}

std::optional<std::size_t> TraceRecorder::WaitFor(const std::string& text, std::size_t from, int timeoutMs)
{
    return WaitIf(Containing(text), from, timeoutMs);
}

std::optional<std::size_t> TraceRecorder::WaitForState(const std::string& state, std::size_t from, int timeoutMs)
{
    const std::string wanted = StateLine(state);
    return WaitIf([&](const std::string& m) { return m == wanted; }, from, timeoutMs);
}

TraceRecorder::Match Containing(const std::string& text)
{
    // The text is captured by copy, so the match may outlive the argument. An empty text matches
    // every message.
    return [text](const std::string& message) { return message.find(text) != std::string::npos; };
}

}  // namespace drive
