// The application object and the exception display: an error escaping a handler is shown in a message box and the program goes on.
#include "platform/Application.h"

#include "platform/Exception.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <iostream>
#include <utility>

TApplication* Application = nullptr;

namespace {

std::function<void(const std::string&)>& ExceptionDisplay()
{
    static std::function<void(const std::string&)> display;
    return display;
}

// The standard display: an error box titled with the application's title.
// Without an application object there is nowhere to show it but stderr.
void ShowMessageBox(const std::string& message)
{
    if (Application == nullptr) {
        std::cerr << message << '\n';
        return;
    }
    QMessageBox::critical(Application->MainForm(), QString::fromStdString(Application->Title()),
                          QString::fromStdString(message));
}

// Called inside a catch block: shows the exception being handled.
void ShowCurrentException()
{
    try {
        throw;
    } catch (const Exception& error) {
        ShowException(error.Message());
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException("unknown exception");
    }
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

std::string TApplication::Title() const
{
    return title_;
}

// The application name, not the display name: Qt appends a display name to
// every window caption, and the window's caption is fixed.
void TApplication::SetTitle(const std::string& title)
{
    title_ = title;
    setApplicationName(QString::fromStdString(title));
}

void TApplication::SetMainForm(QWidget* form)
{
    mainForm_ = form;
    if (form != nullptr)
        form->show();
}

QWidget* TApplication::MainForm() const
{
    return mainForm_;
}

// Without a main form there is nothing to close, so the loop would never end.
void TApplication::Run()
{
    if (mainForm_ != nullptr)
        exec();
}

void TApplication::Terminate()
{
    if (mainForm_ != nullptr)
        mainForm_->close();
    quit();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

void SetExceptionDisplay(std::function<void(const std::string& message)> display)
{
    ExceptionDisplay() = std::move(display);
}

// A replaced display that throws must not take the program down with it.
void ShowException(const std::string& message)
{
    const auto display = ExceptionDisplay();
    if (!display) {
        ShowMessageBox(message);
        return;
    }
    try {
        display(message);
    } catch (...) {
        std::cerr << message << '\n';
    }
}

void CallHandler(const std::function<void()>& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}
