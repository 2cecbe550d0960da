// Serving a line inside the process as the simulated device's end of the cable, and unplugging it.
#include "tools/simulator/InProcessLineEnd.h"

#include <vector>

namespace sim {

InProcessLineEnd::InProcessLineEnd(QObject* parent) : LineEnd(parent)
{
    terminal_.OnReadable = [this] { ReadAvailable(); };
}

bool InProcessLineEnd::Write(const std::uint8_t* bytes, std::size_t count)
{
    return terminal_.Write(bytes, count) == count;
}

void InProcessLineEnd::Unplug()
{
    plugged_ = false;
    terminal_.Unplug();
}

void InProcessLineEnd::ReadAvailable()
{
    // A readable call posted before Unplug can still run afterwards; its bytes must not reach
    // OnReceive.
    if (!plugged_)
        return;
    std::vector<std::uint8_t> bytes;
    terminal_.Collect(bytes);
    if (OnReceive && !bytes.empty())
        OnReceive(bytes.data(), bytes.size());
}

}  // namespace sim
