#include "AppIconDrawing.h"
#include "window/AppIcon.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The window's icon comes from images rendered at build time; they must be
// the drawing itself, at every size the window offers, not a stale or
// rescaled copy.
TEST(AppIcon, EachSizeIsTheDrawingPixelForPixel)
{
    const QIcon icon = AppIcon();
    std::vector<int> sides;
    for (const QSize& size : icon.availableSizes())
        sides.push_back(size.width());
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int>{72, 96, 144, 192}));
    for (const int side : sides) {
        SCOPED_TRACE(side);
        const QImage shown = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = DrawAppIcon(side).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), QSize(side, side));
        EXPECT_TRUE(shown == drawn);
    }
}

}  // namespace
