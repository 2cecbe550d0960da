// Binding each of the fault panel's controls to its fault in the simulated transmitter, and clearing them all back to a sound one.
#include "tools/bench/FaultPanel.h"

#include "tools/bench/RegisterNames.h"
#include "tools/simulator/Transmitter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

namespace bench {

namespace {

namespace reg = sim::reg;
namespace value = sim::value;

// Bytes that start no reply the programmer waits for: it drops them.
const std::vector<std::uint8_t> NoiseBytes{0x00, 0x5A, 0xFF};
// A reply leaves in two pieces: header and length byte, then the rest.
const std::vector<std::size_t> SplitOffsets{2};

// The registers that get an override when a different value is to be kept. A register added here
// should also get a case in DifferentValue, or it falls to the default there.
const std::uint8_t WritableRegisters[] = {reg::TempSource, reg::ExternEnable, reg::ThreshHigh,
                                          reg::ThreshLow,  reg::SupInterval,  reg::MeasInterval};

struct WriteAnswerItem {
    const char* text;
    sim::WriteFault fault;
};

// The position in this table is also the index in the list box, so text and fault cannot drift
// apart. The sound answer must stay first, because ClearFaults selects index 0.
constexpr WriteAnswerItem WriteAnswers[] = {
    {"ACK, value stored (sound)", sim::WriteFault::None},
    {"NAK, value stored all the same", sim::WriteFault::NakAndStore},
    {"NAK, value not stored", sim::WriteFault::NakWithoutStore},
    {"ACK, value not stored", sim::WriteFault::AckWithoutStore},
};

}  // namespace

std::uint32_t FaultPanel::DifferentValue(std::uint8_t reg, std::uint32_t written)
{
    switch (reg) {
    case reg::TempSource:
        // Anything other than ambient becomes ambient, so the result differs from the written
        // value even when that is neither of the two known ones.
        return written == value::SourceAmbient ? value::SourceProbe : value::SourceAmbient;
    case reg::ExternEnable:
        return written == value::ExternAmbient ? value::ExternProbe : value::ExternAmbient;
    case reg::ThreshHigh:
    case reg::ThreshLow:
        // A threshold travels as the bit pattern of a float, so it is converted, raised and
        // converted back: 80.0 (0x42A00000) becomes 81.0 (0x42A20000). Adding 1 to the raw bits
        // would move it by a tiny fraction of a degree.
        return sim::FloatBits(sim::BitsFloat(written) + 1.0f);
    case reg::SupInterval:
    case reg::MeasInterval:
        return written + value::CountsPerMinute;
    default:
        // Flipping the lowest bit gives a different value whatever was written.
        return written ^ 1u;
    }
}

FaultPanel::FaultPanel(sim::Transmitter& transmitter, QWidget* parent)
    : QGroupBox("Faults", parent), transmitter_(transmitter)
{
    Silent = new QCheckBox("No reply to anything", this);
    SilentForRegister = new QCheckBox("No reply to", this);
    SilentRegister = new QComboBox(this);
    // The register number goes along as item data, so the choice does not depend on the order of
    // the names.
    for (const RegisterName& name : AllRegisterNames())
        SilentRegister->addItem(QString("%1 %2").arg(name.number).arg(name.name), name.number);
    WriteAnswer = new QComboBox(this);
    for (const WriteAnswerItem& item : WriteAnswers)
        WriteAnswer->addItem(item.text);
    StoreDifferentValue = new QCheckBox("Keep a different value than the one written", this);
    CorruptCount = new QSpinBox(this);
    CorruptCount->setRange(1, 100);
    CorruptCount->setSuffix(" replies");
    Corrupt = new QPushButton("Corrupt the next", this);
    Split = new QCheckBox("Split replies in two", this);
    Noise = new QCheckBox("Noise before each reply", this);
    LatencyMs = new QSpinBox(this);
    LatencyMs->setRange(0, 10000);
    LatencyMs->setSingleStep(100);
    LatencyMs->setSuffix(" ms");
    // A typed latency takes effect when the entry is finished; otherwise typing 1500 would apply
    // 1, 15 and 150 on the way.
    LatencyMs->setKeyboardTracking(false);
    Paced = new QCheckBox("9600-baud pacing", this);
    Paced->setChecked(true);
    ClearButton = new QPushButton("Clear all faults", this);

    auto* silentRow = new QHBoxLayout;
    silentRow->addWidget(SilentForRegister);
    silentRow->addWidget(SilentRegister, 1);
    auto* corruptRow = new QHBoxLayout;
    corruptRow->addWidget(Corrupt);
    corruptRow->addWidget(CorruptCount, 1);
    auto* form = new QFormLayout(this);
    form->addRow(Silent);
    form->addRow(silentRow);
    form->addRow("Writes answered", WriteAnswer);
    form->addRow(StoreDifferentValue);
    form->addRow(corruptRow);
    form->addRow(Split);
    form->addRow(Noise);
    form->addRow("Reply latency", LatencyMs);
    form->addRow(Paced);
    form->addRow(ClearButton);

    BindSilence();
    BindWrites();
    BindReplies();
    // The pacing box was ticked before its signal was bound, so the transmitter has not heard of
    // it and is told here.
    transmitter_.SetPacing(sim::Pacing::Baud9600);
}

void FaultPanel::BindSilence()
{
    connect(Silent, &QCheckBox::toggled, this, [this](bool on) { transmitter_.SetSilent(on); });
    // Both signals lead to one slot that ignores their arguments and reads the two controls
    // afresh.
    connect(SilentForRegister, &QCheckBox::toggled, this, &FaultPanel::ApplySilentRegister);
    connect(SilentRegister, &QComboBox::currentIndexChanged, this, &FaultPanel::ApplySilentRegister);
}

void FaultPanel::BindWrites()
{
    connect(WriteAnswer, &QComboBox::currentIndexChanged, this,
            [this](int index) { transmitter_.SetWriteFault(WriteAnswers[index].fault); });
    connect(StoreDifferentValue, &QCheckBox::toggled, this, &FaultPanel::ApplyStoreDifferentValue);
}

void FaultPanel::BindReplies()
{
    // The count is read at the click; changing the number alone corrupts nothing.
    connect(Corrupt, &QPushButton::clicked, this,
            [this] { transmitter_.CorruptNextReplies(CorruptCount->value()); });
    connect(Split, &QCheckBox::toggled, this, [this](bool on) {
        transmitter_.SetSplitOffsets(on ? SplitOffsets : std::vector<std::size_t>{});
    });
    connect(Noise, &QCheckBox::toggled, this, [this](bool on) {
        transmitter_.SetNoiseBeforeReply(on ? NoiseBytes : std::vector<std::uint8_t>{});
    });
    connect(LatencyMs, &QSpinBox::valueChanged, this, [this](int ms) { transmitter_.SetReplyLatencyMs(ms); });
    connect(Paced, &QCheckBox::toggled, this, [this](bool on) {
        transmitter_.SetPacing(on ? sim::Pacing::Baud9600 : sim::Pacing::Instant);
    });
    connect(ClearButton, &QPushButton::clicked, this, &FaultPanel::ClearFaults);
}

// One register at a time: choosing another lets the previous one answer again.
void FaultPanel::ApplySilentRegister()
{
    // The list already shows the new choice by now, so the old register is known from
    // silencedRegister_ alone. It must be released before the box is looked at, so that unticking
    // the box also ends the silence.
    if (silencedRegister_)
        transmitter_.SetSilentFor(*silencedRegister_, false);
    silencedRegister_.reset();
    if (!SilentForRegister->isChecked())
        return;
    silencedRegister_ = static_cast<std::uint8_t>(SilentRegister->currentData().toUInt());
    transmitter_.SetSilentFor(*silencedRegister_, true);
}

void FaultPanel::ApplyStoreDifferentValue(bool on)
{
    // The override gets its own copy of the register number, since it is called long after this
    // loop has ended. A null function takes the override away.
    for (const std::uint8_t reg : WritableRegisters) {
        if (on)
            transmitter_.SetStoreOverride(reg, [reg](std::uint32_t written) { return DifferentValue(reg, written); });
        else
            transmitter_.SetStoreOverride(reg, nullptr);
    }
}

// Each control is set back, and through its own signal sets its knob back.
void FaultPanel::ClearFaults()
{
    Silent->setChecked(false);
    SilentForRegister->setChecked(false);
    WriteAnswer->setCurrentIndex(0);
    StoreDifferentValue->setChecked(false);
    Split->setChecked(false);
    Noise->setChecked(false);
    LatencyMs->setValue(0);
    // Corruption is a count of replies still to come, with no control that holds it, so it is
    // cancelled directly. The number in the spin box and the chosen register stay as they are.
    transmitter_.CorruptNextReplies(0);
}

}  // namespace bench
