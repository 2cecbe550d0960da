// The pause box, held-back count and Clear button under a running view of the bench.
#include "tools/bench/PauseBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace bench {

PauseBar::PauseBar(const QString& entries, QWidget* parent) : QWidget(parent), entries_(entries)
{
    pause_ = new QCheckBox("Pause", this);
    heldBackLabel_ = new QLabel(this);
    clear_ = new QPushButton("Clear", this);
    connect(pause_, &QCheckBox::toggled, this, [this](bool paused) {
        // What was held back is gone for good; resuming starts the count anew.
        heldBack_ = 0;
        ShowHeldBack();
        emit PausedChanged(paused);
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        heldBack_ = 0;
        ShowHeldBack();
        emit ClearClicked();
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pause_);
    layout->addWidget(heldBackLabel_, 1);
    layout->addWidget(clear_);
}

bool PauseBar::Paused() const
{
    return pause_->isChecked();
}

void PauseBar::SetPaused(bool paused)
{
    // Goes through the check box, so a real change runs the toggled handler above; setting the
    // state it already has emits nothing and keeps the count.
    pause_->setChecked(paused);
}

void PauseBar::HoldBack()
{
    ++heldBack_;
    ShowHeldBack();
}

void PauseBar::ShowHeldBack()
{
    heldBackLabel_->setText(heldBack_ == 0 ? QString()
                                           : QString("%1 %2 not shown while paused").arg(heldBack_).arg(entries_));
}

}  // namespace bench
