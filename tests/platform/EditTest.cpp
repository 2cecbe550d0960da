// An edit box raises its focus-left event once when the operator tabs or clicks away, before the button's click, and not when the window loses focus.
#include "platform/Application.h"
#include "platform/Edit.h"
#include "platform/Exception.h"

#include "fixtures/OperatorInput.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A threshold box, a second box and the "Update Transmitter" button; what
// happens is recorded in order.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        edit = new TEdit(window.get());
        // Set before OnChange is assigned, so the starting text records no "change".
        edit->setText("80");
        other = new TEdit(window.get());
        button = new QPushButton("Update Transmitter", window.get());
        layout->addWidget(edit);
        layout->addWidget(other);
        layout->addWidget(button);
        edit->OnExit = [this](QObject* sender) {
            EXPECT_EQ(sender, edit);
            events.push_back("exit");
        };
        edit->OnChange = [this](QObject*) { events.push_back("change"); };
        QObject::connect(button, &QPushButton::clicked, [this] { events.push_back("click"); });
        SetExceptionDisplay([this](const std::string& message) { shown.push_back(message); });
        ASSERT_TRUE(ShowActive(*window));
        // The mouse reason matters: tabbing into a Qt line edit selects its text, and a typed key
        // would then replace "80" instead of adding to it.
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(drive::ServeUntil([this] { return edit->hasFocus(); }));
        // Showing and focusing may have raised events of their own; the tests count from here.
        events.clear();
    }
    // The display handler captures the fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { SetExceptionDisplay(nullptr); }

    // Owns the box, its neighbour and the button through Qt's parent link; the raw pointers below
    // are valid only while it lives.
    std::unique_ptr<QWidget> window;
    TEdit* edit = nullptr;
    TEdit* other = nullptr;
    QPushButton* button = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> shown;
};

// Both routes of a mouse click: through the top-level window, and QTest's
// spontaneous events sent to the widget.
TEST_F(EditTest, ClickingAButtonLeavesTheBoxBeforeTheButtonsClick)
{
    const std::function<void()> routes[] = {
        [this] { Click(button); },
        [this] { QTest::mouseClick(button, Qt::LeftButton); },
    };
    for (const auto& clickButton : routes) {
        // The previous route's click moved the focus to the button, so the box needs it back, or
        // there would be no exit to record.
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(drive::ServeUntil([this] { return edit->hasFocus(); }));
        events.clear();
        clickButton();
        EXPECT_EQ(events, (std::vector<std::string>{"exit", "click"}));
    }
}

TEST_F(EditTest, TypedTextChangesAndTheExitStillComesOnce)
{
    // The 5 lands behind the starting "80", which gives "805" and a single "change".
    PressKey(*window, Qt::Key_5, "5");
    Click(button);
    EXPECT_EQ(edit->text(), "805");
    EXPECT_EQ(events, (std::vector<std::string>{"change", "exit", "click"}));
}

TEST_F(EditTest, TabToTheNextControlLeavesTheBox)
{
    PressKey(*window, Qt::Key_Tab);
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(events, std::vector<std::string>{"exit"});
}

// Another window with a control of its own takes the focus, as a message box
// with its button does.
TEST_F(EditTest, WindowDeactivationAndReturnRaiseNothing)
{
    QWidget box;
    auto* boxControl = new QPushButton("OK", &box);
    ASSERT_TRUE(ShowActive(box));
    boxControl->setFocus();
    ASSERT_TRUE(drive::ServeUntil([&] { return boxControl->hasFocus(); }));
    // Proves that the focus really went to another window; otherwise the empty list at the end
    // would say nothing.
    ASSERT_FALSE(window->isActiveWindow());
    box.hide();
    ASSERT_TRUE(ShowActive(*window));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(events.empty());
}

TEST_F(EditTest, ExceptionFromTheExitHandlerReachesTheDisplay)
{
    // Replaces the recording handler, so no "exit" is expected below. The "click" must still come:
    // a throwing exit handler does not swallow the button's own click.
    edit->OnExit = [](QObject*) { throw EConvertError("'8x' is not a valid floating point value"); };
    Click(button);
    EXPECT_EQ(shown, std::vector<std::string>{"'8x' is not a valid floating point value"});
    EXPECT_EQ(events, std::vector<std::string>{"click"});
}

}  // namespace
