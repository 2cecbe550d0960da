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

    RegisterEditor& Registers() const { return *registers_; }
    CablePanel& Cable() const { return *cable_; }
    FaultPanel& Faults() const { return *faults_; }
    LineView& Line() const { return *line_; }
    TraceView& Trace() const { return *trace_; }

private:
    RegisterEditor* registers_ = nullptr;
    CablePanel* cable_ = nullptr;
    FaultPanel* faults_ = nullptr;
    LineView* line_ = nullptr;
    TraceView* trace_ = nullptr;
};

}  // namespace bench
