// kw3608-sim: one simulated KW3608 transmitter on a pseudo-terminal. Prints
// the device path to open, logs every frame, and serves until SIGINT/SIGTERM.

#include "platform/TerminationSignals.h"
#include "tools/commandline/CommandLine.h"
#include "tools/simulator/Transmitter.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// TXIDs are three bytes on the wire.
constexpr std::uint64_t MaxTxid = 16777215;
// Far beyond the programmer's 3000 ms reply timeout.
constexpr std::uint64_t MaxLatencyMs = 60000;

const char* KindText(sim::RecordKind kind)
{
    switch (kind) {
    case sim::RecordKind::Request: return "request";
    case sim::RecordKind::BadChecksum: return "bad checksum, ignored";
    case sim::RecordKind::Dropped: return "dropped";
    case sim::RecordKind::Reply: return "reply";
    case sim::RecordKind::Noise: return "noise";
    }
    return "";
}

void PrintRecord(const sim::FrameRecord& record)
{
    const char* arrow = record.direction == sim::Direction::Received ? "<-" : "->";
    std::printf("%s %s (%s)\n", arrow, record.Hex().c_str(), KindText(record.kind));
    std::fflush(stdout);
}

struct Options {
    std::uint32_t txid = 123456;
    bool probe = false;
    bool probeUnattached = false;
    bool paced = false;
    int latencyMs = 0;
    bool quiet = false;
};

// A command line that cannot be used ends the program before any line is opened.
Options ParseOptions(const QCoreApplication& app)
{
    tools::CommandLine line("kw3608-sim", "A simulated KW3608 transmitter on a pseudo-terminal.");
    const QCommandLineOption txid("txid", "The transmitter's TXID, 0 to 16777215 (default 123456).", "n",
                                  "123456");
    const QCommandLineOption probe("probe", "Start with the external probe selected (58 = 158, 12 = 7).");
    const QCommandLineOption unattached("probe-unattached", "Register 252 does not answer.");
    const QCommandLineOption paced("paced", "Send replies byte by byte at 9600 baud.");
    const QCommandLineOption latency("latency", "Reply latency in milliseconds, 0 to 60000 (default 0).", "ms",
                                     "0");
    const QCommandLineOption quiet("quiet", "Do not print the frames.");
    line.Parse(app, {txid, probe, unattached, paced, latency, quiet});
    Options options;
    options.txid = static_cast<std::uint32_t>(line.WholeNumber(txid, 0, MaxTxid, "a TXID"));
    options.probe = line.IsSet(probe);
    options.probeUnattached = line.IsSet(unattached);
    options.paced = line.IsSet(paced);
    options.latencyMs = static_cast<int>(line.WholeNumber(latency, 0, MaxLatencyMs, "a latency in milliseconds"));
    options.quiet = line.IsSet(quiet);
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options = ParseOptions(app);
    // Stopped from outside, the simulator leaves through the loop, so its
    // pseudo-terminal is closed in order.
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Received, &app, &QCoreApplication::quit);
    try {
        sim::Transmitter transmitter;
        // A terminal does not mark the line as open; keep what it has not read.
        transmitter.Line().SetDiscardWhilePortClosed(false);
        transmitter.Registers().SetTxid(options.txid);
        transmitter.Registers().SelectProbe(options.probe);
        transmitter.SetProbeAttached(!options.probeUnattached);
        transmitter.SetPacing(options.paced ? sim::Pacing::Baud9600 : sim::Pacing::Instant);
        transmitter.SetReplyLatencyMs(options.latencyMs);
        if (!options.quiet) {
            QObject::connect(&transmitter, &sim::Transmitter::FrameReceived, &PrintRecord);
            QObject::connect(&transmitter, &sim::Transmitter::FrameSent, &PrintRecord);
        }
        std::printf("%s\n", transmitter.DevicePath().c_str());
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kw3608-sim: %s\n", e.what());
        return 1;
    }
}
