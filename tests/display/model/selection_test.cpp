/*
 * Tests how positions on a shown picture turn into a selection, and which pixel the readout names.
 * Positions are in twips with y growing downwards; selection columns and rows count from 1, rows
 * from the bottom, while the readout counts from 0. The helpers xOf and yOf give the position of a
 * chosen pixel, and drag runs the start, move and finish calls in that order. In colour pictures
 * the planes are stacked in one frame, and rows are those of one plane.
 */
#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "display/model/selection.h"

namespace kov {
namespace {

// A mono picture of 200 x 100 shown 3000 x 1500 twips.
SelectionGeometry mono()
{
    return {200, 100, 3000, 1500};
}

// Column 1 lies at 0 and the last one at iw, hence width - 1 steps: column 12 of mono() lies at 11
// * 3000 / 199 = 165.8.
double xOf(const SelectionGeometry& g, int column)
{
    return (column - 1) * g.iw / (g.width - 1);
}

// Turns the axis round: the highest row gives 0, row 1 gives ih.
double yOf(const SelectionGeometry& g, int row)
{
    return (g.rows - row) * g.ih / (g.rows - 1);
}

PictureSelection drag(const SelectionGeometry& g, double x0, double y0, double x1, double y1)
{
    PictureSelection s;
    startSelection(s, g, x0, y0);
    dragSelection(s, g, x1, y1);
    // The flags tell that the drag ended left of its start and below it; a click, with equal
    // points, sets neither.
    finishSelection(s, g, x1<x0, y1> y0);
    return s;
}

TEST(Selection, ClickGivesEightByEightFromTheClickedPixel)
{
    const SelectionGeometry g = mono();
    // The block runs right and down from the clicked pixel. Row 5 would reach down to row -2, so
    // the block moves up and keeps its 8 rows.
    struct Case {
        int column, row;
        int x1, x2, y1, y2;
    } cases[] = {
        {12, 40, 12, 19, 33, 40},    // top-left pixel is the clicked one
        {196, 40, 193, 200, 33, 40}, // under 8 columns from the right: the last 8
        {12, 5, 12, 19, 1, 8},       // within the bottom 7 rows: rows 1 to 8
        {1, 100, 1, 8, 93, 100},
    };
    for (const Case& c : cases) {
        const double x = xOf(g, c.column), y = yOf(g, c.row);
        EXPECT_EQ(selColumn(g, x), c.column);
        EXPECT_EQ(selRow(g, y), c.row);
        const PictureSelection s = drag(g, x, y, x, y);
        EXPECT_EQ(s.SelX1, c.x1) << c.column << "," << c.row;
        EXPECT_EQ(s.SelX2, c.x2);
        EXPECT_EQ(s.SelY1, c.y1);
        EXPECT_EQ(s.SelY2, c.y2);
        EXPECT_FALSE(s.none());
    }
}

TEST(Selection, OppositeDragsAgree)
{
    const SelectionGeometry g = mono();
    const double xa = xOf(g, 30), ya = yOf(g, 80), xb = xOf(g, 90), yb = yOf(g, 20);
    const PictureSelection down = drag(g, xa, ya, xb, yb);
    const PictureSelection up = drag(g, xb, yb, xa, ya);
    EXPECT_EQ(down.SelX1, 30);
    EXPECT_EQ(down.SelX2, 90);
    EXPECT_EQ(down.SelY1, 20);
    EXPECT_EQ(down.SelY2, 80);
    EXPECT_EQ(up.SelX1, down.SelX1);
    EXPECT_EQ(up.SelX2, down.SelX2);
    EXPECT_EQ(up.SelY1, down.SelY1);
    EXPECT_EQ(up.SelY2, down.SelY2);
    // Up-right to down-left as well.
    const PictureSelection diag = drag(g, xb, ya, xa, yb);
    EXPECT_EQ(diag.SelX1, 30);
    EXPECT_EQ(diag.SelY2, 80);
}

TEST(Selection, TinyPictureStaysInside)
{
    // Under 8 columns and rows, no shift makes the block fit: it is cut to the whole picture.
    const SelectionGeometry g{5, 4, 600, 450};
    const PictureSelection s = drag(g, 300, 200, 300, 200);
    EXPECT_EQ(s.SelX1, 1);
    EXPECT_EQ(s.SelX2, 5);
    EXPECT_EQ(s.SelY1, 1);
    EXPECT_EQ(s.SelY2, 4);
}

TEST(Selection, ColourPictureCountsTheRowsOfOnePlane)
{
    CCDFrame f;
    f.resizePicture(40, 90);
    f.PiCount = 3;
    const SelectionGeometry g = selectionGeometry(f, 585, 435);
    EXPECT_EQ(g.rows, 30);
    // The top of the shown picture is the plane's top row, not the stack's.
    EXPECT_EQ(selRow(g, 0), 30);
    EXPECT_EQ(selRow(g, g.ih), 1);
}

TEST(Selection, DrawnFrameIsTheInverseOfThePixelMapping)
{
    for (const SelectionGeometry& g :
         {mono(), SelectionGeometry{64, 48, 4000, 777}, SelectionGeometry{9, 9, 90, 90}}) {
        for (int c = 1; c <= g.width; c += 3)
            for (int r = 1; r <= g.rows; r += 5) {
                PictureSelection s{c, std::min(c + 7, g.width), std::max(1, r - 7), r};
                const SelFrameRect f = selectionFrame(s, g);
                EXPECT_EQ(selColumn(g, f.x1), s.SelX1);
                EXPECT_EQ(selColumn(g, f.x2), s.SelX2);
                // The frame's y1 is its upper edge and so belongs to the higher row, SelY2.
                EXPECT_EQ(selRow(g, f.y1), s.SelY2);
                EXPECT_EQ(selRow(g, f.y2), s.SelY1);
            }
    }
}

TEST(Selection, DoubleClickCentresOnTheSelection)
{
    // The centre's y counts from the top: 100 - 40 = 60.
    const ViewCentre c = viewCentreOfSelection({12, 19, 33, 40}, 100);
    EXPECT_EQ(c.x, 12);
    EXPECT_EQ(c.y, 60);
}

CCDFrame numbered(int w, int h, int planes)
{
    CCDFrame f;
    f.resizePicture(w, h);
    float* p = f.mutablePixels();
    // Each value spells its own place, row 14 and column 3 giving 14003.5, so the expected text
    // shows which element was read. This needs w below 1000.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[y * w + x] = float(y * 1000 + x) + 0.5f;
    f.PiCount = planes;
    f.markValid();
    return f;
}

TEST(Readout, MonoRowsCountFromTheBottom)
{
    ScopedDecimalChar dot('.');
    const CCDFrame f = numbered(20, 100, 1);
    // Shown 400 pixels high: the top reads row 99, the last pixel row 0.
    EXPECT_EQ(pixelReadout(f, 12 * 300 + 1, 0, 6000, 6000).value(), "x: 12 y: 99 V: 99012.5");
    // At 60 twips a row, 5985 / 60 = 99.75 falls into the last row from the top, row 0.
    EXPECT_EQ(pixelReadout(f, 0, 5985, 6000, 6000).value(), "x: 0 y: 0 V: 0.5");
    // At the right and bottom edges the readout fails and keeps the old text.
    EXPECT_FALSE(pixelReadout(f, 6000, 100, 6000, 6000));
    EXPECT_FALSE(pixelReadout(f, 100, 6000, 6000, 6000));
}

TEST(Readout, ColourShowsOneScenePixelFromEachPlane)
{
    ScopedDecimalChar comma(',');
    const CCDFrame f = numbered(10, 90, 3);
    // The shown picture is one plane high; halfway down is plane row 14.
    const auto text = pixelReadout(f, 450, 2250, 1500, 4500);
    ASSERT_TRUE(text);
    // At 150 twips a row, 2250 is 15 rows below row 29. The other planes lie 30 and 60 stack rows
    // further on: 44 and 74.
    EXPECT_EQ(*text, "x: 3 y: 14 R: 14003,5 G: 44003,5 B: 74003,5");
    const CCDFrame four = numbered(10, 80, 4);
    EXPECT_EQ(pixelReadout(four, 0, 0, 1500, 4500).value(),
              "x: 0 y: 19 R: 19000,5 G1: 39000,5 B: 59000,5 G2: 79000,5");
}

} // namespace
} // namespace kov
