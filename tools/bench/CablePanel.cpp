// What the cable panel's buttons do to the bench's lines: plug and unplug, swap transmitters, and move the cable's far end while the line stays.
#include "tools/bench/CablePanel.h"

#include "tools/bench/BenchLines.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

CablePanel::CablePanel(BenchLines& lines, QWidget* parent) : QGroupBox("Cable and ports", parent), lines_(lines)
{
    PlugButton = new QPushButton(this);
    SwapButton = new QPushButton(this);
    TakeOffButton = new QPushButton(this);
    PutOtherOnButton = new QPushButton(this);
    SilentLine = new QCheckBox("Add a silent line (nothing attached)", this);
    UnopenableLine = new QCheckBox("Add a line that cannot be opened", this);
    Ports = new QLabel(this);
    Ports->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Ports->setWordWrap(true);

    connect(PlugButton, &QPushButton::clicked, this, &CablePanel::TogglePlug);
    connect(SwapButton, &QPushButton::clicked, this, &CablePanel::Swap);
    connect(TakeOffButton, &QPushButton::clicked, this, &CablePanel::ToggleOnCable);
    connect(PutOtherOnButton, &QPushButton::clicked, this, &CablePanel::PutOtherOn);
    // The boxes drive the setters directly; the LinesChanged they emit brings the list up to date.
    connect(SilentLine, &QCheckBox::toggled, &lines_, &BenchLines::SetSilentLine);
    connect(UnopenableLine, &QCheckBox::toggled, &lines_, &BenchLines::SetUnopenableLine);
    connect(&lines_, &BenchLines::LinesChanged, this, &CablePanel::ShowLines);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PlugButton);
    layout->addWidget(SwapButton);
    layout->addWidget(TakeOffButton);
    layout->addWidget(PutOtherOnButton);
    layout->addWidget(SilentLine);
    layout->addWidget(UnopenableLine);
    layout->addWidget(Ports);
    // No signal has come yet, and four buttons have no text until this first call.
    ShowLines();
}

void CablePanel::TogglePlug()
{
    // No ShowLines is needed here: the line's PluggedChanged reaches it by way of
    // BenchLines::LinesChanged.
    if (lines_.Transmitter().Plugged())
        lines_.Transmitter().Unplug();
    else
        lines_.Transmitter().Plug();
}

// Unplugs this transmitter and plugs the other one in, as a technician moving
// the cable from one transmitter to the next does.
void CablePanel::Swap()
{
    lines_.Transmitter().PlugSwapped();
    emit Swapped();
    // The button texts carry a TXID read from the transmitter, so they are read again after the
    // swap.
    ShowLines();
}

// The line stays; only the far end of the cable changes.
void CablePanel::ToggleOnCable()
{
    if (lines_.Transmitter().OnCable())
        lines_.Transmitter().TakeOffCable();
    else
        lines_.Transmitter().PutBackOnCable();
    // With the line still in place the port list is the same, so this button's text has to be
    // refreshed here.
    ShowLines();
}

// The technician's everyday batch: the cable stays plugged into the PC and
// its other end moves to the next transmitter.
void CablePanel::PutOtherOn()
{
    lines_.Transmitter().PutOtherOnCable();
    emit Swapped();
    ShowLines();
}

void CablePanel::ShowLines()
{
    sim::Transmitter& transmitter = lines_.Transmitter();
    PlugButton->setText(transmitter.Plugged() ? "Unplug the cable" : "Plug the cable in");
    SwapButton->setText(QString("Plug in the other transmitter (TXID %1)")
                            .arg(transmitter.SecondTransmitter().Txid()));
    TakeOffButton->setText(transmitter.OnCable() ? "Take the transmitter off the cable"
                                                 : "Put the transmitter back on the cable");
    PutOtherOnButton->setText(QString("Put the other transmitter on the cable (TXID %1)")
                                  .arg(transmitter.SecondTransmitter().Txid()));
    QStringList text;
    for (const std::string& path : lines_.DevicePaths()) {
        const QString name = QString::fromStdString(path);
        // A path is labelled by comparison, and whatever is neither the transmitter's nor the
        // silent line is taken for the one that cannot be opened. A further kind of line in
        // DevicePaths needs its own case here, or it gets that last label.
        if (path == transmitter.DevicePath())
            text << name + "  (the transmitter's cable)";
        else if (path == lines_.SilentLinePath())
            text << name + "  (silent)";
        else
            text << name + "  (cannot be opened)";
    }
    Ports->setText("Ports the programmer scans:\n" + (text.isEmpty() ? QString("none") : text.join('\n')));
}

}  // namespace bench
