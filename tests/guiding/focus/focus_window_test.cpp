// The focusing window's rules in demo mode: the loop, its ring of focus files
// and paging, stopping and closing, the focus-centre arrows, the focuser
// buttons and the picture-window protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "core/numtext/numtext.h"
#include "frame/io/picture_files.h"
#include "frame/simstars/sim_stars.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/testing/fakes.h"
#include "telescope/command/scope_state.h"
#include "tests/guiding/focus/focus_fixture.h"

namespace kov::test {
namespace {

class FocusDemo : public FocusTest {
public:
    FocusDemo()
    {
        setDemo(true);
        simStarRandom().engine.seed(7);
    }
    // Runs the action once, at the loop's event processing after the n-th
    // picture from now; taken() counts the pictures since.
    void afterPictures(int n, std::function<void()> action)
    {
        start_ = w.FocusHistory.count();
        services.pump().onProcessEvents([this, n, action, done = false]() mutable {
            if (!done && taken() >= n) {
                done = true;
                action();
            }
        });
    }
    int taken() const { return w.FocusHistory.count() - start_; }
    int start_ = 0;
    float singlePeak()
    {
        w.cmdSingleStep_Click();
        return w.FocBestPeak == 0 ? 0 : static_cast<float>(NumberOrZero(w.lblFF));
    }
};

TEST_F(FocusDemo, LoadTicksTheMenuEmptiesTheRingAndStartsWithAZeroBar)
{
    std::filesystem::create_directories(focusRingDir());
    std::ofstream(focusFilePath(5)) << "old";
    open();
    EXPECT_TRUE(checks["mnuFocus"]);
    EXPECT_FALSE(ringFile(5));
    EXPECT_EQ(w.FocusHistory.count(), 2); // "C" leaves one zero, the load adds another
    EXPECT_FLOAT_EQ(w.FocusHistory.value(1), 0);
    EXPECT_FLOAT_EQ(w.FocDemoValue, 3.4f);
    EXPECT_EQ(w.txtPicNum, "1");
    EXPECT_EQ(mainWindowLink().ActivePicForm, &w);
    EXPECT_EQ(w.XLine, 16711680u);
    EXPECT_EQ(w.YLine, 65280u);
    EXPECT_EQ(w.GuideFrame, 16576u);
    EXPECT_EQ(w.txtMaxXSacle, "65535"); // slider at its right end, no picture yet
}

TEST_F(FocusDemo, DemoStarIsSharpestAtFocusZeroAndMaxKeepsTheBest)
{
    open();
    const float blurred = singlePeak();
    // Three "<<" and four "<" from 3.4: the sharpest star.
    for (int i = 0; i < 3; ++i) {
        w.focuser_MouseDown(FocuserButton::FastMinus);
        w.focuser_MouseUp();
    }
    for (int i = 0; i < 4; ++i) {
        w.focuser_MouseDown(FocuserButton::SlowMinus);
        w.focuser_MouseUp();
    }
    EXPECT_NEAR(w.FocDemoValue, 0.0f, 1e-5);
    const float sharp = singlePeak();
    EXPECT_GT(sharp, blurred * 2);
    w.focuser_MouseDown(FocuserButton::FastMinus);
    w.focuser_MouseUp();
    const float past = singlePeak();
    EXPECT_LT(past, sharp);
    EXPECT_EQ(w.lblFM, CStrSingle(sharp)); // "Max:" keeps the best
    EXPECT_EQ(w.FocusHistory.count(), 5);  // the load's zeros and three pictures
    // The cross and both profiles follow the star.
    EXPECT_TRUE(w.cross.xMax[0].visible);
    EXPECT_EQ(w.rowProfile.size(), 32u);
    EXPECT_EQ(w.columnProfile.size(), 32u);
    EXPECT_NE(w.StatusBar2.find("MaxWert: X="), std::string::npos);
}

TEST_F(FocusDemo, RingWrapsAtPicture33AndPagingShowsStoredPicturesWithoutBars)
{
    open();
    for (int i = 1; i <= 32; ++i)
        w.cmdSingleStep_Click();
    for (int n = 1; n <= 32; ++n)
        EXPECT_TRUE(ringFile(n)) << n;
    EXPECT_EQ(w.txtPicNum, "32");
    const auto first = std::filesystem::last_write_time(focusFilePath(1));
    w.cmdSingleStep_Click();
    EXPECT_EQ(w.txtPicNum, "1");
    EXPECT_EQ(w.FocPicCounter, 1);
    EXPECT_GE(std::filesystem::last_write_time(focusFilePath(1)), first);
    const int bars = w.FocusHistory.count();
    w.cmdBildDec_Click(); // 32, an older picture
    EXPECT_EQ(w.txtPicNum, "32");
    EXPECT_NE(w.lblFF, "0");
    w.cmdBildInc_Click();
    w.cmdBildInc_Click();
    EXPECT_EQ(w.txtPicNum, "2");
    EXPECT_EQ(w.FocusHistory.count(), bars); // paging adds no bar
}

// Paging across both ends of the ring, a step at a time each way, shows the
// picture stored under each number.
TEST_F(FocusDemo, PagingAtBothEndsOfTheRingShowsEachNumbersPicture)
{
    open();
    // Peak and brightest pixel: what the stored file (whole counts) keeps of a picture.
    const auto shown = [&] { return w.lblFF + " " + w.StatusBar2.substr(0, w.StatusBar2.find(" V=")); };
    std::map<int, std::string> stored;
    for (int i = 1; i <= 33; ++i) {
        w.cmdSingleStep_Click();
        stored[std::stoi(w.txtPicNum)] = shown();
    }
    ASSERT_EQ(w.txtPicNum, "1");
    for (const int n : {1, 2, 31, 32})
        for (const int m : {1, 2, 31, 32})
            ASSERT_TRUE(n == m || stored[n] != stored[m])
                << "pictures " << n << " and " << m << " look alike";
    const std::pair<char, int> steps[] = {{'<', 32}, {'<', 31}, {'>', 32}, {'>', 1},
                                          {'>', 2},  {'<', 1},  {'<', 32}, {'>', 1}};
    for (const auto& [key, number] : steps) {
        if (key == '<')
            w.cmdBildDec_Click();
        else
            w.cmdBildInc_Click();
        EXPECT_EQ(w.txtPicNum, std::to_string(number)) << key;
        EXPECT_EQ(shown(), stored[number]) << key << " to " << number;
    }
}

TEST_F(FocusDemo, ResetDeletesOnlyTheRingAndPagingThenFindsNothing)
{
    open();
    w.cmdSingleStep_Click();
    w.cmdSingleStep_Click();
    // A file of the same name in the working directory and another file in the
    // ring's folder are not the ring's.
    TempDir cwd;
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(cwd.path());
    std::ofstream("tmpfoc1.fit") << "not mine";
    std::ofstream(focusRingDir() + "/notes.txt") << "not mine";
    w.cmdReset_Click();
    EXPECT_FALSE(ringFile(1));
    EXPECT_FALSE(ringFile(2));
    EXPECT_TRUE(std::filesystem::exists("tmpfoc1.fit"));
    EXPECT_TRUE(std::filesystem::exists(focusRingDir() + "/notes.txt"));
    std::filesystem::current_path(oldCwd);
    EXPECT_EQ(w.lblFM, "0");
    EXPECT_EQ(w.FocusHistory.count(), 1);
    // "<" right after "C" asks for picture 32, which does not exist.
    const std::string shown = w.lblFF;
    w.cmdBildDec_Click();
    EXPECT_EQ(w.txtPicNum, "32");
    EXPECT_EQ(w.lblFF, shown);
    EXPECT_FALSE(w.FocRunning);
    // After "C", ">" shows picture 1 although the box already shows "1".
    w.cmdSingleStep_Click();
    w.FocPicNum = 0;
    w.cmdBildInc_Click();
    EXPECT_EQ(w.txtPicNum, "1");
    EXPECT_NE(w.lblFF, "0");
}

TEST_F(FocusDemo, ContinuousStopsOnEscapeOnAnotherActiveWindowAndOnTheButton)
{
    open();
    // Escape held (the key repeats): the loop ends at the next exposure.
    start_ = w.FocusHistory.count();
    services.pump().onProcessEvents([&] {
        if (taken() >= 2)
            services.keys().pressEscape();
    });
    w.cmdStartStop_Click();
    EXPECT_EQ(taken(), 2);
    EXPECT_FALSE(w.cmdStartStopBold);
    EXPECT_FALSE(w.FocRunning);

    // One press delivered while the loop handles events between two pictures.
    start_ = w.FocusHistory.count();
    services.pump().onProcessEvents([&, pressed = false]() mutable {
        if (taken() == 2 && !pressed) {
            pressed = true;
            services.keys().pressEscape();
        }
        if (taken() > 6)
            w.FocRunning = false; // the press was lost: end the test
    });
    w.cmdStartStop_Click();
    EXPECT_EQ(taken(), 2);

    // Another picture window activated: the loop ends at its next pass.
    struct Other : PicForm {
        std::string tag() const override { return kTagPicture; }
        std::string caption() const override { return "Bild"; }
        void activate() override {}
    } other;
    afterPictures(3, [&] { mainWindowLink().ActivePicForm = &other; });
    w.cmdStartStop_Click();
    EXPECT_EQ(taken(), 3);
    EXPECT_FALSE(w.cmdStartStopBold);

    // The button clicked again inside the loop: the pass completes, then it ends.
    w.Form_Activate();
    afterPictures(4, [&] { w.cmdStartStop_Click(); });
    w.cmdStartStop_Click();
    EXPECT_EQ(taken(), 4);
    EXPECT_FALSE(w.cmdStartStopBold);
}

TEST_F(FocusDemo, CloseWhileRunningIsRefusedThenTheWindowClosesItself)
{
    open();
    int closed = 0, pictures = 0;
    w.closeWindow = [&] {
        pictures = taken();
        if (w.Form_Unload())
            ++closed;
    };
    bool refused = false;
    afterPictures(2, [&] {
        refused = !w.Form_Unload();
        // Starting another picture or paging inside the loop is refused.
        w.cmdSingleStep_Click();
        w.cmdBildDec_Click();
    });
    w.cmdStartStop_Click();
    EXPECT_TRUE(refused);
    EXPECT_EQ(pictures, 2); // the loop ended after its pass
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(w.FocUnloadPending);
    EXPECT_FALSE(ringFile(1));
    EXPECT_FALSE(ringFile(2));
    EXPECT_FALSE(checks["mnuFocus"]);
    EXPECT_EQ(openFocusWindow(), nullptr);

    // Asked to close after the stop click, while the loop ends its pass, or
    // during a single picture: refused, then closed once the picture is done.
    for (const bool single : {false, true}) {
        open();
        closed = 0;
        refused = false;
        afterPictures(1, [&] {
            if (!single)
                w.cmdStartStop_Click();
            refused = !w.Form_Unload();
        });
        if (single)
            w.cmdSingleStep_Click();
        else
            w.cmdStartStop_Click();
        EXPECT_TRUE(refused) << single;
        EXPECT_EQ(closed, 1) << single;
        EXPECT_FALSE(w.FocUnloadPending) << single;
    }
}

TEST_F(FocusDemo, AutoOffsetShowsTheMinimumAndTheShownMinimumBecomesZero)
{
    open();
    w.chkAutoClipping_Click(true);
    EXPECT_FALSE(w.txtBIASEnabled);
    w.cmdSingleStep_Click();
    EXPECT_GT(w.FocOffset, 0);
    EXPECT_EQ(w.txtBIAS, CStrSingle(w.FocOffset));
    EXPECT_FLOAT_EQ(w.FocFrame.MinPix, 0);
    EXPECT_EQ(w.txtMinXSacle, "0");
    // A typed offset out of range is answered and replaced by 0.
    w.chkAutoClipping_Click(false);
    w.txtBIAS = "70000";
    services.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 65535 erlaubt!", MsgResult::Ok);
    w.txtBIAS_LostFocus();
    EXPECT_EQ(w.txtBIAS, "0");
    EXPECT_FLOAT_EQ(w.FocOffset, 0);
}

// The centroid of the 7 x 7 box round the brightest pixel lands on the true
// centre of a focused star drawn at a known place between pixels (a pixel's
// centre at whole numbers, counted from 0), wherever it stands in the
// picture. The box holds such a star whole, so the centre comes within
// 0.005 px; a box one pixel off cuts the star and misses by 0.01 px or more.
// Demo mode's star walks at random, at most 0.3 pixels a picture, and never
// comes closer than 3 pixels to the sub-frame's edge: a star put beyond any
// edge or corner is drawn 3 pixels inside it.
TEST_F(FocusDemo, DemoStarStaysThreePixelsInsideTheSubFrame)
{
    open();
    const float half = settings().FocSize / 2.0f;
    ASSERT_GT(half, 8);
    const auto brightestColumnAndRow = [&] {
        const CCDFrame& f = w.FocFrame;
        const float* p = f.Pixels.data();
        int best = 0;
        for (int i = 1; i < f.Width * f.Height; ++i)
            if (p[i] > p[best])
                best = i;
        return std::pair{best % f.Width, best / f.Width};
    };
    const struct {
        float x, y;
    } starts[] = {{half + 10, 0},         {-half - 10, 0},        {0, half + 10}, {0, -half - 10},
                  {half + 10, half + 10}, {-half - 10, half - 1}, {half, -half}};
    for (const auto& start : starts) {
        SCOPED_TRACE(testing::Message() << start.x << ", " << start.y);
        w.FocStarX = start.x;
        w.FocStarY = start.y;
        w.cmdSingleStep_Click();
        for (const auto& [before, now] : {std::pair{start.x, w.FocStarX}, {start.y, w.FocStarY}}) {
            EXPECT_LE(std::abs(now), half - 3);
            if (std::abs(before) > half) {
                EXPECT_FLOAT_EQ(std::abs(now), half - 3); // pushed back to the limit, not further
            }
        }
        // The picture shows the star there (its core a block of a few pixels
        // from one left of the centre to two right of it).
        ASSERT_EQ(w.FocFrame.Width, settings().FocSize);
        const auto [column, row] = brightestColumnAndRow();
        EXPECT_NEAR(column, w.FocFrame.Width / 2 + w.FocStarX + 0.5, 2);
        EXPECT_NEAR(row, w.FocFrame.Height / 2 + w.FocStarY + 0.5, 2);
    }
    // From the middle, one picture moves it by 0.3 pixels at most.
    w.FocStarX = w.FocStarY = 0;
    w.cmdSingleStep_Click();
    EXPECT_LE(std::abs(w.FocStarX), 0.3f);
    EXPECT_LE(std::abs(w.FocStarY), 0.3f);
}

TEST_F(FocusDemo, TheCentroidFindsAStarDrawnAtAKnownPlace)
{
    open();
    const struct {
        double x, y;
    } stars[] = {{14.3, 17.6}, {20.7, 9.45}, {5.55, 24.2}, {26.4, 6.7}};
    for (const auto& star : stars) {
        SCOPED_TRACE(testing::Message() << star.x << ", " << star.y);
        CCDFrame f;
        f.resizePicture(32, 32);
        float* p = f.mutablePixels();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double r2 = (x - star.x) * (x - star.x) + (y - star.y) * (y - star.y);
                p[y * 32 + x] = static_cast<float>(500 + 20000 * std::exp(-r2 / 2));
            }
        f.markValid();
        w.cmdReset_Click(); // ">" then shows picture 1
        std::filesystem::create_directories(focusRingDir());
        ASSERT_TRUE(SaveCCDFrame(f, focusFilePath(1)));
        w.cmdBildInc_Click(); // picture 1, measured as the loop measures a live one
        EXPECT_NEAR(w.FocFrame.CenterX, star.x, 0.005);
        EXPECT_NEAR(w.FocFrame.CenterY, star.y, 0.005);
    }
}

TEST_F(FocusDemo, ArrowsMoveTheCentreAndTheCrossMCentresOnTheStar)
{
    open();
    w.cmdSingleStep_Click();
    // The star at the sub-frame's centre: "M" leaves the focus centre where it is.
    w.FocFrame.CenterX = 16;
    w.FocFrame.CenterY = 16;
    w.cmdPicPosi_MouseDown(4);
    w.cmdPicPosi_MouseUp();
    EXPECT_EQ(camWindowState().FocusX, 1000);
    EXPECT_EQ(camWindowState().FocusY, 800);
    EXPECT_FALSE(w.Timer_Repeat().running()); // "M" moves once
    // The star 3 right and 2 below: the centre follows it.
    w.FocFrame.CenterX = 19;
    w.FocFrame.CenterY = 14;
    w.cmdPicPosi_MouseDown(4);
    EXPECT_EQ(camWindowState().FocusX, 1003);
    EXPECT_EQ(camWindowState().FocusY, 798);
    EXPECT_FLOAT_EQ(w.FocFrame.CenterX, 16);
    // At the image's right edge ">" moves the cross one pixel while the centre stays.
    camWindowState().FocusX = 3072 - 16;
    const double crossBefore = w.cross.xMax[0].x1;
    w.cmdPicPosi_MouseDown(1);
    w.cmdPicPosi_MouseUp();
    EXPECT_EQ(camWindowState().FocusX, 3072 - 16);
    EXPECT_FLOAT_EQ(w.FocFrame.CenterX, 15);
    EXPECT_LT(w.cross.xMax[0].x1, crossBefore);
}

// Near the chip's edges the 64-pixel sub-frame is held inside the chip, so it
// does not begin half its size before the centre; "M" counts the star from
// where it really began.
TEST_F(FocusDemo, CrossMAtTheChipsEdgesCountsFromTheHeldSubFrame)
{
    open();
    settings().FocSize = 64;
    const struct {
        int16_t focusX, focusY;
        float centerX, centerY;
        int32_t x, y;
    } cases[] = {
        {3072 - 16, 2048 - 16, 10, 12, 3008 + 10, 1984 + 12}, // frame 3008 ... 3071, 1984 ... 2047
        {16, 16, 40, 44, 1 + 40, 1 + 44},                     // frame 1 ... 64
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focusX);
        camWindowState().FocusX = c.focusX;
        camWindowState().FocusY = c.focusY;
        w.FocFrame.CenterX = c.centerX;
        w.FocFrame.CenterY = c.centerY;
        w.cmdPicPosi_MouseDown(4);
        w.cmdPicPosi_MouseUp();
        EXPECT_EQ(camWindowState().FocusX, c.x);
        EXPECT_EQ(camWindowState().FocusY, c.y);
    }
}

