// Names a drop-down list by its caption for assistive technology, on every platform.
#include "platform/NamedListAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>

namespace {

// Qt asks the factories installed last first, for each class name up the
// object's inheritance, so this one answers for lists before Qt's own.
QAccessibleInterface* NamedListFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto* list = qobject_cast<QComboBox*>(object);
    if (!list || list->isEditable())
        return nullptr;
    return new TNamedListAccessible(list);
}

}  // namespace

TNamedListAccessible::TNamedListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

void TNamedListAccessible::Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(NamedListFactory);
        return true;
    }();
    (void)installed;
}

QComboBox* TNamedListAccessible::List() const
{
    return static_cast<QComboBox*>(widget());
}

QString TNamedListAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Value:
        return List()->currentText();
    case QAccessible::Accelerator:
        return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
    case QAccessible::Name: {
        // A list with neither name nor buddy still says something: its item.
        const QString name = QAccessibleWidget::text(t);
        return name.isEmpty() ? List()->currentText() : name;
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State TNamedListAccessible::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    const bool open = List()->view() && List()->view()->isVisible();
    st.expandable = true;
    st.expanded = open;
    st.collapsed = !open;
    return st;
}

// The one child is the list of items that drops down.
int TNamedListAccessible::childCount() const
{
    return List()->view() ? 1 : 0;
}

QAccessibleInterface* TNamedListAccessible::child(int index) const
{
    if (index != 0 || !List()->view())
        return nullptr;
    return QAccessible::queryAccessibleInterface(List()->view());
}

int TNamedListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child && List()->view() && child->object() == List()->view() ? 0 : -1;
}

QStringList TNamedListAccessible::actionNames() const
{
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void TNamedListAccessible::doAction(const QString& actionName)
{
    if (actionName == showMenuAction() || actionName == pressAction()) {
        if (List()->view() && List()->view()->isVisible())
            List()->hidePopup();
        else
            List()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList TNamedListAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == showMenuAction())
        return {QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
