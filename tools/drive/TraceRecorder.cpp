#include "tools/drive/TraceRecorder.h"

#include "window/Trace.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace drive {

TraceRecorder::TraceRecorder(bool echo) : echo_(echo)
{
    SetTraceSink([this](const std::string& line) {
        // The time text holds colons but never ": ".
        const std::size_t separator = line.find(": ");
        entries_.push_back({separator == std::string::npos ? line : line.substr(separator + 2), Clock::now()});
        if (echo_)
            std::fprintf(stderr, "%s\n", line.c_str());
        if (OnLine)
            OnLine(entries_.back());
    });
}

TraceRecorder::~TraceRecorder()
{
    SetTraceSink({});
}

std::optional<std::size_t> TraceRecorder::Find(const std::string& text, std::size_t from) const
{
    for (std::size_t i = from; i < entries_.size(); ++i)
        if (entries_[i].message.find(text) != std::string::npos)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> TraceRecorder::WaitIf(const std::function<bool(const std::string&)>& match,
                                                 std::size_t from, int timeoutMs)
{
    std::optional<std::size_t> found;
    ServeUntil(
        [&] {
            for (; from < entries_.size(); ++from) {
                if (match(entries_[from].message)) {
                    found = from;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<std::size_t> TraceRecorder::WaitFor(const std::string& text, std::size_t from, int timeoutMs)
{
    return WaitIf([&](const std::string& m) { return m.find(text) != std::string::npos; }, from, timeoutMs);
}

std::optional<std::size_t> TraceRecorder::WaitForState(const std::string& state, std::size_t from, int timeoutMs)
{
    const std::string wanted = StateLine(state);
    return WaitIf([&](const std::string& m) { return m == wanted; }, from, timeoutMs);
}

void Serve(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ServeUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        Serve(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 5)));
    }
    return true;
}

}  // namespace drive
