#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A pseudo-terminal pair: a real serial line for the port under test. The test
// plays the far end on the master; the port opens the slave by its path. The
// test's own raw slave descriptor stays open until the line is torn down: a
// slave nobody holds would reset to cooked mode, echoing what the master
// writes, and would make master reads fail.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        termios line{};
        tcgetattr(slave_, &line);
        cfmakeraw(&line);
        tcsetattr(slave_, TCSANOW, &line);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        std::array<char, 256> name{};
        if (ttyname_r(slave_, name.data(), name.size()) != 0)
            throw std::runtime_error("no name for the pty slave");
        path_ = name.data();
    }
    ~PseudoTerminal()
    {
        Unplug();
        if (slave_ >= 0)
            close(slave_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return path_; }

    // The line as the port has set it up.
    termios LineSettings() const
    {
        termios line{};
        tcgetattr(slave_, &line);
        return line;
    }

    // Sends bytes from the far end to the port.
    void Send(const std::vector<std::uint8_t>& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                throw std::runtime_error("write to the pty master failed");
            if (n > 0)
                done += static_cast<std::size_t>(n);
        }
    }

    // Appends what the port has sent so far to received; never blocks.
    void Collect(std::vector<std::uint8_t>& received)
    {
        std::array<std::uint8_t, 512> chunk{};
        ssize_t n = 0;
        while (master_ >= 0 && (n = read(master_, chunk.data(), chunk.size())) > 0)
            received.insert(received.end(), chunk.begin(), chunk.begin() + n);
    }

    // The far end goes away, as when the cable is pulled.
    void Unplug()
    {
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};
