// A drop-down list is read by what it is for, on every platform, and still
// tells its current item as its value and opens for assistive technology.
#include "platform/NamedListAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

struct ListCase {
    const char* name;
    std::function<void(QComboBox&, QLabel&)> describe;
    std::string readAs;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c)
{
    return out << c.name;
}

class NamedListAccessibleTest : public ::testing::TestWithParam<ListCase> {
protected:
    void SetUp() override { TNamedListAccessible::Install(); }
};

TEST_P(NamedListAccessibleTest, IsReadByWhatItIsFor)
{
    QWidget window;
    QLabel caption("Measurement", &window);
    QComboBox list(&window);
    list.addItems({"01", "03", "05"});
    list.setCurrentIndex(1);
    GetParam().describe(list, caption);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(dynamic_cast<TNamedListAccessible*>(iface), nullptr) << "Qt's own interface answered";
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), GetParam().readAs);
    EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), "03");
}

INSTANTIATE_TEST_SUITE_P(
    , NamedListAccessibleTest,
    ::testing::Values(
        ListCase{"ByItsAccessibleName", [](QComboBox& l, QLabel&) { l.setAccessibleName("Measurement (minutes)"); },
                 "Measurement (minutes)"},
        ListCase{"ByItsBuddy", [](QComboBox& l, QLabel& c) { c.setBuddy(&l); }, "Measurement"},
        ListCase{"ByItsNameBeforeItsBuddy",
                 [](QComboBox& l, QLabel& c) {
                     c.setBuddy(&l);
                     l.setAccessibleName("Measurement (minutes)");
                 },
                 "Measurement (minutes)"},
        // Nothing says what it is for: its item is better than silence.
        ListCase{"ByItsItemWithNothingElse", [](QComboBox&, QLabel&) {}, "03"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// Its one child is the drop-down, which its show-menu action opens and closes.
TEST(NamedListAccessible, OpensAndClosesItsDropDown)
{
    TNamedListAccessible::Install();
    QComboBox list;
    list.addItems({"01", "03"});
    list.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(dynamic_cast<TNamedListAccessible*>(iface), nullptr);
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->object(), list.view());
    EXPECT_EQ(iface->indexOfChild(iface->child(0)), 0);
    EXPECT_TRUE(iface->state().collapsed);

    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(list.view()->isVisible());
    EXPECT_TRUE(iface->state().expanded);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(list.view()->isVisible());
}

// An editable list keeps Qt's own interface, which reads its edit box.
TEST(NamedListAccessible, LeavesEditableListsToQt)
{
    TNamedListAccessible::Install();
    QComboBox list;
    list.setEditable(true);
    EXPECT_EQ(dynamic_cast<TNamedListAccessible*>(QAccessible::queryAccessibleInterface(&list)), nullptr);
}

}  // namespace
