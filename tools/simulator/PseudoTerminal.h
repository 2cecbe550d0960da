// A pseudo-terminal pair in raw mode at 9600 baud: a real serial line for the program, with the simulated device or a test at the other end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>
#include <vector>

namespace sim {

// One pseudo-terminal pair in raw mode at 9600 baud: a real serial line for
// the code that opens it. The master end is ours (the simulated device, or a
// test playing the far end); the slave end is the "serial port" another
// program opens by its device path. We keep a
// raw slave descriptor open for the pair's whole life: without it the master
// reports EIO (and a read notifier spins) whenever nobody has the port open,
// and a fresh open would reset the line to cooked mode with echo.
class PseudoTerminal {
public:
    // Opens a new pair; throws std::system_error when the system has none left.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int MasterFd() const { return master_; }
    // The device path of the slave end, e.g. /dev/pts/5.
    const std::string& SlavePath() const { return path_; }

    // True while a serial program holds the slave open. Serial programs
    // (Qt's included) mark the line exclusive while they have it open, which
    // is the only trace an open leaves on a pty.
    bool PeerHasPortOpen() const;
    // Bytes written by us that the other side has not read yet.
    int PendingToPeer() const;
    // Throws away those bytes, as a real UART does with data nobody reads.
    void DiscardPendingToPeer();

    // Writes what it can without blocking; returns the number of bytes taken.
    std::size_t Write(const std::uint8_t* bytes, std::size_t count);
    std::size_t Write(const std::vector<std::uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    // Appends what the peer has sent so far to received; never blocks.
    void Collect(std::vector<std::uint8_t>& received);

    // The far end goes away, as when the cable is pulled: the master closes
    // and the peer's port sees the line hang up; the path stays.
    void Unplug();

    // The line as the peer's port has set it up, or sets it as another
    // program might have left it before the port opens.
    termios LineSettings() const;
    void SetLineSettings(const termios& settings);

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

}  // namespace sim
