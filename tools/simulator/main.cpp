// kw3608-sim: one simulated KW3608 transmitter on a pseudo-terminal. Prints
// the device path to open, logs every frame, and serves until SIGINT/SIGTERM.

#include "platform/TerminationSignals.h"
#include "tools/simulator/Transmitter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// The exit status of a command line that cannot be used.
constexpr int UsageError = 2;
// TXIDs are three bytes on the wire.
constexpr std::uint64_t MaxTxid = 16777215;
// Far beyond the programmer's 3000 ms reply timeout.
constexpr std::uint64_t MaxLatencyMs = 60000;

[[noreturn]] void FailUsage(const std::string& message)
{
    std::fprintf(stderr, "kw3608-sim: %s\nTry 'kw3608-sim --help'.\n", message.c_str());
    std::exit(UsageError);
}

// The option's value as a whole decimal number from 0 to max: digits only, no
// sign, spaces or other bases.
std::uint64_t WholeNumber(const QCommandLineParser& parser, const QString& option, std::uint64_t max,
                          const std::string& meaning)
{
    const QString text = parser.value(option);
    static const QRegularExpression digits("^[0-9]{1,12}$");
    bool ok = digits.match(text).hasMatch();
    const std::uint64_t value = ok ? text.toULongLong(&ok) : 0;
    if (!ok || value > max)
        FailUsage("--" + option.toStdString() + " \"" + text.toStdString() + "\" is not " + meaning +
                  ": give a whole number from 0 to " + std::to_string(max) + ".");
    return value;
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

// A command line that cannot be used ends the program with UsageError and a
// message naming what is wrong, before any line is opened.
Options ParseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("A simulated KW3608 transmitter on a pseudo-terminal.");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption txid("txid", "The transmitter's TXID, 0 to 16777215 (default 123456).", "n",
                                  "123456");
    const QCommandLineOption probe("probe", "Start with the external probe selected (58 = 158, 12 = 7).");
    const QCommandLineOption unattached("probe-unattached", "Register 252 does not answer.");
    const QCommandLineOption paced("paced", "Send replies byte by byte at 9600 baud.");
    const QCommandLineOption latency("latency", "Reply latency in milliseconds, 0 to 60000 (default 0).", "ms",
                                     "0");
    const QCommandLineOption quiet("quiet", "Do not print the frames.");
    parser.addOptions({txid, probe, unattached, paced, latency, quiet});
    if (!parser.parse(app.arguments()))
        FailUsage(parser.errorText().toStdString());
    if (parser.isSet(help))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        FailUsage("unexpected argument \"" + parser.positionalArguments().front().toStdString() + "\".");
    Options options;
    options.txid = static_cast<std::uint32_t>(WholeNumber(parser, "txid", MaxTxid, "a TXID"));
    options.probe = parser.isSet(probe);
    options.probeUnattached = parser.isSet(unattached);
    options.paced = parser.isSet(paced);
    options.latencyMs = static_cast<int>(WholeNumber(parser, "latency", MaxLatencyMs, "a latency in milliseconds"));
    options.quiet = parser.isSet(quiet);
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
