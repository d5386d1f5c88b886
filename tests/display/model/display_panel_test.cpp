/*
 * Drives the display panel through its boxes, sliders and buttons and checks three places where a
 * value can land: the panel's controls, the picture window's frame, and the settings. A fake
 * window supplies its frame's values when it becomes active and takes changed values back,
 * counting those hand-overs. Slider positions run from 0 to 1000 across the chosen slider range,
 * so most expected numbers follow from (value - start) / span * 1000. Panel, settings and menu
 * checks are reached through global accessors, so the fixture sets up its program and services
 * anew around each test.
 */
#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "display/model/display_panel.h"
#include "display/model/main_link.h"
#include "display/model/main_menus.h"
#include "display/model/pic_protocol.h"
#include "frame/io/picture_files.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

// A picture-holding window that records what the panel hands it.
class FakePicture : public PicForm, public PicWindowHolder, public PicWindow {
public:
    // The tag tells the panel what kind of window it faces: with the default it is a picture
    // window, with kTagCamera a mode click also changes the camera's setting.
    explicit FakePicture(std::string tag = kTagPicture) : tag_(std::move(tag))
    {
        // Data from 0 to 2000 makes one slider position worth 2 units. The data limits, the
        // current points 100/1800 and the automatic points 120/900 all differ, so a test can tell
        // from the numbers which pair was applied.
        frame.MinPix = 0;
        frame.MaxPix = 2000;
        frame.Min = 100;
        frame.Max = 1800;
        frame.AutoMin = 120;
        frame.AutoMax = 900;
        frame.PiCount = 1;
        frame.PicType = 8;
        frame.ZFaktor = 50;
        frame.ColTable = "S";
    }
    std::string tag() const override { return tag_; }
    std::string caption() const override { return "pic"; }
    void activate() override {}
    PicWindow& picWindow() override { return *this; }
    // Names just the operations implemented below; the last test shows what the panel does with a
    // window that offers none.
    bool offers(PicOp op) const override
    {
        return op == PicOp::getPicValues || op == PicOp::setPicValues || op == PicOp::RefreshPicture;
    }
    void getPicValues(PicValues& v) override { fillPicValues(frame, v); }
    void setPicValues(const PicValues& v) override
    {
        // Counting calls, besides storing the values, lets a test tell a second hand-over of the
        // same value from a single one.
        ++sets;
        storePicValues(frame, v);
    }
    void RefreshPicture(bool) override { ++redraws; }

    CCDFrame frame;
    int sets = 0, redraws = 0;

private:
    std::string tag_;
};

class PanelTest : public ::testing::Test {
protected:
    PanelTest()
    {
        // Message boxes are acknowledged automatically but still recorded, so tests can count them
        // afterwards.
        services.ui().autoAcknowledge(true);
        // The zoom item goes out through a hook, not through the controls, and is caught here for
        // comparison.
        panelHooks().SetZoom = [this](const std::string& item) { zoomItem = item; };
    }
    DisplayPanel& panel() { return displayPanel(); }
    void activate(FakePicture& f)
    {
        // The link and the panel have to name the same window: the panel reads from the one passed
        // in, and later edits are expected in the active one.
        mainWindowLink().ActivePicForm = &f;
        panel().RefreshValues(&f);
    }
    void type(PanelText box, const std::string& text)
    {
        // Imitates a user leaving the box: the text is set first, then the loss of focus makes the
        // panel take it over, which may clamp it, refuse it or move a slider.
        panel().setText(box, text);
        panel().lostFocus(box);
    }

    ScopedProgram program;
    ScopedServices services;
    // Expected texts such as "0.37" and typed ones such as "0.25" use a point, so the decimal
    // character is fixed.
    ScopedDecimalChar dot{'.'};
    std::string zoomItem;
};

TEST_F(PanelTest, TakesOverTheWindowsValuesOntoTheSliders)
{
    // With "&MinMax" the sliders span the picture's data, 0 ... 2000.
    struct Case {
        float max, min;
        int maxPos, minPos;
    } cases[] = {{1001, 0, 500, 0},
                 {1003, 0, 502, 0},
                 {2000, 999, 1000, 500},
                 {2500, -5, 1000, 0},
                 // A white point below the range stands at the right end, as one above it.
                 {-5, -10, 1000, 0},
                 {-5, 2500, 1000, 1000}};
    for (const Case& c : cases) {
        FakePicture f;
        f.frame.Max = c.max;
        f.frame.Min = c.min;
        activate(f);
        EXPECT_EQ(panel().controls().HScrollMax, c.maxPos) << c.max;
        EXPECT_EQ(panel().controls().HScrollMin, c.minPos) << c.min;
        EXPECT_EQ(panel().controls().txtMax, CStr(static_cast<int64_t>(RoundEven(c.max))));
        // Taking over hands nothing back.
        EXPECT_EQ(f.sets, 0);
    }
    // ZFaktor 50 from the frame arrives as a menu item name with four digits.
    EXPECT_EQ(zoomItem, "mnuZoom0050");
}

