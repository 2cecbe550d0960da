// What a handler or event handler throws is shown in the application's error box with its title, and the program goes on.
#include "platform/Application.h"
#include "platform/Exception.h"

#include "tools/drive/Serve.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function holds a pointer to this fixture, which lives for one test only, so TearDown
        // has to remove it before a later test can report through it.
        SetExceptionDisplay([this](const std::string& message) { shown.push_back(message); });
    }
    void TearDown() override { SetExceptionDisplay(nullptr); }

    std::vector<std::string> shown;
};

struct ThrownCase {
    const char* name;
    std::function<void()> handler;
    std::string message;
};

// The last entry throws an int, which has no message to take, so a fixed text must stand in for
// it.
const std::vector<ThrownCase> thrownCases = {
    {"library exception", [] { throw Exception("Port failed"); }, "Port failed"},
    {"conversion error", [] { throw EConvertError("'abc' is not a valid number"); },
     "'abc' is not a valid number"},
    {"standard exception", [] { throw std::out_of_range("index 7"); }, "index 7"},
    {"anything else", [] { throw 42; }, "unknown exception"},
};

TEST_F(ApplicationTest, CallHandlerShowsWhatTheHandlerThrowsAndReturns)
{
    for (const ThrownCase& c : thrownCases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        EXPECT_NO_THROW(CallHandler(c.handler));
        // Comparing the whole vector also proves that the message was shown once, not repeated.
        EXPECT_EQ(shown, std::vector<std::string>{c.message});
    }
}

TEST_F(ApplicationTest, CallHandlerShowsNothingWhenTheHandlerSucceeds)
{
    bool ran = false;
    CallHandler([&] { ran = true; });
    // An empty handler is accepted as well: nothing is called and nothing is shown.
    CallHandler(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(shown.empty());
}

// An object whose event handling fails, as a Qt event handler might.
class FailingReceiver : public QObject {
public:
    bool event(QEvent*) override { throw Exception("event failed"); }
};

TEST_F(ApplicationTest, ExceptionFromAnEventHandlerIsShownNotPropagated)
{
    FailingReceiver receiver;
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&receiver, &event));
    // A posted event belongs to Qt, which deletes it after delivery, so it must come from the
    // heap; the sent one above stays with the caller and may live on the stack.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    // The posted event is delivered only when events are served, so the test serves them until the
    // second message arrives.
    ASSERT_TRUE(drive::ServeUntil([&] { return shown.size() >= 2; }));
    EXPECT_EQ(shown, (std::vector<std::string>{"event failed", "event failed"}));
}

TEST_F(ApplicationTest, GlobalApplicationIsTheApplicationObject)
{
    ASSERT_NE(Application, nullptr);
    EXPECT_EQ(Application, QCoreApplication::instance());
}

// The standard display is a modal error box titled with the application's
// title; it is read and closed from the event loop it runs.
TEST_F(ApplicationTest, StandardDisplayIsAnErrorBoxWithTitleAndMessage)
{
    SetExceptionDisplay(nullptr);
    Application->SetTitle("KW3608 Programmer");
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer closer;
    // ShowException blocks while the box is open, so only a timer served by the box's own event
    // loop can read it. Ticks without an active message box do nothing; done(0) ends that loop and
    // lets ShowException return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->done(0);
        }
    });
    closer.start(10);
    ShowException("Cannot open serial port /dev/ttyUSB0.");
    EXPECT_EQ(title, "KW3608 Programmer");
    EXPECT_EQ(text, "Cannot open serial port /dev/ttyUSB0.");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

}  // namespace
