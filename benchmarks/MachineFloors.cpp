// Measuring this machine's timer step and a bare round trip to the simulator, each as the median of many runs.
#include "benchmarks/MachineFloors.h"

#include "benchmarks/Median.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace floors {

namespace {

// Measures two costs of this machine by repeating a timed lambda and keeping the median, which a
// few slow outliers barely move. TimerStep times a Qt timer through an event loop; RoundTrip times
// a request and its reply on a device it opens itself.
template <typename Measure>
Milliseconds MedianOf(int times, Measure measure)
{
    std::vector<Milliseconds> samples;
    for (int i = 0; i < times; ++i)
        samples.push_back(measure());
    return Median(std::move(samples));
}

}  // namespace

Milliseconds TimerStep()
{
    return MedianOf(200, [] {
        QElapsedTimer clock;
        QEventLoop loop;
        clock.start();
        // The timer can fire only once exec runs the loop, so quit is not missed.
        QTimer::singleShot(1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        return Milliseconds(clock.nsecsElapsed() / 1e6);
    });
}

Milliseconds RoundTrip(const std::string& devicePath)
{
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw std::runtime_error("cannot open " + devicePath);
    // Raw mode stops the terminal layer from echoing, translating or holding back bytes until a
    // line end.
    termios line{};
    ::tcgetattr(fd, &line);
    ::cfmakeraw(&line);
    ::tcsetattr(fd, TCSANOW, &line);
    // The last byte is the sum of the others, modulo 256: 0x61 + 0x03 + 0xFF = 0x163, so 0x63.
    const std::array<std::uint8_t, 4> request = {0x61, 0x03, 0xFF, 0x63};
    const auto once = [&] {
        QElapsedTimer clock;
        clock.start();
        if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            throw std::runtime_error("cannot write to " + devicePath);
        std::size_t got = 0;
        std::array<std::uint8_t, 64> reply{};
        // A reply may arrive in pieces, so bytes are counted until 6 are in. The 3000 ms limit
        // applies to each wait, not to the whole reply.
        while (got < 6) {
            pollfd watch{fd, POLLIN, 0};
            if (::poll(&watch, 1, 3000) <= 0)
                throw std::runtime_error("no reply from the simulator on " + devicePath);
            const ssize_t n = ::read(fd, reply.data(), reply.size());
            if (n > 0)
                got += static_cast<std::size_t>(n);
        }
        return Milliseconds(clock.nsecsElapsed() / 1e6);
    };
    const Milliseconds result = MedianOf(50, once);
    ::close(fd);
    return result;
}

}  // namespace floors
