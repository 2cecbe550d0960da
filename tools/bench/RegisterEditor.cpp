// Showing each register of the simulated transmitter in a box of its own and writing an edit into it once it is complete.
#include "tools/bench/RegisterEditor.h"

#include "tools/simulator/Transmitter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace bench {

namespace {

namespace reg = sim::reg;
namespace value = sim::value;

// A TXID travels in three bytes.
constexpr int MaxTxid = 0xFFFFFF;
// The largest count a four-byte interval register holds, in whole minutes.
constexpr int MaxMinutes = 14316;

}  // namespace

// The boxes are created and given their ranges first, then filled from the registers, and only
// then connected, so building the panel writes no register values. The probe box is the exception:
// its state is passed to the transmitter directly.
RegisterEditor::RegisterEditor(sim::Transmitter& transmitter, QWidget* parent)
    : QGroupBox("Transmitter", parent), transmitter_(transmitter)
{
    Txid = new QSpinBox(this);
    Txid->setRange(0, MaxTxid);
    // Typed values take effect when complete (Enter, or leaving the box), so
    // the programmer never reads the half-typed TXID 7 on the way to 777777.
    Txid->setKeyboardTracking(false);
    ProductType = new QComboBox(this);
    // Each entry carries its product type as item data, which the edit writes to the register and
    // Refresh searches for. The foreign device must stay at index 1, the fallback there.
    ProductType->addItem("KW3608 (11673125)", value::KW3608ProductType);
    ProductType->addItem(QString("Foreign device (%1)").arg(ForeignProductType), ForeignProductType);
    Source = new QComboBox(this);
    // The order matters: index 0 is ambient and index 1 is the probe, both when writing an edit
    // and when showing the register.
    Source->addItems({"Ambient sensor", "Honeywell T280R Probe"});
    ExternEnable = new QLabel(this);
    ProbeAttached = new QCheckBox("Probe attached", this);
    ProbeAttached->setChecked(true);
    // The box's toggled signal is not connected yet, so the transmitter has to be told the
    // starting state explicitly.
    transmitter_.SetProbeAttached(true);
    HighThreshold = TemperatureBox();
    LowThreshold = TemperatureBox();
    Supervision = MinutesBox();
    Measurement = MinutesBox();
    AmbientTemp = TemperatureBox();
    ProbeTemp = TemperatureBox();

    auto* form = new QFormLayout(this);
    form->addRow("TXID", Txid);
    form->addRow("Product type", ProductType);
    form->addRow("Source", Source);
    form->addRow("External input", ExternEnable);
    form->addRow("", ProbeAttached);
    form->addRow("High threshold", HighThreshold);
    form->addRow("Low threshold", LowThreshold);
    form->addRow("Supervision", Supervision);
    form->addRow("Measurement", Measurement);
    form->addRow("Ambient temperature", AmbientTemp);
    form->addRow("Probe temperature", ProbeTemp);

    RefreshAll();
    BindEdits();
    connect(&transmitter_, &sim::Transmitter::RegisterStored, this, &RegisterEditor::Refresh);
}

QDoubleSpinBox* RegisterEditor::TemperatureBox()
{
    auto* box = new QDoubleSpinBox(this);
    // A register value outside this range is shown at the nearest limit, and one decimal is all
    // that shows; the register itself keeps its value until the box is edited.
    box->setRange(-200.0, 400.0);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(" \u00B0F");
    box->setKeyboardTracking(false);
    return box;
}

QSpinBox* RegisterEditor::MinutesBox()
{
    auto* box = new QSpinBox(this);
    box->setRange(0, MaxMinutes);
    box->setSuffix(" min");
    box->setKeyboardTracking(false);
    return box;
}

