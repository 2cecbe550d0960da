// Building trace lines with their UTC time text and handing them to the sink set, or to standard error or the Windows debug output.
#include "window/Trace.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstdio>
#include <utility>

#ifdef _WIN32
// MinGW's C++ library defines NOMINMAX already.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

using TraceSink = std::function<void(const boost::posix_time::ptime& utc, const std::string& message)>;

// The fraction is written as exactly six digits, so the clock must count
// microseconds, not nanoseconds.
static_assert(boost::posix_time::time_duration::num_fractional_digits() == 6);

// Every sink that takes text gets the whole line.
TraceSink LineSink(std::function<void(const std::string& line)> sink)
{
    return [sink = std::move(sink)](const boost::posix_time::ptime& utc, const std::string& message) {
        sink(TraceLine(utc, message));
    };
}

TraceSink& CurrentSink()
{
    static TraceSink sink = LineSink(DefaultTraceSink);
    return sink;
}

} // namespace

std::string TraceTimeText(const boost::posix_time::ptime& utc)
{
    // The ISO extended form writes the fraction only when it is not zero.
    return boost::posix_time::to_iso_extended_string(utc);
}

std::string TraceLine(const boost::posix_time::ptime& utc, const std::string& message)
{
    return TraceTimeText(utc) + ": " + message;
}

void SetTraceSink(std::function<void(const std::string& line)> sink)
{
    CurrentSink() = LineSink(sink ? std::move(sink) : DefaultTraceSink);
}

void SetTraceMessageSink(
    std::function<void(const boost::posix_time::ptime& utc, const std::string& message)> sink)
{
    CurrentSink() = sink ? std::move(sink) : LineSink(DefaultTraceSink);
}

void DefaultTraceSink(const std::string& line)
{
#ifdef _WIN32
    OutputDebugStringA(line.c_str());
#else
    // One write per line, so lines of processes sharing the stream stay whole.
    const std::string whole = line + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
#endif
}

void TTraceWriter::DebugTrace(const std::string& message) const
{
    CurrentSink()(boost::posix_time::microsec_clock::universal_time(), message);
}
