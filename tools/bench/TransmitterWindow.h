// The bench's "Simulated transmitter" window: registers, cable, faults, and the decoded line beside the programmer's trace.
#pragma once

#include <QWidget>

namespace bench {

class BenchLines;
class CablePanel;
class FaultPanel;
class LineView;
class RegisterEditor;
class TraceView;

// The "Simulated transmitter" window: the transmitter's registers, the cable
// and the other ports, the faults, and beside them the line with every frame
// decoded and the programmer's own trace.
class TransmitterWindow : public QWidget {
    Q_OBJECT
public:
    explicit TransmitterWindow(BenchLines& lines, QWidget* parent = nullptr);

    // The panels, each by what it is (the types are named whole where the
    // accessor of the same name would hide them).
    bench::RegisterEditor& RegisterEditor() const { return *registers_; }
    bench::CablePanel& CablePanel() const { return *cable_; }
    bench::FaultPanel& FaultPanel() const { return *faults_; }
    bench::LineView& LineView() const { return *line_; }
    bench::TraceView& TraceView() const { return *trace_; }

private:
    bench::RegisterEditor* registers_ = nullptr;
    bench::CablePanel* cable_ = nullptr;
    bench::FaultPanel* faults_ = nullptr;
    bench::LineView* line_ = nullptr;
    bench::TraceView* trace_ = nullptr;
};

}  // namespace bench
