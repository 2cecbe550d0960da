// Ties the window's captions to their boxes and lists and names those by them.
#include "window/ControlNames.h"

#include "platform/Edit.h"
#include "platform/Label.h"
#include "window/Form.h"

#include <QComboBox>
#include <QLineEdit>

TControlNames::TControlNames(TProgrammerForm& form) : QObject(&form)
{
    captioned_ = {{form.EditHigh, form.LabelHigh, form.LabelHighUnits},
                  {form.EditLow, form.LabelLow, form.LabelLowUnits},
                  {form.ComboBoxSupervision, form.LabelSupervision, form.LabelSupervisionUnits},
                  {form.ComboBoxMeasurement, form.LabelMeasurement, form.LabelMeasurementUnits},
                  {form.EditModel, form.LabelModel, nullptr},
                  {form.EditTXID, form.LabelTXID, nullptr},
                  {form.EditCurrentTemp, form.LabelCurrentTemp, form.LabelCurrentTempUnits}};
    for (const Captioned& captioned : captioned_)
        Tie(captioned);
}

QString TControlNames::NameOf(const QString& caption, const QString& unit)
{
    return unit.isEmpty() ? caption : caption + " (" + unit + ")";
}

// The buddy also gives assistive technology the label-for relation. The
// captions keep their texts as drawn, so they carry no mnemonic.
void TControlNames::Tie(const Captioned& captioned)
{
    captioned.Caption->setBuddy(captioned.Control);
    Rename(captioned);
    connect(captioned.Caption, &TLabel::TextChanged, this, [captioned] { Rename(captioned); });
    if (captioned.Unit)
        connect(captioned.Unit, &TLabel::TextChanged, this, [captioned] { Rename(captioned); });
}

// Setting a new name tells assistive technology of it.
void TControlNames::Rename(const Captioned& captioned)
{
    const QString name = NameOf(captioned.Caption->text(), captioned.Unit ? captioned.Unit->text() : QString());
    if (captioned.Control->accessibleName() != name)
        captioned.Control->setAccessibleName(name);
}