// Closed, the focusing window hands the panel and the protocol on to the last
// picture window, or to none.
TEST_F(FocusDemo, ClosingHandsTheActivePictureWindowOn)
{
    struct Other : PicForm {
        std::string tag() const override { return kTagPicture; }
        std::string caption() const override { return "Bild"; }
        void activate() override { ++activations; }
        int activations = 0;
    } other;
    mainWindowLink().openForms = [&] { return std::vector<PicForm*>{&other, &w}; };
    open();
    ASSERT_EQ(mainWindowLink().ActivePicForm, &w);
    ASSERT_TRUE(w.Form_Unload());
    EXPECT_EQ(mainWindowLink().ActivePicForm, &other);
    EXPECT_EQ(other.activations, 1);

    mainWindowLink().openForms = [&] { return std::vector<PicForm*>{&w}; };
    open();
    ASSERT_TRUE(w.Form_Unload());
    EXPECT_EQ(mainWindowLink().ActivePicForm, nullptr);
    mainWindowLink().openForms = nullptr;
}

TEST_F(FocusDemo, AnArrowHeldOneSecondGivesFiveMovesOnTheFakeTimer)
{
    open();
    FakeTimer* timer = nullptr;
    w.cmdPicPosi_MouseDown(0); // "^"
    timer = services.timers().find("Timer_Repeat");
    ASSERT_NE(timer, nullptr);
    int t = 0;
    while (t + timer->interval() <= 1000) {
        t += timer->interval();
        timer->fire();
    }
    w.cmdPicPosi_MouseUp();
    EXPECT_EQ(camWindowState().FocusY, 805);
    EXPECT_EQ(camera.centreCalls, 5);
    EXPECT_FALSE(timer->running());
    // The window losing the mouse stops the repeat as a release would.
    w.cmdPicPosi_MouseDown(2);
    w.mouseLost();
    EXPECT_FALSE(timer->fire());
}

