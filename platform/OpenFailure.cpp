// The technician's wording of why a port could not be opened, with the fix where there is one.
#include "platform/OpenFailure.h"

namespace {

const char* const InUse = "the port is in use; close the other program that holds it, such as a modem manager";

}  // namespace

std::string SystemWording(std::string text)
{
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string OpenFailureCause(QSerialPort::SerialPortError error, PortSystem system, bool readWritable,
                             const std::string& systemWording)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return "the device does not exist";
    case QSerialPort::PermissionError:
        // Windows grants every user its COM ports and refuses a port another
        // program holds with "access denied". On POSIX Qt reports a missing
        // right and a port in use alike; the file's rights tell them apart.
        if (system == PortSystem::Windows || readWritable)
            return InUse;
        return "access denied; on Linux, add the user to the dialout group and log in again";
    default:
        return SystemWording(systemWording);
    }
}
