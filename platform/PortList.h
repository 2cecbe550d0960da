// The order the serial ports are scanned in: ascending port number (ttyS2 before ttyS10), each port once.
#pragma once

#include <string>
#include <vector>

// True when device path a comes before b in ascending order of port number:
// runs of digits compare by value, so /dev/ttyS2 comes before /dev/ttyS10.
bool PortNumberLess(const std::string& a, const std::string& b);

// The paths in their order, each kept at its first place only.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& paths);

// A serial port present on the system: its path and the system's name of its
// kind ("Standard Serial over Bluetooth link"; empty where none is given).
struct SystemPort {
    std::string path;
    std::string kind;
};

// The serial ports present on the system, in ascending order of port number,
// each once.
std::vector<SystemPort> SystemSerialPorts();

// A port's name with its kind, where there is one: "COM4 (Standard Serial
// over Bluetooth link)".
std::string PortTitle(const std::string& name, const std::string& kind);
