// The radio group's index and click event, whether the operator or code changes the choice, and where an exception from its handler goes.
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/RadioGroup.h"

#include "fixtures/OperatorInput.h"

#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The sensor choice as the window's description builds it: a captioned group
// with two one-column items, the first checked.
class RadioGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* windowLayout = new QVBoxLayout(window.get());
        // The window is the parent of the group and so deletes it; the fixture keeps only a plain
        // pointer.
        group = new TRadioGroup(window.get());
        group->setTitle("Temperature");
        windowLayout->addWidget(group);
        auto* itemLayout = new QVBoxLayout(group);
        for (const char* caption : {"Ambient", "Honeywell T280R Probe"})
            itemLayout->addWidget(new QRadioButton(caption, group));
        static_cast<QRadioButton*>(itemLayout->itemAt(0)->widget())->setChecked(true);
        // Runs once the buttons exist and the first is checked, since the group takes its items
        // and its starting index from them.
        group->CollectItems();
        group->OnClick = [this](QObject* sender) {
            ++clicks;
            EXPECT_EQ(sender, group);
        };
        // The display's callback captures this fixture, so TearDown clears it before the fixture
        // goes away.
        SetExceptionDisplay([this](const std::string& message) { shown.push_back(message); });
    }
    void TearDown() override { SetExceptionDisplay(nullptr); }

    // Which items show as checked, in order.
    std::vector<bool> Checked() const
    {
        std::vector<bool> checked;
        for (int i = 0; i < group->ItemCount(); ++i)
            checked.push_back(group->Item(i)->isChecked());
        return checked;
    }

    // A click on the item's indicator, where a click always counts.
    void ClickItem(int index)
    {
        QRadioButton* item = group->Item(index);
        const int indicator = item->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
        // The point lies just past the middle of the indicator, at half the item's height: a width
        // of 13 gives x = 13 / 2 + 1 = 7.
        Click(item, QPoint(indicator / 2 + 1, item->height() / 2));
    }

    std::unique_ptr<QWidget> window;
    TRadioGroup* group = nullptr;
    int clicks = 0;
    std::vector<std::string> shown;
};

TEST_F(RadioGroupTest, AdoptsItemsInCreationOrderWithTheCheckedOneAsIndex)
{
    ASSERT_EQ(group->ItemCount(), 2);
    EXPECT_EQ(group->Item(0)->text(), "Ambient");
    EXPECT_EQ(group->Item(1)->text(), "Honeywell T280R Probe");
    // One past the last item gives a null pointer, not an error.
    EXPECT_EQ(group->Item(2), nullptr);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(clicks, 0);
}

// A value written while the index is 0, the index read back, and the clicks that the write raised.
struct IndexCase {
    int written;
    int index;
    int clicks;
};

TEST_F(RadioGroupTest, CodeChangingTheIndexClicksOnceAndClamps)
{
    // Values past the end stop at the last item, so 7 becomes 1; values below -1 stop at -1, which
    // means no choice. Writing 0 changes nothing and so raises no click.
    const IndexCase cases[] = {
        {0, 0, 0},  {1, 1, 1},   {2, 1, 1},  {7, 1, 1},
        {-1, -1, 1}, {-5, -1, 1},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE("index written: " + std::to_string(c.written));
        // Each case starts from index 0. This write can itself raise a click after an earlier
        // case, so the counter is cleared after it, not before.
        group->SetItemIndex(0);
        clicks = 0;
        group->SetItemIndex(c.written);
        EXPECT_EQ(group->ItemIndex(), c.index);
        EXPECT_EQ(clicks, c.clicks);
        // At index -1 both comparisons are false, so no item may show as checked.
        EXPECT_EQ(Checked(), (std::vector<bool>{c.index == 0, c.index == 1}));
    }
}

TEST_F(RadioGroupTest, WritingTheSameIndexAgainClicksNothing)
{
    group->SetItemIndex(1);
    group->SetItemIndex(1);
    // The clamped value is what counts as a change: 5 becomes 1, already chosen, and -3 below
    // becomes -1, already set. Only the first 1 and the first -1 click, which makes two.
    group->SetItemIndex(5);
    group->SetItemIndex(-1);
    group->SetItemIndex(-3);
    EXPECT_EQ(clicks, 2);
}

TEST_F(RadioGroupTest, OperatorClickChangesTheIndexAndClicksOnce)
{
    ASSERT_TRUE(ShowActive(*window));
    ClickItem(1);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true}));

    // The item already chosen: nothing changes, nothing is raised.
    ClickItem(1);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true}));
}

TEST_F(RadioGroupTest, OperatorCanChooseAgainAfterCodeClearedTheChoice)
{
    ASSERT_TRUE(ShowActive(*window));
    group->SetItemIndex(-1);
    // Clearing the choice raised a click of its own; from here on only the operator's two clicks
    // are counted.
    clicks = 0;
    ClickItem(0);
    EXPECT_EQ(group->ItemIndex(), 0);
    ClickItem(1);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 2);
    // The items exclude each other again.
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true}));
}

TEST_F(RadioGroupTest, ArrowKeyMovesTheChoiceLikeAClick)
{
    ASSERT_TRUE(ShowActive(*window));
    group->Item(0)->setFocus();
    // The key is pressed on the window, not on an item, so the first item must hold the focus
    // before the arrow can move the choice from it.
    ASSERT_TRUE(drive::ServeUntil([&] { return group->Item(0)->hasFocus(); }));
    PressKey(*window, Qt::Key_Down);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RadioGroupTest, HandlerExceptionGoesToTheDisplayForTheOperatorAndToTheCallerForCode)
{
    // This replaces the fixture's counting handler, so the test goes by the index and the
    // displayed messages instead of clicks.
    group->OnClick = [](QObject*) { throw Exception("sensor change failed"); };
    ASSERT_TRUE(ShowActive(*window));
    ClickItem(1);
    EXPECT_EQ(shown, std::vector<std::string>{"sensor change failed"});
    // The new index stands although the handler threw; the choice is not rolled back.
    EXPECT_EQ(group->ItemIndex(), 1);

    EXPECT_THROW(group->SetItemIndex(0), Exception);
    EXPECT_EQ(group->ItemIndex(), 0);
    // Still the one message from the operator's click: the exception raised by the write from code
    // went to its caller and was not displayed as well.
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
