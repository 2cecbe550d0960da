// Pointing the window's port list, trace and exception display at a driver, and putting each back, the last one set first.
#include "tools/drive/WindowSeams.h"

#include "platform/Application.h"
#include "window/Trace.h"

namespace drive {

// The flag is taken before exceptions is moved on; PointAt and the destructor both go by it.
WindowSeams::WindowSeams(TnrComm::DeviceLister ports, TraceSink trace, ExceptionDisplay exceptions)
    : exceptionsSet_(static_cast<bool>(exceptions))
{
    SetTraceSink(std::move(trace));
    PointAt(std::move(ports), std::move(exceptions));
}

WindowSeams::WindowSeams(TnrComm::DeviceLister ports, TraceMessageSink trace, ExceptionDisplay exceptions)
    : exceptionsSet_(static_cast<bool>(exceptions))
{
    SetTraceMessageSink(std::move(trace));
    PointAt(std::move(ports), std::move(exceptions));
}

void WindowSeams::PointAt(TnrComm::DeviceLister ports, ExceptionDisplay exceptions)
{
    TnrComm::SetDeviceLister(std::move(ports));
    if (exceptionsSet_)
        SetExceptionDisplay(std::move(exceptions));
}

WindowSeams::~WindowSeams()
{
    // A display is cleared only if this object set one, so one installed elsewhere stays in place.
    if (exceptionsSet_)
        SetExceptionDisplay({});
    SetTraceSink({});
    TnrComm::SetDeviceLister({});
}

}  // namespace drive
