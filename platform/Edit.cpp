// An edit box that raises its focus-left event when the focus moves to another control of the window, before that control's click.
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
    if (FocusMovedWithinWindow())
        Raise(OnExit);
}

// The new focus widget is already set when the focus-out arrives. On window
// deactivation or a popup (a message box) it lies in another window, or there
// is none; the operator has not left the box then, and the focus comes back.
bool TEdit::FocusMovedWithinWindow() const
{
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
