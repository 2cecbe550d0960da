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
    registers_ = new RegisterEditor(transmitter);
    cable_ = new CablePanel(lines);
    faults_ = new FaultPanel(transmitter);
    line_ = new LineView;
    trace_ = new TraceView;

    connect(cable_, &CablePanel::Swapped, registers_, &RegisterEditor::RefreshAll);
    connect(&transmitter, &sim::Transmitter::FrameReceived, line_, &LineView::Show);
    connect(&transmitter, &sim::Transmitter::FrameSent, line_, &LineView::Show);

    auto* left = new QVBoxLayout;
    left->addWidget(registers_);
    left->addWidget(cable_);
    left->addStretch(1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(faults_);
    middle->addStretch(1);
    auto* views = new QSplitter(Qt::Vertical);
    views->addWidget(Framed("Line (every frame, decoded)", line_));
    views->addWidget(Framed("Programmer's trace", trace_));

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addWidget(views, 1);
}

}  // namespace bench
