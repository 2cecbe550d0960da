// The programmer's window, unchanged, working against a simulated transmitter in the same process, reached only through its seams.
#pragma once

#include "tools/bench/BenchLines.h"
#include "tools/drive/WindowSeams.h"

#include <QObject>

#include <memory>
#include <optional>

class TProgrammerForm;

namespace bench {

class TransmitterWindow;

// The programmer's window, unchanged, working against a simulated transmitter
// in the same process. The programmer is pointed at the bench only through
// its seams: its port scan lists the bench's lines, and its trace goes to the
// bench's trace view as well as to where it always goes. Constructing a
// Bench shows both windows; closing either one finishes the bench.
class Bench : public QObject {
    Q_OBJECT
public:
    Bench();
    ~Bench() override;

    TProgrammerForm& ProgrammerWindow() const { return *programmer_; }
    bench::TransmitterWindow& TransmitterWindow() const { return *window_; }
    BenchLines& Lines() { return lines_; }

signals:
    // One of the two windows was closed: the bench is done.
    void Finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceWindows();

    // Declared first, destroyed last: the programmer's port must close
    // before the lines it may have open go away.
    BenchLines lines_;
    std::unique_ptr<bench::TransmitterWindow> window_;
    std::optional<drive::WindowSeams> seams_;
    std::unique_ptr<TProgrammerForm> programmer_;
};

}  // namespace bench
