// The bench's panel that switches each fault of the simulated transmitter on and off on its own: silence, write answers, bad replies, latency and pacing.
#pragma once

#include <QGroupBox>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace sim {
class Transmitter;
}

namespace bench {

// Every fault of the simulated transmitter, each switched on and off on its
// own: silence (all, or one register), the answer to writes and whether the
// value is kept, a different value kept, corrupted, split and noisy replies,
// latency, and 9600-baud pacing (on, as on a real cable).
class FaultPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit FaultPanel(sim::Transmitter& transmitter, QWidget* parent = nullptr);

    // Everything back to a sound transmitter; pacing stays as it is.
    void ClearFaults();

    QCheckBox* Silent = nullptr;
    QCheckBox* SilentForRegister = nullptr;
    QComboBox* SilentRegister = nullptr;
    QComboBox* WriteAnswer = nullptr;
    QCheckBox* StoreDifferentValue = nullptr;
    QSpinBox* CorruptCount = nullptr;
    QPushButton* Corrupt = nullptr;
    QCheckBox* Split = nullptr;
    QCheckBox* Noise = nullptr;
    QSpinBox* LatencyMs = nullptr;
    QCheckBox* Paced = nullptr;
    QPushButton* ClearButton = nullptr;

    // The value a transmitter with the "different value" fault keeps instead
    // of the one written: the other source or input setting, a threshold one
    // degree higher, an interval one minute longer.
    static std::uint32_t DifferentValue(std::uint8_t reg, std::uint32_t written);

private:
    void BindSilence();
    void BindWrites();
    void BindReplies();
    void ApplySilentRegister();
    void ApplyStoreDifferentValue(bool on);

    sim::Transmitter& transmitter_;
    // The register the per-register silence applies to now.
    std::optional<std::uint8_t> silencedRegister_;
};

}  // namespace bench
