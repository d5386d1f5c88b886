#include <gtest/gtest.h>

#include <vector>

#include "core/guideset/guide_state.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "guiding/graphics/guide_graphics.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

// Keeps what was drawn on the background surface.
class RecordingCanvas : public GuideCanvas {
public:
    struct Line {
        double x1, y1, x2, y2;
        uint32_t colour;
    };
    std::vector<Line> lines;
    std::vector<TwipPoint> dots;
    std::vector<TwipRect> fills;
    int clears = 0;

    void clear() override
    {
        ++clears;
        lines.clear();
        dots.clear();
    }
    void fillBackground(const TwipRect& r) override { fills.push_back(r); }
    void line(double x1, double y1, double x2, double y2, uint32_t colour) override
    {
        lines.push_back({x1, y1, x2, y2, colour});
    }
    void circle(double x, double y, double radius, uint32_t) override
    {
        EXPECT_EQ(radius, kDotRadius);
        dots.push_back({x, y});
    }
};

int visibleLines(const std::array<TwipLine, kGridLines>& grid)
{
    int n = 0;
    for (const TwipLine& l : grid)
        n += l.visible ? 1 : 0;
    return n;
}

TEST(GuideOverlayTest, StarCrossAndToleranceBands)
{
    GuideElements e;
    placeStarCross(e, 32, 32, 0, 0);
    EXPECT_EQ(e.linXMax.x1, 2167.5);
    EXPECT_EQ(e.linYMax.y1, 2167.5);
    placeStarCross(e, 32, 32, 4, 4); // positive y is above the centre
    EXPECT_EQ(e.linXMax.x1, 120 + 4095 * 20.0 / 32);
    EXPECT_EQ(e.linYMax.y1, 120 + 4095 * 12.0 / 32);

    ASSERT_TRUE(placeXBorders(e, 4, 32));
    EXPECT_EQ(e.linLinks.x1, 1912);
    EXPECT_EQ(e.linRechts.x2, 2423);
    EXPECT_EQ(e.lblGuideRangeX.text, "4");
    ASSERT_TRUE(placeYBorders(e, 4, 32));
    EXPECT_EQ(e.linOben.y1, 1912);
    EXPECT_EQ(e.linUnten.y1, 2423);
    EXPECT_FALSE(placeXBorders(e, 6, 0)); // no guide size: the band stays
    EXPECT_EQ(e.linLinks.x1, 1912);

    ToleranceBars bars{4, 4, true};
    setToleranceX(e, bars, 6, 32);
    EXPECT_EQ(bars.y, 6);
    EXPECT_EQ(e.lblGuideRangeY.text, "6");
    EXPECT_EQ(e.linOben.y1, RoundEven(2167.5 - 6 * 4095 / 2.0 / 32));
    bars.quard = false;
    setToleranceY(e, bars, 2, 32);
    EXPECT_EQ(bars.x, 6);
    EXPECT_EQ(e.lblGuideRangeX.text, "6");
}

TEST(GuideOverlayTest, LineStyleAndColours)
{
    GuideElements e;
    const TwipLine* six[] = {&e.linXMax, &e.linYMax, &e.linLinks, &e.linRechts, &e.linOben, &e.linUnten};
    applyLineStyle(e, static_cast<int>(LineStyle::Aus));
    for (const TwipLine* l : six)
        EXPECT_FALSE(l->visible);
    applyLineStyle(e, static_cast<int>(LineStyle::Breit));
    for (const TwipLine* l : six) {
        EXPECT_TRUE(l->visible);
        EXPECT_EQ(l->width, 2);
    }
    applyLineStyle(e, -1); // typed text: the width stays
    EXPECT_EQ(e.linUnten.width, 2);

    applyColours(e, 0xFF0000, 0x00FF00, 16576);
    EXPECT_EQ(e.linXMax.colour, 0xFF0000u);
    EXPECT_EQ(e.linYMax.colour, 0x00FF00u);
    EXPECT_EQ(e.linRechts.colour, 16576u);
    EXPECT_EQ(e.linTargetX[32].colour, 16576u);
    EXPECT_EQ(e.linTargetY[0].colour, 16576u);
    EXPECT_EQ(e.line5.colour, kCentreCrossColour);
}