TEST_F(FocusDemo, FocuserButtonsSendTheirCommandsAndAlwaysStop)
{
    open();
    // Without a telescope the commands are dropped, the demo focuser moves.
    w.focuser_MouseDown(FocuserButton::SlowPlus);
    w.focuser_MouseUp();
    EXPECT_FLOAT_EQ(w.FocDemoValue, 3.5f);

    auto mount = std::make_shared<ascom::Lx200Sim>(&services.clock());
    mount->setConnected(true);
    HandBoxWriter::open();
    HandBoxWriter::setDriver(mount);
    HandBoxWriter::setConnected(true);
    w.focuser_MouseDown(FocuserButton::FastMinus);
    w.focuser_MouseUp();
    w.focuser_MouseDown(FocuserButton::SlowPlus);
    EXPECT_EQ(mount->focus(), "+");
    // The window closes while the button is held: the focuser is stopped.
    ASSERT_TRUE(w.Form_Unload());
    EXPECT_EQ(mount->commands(), (std::vector<std::string>{"FF", "F-", "FQ", "FS", "F+", "FQ"}));
    EXPECT_FALSE(w.focuserRunning());
    HandBoxWriter::close();
}

TEST_F(FocusDemo, ATelescopeWithoutFocuserIsNamedAtTheFirstPressOnly)
{
    open();
    auto mount = std::make_shared<ascom::SimTelescope>(ascom::SimOptions{}, &services.clock());
    mount->setConnected(true);
    HandBoxWriter::open();
    HandBoxWriter::setDriver(mount);
    HandBoxWriter::setConnected(true);
    services.ui().expectMsgBox(MsgResult::Ok);
    for (auto b : {FocuserButton::FastPlus, FocuserButton::SlowMinus, FocuserButton::FastMinus}) {
        w.focuser_MouseDown(b);
        w.focuser_MouseUp();
    }
    EXPECT_EQ(services.ui().messages(), std::vector<std::string>{kNoFocuser});
    HandBoxWriter::close();
}

