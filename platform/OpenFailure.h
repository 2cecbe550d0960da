// Why a serial port could not be opened, told in the technician's words on Windows and POSIX alike.
#pragma once

#include <QSerialPort>

#include <string>
#include <string_view>

// The two kinds of system whose refusals read differently to a technician.
enum class PortSystem { Windows, Posix };

#ifdef Q_OS_WIN
inline constexpr PortSystem ThisPortSystem = PortSystem::Windows;
#else
inline constexpr PortSystem ThisPortSystem = PortSystem::Posix;
#endif

// How every message about a port that cannot be opened begins, followed by
// the port's name, ": " and the cause; the explorer's judge reads it too.
inline constexpr std::string_view CannotOpenPhrase = "Cannot open serial port ";

// The system's own wording of an error as a clause of a message: without the
// closing period and line end Windows gives it ("Invalid handle.").
std::string SystemWording(std::string text);

// Why a port could not be opened, in the technician's words, with the fix
// where there is one; it follows "Cannot open serial port COM7: " and is
// followed by a period, so the whole must fit the status line.
//   readWritable: whether the device file grants this user reading and
//     writing, which on POSIX tells a port in use from a missing right;
//   systemWording: the system's own text, given for a cause not named here.
std::string OpenFailureCause(QSerialPort::SerialPortError error, PortSystem system, bool readWritable,
                             const std::string& systemWording);