TEST(GuideDriftFieldTest, ScaleTextGridAndDots)
{
    const struct {
        const char* text;
        int16_t size;
        const char* shown;
    } scales[] = {{"0", 4, "4"},       {"abc", 4, "4"}, {"1", 1, "1"},  {"5", 5, "5"},
                  {"128", 128, "128"}, {"256", 4, "4"}, {"-3", 4, "4"}, {"", 4, "4"}};
    for (const auto& c : scales) {
        std::string text = c.text;
        EXPECT_EQ(fieldSizeFromText(text), c.size) << c.text;
        EXPECT_EQ(text, c.shown);
    }

    GuideElements e; // designed size: field 2460 square at (120, 4560)
    const struct {
        int16_t size;
        int lines, centre;
    } grids[] = {{4, 7, 3}, {1, 1, 0}, {5, 9, 4}, {16, 15, 7}, {128, 15, 7}};
    for (const auto& g : grids) {
        layoutGrid(e, g.size);
        EXPECT_EQ(visibleLines(e.linTargetX), g.lines) << g.size;
        EXPECT_EQ(visibleLines(e.linTargetY), g.lines) << g.size;
        EXPECT_EQ(e.linTargetX[g.centre].width, 2) << g.size;
        EXPECT_EQ(e.linTargetY[g.centre].width, 2) << g.size;
        // The centre lines run through the field's centre.
        EXPECT_NEAR(e.linTargetX[g.centre].x1, 1350, 2) << g.size;
        EXPECT_NEAR(e.linTargetY[g.centre].y1, 5790, 2) << g.size;
    }
    layoutGrid(e, 4);
    EXPECT_EQ(e.linTargetX[0].x1, 120 + 308); // 2460 / 4 / 2 = 307.5, half to even
    EXPECT_EQ(e.linTargetX[0].y1, 4560);
    EXPECT_EQ(e.linTargetX[0].y2, 7020);
    EXPECT_EQ(e.linTargetY[1].y1, 4560 + 2 * 308);
    EXPECT_EQ(e.linTargetY[1].x2, 2580);

    EXPECT_EQ(driftDot(e.imgField, 4, 1, 1), (TwipPoint{1658, 5482}));
    EXPECT_EQ(driftDot(e.imgField, 4, 4, -4), (TwipPoint{2580, 7020})); // lower right corner
    EXPECT_EQ(driftDot(e.imgField, 128, 100, 0), (TwipPoint{RoundEven(1350 + 1230 * 100.0 / 128), 5790}));
    EXPECT_FALSE(driftDot(e.imgField, 4, 4.01, 0));
    EXPECT_FALSE(driftDot(e.imgField, 4, 0, -5));
    EXPECT_FALSE(driftDot(e.imgField, 0, 0, 0));

    EXPECT_EQ(clearFieldRect(e), (TwipRect{120, 4530, 2780 - 3 - 120, 2520}));
}

TEST(GuideHistoryTest, Mapping)
{
    GuideElements e;
    EXPECT_EQ(RoundEven(historyY(e.image2, 4, 2)), 5175);
    EXPECT_EQ(RoundEven(historyY(e.image2, 4, 1)), 5482); // 5482.5, half to even
    EXPECT_EQ(RoundEven(historyX(e.image2, 300, 150)), 7758);
    EXPECT_EQ(historyY(e.image2, 4, 4), 4560);    // +scale at the top edge
    EXPECT_EQ(historyY(e.image2, 4, 9), 4560);    // held there
    EXPECT_EQ(historyY(e.image2, 4, -9), 8557.5); // below the middle without limit
    EXPECT_EQ(historyX(e.image2, 0, 10), 2780);   // a span of 0 never divides
    EXPECT_EQ(historyY(e.image2, 0, 1), 5790);
}

class GuideGraphicsTest : public ::testing::Test {
protected:
    ScopedProgram program_;
    ScopedServices services_;
    RecordingCanvas canvas_;
    GuideGraphics g_{canvas_};

    void SetUp() override
    {
        settings().Resulution = 300;
        settings().XLine = 0xFF0000;
        settings().YLine = 0x00FF00;
    }
};