TEST_F(FocusDemo, OffersOnlyTheValuesAndARefreshThatWillNotPrint)
{
    open();
    w.cmdSingleStep_Click();
    EXPECT_TRUE(w.offers(PicOp::getPicValues));
    EXPECT_TRUE(w.offers(PicOp::setPicValues));
    EXPECT_TRUE(w.offers(PicOp::RefreshPicture));
    EXPECT_FALSE(w.offers(PicOp::ShowHistogram));
    EXPECT_EQ(callPicOperation(&w, "SaveAsBMP", fileArg("x.bmp")).status, PicCallStatus::NotOffered);
    PicValues v;
    v.Max = 1234.0f;
    callPicOperation(&w, "setPicValues", valuesArg(v));
    PicValues got;
    got.Max.emplace();
    got.MaxPix.emplace();
    callPicOperation(&w, "getPicValues", valuesArg(got));
    EXPECT_FLOAT_EQ(*got.Max, 1234.0f);
    EXPECT_FLOAT_EQ(*got.MaxPix, w.FocFrame.MaxPix);
    services.ui().expectMsgBoxContaining("Es macht keinen Sinn das Fokusbild zu drucken", MsgResult::Ok);
    PicCallArgs print;
    print.bPrint = true;
    EXPECT_EQ(callPicOperation(&w, "RefreshPicture", print).status, PicCallStatus::Done);
}

