// kw3608-sim run in a process of its own, so its cost is not counted as the programmer's.
#pragma once

#include <QProcess>
#include <QStringList>

#include <string>

// kw3608-sim in a process of its own, so what it costs is not counted as
// the programmer's. The device path is the first line it prints.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const QStringList& options);
    ~SimulatorProcess();

    const std::string& DevicePath() const { return path_; }

private:
    QProcess process_;
    std::string path_;
};
