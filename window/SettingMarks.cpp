// Deciding and wording each setting's mark from what the transmitter holds, in the unit shown, and placing it beside its control.
#include "window/SettingMarks.h"

#include "platform/Edit.h"
#include "platform/Exception.h"
#include "platform/Label.h"
#include "platform/RadioGroup.h"
#include "session/SettingHeld.h"
#include "window/Form.h"
#include "window/NumberText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Indexed by Setting, like marks_ and the parents in the constructor, so all three must follow the
// order of the enumeration.
constexpr const char* MarkNames[] = {"MarkTempSensor", "MarkHigh", "MarkLow", "MarkSupervision", "MarkMeasurement"};

// The setting each mark stands for. The source's mark follows register 58
// alone: register 12 has no control to mark, and a run writes it with 58.
constexpr HeldSetting MarkedSettings[] = {HeldSetting::Source, HeldSetting::HighThreshold, HeldSetting::LowThreshold,
                                          HeldSetting::Supervision, HeldSetting::Measurement};

QString SaysHeld(const QString& what)
{
    return "The transmitter holds " + what;
}

const QString NotKnown = "The transmitter's value is not known; Update Transmitter writes it";

// A temperature in the unit shown: whole as the field shows it, or with the
// one decimal that tells it apart from the whole number.
// A transmitter can hold any float, far beyond a whole number type: a whole
// value is written out digit by digit (adding zero turns -0 into 0).
QString TemperatureText(float shown)
{
    // Infinity equals its own rounding, so the finite check is what keeps it out of the
    // whole-number branch. 80 gives "80"; the float nearest 80.6 gives "80.6".
    if (std::isfinite(shown) && shown == std::round(shown))
        return QString::number(static_cast<double>(shown) + 0.0, 'f', 0);
    return FormatOneDecimal(static_cast<double>(shown));
}

}  // namespace

TSettingMarks::TSettingMarks(TProgrammerForm& form) : QObject(&form), form_(form)
{
    // Each mark is a child of its setting's group: the group owns it, and its position is in the
    // group's coordinates.
    QWidget* const parents[] = {form.RadioGroupTempSensor, form.GroupBoxTemperatureThresholds,
                                form.GroupBoxTemperatureThresholds, form.GroupBoxIntervals, form.GroupBoxIntervals};
    for (int i = 0; i < SettingCount; ++i) {
        auto* mark = new QLabel(Symbol(), parents[i]);
        mark->setObjectName(MarkNames[i]);
        mark->setAccessibleName("Differs from the transmitter");
        mark->setAlignment(Qt::AlignCenter);
        QFont bold = mark->font();
        bold.setBold(true);
        mark->setFont(bold);
        mark->hide();
        marks_[i] = mark;
    }
    // The operator's changes: each handler has taken the change in by the
    // time the refresh runs.
    for (QRadioButton* item : form.RadioGroupTempSensor->findChildren<QRadioButton*>())
        connect(item, &QRadioButton::toggled, this, &TSettingMarks::RefreshSoon);
    for (QRadioButton* item : form.RadioGroupTempUnits->findChildren<QRadioButton*>())
        connect(item, &QRadioButton::toggled, this, &TSettingMarks::RefreshSoon);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(form.EditHigh), static_cast<QLineEdit*>(form.EditLow)}) {
        connect(edit, &QLineEdit::textChanged, this, &TSettingMarks::RefreshSoon);
        // Leaving the field refreshes too, even when the text itself did not change on the way
        // out.
        connect(edit, &QLineEdit::editingFinished, this, &TSettingMarks::RefreshSoon);
    }
    for (QComboBox* list : {form.ComboBoxSupervision, form.ComboBoxMeasurement})
        connect(list, &QComboBox::currentIndexChanged, this, &TSettingMarks::RefreshSoon);
}

QString TSettingMarks::Symbol()
{
    return QString::fromUtf8("\u2260");  // not equal
}

