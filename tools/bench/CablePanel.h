// The bench's panel for the programming cable and the other lines on the port list, so a technician's cable moves can be played out.
#pragma once

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QPushButton;

namespace bench {

class BenchLines;

// The programming cable and the other lines on the port list: plug and
// unplug, swap in the other transmitter, take the transmitter off the cable's
// far end or put the other one on it while the line stays, add a silent line
// and a line that cannot be opened.
class CablePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CablePanel(BenchLines& lines, QWidget* parent = nullptr);

    QPushButton* PlugButton = nullptr;
    QPushButton* SwapButton = nullptr;
    QPushButton* TakeOffButton = nullptr;
    QPushButton* PutOtherOnButton = nullptr;
    QCheckBox* SilentLine = nullptr;
    QCheckBox* UnopenableLine = nullptr;
    QLabel* Ports = nullptr;

signals:
    // Another transmitter is on the cable now.
    void Swapped();

private:
    void TogglePlug();
    void Swap();
    void ToggleOnCable();
    void PutOtherOn();
    void ShowLines();

    BenchLines& lines_;
};

}  // namespace bench
