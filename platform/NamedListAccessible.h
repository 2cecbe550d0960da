// A drop-down list read by assistive technology under the name of what it is for.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

// Qt's own interface names a closed list by its current item on Linux (the
// label relation is meant to say what it is for), so two lists showing "03"
// read alike through AT-SPI, and a list's name changes with every choice.
// This one names a list as Qt does on Windows, on every platform: by its
// accessible name, else by its buddy label (or its group's title); the
// current item stays its value.
// Editable lists keep Qt's own interface, which adds their edit box.
class TNamedListAccessible : public QAccessibleWidget {
public:
    explicit TNamedListAccessible(QComboBox* list);

    // Puts this interface in place for every list made from now on; once per
    // process, however often it is called.
    static void Install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QComboBox* List() const;
};
