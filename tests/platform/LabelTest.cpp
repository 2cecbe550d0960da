// A label grows with its text away from the control it belongs to, and keeps
// its place when the text gets shorter.
#include "platform/Label.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One alignment and the edge that must stay fixed while the label grows.
struct GrowthCase {
    const char* name;
    Qt::Alignment alignment;
    bool keepsRightEdge;  // else the left edge
};

class LabelGrowthTest : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(LabelGrowthTest, GrowsAwayFromItsControlAndNeverShrinks)
{
    QWidget parent;
    parent.resize(400, 100);
    TLabel label(&parent);
    label.setAlignment(GetParam().alignment);
    // Three pixels are too narrow for the text, so the label has to grow. QRect counts its right
    // edge inclusively: 200 + 3 - 1 = 202 must remain the right edge of a right-aligned label,
    // while a left-aligned one keeps 200 on the left.
    label.setGeometry(200, 10, 3, 16);
    const QRect start = label.geometry();

    label.setText("Honeywell T280R Probe, attached");
    // Measured against the contents rectangle, since a frame or margin would take room from the
    // text.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
    if (GetParam().keepsRightEdge)
        EXPECT_EQ(label.geometry().right(), start.right());
    else
        EXPECT_EQ(label.geometry().left(), start.left());
    EXPECT_EQ(label.geometry().top(), start.top());
    EXPECT_EQ(label.height(), start.height());

    // The reference is the grown rectangle, not the starting one: emptying the text must leave it
    // untouched.
    const QRect grown = label.geometry();
    label.setText("");
    EXPECT_EQ(label.geometry(), grown) << "an emptied label moved or shrank";
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelGrowthTest,
    ::testing::Values(GrowthCase{"RightAlignedCaption", Qt::AlignRight | Qt::AlignVCenter, true},
                      GrowthCase{"LeftAlignedUnit", Qt::AlignLeft | Qt::AlignVCenter, false}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

}  // namespace
