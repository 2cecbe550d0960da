#include "platform/Edit.h"

#include "platform/Application.h"

#include <QApplication>
#include <QFocusEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { Raise(OnChange); });
}

// Qt's editingFinished comes only when the text changed, so the focus-out
// itself is the event. The mouse press moves the focus and the click comes
// on release, so this runs before the click of the button that took it.
void TEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (FocusMovedWithinWindow(event->reason()))
        Raise(OnExit);
}

// Deactivation and popups (a message box) hand the focus back later without
// the operator having left the box; a window being torn down has no new
// focus inside it.
bool TEdit::FocusMovedWithinWindow(Qt::FocusReason reason) const
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    const QWidget* next = QApplication::focusWidget();
    return next != nullptr && next != this && next->window() == window();
}

void TEdit::Raise(const std::function<void(QObject*)>& event)
{
    if (!event)
        return;
    const auto handler = event;
    CallHandler([&] { handler(this); });
}