void RegisterEditor::BindEdits()
{
    // The lambdas hold this reference for as long as the connections live, so the bank must remain
    // the same object even when its contents are exchanged.
    sim::RegisterBank& bank = transmitter_.Registers();
    connect(Txid, &QSpinBox::valueChanged, this, [&bank](int txid) { bank.SetTxid(static_cast<std::uint32_t>(txid)); });
    connect(ProductType, &QComboBox::currentIndexChanged, this,
            [this, &bank] { bank.SetProductType(ProductType->currentData().toUInt()); });
    connect(Source, &QComboBox::currentIndexChanged, this, [this, &bank](int index) {
        bank.SelectProbe(index == 1);
        // The external input has only a label and no edit of its own, so it is read again after
        // the source changes.
        Refresh(reg::ExternEnable);
    });
    connect(ProbeAttached, &QCheckBox::toggled, this, [this](bool on) { transmitter_.SetProbeAttached(on); });
    const std::pair<QDoubleSpinBox*, std::uint8_t> temperatures[] = {
        {HighThreshold, reg::ThreshHigh}, {LowThreshold, reg::ThreshLow},
        {AmbientTemp, reg::AmbientTemp}, {ProbeTemp, reg::ProbeTemp}};
    // One loop serves all four boxes; each lambda keeps its own copy of the register number, since
    // the array is gone when the signal arrives.
    for (auto [box, number] : temperatures)
        connect(box, &QDoubleSpinBox::valueChanged, this,
                [&bank, number](double f) { bank.SetFloat(number, static_cast<float>(f)); });
    const std::pair<QSpinBox*, std::uint8_t> intervals[] = {{Supervision, reg::SupInterval},
                                                            {Measurement, reg::MeasInterval}};
    for (auto [box, number] : intervals)
        connect(box, &QSpinBox::valueChanged, this, [&bank, number](int minutes) {
            // The register holds counts, so an edit always stores whole minutes. The box's upper
            // limit keeps the product within 32 bits.
            bank.SetBits(number, static_cast<std::uint32_t>(minutes) * value::CountsPerMinute);
        });
}

void RegisterEditor::RefreshAll()
{
    for (const std::uint8_t number : {reg::ProductType, reg::Txid, reg::TempSource, reg::ExternEnable,
                                      reg::ThreshHigh, reg::ThreshLow, reg::SupInterval, reg::MeasInterval,
                                      reg::ProbeTemp, reg::AmbientTemp})
        Refresh(number);
}

// Shows one register without writing it back: the edits' own signals are
// held while the box is set.
void RegisterEditor::Refresh(std::uint8_t number)
{
    // Values are read from the bank at the time of the call, so the register number is all a
    // caller has to pass.
    const sim::RegisterBank& bank = transmitter_.Registers();
    const auto show = [](auto* box, auto shown) {
        // Without the blocker, a register holding 80.04 would show as 80.0 and the box's signal
        // would write the rounded value back. The block ends with the lambda, so later edits get
        // through.
        const QSignalBlocker quiet(box);
        box->setValue(shown);
    };
    switch (number) {
    case reg::ProductType: {
        const QSignalBlocker quiet(ProductType);
        const int index = ProductType->findData(bank.ProductType());
        // A product type not on the list gives index -1 and is shown as the foreign device,
        // although the register may hold another number.
        ProductType->setCurrentIndex(index >= 0 ? index : 1);
        break;
    }
    case reg::Txid:
        show(Txid, static_cast<int>(bank.Txid()));
        break;
    case reg::TempSource: {
        const QSignalBlocker quiet(Source);
        // Any value other than the probe's shows as ambient, including one that is neither
        // setting.
        Source->setCurrentIndex(bank.Bits(reg::TempSource) == value::SourceProbe ? 1 : 0);
        break;
    }
    case reg::ExternEnable:
        ExternEnable->setText(QString::number(bank.Bits(reg::ExternEnable)));
        break;
    case reg::ThreshHigh: show(HighThreshold, bank.Float(number)); break;
    case reg::ThreshLow: show(LowThreshold, bank.Float(number)); break;
    case reg::AmbientTemp: show(AmbientTemp, bank.Float(number)); break;
    case reg::ProbeTemp: show(ProbeTemp, bank.Float(number)); break;
    case reg::SupInterval:
        // Division drops a part of a minute, so two and a half minutes of counts show as 2 while
        // the register keeps the exact count.
        show(Supervision, static_cast<int>(bank.Bits(number) / value::CountsPerMinute));
        break;
    case reg::MeasInterval:
        show(Measurement, static_cast<int>(bank.Bits(number) / value::CountsPerMinute));
        break;
    // A stored register that has no box here is ignored.
    default:
        break;
    }
}

}  // namespace bench
