// The serial lines the bench puts on the programmer's port list: the simulated transmitter's cable and, on demand, a silent line and one that cannot be opened.
#pragma once

#include "tools/simulator/SilentLine.h"
#include "tools/simulator/Transmitter.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace bench {

// The serial lines the bench puts on the programmer's port list: the
// simulated transmitter's cable and, on demand, a silent line (nothing on the
// other end) and a line that cannot be opened (an adapter that has gone). The
// extra lines come first, so a scan meets them before the transmitter.
class BenchLines : public QObject {
    Q_OBJECT
public:
    explicit BenchLines(QObject* parent = nullptr);
    ~BenchLines() override;

    sim::Transmitter& Transmitter() { return transmitter_; }

    void SetSilentLine(bool present);
    bool HasSilentLine() const { return silent_ != nullptr; }
    std::string SilentLinePath() const;

    void SetUnopenableLine(bool present);
    bool HasUnopenableLine() const { return unopenable_; }
    // A device path that names no device.
    const std::string& UnopenableLinePath() const { return unopenablePath_; }

    // The port list, read afresh at every scan; an unplugged cable is not on it.
    std::vector<std::string> DevicePaths() const;

signals:
    void LinesChanged();

private:
    sim::Transmitter transmitter_;
    std::unique_ptr<sim::SilentLine> silent_;
    bool unopenable_ = false;
    std::string unopenablePath_;
};

}  // namespace bench
