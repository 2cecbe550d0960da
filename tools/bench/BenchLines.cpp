// The bench's serial lines: the transmitter's cable, a silent line, and a device path that cannot be opened, listed extras first.
#include "tools/bench/BenchLines.h"

#include <QCoreApplication>
#include <QDir>

namespace bench {

BenchLines::BenchLines(QObject* parent)
    : QObject(parent),
      // Unique to this process, and never created: opening it fails the way
      // opening a USB adapter that was pulled out does.
      unopenablePath_(QDir::temp()
                          .filePath(QString("kw3608-bench-%1/ttyUSB-gone").arg(QCoreApplication::applicationPid()))
                          .toStdString())
{
    connect(&transmitter_.Line(), &sim::SerialLine::PluggedChanged, this, &BenchLines::LinesChanged);
}

BenchLines::~BenchLines() = default;

void BenchLines::SetSilentLine(bool present)
{
    // Without this check a repeated true would replace the silent line with a new one under
    // whoever has it open.
    if (present == HasSilentLine())
        return;
    if (present)
        silent_ = std::make_unique<sim::SilentLine>();
    else
        silent_.reset();
    emit LinesChanged();
}

std::string BenchLines::SilentLinePath() const
{
    // An empty string means there is no silent line.
    return silent_ ? silent_->DevicePath() : std::string();
}

void BenchLines::SetUnopenableLine(bool present)
{
    if (present == unopenable_)
        return;
    unopenable_ = present;
    emit LinesChanged();
}

std::vector<std::string> BenchLines::DevicePaths() const
{
    std::vector<std::string> paths;
    if (unopenable_)
        paths.push_back(unopenablePath_);
    if (silent_)
        paths.push_back(silent_->DevicePath());
    if (transmitter_.Plugged())
        paths.push_back(transmitter_.DevicePath());
    return paths;
}

}  // namespace bench