TEST_F(GuideGraphicsTest, LoadStartsAFreshHistory)
{
    g_.load(32, 4, 4, false, 1000);
    EXPECT_EQ(g_.fieldSizeText(), "4");
    EXPECT_EQ(guideState().FieldSize, 4);
    EXPECT_EQ(g_.history().count(), 0);
    EXPECT_EQ(g_.elements().lblHistTime.text, "0[sec]");
    EXPECT_EQ(g_.elements().lblGraphMaxTime.text, "300[sec]");
    EXPECT_EQ(g_.elements().linHistPosi.x1, 2780);
    EXPECT_EQ(g_.elements().linLinks.x1, 1912);

    g_.starFound(32, 32, 2, 1, 1150); // 150 s into a span of 300
    EXPECT_EQ(g_.elements().linHistPosi.x1, 7758);
    EXPECT_EQ(g_.elements().lblHistTime.text, "150[sec]");
    ASSERT_EQ(canvas_.dots.size(), 1u);
    EXPECT_EQ(canvas_.dots[0], (TwipPoint{1965, 5482}));
    ASSERT_EQ(canvas_.lines.size(), 2u); // the X and the Y piece
    EXPECT_EQ(canvas_.lines[0].x1, 2780);
    EXPECT_EQ(canvas_.lines[0].x2, 7758);
    EXPECT_EQ(canvas_.lines[0].y1, 5790);
    EXPECT_EQ(canvas_.lines[0].y2, 5175);
    EXPECT_EQ(canvas_.lines[0].colour, 0xFF0000u);
    EXPECT_EQ(canvas_.lines[1].y2, 5482);
    EXPECT_EQ(canvas_.lines[1].colour, 0x00FF00u);

    // "Target Löschen" paints the field over; a resize brings the dots back.
    g_.clearField();
    EXPECT_EQ(canvas_.fills.back(), clearFieldRect(g_.elements()));
    g_.resize({});
    EXPECT_EQ(canvas_.dots.size(), 1u);

    // A point beyond the scale still draws its chart lines, but no dot.
    g_.starFound(32, 32, 6, 0, 1160);
    EXPECT_EQ(canvas_.dots.size(), 1u);
    EXPECT_EQ(canvas_.lines.size(), 4u);
}

TEST_F(GuideGraphicsTest, ScrollsAfterTheSpanIsFull)
{
    g_.load(32, 4, 4, false, 0);
    ASSERT_TRUE(g_.setSpan("120"));
    for (int k = 1; k <= 40; ++k)
        g_.starFound(32, 32, 0, 0, 3.0 * k);
    EXPECT_EQ(g_.history().count(), 40);
    EXPECT_EQ(g_.elements().linHistPosi.x1, g_.elements().image2.right()); // 41st point on the right edge
    EXPECT_EQ(g_.elements().lblGraphMaxTime.text, "120[sec]");

    g_.starFound(32, 32, 0, 0, 123);
    EXPECT_EQ(g_.history().count(), 40);
    EXPECT_EQ(g_.history().shift(), 3);
    EXPECT_EQ(g_.history().points()[0].time, 0);
    EXPECT_EQ(g_.history().points().back().time, 120);
    EXPECT_EQ(g_.elements().lblGraphMaxTime.text, "123[sec]");
    EXPECT_EQ(g_.elements().lblHistTime.text, "123[sec]");

    // A shorter span keeps the store; each new point still drops only one.
    ASSERT_TRUE(g_.setSpan("60"));
    EXPECT_EQ(g_.history().count(), 40);
    g_.starFound(32, 32, 0, 0, 126);
    EXPECT_EQ(g_.history().count(), 40);
}

TEST_F(GuideGraphicsTest, SpanAndMidnight)
{
    g_.load(32, 4, 4, false, 86398);
    g_.starFound(32, 32, 0, 0, 2); // passed midnight
    EXPECT_EQ(g_.history().points().back().time, 4);

    services_.ui().expectMsgBoxContaining("Nur Zahlen erlaubt", MsgResult::Ok);
    EXPECT_FALSE(g_.setSpan("abc"));
    services_.ui().expectMsgBoxContaining("Nur Werte von : 1 bis : 32767 erlaubt!", MsgResult::Ok);
    EXPECT_FALSE(g_.setSpan("0"));
    services_.ui().expectMsgBoxContaining("Nur Werte von : 1 bis : 32767 erlaubt!", MsgResult::Ok);
    EXPECT_FALSE(g_.setSpan("-30"));
    EXPECT_EQ(g_.history().span(), 300);
    EXPECT_EQ(settings().Resulution, 300);
    ASSERT_TRUE(g_.setSpan("600"));
    EXPECT_EQ(settings().Resulution, 600);
    EXPECT_EQ(g_.elements().lblGraphMaxTime.text, "600[sec]");

    // A fresh history whose span is shorter than its first interval cannot
    // scroll yet: the point is kept beyond the span.
    ASSERT_TRUE(g_.setSpan("1"));
    g_.clearAll(100, 0, 0);
    g_.starFound(32, 32, 0, 0, 105);
    EXPECT_EQ(g_.history().count(), 1);
    g_.starFound(32, 32, 0, 0, 110);
    EXPECT_EQ(g_.history().count(), 1);
    EXPECT_EQ(g_.history().shift(), 5);
}

