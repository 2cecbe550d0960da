// The program's trace: each line's time text and message, and where the lines go.
#pragma once

#include "Utility/HexText.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <functional>
#include <string>

// The time text of a trace line: UTC in ISO extended form, with ".ffffff"
// only when the microsecond part is not zero: 2015-07-14T09:26:53.046875.
std::string TraceTimeText(const boost::posix_time::ptime& utc);

// The whole trace line for a message at the given instant: time text, ": ",
// message.
std::string TraceLine(const boost::posix_time::ptime& utc, const std::string& message);

// Replaces where trace lines go (standard error, or the debug output on
// Windows). The sink receives each line without a line end. An empty function
// restores the default.
void SetTraceSink(std::function<void(const std::string& line)> sink);

// For a reader that looks only at the messages: replaces where trace events
// go with a sink that receives each message and its instant as they are, so no
// time text is formatted. Setting SetTraceSink, or an empty function here,
// puts lines back.
void SetTraceMessageSink(
    std::function<void(const boost::posix_time::ptime& utc, const std::string& message)> sink);

// Where trace lines go by default: standard error, or the debug output on
// Windows. A sink that also shows the trace elsewhere passes each line on here.
void DefaultTraceSink(const std::string& line);

// The trace writer: holds no state; every line is built from scratch.
class TTraceWriter {
public:
    void DebugTrace(const std::string& message) const;
};
