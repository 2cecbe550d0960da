// Laying out the "Simulated transmitter" window: the knobs in a row along the top, the line and trace views side by side below.
#include "tools/bench/TransmitterWindow.h"

#include "tools/bench/BenchLines.h"
#include "tools/bench/CablePanel.h"
#include "tools/bench/FaultPanel.h"
#include "tools/bench/LineView.h"
#include "tools/bench/RegisterEditor.h"
#include "tools/bench/TraceView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace bench {

namespace {

// The box starts without a parent and takes over the content through its layout; the splitter it
// is added to then owns the box.
QGroupBox* Framed(const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

}  // namespace

TransmitterWindow::TransmitterWindow(BenchLines& lines, QWidget* parent) : QWidget(parent)
{
    setWindowTitle("Simulated transmitter");
    sim::Transmitter& transmitter = lines.Transmitter();
    // The panels are made without a parent. The layouts and frames below give them one, so Qt
    // deletes them with the window.
    registers_ = new bench::RegisterEditor(transmitter);
    cable_ = new bench::CablePanel(lines);
    faults_ = new bench::FaultPanel(transmitter);
    line_ = new bench::LineView;
    trace_ = new bench::TraceView;

    connect(cable_, &bench::CablePanel::Swapped, registers_, &bench::RegisterEditor::RefreshAll);
    connect(&transmitter, &sim::Transmitter::FrameReceived, line_, &bench::LineView::Show);
    connect(&transmitter, &sim::Transmitter::FrameSent, line_, &bench::LineView::Show);

    // The knobs in a row along the top; the line and the trace, which grow,
    // side by side below them.
    auto* knobs = new QHBoxLayout;
    knobs->addWidget(registers_, 0, Qt::AlignTop);
    knobs->addWidget(faults_, 0, Qt::AlignTop);
    knobs->addWidget(cable_, 0, Qt::AlignTop);
    knobs->addStretch(1);
    auto* views = new QSplitter(Qt::Horizontal);
    views->addWidget(Framed("Line: every frame, decoded", line_));
    views->addWidget(Framed("Programmer's trace", trace_));
    // Extra width is shared 3 to 2: of 500 spare pixels the line gets about 300 and the trace 200.
    views->setStretchFactor(0, 3);
    views->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(knobs);
    layout->addWidget(views, 1);
}

}  // namespace bench