// The picture type decides the format: types 32 and 34 show up to five decimals without trailing
// zeros, type 8 a rounded whole number. The same 1234.567891 therefore reads 1234.56787 or 1235.
TEST_F(PanelTest, DecimalPicturesKeepTheirDecimals)
{
    struct Case {
        int32_t picType;
        float max;
        const char* text;
    } cases[] = {{32, 1234.567891f, "1234.56787"}, // a single holds 1234.56787109375
                 {32, 0.123456f, "0.12346"},
                 {34, 0.37f, "0.37"},
                 {8, 1234.567891f, "1235"}};
    for (const Case& c : cases) {
        FakePicture f;
        f.frame.PicType = c.picType;
        f.frame.Max = c.max;
        f.frame.MaxPix = 5000;
        activate(f);
        EXPECT_EQ(panel().controls().txtMax, c.text) << c.picType;
    }
}

TEST_F(PanelTest, SliderRangeButtons)
{
    FakePicture f;
    activate(f);
    panel().cmdMaximal_Click(1);
    EXPECT_EQ(panel().controls().txtMinMax, "0-65535");
    EXPECT_EQ(panel().controls().cmdMaximal, (std::array<bool, 3>{false, true, false}));
    // A black point above the slider range puts its slider to the right end.
    type(PanelText::Min, "70000");
    type(PanelText::Max, "80000");
    EXPECT_EQ(panel().controls().HScrollMin, 1000);

    FakePicture normalised;
    normalised.frame.PicType = 34;
    normalised.frame.MinPix = 0.1f;
    normalised.frame.MaxPix = 0.9f;
    activate(normalised);
    // Button 2 gives 0-1 for this type 34 picture, although its data covers just 0.1 to 0.9.
    panel().cmdMaximal_Click(2);
    EXPECT_EQ(panel().controls().txtMinMax, "0-1");
}

