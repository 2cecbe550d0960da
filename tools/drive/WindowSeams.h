#pragma once

#include "platform/TnrComm.h"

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
    using ExceptionDisplay = std::function<void(const std::string& message)>;

    WindowSeams(TnrComm::DeviceLister ports, TraceSink trace, ExceptionDisplay exceptions = {});
    ~WindowSeams();
    WindowSeams(const WindowSeams&) = delete;
    WindowSeams& operator=(const WindowSeams&) = delete;

private:
    bool exceptionsSet_;
};

}  // namespace drive
