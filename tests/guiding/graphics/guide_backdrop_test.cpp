// The backdrops show what the graphics place: checked at a few pixels where a
// dot, a curve and a line element must be.
#include <gtest/gtest.h>

#include <QImage>

#include "core/settings/settings.h"
#include "guiding/graphics/guide_backdrop.h"
#include "guiding/graphics/guide_graphics.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

bool near(const QImage& image, QPointF at, const QColor& c)
{
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            if (image.pixelColor(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy) == c)
                return true;
    return false;
}

TEST(GuideBackdropTest, DrawingPersistsAndLinesLieAbove)
{
    ScopedProgram program;
    ScopedServices services;
    settings().Resulution = 300;
    settings().XLine = 0xFF0000; // blue
    settings().YLine = 0x00FF00; // green
    settings().GuideFrame = 16576;

    GuideBackdrop band(GuideBackdrop::Kind::Band);
    band.resize(849, 200); // the lower band of the designed window, 1:1
    band.setSource({0, 4560 - 270, 12735, 3000});
    GuideGraphics g(band);
    band.setElements(&g.elements());
    g.load(32, 4, 4, false, 1000);
    g.resize({});
    g.starFound(32, 32, 4, 0, 1150); // the dot on the field's right edge, the X curve at the chart's top

    const QImage drawn = band.drawing().toImage();
    EXPECT_TRUE(near(drawn, band.toWidget(2580, 5790), QColor(0, 0, 255)));
    EXPECT_TRUE(near(drawn, band.toWidget(7758, 4560), QColor(0, 0, 255)));

    // Shown: the marker above the drawing.
    const QImage shown = band.grab().toImage();
    EXPECT_TRUE(near(shown, band.toWidget(7758, 6000), QColor(0, 0, 0)));

    // A repaint from the store brings everything back after a clear.
    band.clear();
    EXPECT_FALSE(near(band.drawing().toImage(), band.toWidget(7758, 4560), QColor(0, 0, 255)));
    g.resize({});
    EXPECT_TRUE(near(band.drawing().toImage(), band.toWidget(7758, 4560), QColor(0, 0, 255)));

    // The overlay scales the picture's lines to the picture widget's size.
    GuideBackdrop overlay(GuideBackdrop::Kind::Overlay);
    overlay.resize(300, 300);
    overlay.setSource(g.elements().image1);
    overlay.setElements(&g.elements());
    const QPointF limit = overlay.toWidget(1912, 2167.5);
    EXPECT_NEAR(limit.x(), (1912 - 120) * 300 / 4095.0, 1e-9);
    const QImage lines = overlay.grab().toImage();
    EXPECT_TRUE(near(lines, limit, GuideBackdrop::colour(16576)));
}

} // namespace
} // namespace kov
