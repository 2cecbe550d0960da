// Each refusal to open a port reads as its cause in the technician's words, with one closing period.
#include "platform/OpenFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

const std::string InUse = "the port is in use; close the other program that holds it, such as a modem manager";
const std::string NoRight = "access denied; on Linux, add the user to the dialout group and log in again";

struct FailureCase {
    const char* name;
    QSerialPort::SerialPortError error;
    PortSystem system;
    bool readWritable;
    const char* systemWording;
    std::string cause;
};

// The cause that follows "Cannot open serial port X: " and precedes the
// message's own period, for what each system reports.
TEST(OpenFailureTest, EachRefusalReadsAsItsCauseWithOnePeriod)
{
    const FailureCase cases[] = {
        {"missing device", QSerialPort::DeviceNotFoundError, PortSystem::Posix, false,
         "No such file or directory", "the device does not exist"},
        {"missing COM port", QSerialPort::DeviceNotFoundError, PortSystem::Windows, false,
         "The system cannot find the file specified.", "the device does not exist"},
        {"POSIX port held by another", QSerialPort::PermissionError, PortSystem::Posix, true,
         "Permission denied", InUse},
        {"POSIX port without the right", QSerialPort::PermissionError, PortSystem::Posix, false,
         "Permission denied", NoRight},
        // Windows answers "access denied" for a COM port another program
        // holds; a COM port's file is never readable as a file there.
        {"COM port held by another", QSerialPort::PermissionError, PortSystem::Windows, false,
         "Access is denied.", InUse},
        {"Windows sentence", QSerialPort::ResourceError, PortSystem::Windows, false, "Invalid handle.",
         "Invalid handle"},
        {"Windows sentence with line end", QSerialPort::UnknownError, PortSystem::Windows, false,
         "The parameter is incorrect.\r\n", "The parameter is incorrect"},
        {"POSIX wording", QSerialPort::ResourceError, PortSystem::Posix, true, "Input/output error",
         "Input/output error"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenFailureCause(c.error, c.system, c.readWritable, c.systemWording), c.cause);
    }
}

// Inside a message, as the cause in "the serial line went away (...)".
TEST(OpenFailureTest, SystemWordingLosesOnlyItsClosingPeriodAndLineEnd)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Broken pipe.", "Broken pipe"},
        {"The parameter is incorrect.\r\n", "The parameter is incorrect"},
        {"Input/output error", "Input/output error"},
        {"Error 1.2.3 in v1.0", "Error 1.2.3 in v1.0"},
        {"", ""},
    };
    for (const auto& [given, clause] : cases)
        EXPECT_EQ(SystemWording(given), clause) << given;
}

}  // namespace
