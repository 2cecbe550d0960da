// Points the window's seams at a driver while it lives: the port list, the trace and the exception display, each put back afterwards.
#pragma once

#include "platform/TnrComm.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <functional>
#include <string>

namespace drive {

// Points the window's seams at a driver for as long as it lives: the port
// scan lists what ports gives, every trace line goes to trace, and (when
// given) a message an operator's handler raised goes to exceptions instead of
// a message box. When it ends each seam is put back to its default, the last
// one set first.
//
// The window still writes trace lines while it is destroyed (its port
// closes), so the window must end before this: declare the seams before the
// window they serve.
class WindowSeams {
public:
    using TraceSink = std::function<void(const std::string& line)>;
    // For a driver that reads only the messages: no time text is formatted.
    using TraceMessageSink = std::function<void(const boost::posix_time::ptime& utc, const std::string& message)>;
    using ExceptionDisplay = std::function<void(const std::string& message)>;

    WindowSeams(TnrComm::DeviceLister ports, TraceSink trace, ExceptionDisplay exceptions = {});
    WindowSeams(TnrComm::DeviceLister ports, TraceMessageSink trace, ExceptionDisplay exceptions = {});
    ~WindowSeams();
    WindowSeams(const WindowSeams&) = delete;
    WindowSeams& operator=(const WindowSeams&) = delete;

private:
    void PointAt(TnrComm::DeviceLister ports, ExceptionDisplay exceptions);

    bool exceptionsSet_;
};

}  // namespace drive
