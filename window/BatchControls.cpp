// The window's controls for a batch of transmitters: the check box that keeps
// the settings for the next transmitter, the record's indicator beside it,
// and the marks of what differs. They take the empty left part of the row of
// the two buttons and the room beside the settings; the described controls
// keep their texts, sizes, positions and tab order.

#include "window/Form.h"
#include "window/SettingMarks.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// The caption on two lines: the room left of the buttons is narrower than
// the whole sentence.
const char* const KeepSettingsCaption = "Keep these settings\nfor the next transmitter";

// Texts for the record's indicator, the fullest first; the first that fits
// is shown.
const char* const IndicatorTexts[] = {"\u26A0 Record not written", "\u26A0 Not recorded", "\u26A0 Record",
                                      "\u26A0"};

}  // namespace

// Made before the window is scaled, at the described resolution; the check
// box comes last in the focus chain, after "Read Transmitter".
void TProgrammerForm::CreateBatchControls()
{
    CheckBoxKeepSettings = new QCheckBox(QString::fromUtf8(KeepSettingsCaption), this);
    CheckBoxKeepSettings->setObjectName("CheckBoxKeepSettings");
    CheckBoxKeepSettings->setGeometry(8, 227, 165, 33);
    CheckBoxKeepSettings->setChecked(false);
    CheckBoxKeepSettings->setAccessibleName("Keep these settings for the next transmitter");
    connect(CheckBoxKeepSettings, &QCheckBox::toggled, this, [this] { KeepSettingsClick(CheckBoxKeepSettings); });

    LabelRecordNotWritten = new QLabel(this);
    LabelRecordNotWritten->setObjectName("LabelRecordNotWritten");
    LabelRecordNotWritten->setGeometry(177, 227, 56, 33);
    LabelRecordNotWritten->setAlignment(Qt::AlignCenter);
    Record = std::make_unique<TProgrammingRecord>(*this, LabelRecordNotWritten);

    CheckBoxKeepSettings->setToolTip(
        "While this is on, a transmitter newly read keeps the window's settings, and Update Transmitter "
        "writes them to it.\nEvery programming run is recorded in " +
        QDir::toNativeSeparators(Record->File().Path()));

    Marks = new TSettingMarks(*this);
}

bool TProgrammerForm::KeepSettingsCaptionFits() const
{
    const QSize needed = CheckBoxKeepSettings->sizeHint();
    return needed.width() <= CheckBoxKeepSettings->width() && needed.height() <= CheckBoxKeepSettings->height();
}

// In the chosen font: the indicator takes the room between the check box's
// caption and "Update Transmitter", with the fullest text that fits there.
void TProgrammerForm::PlaceBatchControls()
{
    const int gap = fontMetrics().horizontalAdvance(' ');
    CheckBoxKeepSettings->resize(std::min(CheckBoxKeepSettings->width(), CheckBoxKeepSettings->sizeHint().width()),
                                 CheckBoxKeepSettings->height());
    const int left = CheckBoxKeepSettings->geometry().right() + 1 + gap;
    const int right = ButtonUpdateDevice->x() - gap;
    LabelRecordNotWritten->setGeometry(left, CheckBoxKeepSettings->y(), std::max(0, right - left),
                                       CheckBoxKeepSettings->height());
    for (const char* text : IndicatorTexts) {
        LabelRecordNotWritten->setText(QString::fromUtf8(text));
        if (LabelRecordNotWritten->fontMetrics().horizontalAdvance(LabelRecordNotWritten->text()) <=
            LabelRecordNotWritten->width())
            break;
    }
    Marks->Place();
}

bool TProgrammerForm::SettingsKept() const
{
    return CheckBoxKeepSettings->isChecked();
}

void TProgrammerForm::ReportSettingsKept()
{
    Report("Settings kept for the next transmitter - Update Transmitter writes them", true);
}

void TProgrammerForm::KeepSettingsClick(QObject* /*Sender*/)
{
    Report(std::string("keep these settings for the next transmitter: ") + (SettingsKept() ? "on" : "off"), false);
    ShowSettingMarks();
}

void TProgrammerForm::ShowSettingMarks()
{
    Marks->Refresh();
}
