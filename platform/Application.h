// The application object: title, main window, message loop, and the exception display every operator's handler runs under.
#pragma once

#include <QApplication>
#include <QPointer>

#include <exception>
#include <functional>
#include <string>

// The application object: title, main form, message loop and the standard
// exception display (a message box with the exception's message; the program
// goes on).
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    std::string Title() const;
    void SetTitle(const std::string& title);

    // Shows the form as the main window.
    void SetMainForm(QWidget* form);
    QWidget* MainForm() const;

    // Runs the message loop until the main form closes; returns at once when
    // there is no main form.
    void Run();

    // Ends the program as closing the main form does, also while a modal box
    // (the exception display) runs a loop of its own: every loop ends, Run
    // returns, and the caller destroys the form.
    void Terminate();

    // Last line of defence: an exception escaping a Qt event handler goes to
    // the exception display instead of unwinding through Qt.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::string title_;
    // Guarded: a form deleted while still the main form must not leave the
    // exception box a dangling parent.
    QPointer<QWidget> mainForm_;
};

extern TApplication* Application;

// Replaces the standard exception display (tests record the message instead of
// opening a message box). An empty function restores the message box.
void SetExceptionDisplay(std::function<void(const std::string& message)> display);

// Hands a message to the exception display.
void ShowException(const std::string& message);

// Runs an operator's handler; anything it throws is caught here, at the
// handler boundary, and shown by the exception display.
void CallHandler(const std::function<void()>& handler);
