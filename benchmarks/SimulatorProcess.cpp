// Starting kw3608-sim as a process of its own, taking the device path it prints, and stopping it.
#include "SimulatorProcess.h"

#include <stdexcept>

SimulatorProcess::SimulatorProcess(const QStringList& options)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(KW3608_SIM_PATH, QStringList{"--quiet"} + options);
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("kw3608-sim did not start: " + process_.errorString().toStdString());
    // Output can arrive without its line end, so this waits for a whole line, up to 10 s for each
    // piece.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(10000))
            throw std::runtime_error("kw3608-sim printed no device path");
    }
    path_ = process_.readLine().trimmed().toStdString();
}

SimulatorProcess::~SimulatorProcess()
{
    process_.terminate();
    if (!process_.waitForFinished(5000))
        process_.kill();
    process_.waitForFinished(1000);
}
