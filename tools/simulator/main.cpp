// kw3608-sim: one simulated KW3608 transmitter on a pseudo-terminal. Prints
// the device path to open, logs every frame, and serves until SIGINT/SIGTERM.

#include "tools/simulator/Transmitter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Signals become an event of the loop, so the program quits through Qt. The
// handler goes in first; a signal caught before the loop runs waits in the
// socket.
bool CatchQuitSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    return true;
}

void QuitOnSignals(QCoreApplication& app)
{
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
}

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

Options ParseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("A simulated KW3608 transmitter on a pseudo-terminal.");
    parser.addHelpOption();
    const QCommandLineOption txid("txid", "The transmitter's TXID (default 123456).", "n", "123456");
    const QCommandLineOption probe("probe", "Start with the external probe selected (58 = 158, 12 = 7).");
    const QCommandLineOption unattached("probe-unattached", "Register 252 does not answer.");
    const QCommandLineOption paced("paced", "Send replies byte by byte at 9600 baud.");
    const QCommandLineOption latency("latency", "Reply latency in milliseconds.", "ms", "0");
    const QCommandLineOption quiet("quiet", "Do not print the frames.");
    parser.addOptions({txid, probe, unattached, paced, latency, quiet});
    parser.process(app);
    Options options;
    options.txid = parser.value(txid).toUInt();
    options.probe = parser.isSet(probe);
    options.probeUnattached = parser.isSet(unattached);
    options.paced = parser.isSet(paced);
    options.latencyMs = parser.value(latency).toInt();
    options.quiet = parser.isSet(quiet);
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool signalsCaught = CatchQuitSignals();
    QCoreApplication app(argc, argv);
    const Options options = ParseOptions(app);
    if (signalsCaught)
        QuitOnSignals(app);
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
