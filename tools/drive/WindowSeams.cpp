#include "tools/drive/WindowSeams.h"

#include "platform/Application.h"
#include "window/Trace.h"

namespace drive {

WindowSeams::WindowSeams(TnrComm::DeviceLister ports, TraceSink trace, ExceptionDisplay exceptions)
    : exceptionsSet_(static_cast<bool>(exceptions))
{
    TnrComm::SetDeviceLister(std::move(ports));
    SetTraceSink(std::move(trace));
    if (exceptionsSet_)
        SetExceptionDisplay(std::move(exceptions));
}

WindowSeams::WindowSeams(TnrComm::DeviceLister ports, TraceMessageSink trace, ExceptionDisplay exceptions)
    : exceptionsSet_(static_cast<bool>(exceptions))
{
    TnrComm::SetDeviceLister(std::move(ports));
    SetTraceMessageSink(std::move(trace));
    if (exceptionsSet_)
        SetExceptionDisplay(std::move(exceptions));
}

WindowSeams::~WindowSeams()
{
    if (exceptionsSet_)
        SetExceptionDisplay({});
    SetTraceSink({});
    TnrComm::SetDeviceLister({});
}

}  // namespace drive