void TSettingMarks::Place()
{
    // Measured with the mark's own bold font, plus four pixels to spare, so calling this again
    // after a font change gives the right size.
    for (QLabel* mark : marks_)
        mark->resize(mark->fontMetrics().horizontalAdvance(Symbol()) + 4, mark->fontMetrics().height());
    // The source mark is missing here because its place depends on the item chosen; Refresh moves
    // it.
    const std::pair<Setting, const QWidget*> besideUnits[] = {{HighThreshold, form_.LabelHighUnits},
                                                              {LowThreshold, form_.LabelLowUnits},
                                                              {Supervision, form_.LabelSupervisionUnits},
                                                              {Measurement, form_.LabelMeasurementUnits}};
    // QRect's right() is the last pixel inside, hence the 1: a label at 100 that is 40 wide has
    // right() 139, and the space after it starts at 140.
    for (auto [setting, units] : besideUnits)
        PlaceBeside(marks_[setting], units->geometry().right() + 1, units->geometry().center().y());
}

// A space right of what it follows, centred on it; never beyond its group.
void TSettingMarks::PlaceBeside(QLabel* mark, int right, int centreY) const
{
    const int gap = std::max(2, mark->fontMetrics().horizontalAdvance(' '));
    // In a group 200 wide, a mark 14 wide may start at 184 at most, which leaves two pixels at the
    // edge. With a gap of 4, a label ending at 175 puts it at 179, while one ending at 190 would
    // give 194 and is held at 184.
    const int room = mark->parentWidget()->width() - mark->width() - 2;
    mark->move(std::min(right + gap, room), centreY - mark->height() / 2);
}

void TSettingMarks::RefreshSoon()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    // The zero timer fires once control is back in the event loop. Passing this as the context
    // drops the call if the object is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change raised during it can still schedule another.
        refreshPending_ = false;
        Refresh();
    });
}

void TSettingMarks::Refresh()
{
    for (int i = 0; i < SettingCount; ++i) {
        const QString difference = Difference(static_cast<Setting>(i));
        QLabel* mark = marks_[i];
        if (i == Source && !difference.isEmpty()) {
            // Beside the item chosen in the window.
            const QRadioButton* item = form_.RadioGroupTempSensor->Item(form_.RadioGroupTempSensor->ItemIndex());
            // The size hint tells where the button's own content ends; its geometry may be laid
            // out much wider than its text.
            if (item)
                PlaceBeside(mark, item->geometry().left() + item->sizeHint().width(), item->geometry().center().y());
        }
        // Only a changed text is given: every refresh would otherwise tell the
        // screen reader of a new description.
        if (mark->toolTip() != difference) {
            mark->setToolTip(difference);
            mark->setAccessibleDescription(difference);
        }
        mark->setVisible(!difference.isEmpty());
    }
}

// A list showing no number is no setting the window shows, and differs from
// whatever the transmitter holds.
bool TSettingMarks::Held(HeldSetting setting) const
{
    try {
        return Holds(form_.Readings, setting, SettingsShown(form_));
    } catch (const EConvertError&) {
        return false;
    }
}

// A mark shows exactly where a run would write: the same comparison decides.
QString TSettingMarks::Difference(Setting setting) const
{
    if (!form_.TransmitterReadCompletely() || setting == SettingCount)
        return {};
    if (Held(MarkedSettings[setting]))
        return {};
    switch (setting) {
    case Source: return SourceDifference();
    case HighThreshold:
    case LowThreshold: return ThresholdDifference(setting);
    case Supervision:
    case Measurement: return IntervalDifference(setting);
    case SettingCount: break;
    }
    return {};
}

QString TSettingMarks::SourceDifference() const
{
    const int held = form_.Readings.TempSource;
    const QRadioButton* item = form_.RadioGroupTempSensor->Item(held);
    if (held == NoTempSource || !item)
        return NotKnown;
    return SaysHeld(item->text());
}

QString TSettingMarks::ThresholdDifference(Setting setting) const
{
    const ThresholdField& field = setting == HighThreshold ? form_.HighThreshold : form_.LowThreshold;
    const float held = setting == HighThreshold ? form_.Readings.ThreshHigh : form_.Readings.ThreshLow;
    if (held == NoTemperature)
        return NotKnown;
    const std::string& unit = field.Units() == Celsius ? CelsiusUnitText : FahrenheitUnitText;
    return SaysHeld(TemperatureText(field.DisplayValue(held)) + " " + QString::fromStdString(unit));
}

QString TSettingMarks::IntervalDifference(Setting setting) const
{
    const std::int32_t held = setting == Supervision ? form_.Readings.SupInterval : form_.Readings.MeasInterval;
    if (held == NoInteger)
        return NotKnown;
    return SaysHeld(QString::number(held) + (held == 1 ? " minute" : " minutes"));
}
