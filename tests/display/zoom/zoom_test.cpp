/*
 * Checks zooming in two halves: the step functions that turn a percentage into the next menu
 * factor, menu names and key codes into numbers, and the painting that draws the visible part of a
 * picture. The painting tests rest on numbered(), whose pixels encode their own coordinates, so a
 * wrongly sampled pixel shows up as a wrong colour. A ZoomPainter first gets its picture and then
 * paints; below 100 % it paints from a reduced copy, which the tests read back through reduced().
 */
#include <QPainter>

#include <gtest/gtest.h>

#include "display/zoom/zoom_paint.h"
#include "display/zoom/zoom_steps.h"

namespace kov {
namespace {

TEST(ZoomSteps, InAndOutFollowTheMenuLadder)
{
    struct Case {
        double z;
        std::optional<double> in, out;
    };
    // An empty optional marks an end of the ladder: 1600 has no step in and 6 no step out. 33.3
    // and 33 share their neighbours 50 and 25, so a fractional factor does not stop at 33 on the
    // way.
    const Case cases[] = {
        {0, 200, 50}, // no factor counts as 100
        {1600, std::nullopt, 1500},
        {150, 250, 50}, // 250 is not on the menu: SetZoom then changes nothing
        {100, 200, 50},
        {50, 100, 33},
        {33.3, 50, 25},
        {33, 50, 25},
        {25, 33, 17},
        {17, 25, 14},
        {14, 17, 12},
        {13, 14, 12},
        {12, 14, 11},
        {7, 8, 6},
        {6, 7, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zoomInFactor(c.z), c.in) << c.z;
        EXPECT_EQ(zoomOutFactor(c.z), c.out) << c.z;
    }
    // Walking the menu both ways visits the same factors.
    std::vector<int> up{6};
    // The loop ends only when the step function returns nothing, so a missing end of the ladder
    // would make it run on. The cast to int loses nothing as long as the factors are whole.
    while (auto n = zoomInFactor(up.back()))
        up.push_back(static_cast<int>(*n));
    std::vector<int> down{1600};
    while (auto n = zoomOutFactor(down.back()))
        down.push_back(static_cast<int>(*n));
    // The downward walk is collected from 1600 to 6 and has to be turned round before the two
    // lists can be compared element by element.
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(up, down);
    for (int f : up)
        EXPECT_TRUE(isZoomMenuFactor(f)) << f;
}

TEST(ZoomSteps, MenuNamesAndKeys)
{
    // The name carries four digits with the fraction dropped: 33.3 gives 0033.
    EXPECT_EQ(zoomMenuName(33.3), "mnuZoom0033");
    EXPECT_EQ(zoomPopupName(1600), "mnuZoomPic1600");
    EXPECT_EQ(zoomFactorOfName("mnuZoom0006"), 6);
    // Zero again stands for 100, as in the ladder, while a name without digits at its end gives no
    // factor.
    EXPECT_EQ(zoomFactorOfName("mnuZoom0000"), 100);
    EXPECT_EQ(zoomFactorOfName("mnuZoomplus"), std::nullopt);
    EXPECT_FALSE(isZoomMenuFactor(250));
    EXPECT_EQ(zoomItems().size(), 29u);
    EXPECT_EQ(zoomKeyStep(107), 1);
    EXPECT_EQ(zoomKeyStep(187), 1);
    EXPECT_EQ(zoomKeyStep(109), -1);
    EXPECT_EQ(zoomKeyStep(189), -1);
    EXPECT_EQ(zoomKeyStep(65), 0);
}

QImage numbered(int w, int h)
{
    // Red and green hold the low eight bits of x and y, blue holds the higher parts in four bits
    // each. Colours are therefore unique up to 4096 x 4096; pixel (299, 0) becomes red 43, green
    // 0, blue 16.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return img;
}

TEST(ZoomPaint, PatchCoversOnlyTheExposedPixels)
{
    // 1600 %: a 100 x 50 exposed rectangle at the picture's origin needs 7 x 4 source pixels.
    ZoomPatch p = visiblePatch(QRect(0, 0, 100, 50), QPointF(0, 0), QSizeF(16000, 8000), QSize(1000, 500));
    // One source pixel covers 16 screen pixels, so 100 / 16 = 6.25 is rounded up to 7 and 50 / 16
    // = 3.125 to 4. The target is the full size of those pixels, 7 * 16 by 4 * 16, and may reach
    // beyond the exposed area.
    EXPECT_EQ(p.src, QRect(0, 0, 7, 4));
    EXPECT_EQ(p.target, QRectF(0, 0, 112, 64));
    // Scrolled: the picture starts far left of the window.
    p = visiblePatch(QRect(0, 0, 32, 16), QPointF(-1600.5, -800), QSizeF(16000, 8000), QSize(1000, 500));
    // The window's left edge lies at 1600.5 / 16 = 100.03 and its right edge at 1632.5 / 16 =
    // 102.03, which touches columns 100 to 102. Vertically 800 / 16 = 50 to 816 / 16 = 51 is
    // exactly one row.
    EXPECT_EQ(p.src, QRect(100, 50, 3, 1));
    // Nothing exposed of a picture beside the window.
    p = visiblePatch(QRect(0, 0, 10, 10), QPointF(20, 0), QSizeF(100, 100), QSize(10, 10));
    EXPECT_TRUE(p.src.isEmpty());
}

TEST(ZoomPaint, PaintsNearestNeighbourAtEveryZoom)
{
    const QImage picture = numbered(300, 200);
    ZoomPainter zp;
    zp.setPicture(picture);
    for (double zoom : {1600.0, 250.0, 100.0, 33.0, 6.0}) {
        const QSizeF shown(300 * zoom / 100, 200 * zoom / 100);
        // The negative origin puts the window inside the picture. At 6 % the picture is 18 x 12
        // with its origin at (-6, -3), so the first test point hits it and the other two fall
        // outside and are skipped.
        const QPointF origin(-shown.width() / 3, -shown.height() / 4);
        QImage screen(120, 90, QImage::Format_RGB32);
        screen.fill(Qt::black);
        QPainter painter(&screen);
        zp.paint(painter, screen.rect(), origin, shown);
        painter.end();
        EXPECT_EQ(zp.reduced().isNull(), zoom >= 100) << zoom;
        for (QPoint w : {QPoint(5, 5), QPoint(60, 44), QPoint(113, 81)}) {
            // The source pixel under the window pixel's centre (reduced copies sample their own centres).
            const double fx = (w.x() + 0.5 - origin.x()) / shown.width();
            const double fy = (w.y() + 0.5 - origin.y()) / shown.height();
            if (fx >= 1 || fy >= 1)
                continue;
            QRgb want;
            if (zoom >= 100) {
                want = picture.pixel(int(fx * 300), int(fy * 200));
            } else {
                const QImage& r = zp.reduced();
                want = r.pixel(int(fx * r.width()), int(fy * r.height()));
            }
            EXPECT_EQ(screen.pixel(w), want) << "zoom " << zoom << " at " << w.x() << "," << w.y();
        }
    }
}

TEST(ZoomPaint, ReducedCopyIsBuiltOncePerSize)
{
    ZoomPainter zp;
    zp.setPicture(numbered(400, 400));
    QImage screen(50, 50, QImage::Format_RGB32);
    QPainter painter(&screen);
    zp.paint(painter, QRect(0, 0, 50, 50), QPointF(0, 0), QSizeF(24, 24));
    // The cache key identifies the image data: an unchanged key after a second paint with another
    // exposed rectangle means that the copy was kept, not rebuilt with equal pixels.
    const qint64 key = zp.reduced().cacheKey();
    zp.paint(painter, QRect(0, 0, 10, 10), QPointF(0, 0), QSizeF(24, 24));
    EXPECT_EQ(zp.reduced().cacheKey(), key);
    zp.paint(painter, QRect(0, 0, 10, 10), QPointF(0, 0), QSizeF(48, 48));
    EXPECT_NE(zp.reduced().cacheKey(), key);
    EXPECT_EQ(zp.reduced().size(), QSize(48, 48));
    // Target pixel 0 of 24 samples source pixel floor(0.5 * 400 / 24) = 8.
    EXPECT_EQ(reduceNearest(numbered(400, 400), QSize(24, 24)).pixel(0, 0), numbered(400, 400).pixel(8, 8));
}

} // namespace
} // namespace kov