TEST_F(PanelTest, DisplayRangeButtons)
{
    FakePicture f;
    activate(f);
    panel().cmdRange_Click(3);
    // "CCD" sets the full range but is never shown as the mode.
    EXPECT_EQ(panel().controls().txtMax, "65535");
    EXPECT_EQ(panel().controls().txtMin, "0");
    EXPECT_EQ(panel().controls().cmdRange, (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(f.frame.Max, 65535);
    EXPECT_EQ(f.frame.DisplayRange, 3);
    EXPECT_GE(f.redraws, 1);

    // AutoValue applies the frame's AutoMin and AutoMax and marks button 1, which the full range
    // before it had left unmarked.
    panel().AutoValue();
    EXPECT_EQ(f.frame.Max, 900);
    EXPECT_EQ(f.frame.Min, 120);
    EXPECT_EQ(panel().controls().cmdRange[1], true);

    panel().cmdRange_Click(2);
    EXPECT_EQ(pictureDisplayLink().DisplayRange, 2);
    EXPECT_TRUE(mainMenuChecks().mnuHistausgleich);
    // Mode 0 returns to the data limits 0 and 2000 and must also clear the menu mark that mode 2
    // set.
    panel().cmdRange_Click(0);
    EXPECT_FALSE(mainMenuChecks().mnuHistausgleich);
    EXPECT_EQ(f.frame.Max, 2000);
    EXPECT_EQ(f.frame.Min, 0);
}

// The same click on button 1 is made for both kinds of window. CapRange starts at 2, so a value of
// 1 after the first click would mean that a picture window had overwritten the camera's mode.
TEST_F(PanelTest, CameraWindowKeepsTheModeForLaterPictures)
{
    settings().CapRange = 2;
    // A picture window's mode is its own: the camera's stays.
    FakePicture picture;
    activate(picture);
    panel().cmdRange_Click(1);
    EXPECT_EQ(picture.frame.DisplayRange, 1);
    EXPECT_EQ(settings().CapRange, 2);
    FakePicture cam(kTagCamera);
    activate(cam);
    panel().cmdRange_Click(1);
    EXPECT_EQ(settings().CapRange, 1);
}

TEST_F(PanelTest, AWhitePointTypedBelowTheSliderRange)
{
    // Slider range "&MinMax" 1000 ... 2000 (span 1000): a white point below
    // it stands at 1000 / span, one position, and is handed over as typed.
    FakePicture f;
    f.frame.MinPix = 1000;
    f.frame.Min = 1100;
    activate(f);
    // The black point is typed first, so it stays below the white point at both steps: 500 under
    // 1800, then 500 under 800.
    type(PanelText::Min, "500");
    type(PanelText::Max, "800");
    EXPECT_EQ(panel().controls().HScrollMax, 1);
    EXPECT_EQ(panel().controls().HScrollMin, 0);
    EXPECT_EQ(f.frame.Max, 800);
    EXPECT_EQ(f.frame.Min, 500);
    // Exactly on the range's start is inside it: position 0.
    type(PanelText::Max, "1000");
    EXPECT_EQ(panel().controls().HScrollMax, 0);
}

TEST_F(PanelTest, ColourFactorsOnlyForThreeAndFourPlanes)
{
    for (int planes : {1, 2, 3, 4}) {
        FakePicture f;
        f.frame.PiCount = planes;
        activate(f);
        EXPECT_EQ(panel().controls().colourEnabled, planes >= 3) << planes;
    }
}

TEST_F(PanelTest, LockKeepsTheShownValuesUntilAModeButton)
{
    FakePicture a, b;
    b.frame.Max = 1500;
    activate(a);
    panel().setLocked(true);
    activate(b);
    // Under the lock the boxes keep 1800 from the first picture, while values() already holds the
    // 1500 of the new one. The two differ until a refresh or a mode button brings them together.
    EXPECT_EQ(panel().controls().txtMax, "1800");
    EXPECT_EQ(panel().values().Max, 1500);
    // The refresh hands the shown values to the new picture.
    panel().cmdRefresh_Click();
    EXPECT_EQ(b.frame.Max, 1800);
    // A display-range button still updates the panel, and the lock stays.
    panel().cmdRange_Click(0);
    EXPECT_EQ(panel().controls().txtMax, "2000");
    EXPECT_TRUE(panel().controls().chkSperren);
}

TEST_F(PanelTest, NoWindowShowsZerosAndHandsNothingOver)
{
    FakePicture f;
    mainWindowLink().ActivePicForm = nullptr;
    panel().RefreshValues(nullptr);
    EXPECT_EQ(panel().controls().txtMin, "0");
    EXPECT_EQ(panel().controls().txtMax, "0");
    EXPECT_EQ(panel().controls().txtLog, "0");
    type(PanelText::Max, "500");
    // The sliders still move (MaxPix 1), nothing is handed over.
    EXPECT_EQ(panel().controls().HScrollMax, 1000);
    EXPECT_EQ(f.sets, 0);
    float min = 1, max = 1, log = 1;
    // A lone minus sign, as it stands while a negative number is being typed, must read as 0 and
    // not raise an error. The focus is not taken away, so the raw text is still in the box.
    panel().setText(PanelText::Min, "-");
    panel().getValues(min, max, log);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 500);
    EXPECT_EQ(log, 0);
}

// The limits are -20 and 20. Box, slider and frame must agree after clamping, so 35 becomes 20 in
// all three. The two values outside bring one message each, 7 brings none.
TEST_F(PanelTest, GammaIsClampedToTheNearerLimit)
{
    FakePicture f;
    activate(f);
    for (const auto& [typed, expected] : {std::pair{"35", 20}, std::pair{"-35", -20}, std::pair{"7", 7}}) {
        type(PanelText::Log, typed);
        EXPECT_EQ(panel().controls().txtLog, CStr(expected));
        EXPECT_EQ(panel().controls().HScrollLog, expected);
        EXPECT_EQ(f.frame.Log, expected);
    }
    EXPECT_EQ(services.ui().messages().size(), 2u);
}

TEST_F(PanelTest, RefusedColourFactorKeepsTheOldOne)
{
    settings().RotFaktor = 0.8f;
    // The factor was written straight to the settings, so the boxes are filled from there before
    // one is edited.
    panel().showColourFactors();
    // Unlike gamma, a factor that is too large is refused, not clamped: 1.5 puts 0.8 back in the
    // box and leaves the setting alone.
    type(PanelText::Rot, "1.5");
    EXPECT_EQ(settings().RotFaktor, 0.8f);
    EXPECT_EQ(panel().controls().txtRot, "0.8");
    type(PanelText::Rot, "0.25");
    EXPECT_EQ(settings().RotFaktor, 0.25f);
    ASSERT_EQ(services.ui().messages().size(), 1u);
    EXPECT_NE(services.ui().messages()[0].find("1"), std::string::npos);
}

TEST_F(PanelTest, SlidersPushEachOtherAndHandValuesOver)
{
    FakePicture f;
    activate(f);
    // Dragging the black point past the white point pushes it along.
    panel().sliderScrolled(PanelSlider::Min, 950);
    EXPECT_EQ(panel().controls().HScrollMax, 950);
    EXPECT_EQ(panel().controls().txtMin, "1900");
    panel().sliderChanged(PanelSlider::Min, 950);
    EXPECT_EQ(f.frame.Min, 1900);
    EXPECT_EQ(f.frame.Max, 1900);
    panel().sliderChanged(PanelSlider::Max, 1000);
    EXPECT_EQ(f.frame.Max, 2000);
    panel().sliderChanged(PanelSlider::Log, -3);
    EXPECT_EQ(panel().controls().txtLog, "-3");
    EXPECT_EQ(f.frame.Log, -3);
}

TEST_F(PanelTest, PanelsOwnSliderMovesHandNothingBack)
{
    FakePicture a, b;
    b.frame.Max = 1000;
    b.frame.Log = 4;
    activate(a);
    // Taken before b becomes active, so that a redraw caused by the take-over itself would show up
    // as a difference.
    const int redraws = b.redraws;
    activate(b);
    // The take-over moved every slider, under the guard.
    EXPECT_EQ(panel().controls().HScrollMax, 500);
    EXPECT_EQ(panel().controls().HScrollLog, 4);
    EXPECT_EQ(b.sets, 0);
    EXPECT_EQ(b.redraws, redraws);
    EXPECT_FALSE(panel().settingSliders());
    // Typing a new white point moves its slider without a second hand-over.
    type(PanelText::Max, "1500");
    EXPECT_EQ(b.sets, 1);
    EXPECT_EQ(panel().controls().HScrollMax, 750);
}

// With both data limits at 300 the span is 0, so the usual division cannot be used. A value above
// the limit goes to the right end, 300 itself to the left, and an empty message list shows that no
// error was reported.
TEST_F(PanelTest, ConstantPictureNeverDividesByAZeroSpan)
{
    FakePicture f;
    f.frame.MinPix = f.frame.MaxPix = 300;
    f.frame.Min = f.frame.Max = 300;
    activate(f);
    type(PanelText::Max, "400");
    EXPECT_EQ(panel().controls().HScrollMax, 1000);
    EXPECT_EQ(panel().controls().HScrollMin, 0);
    EXPECT_EQ(f.frame.Max, 400);
    EXPECT_TRUE(services.ui().messages().empty());
}

TEST_F(PanelTest, DoubleClickOnMinOpensTheCameraTest)
{
    int opened = 0;
    mainLink().hooks.showCamTest = [&] { ++opened; };
    panel().txtRangeMinMin_DblClick();
    EXPECT_EQ(opened, 1);
    // The hook refers to the local counter, so it is cleared before that goes out of scope. The
    // second double-click then shows that an empty hook is tolerated.
    mainLink().hooks.showCamTest = nullptr;
    panel().txtRangeMinMin_DblClick();
}

TEST_F(PanelTest, WindowWithoutValuesShowsTheErrorBox)
{
    // Has the required window functions but no value operations, so the refresh has nothing to
    // read. The failure must end in one box naming the routine, with the white slider at its right
    // end, and must not escape as an exception.
    struct NoValues : PicForm, PicWindowHolder, PicWindow {
        std::string tag() const override { return kTagFocus; }
        std::string caption() const override { return "f"; }
        void activate() override {}
        PicWindow& picWindow() override { return *this; }
        bool offers(PicOp) const override { return false; }
    } w;
    panel().RefreshValues(&w);
    ASSERT_EQ(services.ui().messages().size(), 1u);
    EXPECT_NE(services.ui().messages()[0].find("frmMain.RefreshValues"), std::string::npos);
    EXPECT_EQ(panel().controls().HScrollMax, 1000);
}

} // namespace
} // namespace kov
