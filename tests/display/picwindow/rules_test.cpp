/*
 * Tests the rules a document window follows, without opening one: first zoom, proportions, window
 * size, caption, quicksave name and layout. Each rule is a function fed with plain values, so the
 * expected results can be worked out by hand. Window and shown image sizes are in twips, frame
 * sizes in pixels. The quicksave rule carries state from call to call through the counter its
 * caller passes in.
 */
#include <set>

#include <gtest/gtest.h>

#include "display/picwindow/document_rules.h"

namespace kov {
namespace {

TEST(DocumentRules, FirstZoomFromTheShareOfTheMainWindow)
{
    // 100 x 100 in 12000 x 9000 twips covers 16.5 %: 400 %; with three planes 49.8 %: 200 %.
    EXPECT_EQ(firstZoom(100, 100, 12000, 9000), 400);
    EXPECT_EQ(firstZoom(100, 300, 12000, 9000), 200);
    // At 15 twips a pixel, 401 columns span 400 * 15 = 6000 twips, the whole width, and still get
    // 100; one column more drops to 50.
    struct Case {
        int w, h;
        float zoom;
    };
    // Width 800 twips per 100 % share: 801 pixels cover exactly 100 %.
    for (const Case& c :
         {Case{2, 2, 800}, Case{81, 2, 400}, Case{201, 2, 200}, Case{401, 2, 100}, Case{402, 2, 50},
          Case{801, 2, 50}, Case{1213, 2, 33}, Case{1601, 2, 25}, Case{1602, 2, 20}})
        EXPECT_EQ(firstZoom(c.w, c.h, 6000, 9000), c.zoom) << c.w;
}

TEST(DocumentRules, ProportionsAndWindowSize)
{
    CCDFrame f;
    f.Width = 101;
    f.Height = 300;
    f.PiCount = 3;
    EXPECT_EQ(planeHeightOf(f), 100);
    EXPECT_FLOAT_EQ(aspectRatioOf(f, 100), 1.0f);
    f.XPIXSZ = 180; // pixels twice as wide as high
    f.YPIXSZ = 90;
    EXPECT_FLOAT_EQ(aspectRatioOf(f, 100), 2.0f);
    // The pixel sizes set above still stand for a factor of 2, so the 1.0 expected here comes from
    // the fallback.
    f.Width = 1; // no width: 0 becomes 1
    EXPECT_FLOAT_EQ(aspectRatioOf(f, 100), 1.0f);

    // Both results include 390 of extra width and 915 of extra height. The width of 1500 is first
    // raised to 4000, and the height follows through the ratio: 4000 / 1.0.
    const TwipSize narrow = documentWindowSize(1500, 1500, 1.0f);
    EXPECT_DOUBLE_EQ(narrow.width, 4390);
    EXPECT_DOUBLE_EQ(narrow.height, 4915);
    const TwipSize wide = documentWindowSize(6000, 3000, 2.0f);
    EXPECT_DOUBLE_EQ(wide.width, 6390);
    EXPECT_DOUBLE_EQ(wide.height, 3915);
}

TEST(DocumentRules, ZoomClampAndCaption)
{
    EXPECT_EQ(clampZoom(2000), 1600);
    EXPECT_EQ(clampZoom(0), 100);
    // A zoom of 0 becomes 100, yet 33 passes unchanged: 100 is no lower limit.
    EXPECT_EQ(clampZoom(33), 33);
    EXPECT_EQ(documentCaption("NoName01.FIT", 100), "NoName01.FIT (100%)");
}

TEST(DocumentRules, QuicksaveNames)
{
    std::set<std::string> files;
    // Captures the set by reference, so later changes to files alter the answers.
    auto exists = [&](const std::string& n) { return files.count(n) > 0; };
    int32_t counter = 41;
    QuicksaveName q = quicksaveName("NoName03.FIT", "img", "FIT", counter, exists);
    EXPECT_EQ(q.name, "img0042.FIT");
    EXPECT_FALSE(q.needsConfirm);
    files = {"img0043.FIT", "img0044.FIT"};
    // The counter goes up before each try: it stands at 42, 43 and 44 are taken, 45 is free.
    q = quicksaveName("NoName03.FIT", "img", "FIT", counter, exists);
    EXPECT_EQ(q.name, "img0045.FIT");
    EXPECT_EQ(counter, 45);
    // A named picture keeps its name and asks before replacing its file.
    q = quicksaveName("M42.FIT", "img", "FIT", counter, exists);
    EXPECT_EQ(q.name, "M42.FIT");
    EXPECT_FALSE(q.needsConfirm);
    files.insert("M42.FIT");
    EXPECT_TRUE(quicksaveName("M42.FIT", "img", "FIT", counter, exists).needsConfirm);
    // Every numbered name taken: never replaced without asking.
    counter = 31990;
    q = quicksaveName("NoName01.FIT", "img", "FIT", counter, [](const std::string&) { return true; });
    EXPECT_TRUE(q.needsConfirm);
}

TEST(DocumentRules, LayoutCentresTheViewAndSetsTheBars)
{
    LayoutInput in;
    in.innerWidth = 6000;
    in.innerHeight = 4500;
    in.outerWidth = 6140;
    in.outerHeight = 5175;
    in.vScrollWidth = 255;
    in.hScrollHeight = 255;
    in.statusHeight = 300;
    in.imageWidth = 3000;
    in.imageHeight = 2000;
    in.frameWidth = 201;
    in.planeHeight = 134;
    in.viewCenterX = 100.5;
    in.viewCenterY = 67;
    const LayoutResult r = computeLayout(in);
    EXPECT_TRUE(r.vScrollVisible);
    EXPECT_DOUBLE_EQ(r.vScrollLeft, 5745);
    EXPECT_DOUBLE_EQ(r.vScrollHeight, 3945);
    EXPECT_DOUBLE_EQ(r.hScrollTop, 3945);
    // Half view 3000 - 128 = 2872 wide, 2250 - 128 = 2122 high; the centre lands there.
    EXPECT_NEAR(r.imageLeft + 3000.0 / 201 * 100.5, 2872, 1e-9);
    EXPECT_NEAR(r.imageTop + 2000.0 / 134 * 67, 2122, 1e-9);
    EXPECT_EQ(r.scrollRangeX, (48 + 1) * 2);
    EXPECT_EQ(r.h.max, 49);
    EXPECT_EQ(r.h.min, -49);
    EXPECT_EQ(r.h.value, 0); // centred
    // The way back from the bar to the picture: (0 + 49) / 98 of 201 columns is 100.5.
    EXPECT_NEAR(viewCentreOfScroll(r.h.value, r.h.min, r.scrollRangeX, 201), 100.5, 0.01);
}

} // namespace
} // namespace kov
