// An edit box with a focus-left event, raised whenever the focus moves to another control of the window, so a value is checked as the operator leaves it.
#pragma once

#include <QLineEdit>

#include <functional>

// An edit box with the window library's focus-left event: OnExit is raised when
// the focus moves to another control of the window, whether or not the text
// changed, and before the click of the button that took the focus. Focus lost
// to window deactivation or to a popup (a message box) raises nothing. Both
// events run their handlers through CallHandler: an exception goes to the
// application's exception display.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    std::function<void(QObject* Sender)> OnExit;
    std::function<void(QObject* Sender)> OnChange;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool FocusMovedWithinWindow() const;
    void Raise(const std::function<void(QObject*)>& event);
};