TEST_F(GuideGraphicsTest, LayoutFollowsTheWindow)
{
    const GuideElements& e = g_.elements();
    g_.load(32, 4, 4, false, 0);
    g_.resize({});
    EXPECT_EQ(e.imgField, (TwipRect{120, 4560, 2460, 2460}));
    EXPECT_EQ(e.image2, (TwipRect{2780, 4560, 9955, 2460}));
    EXPECT_EQ(e.fraProtokoll.width, 8175);
    EXPECT_EQ(e.fraProtokoll.right() - (e.fraProtokoll.left + e.cmdDelProtokoll.right()), 140);
    EXPECT_EQ(e.cmdProtSave.right() + 100, e.cmdDelProtokoll.left);
    EXPECT_EQ(e.cmdProtMinMax.right() + 100, e.cmdLegProtokoll.left);
    EXPECT_EQ(e.linHistNull.y1, 5790);
    EXPECT_EQ(e.linTargetRechts.x1, 2580);
    EXPECT_EQ(e.lblGraphMaxTime.box.right(), 12735);

    // Taller: the field grows, the chart narrows by as much; wider: only the chart and the protocol.
    g_.resize({12735, 7620, 8025, false});
    EXPECT_EQ(e.imgField.width, 3060);
    EXPECT_EQ(e.image2.width, 9355);
    g_.resize({13735, 7620, 8025, false});
    EXPECT_EQ(e.imgField.width, 3060);
    EXPECT_EQ(e.image2.width, 10355);
    EXPECT_EQ(e.fraProtokoll.width, 9175);

    // A field 1920 wide at scale 8 has a step of 120.
    g_.resize({12735, 4560 + 1920, 6885, false});
    g_.setFieldSize("8");
    EXPECT_EQ(e.linTargetX[0].x1 - e.imgField.left, 120);

    // Below the band: the field keeps its size, the rest stays as it was.
    g_.resize({12735, 7020, 7425, false});
    g_.resize({11000, 4000, 4405, false});
    EXPECT_EQ(e.imgField.height, 2460);
    EXPECT_EQ(e.image2.width, 9955);
    EXPECT_EQ(e.fraProtokoll.width, 8175);

    // Exactly at the band: both become zero high, the grid collapses onto the corner.
    g_.resize({12735, 4560, 4965, false});
    EXPECT_EQ(e.imgField.height, 0);
    EXPECT_EQ(e.image2.height, 0);
    EXPECT_EQ(e.image2.left, 320);
    EXPECT_EQ(e.linTargetX[3].x1, 120);
    EXPECT_EQ(e.linTargetY[3].y1, 4560);

    // The protocol's full-height state follows the window's outer height.
    g_.resize({12735, 7020, 7425, true});
    EXPECT_EQ(e.fraProtokoll.height, 7425 - 420);
    EXPECT_EQ(e.lstProtokoll.height, 7425 - 420 - 560);
    g_.resize({12735, 7620, 8025, false});
    EXPECT_EQ(e.fraProtokoll.height, 7425 - 420);
}

TEST(GuideProtocolFrameTest, HeightButtonCyclesThroughThreeHeights)
{
    GuideElements e;
    ASSERT_TRUE(layoutGuideWindow(e, {}));
    // From the initial ">>": full height, then the designed 1560, then down to the chart's label.
    struct Step {
        const char* before;
        const char* after;
        double frame;
    };
    for (const Step& s : {Step{">>", "<<", 7020}, Step{"<<", ">", 1560}, Step{">", ">>", 4320}}) {
        const ProtocolFrameStep step = nextProtocolFrame(s.before, e, 7020);
        applyProtocolFrame(e, step);
        EXPECT_EQ(step.caption, s.after) << s.before;
        EXPECT_EQ(e.fraProtokoll.height, s.frame) << s.before;
        EXPECT_EQ(e.lstProtokoll.height, s.frame - 560) << s.before;
    }
    // A client area ending above the frame's top cannot give it a height.
    e.fraProtokoll.height = 1560;
    applyProtocolFrame(e, nextProtocolFrame(">>", e, -10));
    EXPECT_EQ(e.fraProtokoll.height, 1560);
}

// A control too narrow for its text grows into the room on its left first,
// then to the right; one wide enough keeps its place.
TEST(GuideLayoutTest, WidenToFitTakesTheRoomOnTheLeftFirst)
{
    const TwipRect drawn{4560, 1560, 1400, 1770};
    struct Case {
        double needed, leftmost;
        TwipRect want;
    };
    for (const Case& c : {Case{1400, 4440, drawn}, Case{900, 4440, drawn},
                          Case{1480, 4440, {4480, 1560, 1480, 1770}},  // within the room on the left
                          Case{1600, 4440, {4440, 1560, 1600, 1770}},  // all of it, then 80 to the right
                          Case{1500, 4700, {4560, 1560, 1500, 1770}}}) // no room: only to the right
        EXPECT_EQ(widenToFit(drawn, c.needed, c.leftmost), c.want) << c.needed << " " << c.leftmost;
}

} // namespace
} // namespace kov
