// The simulated transmitter's identity, configuration and live temperatures shown and edited in place on the bench.
#pragma once

#include <QGroupBox>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace sim {
class Transmitter;
}

namespace bench {

// The simulated transmitter's identity, configuration and live temperatures,
// shown and edited in place. An edit goes into the register at once; a value
// the programmer writes shows here as soon as the transmitter stores it.
class RegisterEditor : public QGroupBox {
    Q_OBJECT
public:
    explicit RegisterEditor(sim::Transmitter& transmitter, QWidget* parent = nullptr);

    // Shows what the registers hold now (after the other transmitter was
    // plugged in, say). Whether the probe is attached belongs to the cable
    // end, not to the registers, and stays as it is.
    void RefreshAll();

    QSpinBox* Txid = nullptr;
    QComboBox* ProductType = nullptr;
    QComboBox* Source = nullptr;
    QLabel* ExternEnable = nullptr;
    QCheckBox* ProbeAttached = nullptr;
    QDoubleSpinBox* HighThreshold = nullptr;
    QDoubleSpinBox* LowThreshold = nullptr;
    QSpinBox* Supervision = nullptr;
    QSpinBox* Measurement = nullptr;
    QDoubleSpinBox* AmbientTemp = nullptr;
    QDoubleSpinBox* ProbeTemp = nullptr;

    // The product type of the foreign device on offer.
    static constexpr std::uint32_t ForeignProductType = 11673124;

private:
    void Refresh(std::uint8_t reg);
    void BindEdits();
    QDoubleSpinBox* TemperatureBox();
    QSpinBox* MinutesBox();

    sim::Transmitter& transmitter_;
};

}  // namespace bench
