// The system's serial ports in ascending port number, each once, by the name the technician knows them by.
#include "platform/PortList.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <set>

namespace {

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The digit run starting at pos, without its leading zeros; pos moves past it.
std::string DigitRun(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && text[pos] == '0' && pos + 1 < text.size() && IsDigit(text[pos + 1]))
        ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// -1, 0 or 1 as the number in a is smaller, equal or larger.
int CompareNumbers(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return (order > 0) - (order < 0);
}

}  // namespace

bool PortNumberLess(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const int order = CompareNumbers(DigitRun(a, i), DigitRun(b, j));
            if (order != 0)
                return order < 0;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return j < b.size();
    // Equal by number ("ttyS01", "ttyS1"): the plain text decides, so that
    // the order stays strict.
    return a < b;
}

std::vector<std::string> WithoutRepeats(const std::vector<std::string>& paths)
{
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (const std::string& path : paths) {
        if (seen.insert(path).second)
            unique.push_back(path);
    }
    return unique;
}

namespace {

// The name the technician knows the port by. On Windows that is COM7, which
// Qt opens as well as its device path \\.\COM7; elsewhere the device path.
std::string PortPath(const QSerialPortInfo& info)
{
#ifdef Q_OS_WIN
    return info.portName().toStdString();
#else
    return info.systemLocation().toStdString();
#endif
}

}  // namespace

std::vector<SystemPort> SystemSerialPorts()
{
    std::vector<SystemPort> ports;
    std::set<std::string> seen;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        std::string path = PortPath(info);
        if (seen.insert(path).second)
            ports.push_back({std::move(path), info.description().toStdString()});
    }
    std::sort(ports.begin(), ports.end(),
              [](const SystemPort& a, const SystemPort& b) { return PortNumberLess(a.path, b.path); });
    return ports;
}

std::string PortTitle(const std::string& name, const std::string& kind)
{
    return kind.empty() ? name : name + " (" + kind + ")";
}
