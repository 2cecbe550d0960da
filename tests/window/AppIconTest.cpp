// The window's icon, rendered at build time, is the icon drawing pixel for pixel at each of its sizes.
#include "AppIconDrawing.h"
#include "window/AppIcon.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Looks only at the area both images share; the test asserts equal sizes beforehand.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

int LargestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Alpha counts like the colours: (10, 20, 30, 255) against (10, 25, 28, 255) gives 5.
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = std::max(largest, std::abs(d));
        }
    return largest;
}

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
        EXPECT_TRUE(shown == drawn) << DifferingPixels(shown, drawn) << " pixels differ, by at most "
                                    << LargestChannelDifference(shown, drawn);
    }
}

}  // namespace
