// The names assistive technology reads the window's boxes and lists by.
#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QWidget;
class TLabel;
class TProgrammerForm;

// Each box and list is tied to the caption beside it as its buddy and named
// by that caption, with the unit beside it where there is one ("High (°F)").
// Without this Qt names a box in a group by the group's title, so two boxes
// read alike, and a list by its current item. The names follow the captions
// and units as they change (°F to °C, a temperature's unit appearing).
// Buttons, radio items and the check box are named by their own texts.
class TControlNames : public QObject {
    Q_OBJECT
public:
    explicit TControlNames(TProgrammerForm& form);

    // The name of a control captioned so, with its unit (none when empty).
    static QString NameOf(const QString& caption, const QString& unit);

private:
    struct Captioned {
        QWidget* Control;
        TLabel* Caption;
        TLabel* Unit;  // null where no unit stands beside the control
    };
    void Tie(const Captioned& captioned);
    static void Rename(const Captioned& captioned);

    std::vector<Captioned> captioned_;
};