// The focusing window's own settings, each set apart from the camera
// window's, decide its pictures: the exposure time and the binning also when
// the camera window had set its own meanwhile, the sub-frame's size, and the
// offset taken off what the camera read (the ring keeps the picture as read).
TEST_F(FocusDemo, EachSettingOfTheWindowActsOnItsPicturesNotTheCameraWindows)
{
    settings().GuideSize = 16;
    open();
    int64_t took = 0; // ms of the fake clock one picture took
    const struct {
        const char* name;
        std::function<void()> set;
        std::function<void()> check;
    } cases[] = {
        {"exposure time",
         [&] {
             w.cboIntegration = "2";
             w.cboIntegration_LostFocus();
             acquisitionState().IntTime = 5; // the camera window's, set while it was active
             w.Form_Activate();
         },
         [&] {
             EXPECT_FLOAT_EQ(w.FocFrame.EXPOSURE, 2);
             EXPECT_GE(took, 2000);
             EXPECT_LT(took, 5000);
         }},
        {"no binning",
         [&] {
             w.chkAllwaysBinning0_Click(true);
             cameraTables().Binning = 1; // the camera window's 2 x 2, chosen while it was active
             w.Form_Activate();
         },
         [&] {
             EXPECT_EQ(w.FocFrame.BINNING, "1x1");
             EXPECT_EQ(camera.binnings.back(), 0);
         }},
        {"binning of the camera window",
         [&] {
             w.chkAllwaysBinning0_Click(false);
             w.Form_Activate();
         },
         [&] { EXPECT_EQ(w.FocFrame.BINNING, "2x2"); }},
        {"sub-frame size",
         [&] {
             w.cboAusschnitt = "64";
             w.cboAusschnitt_Change();
         },
         [&] {
             EXPECT_EQ(w.FocFrame.Width, 64);
             EXPECT_EQ(w.FocFrame.Height, 64);
         }},
        {"offset",
         [&] {
             w.txtBIAS = "100";
             w.txtBIAS_LostFocus();
         },
         [&] {
             const CCDFrame read = LoadCCDFrame(focusFilePath(w.FocPicNum));
             // The file keeps whole counts.
             EXPECT_NEAR(w.FocFrame.MinPix, read.MinPix - 100, 0.5);
             EXPECT_NEAR(NumberOrZero(w.lblFF), read.MaxPix, 0.5); // the peak counts the offset back in
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        const int64_t before = services.clock().sleptMs();
        w.cmdSingleStep_Click();
        took = services.clock().sleptMs() - before;
        c.check();
    }
}

TEST_F(FocusDemo, SizeBinningAndExposureBoxes)
{
    settings().AllwaysBinning0 = true;
    cameraTables().Binning = 1;
    open();
    EXPECT_TRUE(w.chkAllwaysBinning0);
    EXPECT_EQ(cameraTables().Binning, 0);
    w.chkAllwaysBinning0_Click(false);
    EXPECT_EQ(cameraTables().Binning, 1); // the camera window's choice
    EXPECT_FALSE(settings().AllwaysBinning0);
    w.cboAusschnitt = "64";
    w.cboAusschnitt_Change();
    EXPECT_EQ(settings().FocSize, 64);
    w.cboAusschnitt = "50";
    w.cboAusschnitt_Change();
    EXPECT_EQ(w.cboAusschnitt, "64");
    w.cboIntegration = "100000";
    services.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 99999 erlaubt!", MsgResult::Ok);
    w.cboIntegration_LostFocus();
    EXPECT_FLOAT_EQ(settings().IntTimeFocus, 0);
    EXPECT_FLOAT_EQ(acquisitionState().IntTime, 0);
    w.cboIntegration = "2";
    w.cboIntegration_LostFocus();
    EXPECT_FLOAT_EQ(settings().IntTimeFocus, 2);
}

} // namespace
} // namespace kov::test
