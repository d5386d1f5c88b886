// The camera window's preview as pointing device: sub-frame drag and typed
// limits, focus centre with its cross and arrows, pixel readout and the
// telescope move to a clicked point.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <map>
#include <numbers>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/camwindow/frame_page.h"
#include "acquisition/camwindow/preview_image.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "display/model/main_link.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/testing/fakes.h"
#include "telescope/command/scope_state.h"
#include "telescope/handbox/hand_box.h"
#include "telescope/scopeinfo/scope_info.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

// Drives the sub-frame box, focus centre, pixel readout and telescope slew of a camera window's
// preview, mostly by calling its handlers directly and at the end through the Qt widgets. Mouse
// positions are relative to the preview and y grows downwards, while picture rows grow upwards. A
// left press, move and release fill the four limit boxes. A right press stores a popup point that
// setFocusCenter and SlewLX200 read later, so the tests click before calling them. Results are
// read from the window's text boxes, the shared camWindowState and the simulated telescope.
constexpr int kLeft = PreviewFrame::LeftButton;
constexpr int kRight = PreviewFrame::RightButton;

// Sets up a picture of 201 x 101 pixels shown in a preview of 400 x 200 at (10, 20). The sizes
// make the mapping easy to follow: 200 column steps over 400 units are half a column per unit, and
// 100 row steps over 200 units are half a row.
class PreviewFrameTest : public CamTest {
protected:
    PreviewFrameTest()
    {
        size(201, 101);
        v.setGeometry(10, 20, 400, 200);
        w.changed = [this] { ++redraws; };
    }
    void size(int16_t maxX, int16_t maxY)
    {
        camWindowState().AktMaxX = maxX;
        camWindowState().AktMaxY = maxY;
    }
    std::array<std::string, 4> box() const { return {w.txtX1, w.txtY1, w.txtX2, w.txtY2}; }
    // Takes positions inside the preview, without its offset of (10, 20). Equal start and end
    // points make a plain click.
    void drag(double x0, double y0, double x1, double y1)
    {
        v.Image1_MouseDown(kLeft, x0, y0);
        v.Image1_MouseMove(kLeft, x1, y1);
        v.Image1_MouseUp(kLeft, x1, y1);
    }
    std::vector<std::string> boxes() { return services.ui().messages(); }

    CamWindow w;
    // Refers into w, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    PreviewFrame& v = w.preview;
    int redraws = 0;
};

TEST_F(PreviewFrameTest, EdgesOfThePreviewMapToTheOuterPixels)
{
    EXPECT_EQ(v.columnAt(0), 1);
    EXPECT_EQ(v.columnAt(400), 201);
    // The vertical axis is turned round: y = 0 is the highest row number and y = 200 is row 1.
    EXPECT_EQ(v.rowAt(0), 101); // top row
    EXPECT_EQ(v.rowAt(200), 1);
    EXPECT_EQ(v.columnAt(200), 101);
}

TEST_F(PreviewFrameTest, DragInEitherDirectionGivesTheSameOrderedBox)
{
    drag(300, 150, 100, 50); // lower right to upper left
    const auto back = box();
    drag(100, 50, 300, 150);
    EXPECT_EQ(box(), back);
    // x = 100 gives column Int(0.5 * 100) + 1 = 51 and x = 300 gives 151; y = 150 gives row 101 -
    // 75 = 26 and y = 50 gives 76. The smaller value goes first whichever corner the drag began
    // at.
    EXPECT_EQ(box(), (std::array<std::string, 4>{"51", "26", "151", "76"}));
    EXPECT_FALSE(v.AusschnittDrag);
    EXPECT_FALSE(v.AusschnittBox.Drawn);
}

// The box grows right and down from the clicked pixel and is pushed back where it would leave the
// picture. A click on column 201 would need columns 201 to 208, so it becomes 194 to 201; a click
// on row 1 becomes rows 1 to 8.
TEST_F(PreviewFrameTest, AClickGivesAnEightPixelBoxInsideThePicture)
{
    struct Case {
        double x, y;
        std::array<std::string, 4> box; // X1, Y1, X2, Y2
    } cases[] = {
        {200, 100, {"101", "44", "108", "51"}}, // middle: X2 = X1 + 7, Y1 = Y2 - 7
        {200, 200, {"101", "1", "108", "8"}},   // bottom row
        {400, 100, {"194", "44", "201", "51"}}, // last column
        {0, 0, {"1", "94", "8", "101"}},        // top left corner
    };
    for (const auto& c : cases) {
        drag(c.x, c.y, c.x, c.y);
        EXPECT_EQ(box(), c.box) << c.x << "," << c.y;
    }
}

TEST_F(PreviewFrameTest, TheDragRectangleFollowsTheMouseAndTheLinesFollowTheRelease)
{
    w.txtX1 = "1", w.txtY1 = "1", w.txtX2 = "201", w.txtY2 = "101";
    v.RefreshAusschnitt();
    ASSERT_TRUE(v.boxPlaced);
    EXPECT_EQ(v.linBl.x1, 10); // the whole picture: the preview's edges
    EXPECT_EQ(v.linBr.x1, 410);
    EXPECT_EQ(v.linBt.y1, 20);
    EXPECT_EQ(v.linBb.y1, 220);

    v.Image1_MouseDown(kLeft, 100, 50);
    // Position (900, -5) is cut to (400, 0), which is column 201 and row 101. The rectangle adds
    // the preview's offset and so ends at (410, 20).
    v.Image1_MouseMove(0, 900, -5); // held to the preview
    EXPECT_TRUE(v.AusschnittBox.Drawn);
    EXPECT_EQ(v.AusschnittBox.X1, 110);
    EXPECT_EQ(v.AusschnittBox.Y1, 70);
    EXPECT_EQ(v.AusschnittBox.X2, 410);
    EXPECT_EQ(v.AusschnittBox.Y2, 20);
    EXPECT_EQ(w.txtX2, "201");
    EXPECT_EQ(w.txtY2, "101");
    EXPECT_EQ(v.linBr.x1, 410); // the lines stay during the drag

    v.Image1_MouseUp(kLeft, 400, 0);
    EXPECT_FALSE(v.AusschnittBox.Drawn);
    EXPECT_EQ(box(), (std::array<std::string, 4>{"51", "76", "201", "101"}));
    // Column 51 has 50 columns to its left, 50 * 400 / 201 = 99.5 units, and the line lands on the
    // next whole unit.
    EXPECT_EQ(v.linBl.x1, 10 + 100);
    EXPECT_EQ(v.linBt.y1, 20);
    // Int rounds towards minus infinity: -26 * 200 / 101 = -51.49 becomes -52, so the line sits 52
    // units below the top edge, not 51.
    EXPECT_EQ(v.linBb.y1, 20 + 52); // T - Int((76 - 1 - 101) * 200 / 101)

    const auto before = box();
    v.Image1_MouseUp(kLeft, 0, 0); // no press before
    v.Image1_MouseDown(kLeft, 10, 10);
    v.Image1_MouseUp(kRight, 0, 0); // another button does not end the drag
    EXPECT_TRUE(v.AusschnittDrag);
    EXPECT_NE(box(), before);
}

// Text that is not a number falls back to the box's own end of the picture: 1 for X1 and Y1, the
// full width or height for X2 and Y2. Numbers above the size are cut to it, and others stay as
// typed.
TEST_F(PreviewFrameTest, TypedSubFrameValuesAreHeldToThePicture)
{
    size(640, 510);
    struct Case {
        std::string CamWindow::*boxField;
        void (*leave)(PreviewFrame&);
        std::string typed, kept;
    } cases[] = {
        {&CamWindow::txtX1, [](PreviewFrame& p) { p.txtX1_LostFocus(); }, "abc", "1"},
        {&CamWindow::txtX1, [](PreviewFrame& p) { p.txtX1_LostFocus(); }, "700", "640"},
        {&CamWindow::txtX1, [](PreviewFrame& p) { p.txtX1_LostFocus(); }, "-5", "-5"}, // no lower limit
        {&CamWindow::txtX2, [](PreviewFrame& p) { p.txtX2_LostFocus(); }, "abc", "640"},
        {&CamWindow::txtY1, [](PreviewFrame& p) { p.txtY1_LostFocus(); }, "5000", "510"},
        {&CamWindow::txtY1, [](PreviewFrame& p) { p.txtY1_LostFocus(); }, "", "1"},
        {&CamWindow::txtY2, [](PreviewFrame& p) { p.txtY2_LostFocus(); }, "x", "510"},
        {&CamWindow::txtY2, [](PreviewFrame& p) { p.txtY2_LostFocus(); }, "300", "300"},
    };
    for (const auto& c : cases) {
        // Every case starts again from the full picture, since leaving one box can change another
        // as well.
        w.txtX1 = "1", w.txtY1 = "1", w.txtX2 = "640", w.txtY2 = "510";
        w.*c.boxField = c.typed;
        c.leave(v);
        EXPECT_EQ(w.*c.boxField, c.kept) << c.typed;
    }
    // Leaving any other box also runs the first box's rule.
    w.txtX1 = "zz";
    v.txtY2_LostFocus();
    EXPECT_EQ(w.txtX1, "1");
    EXPECT_TRUE(v.boxPlaced);
}

TEST_F(PreviewFrameTest, FocusCentreStaysHalfAFocusFrameFromTheEdges)
{
    // Half of 32 is 16, so the centre may lie between 16 and 201 - 16 = 185 across and between 16
    // and 101 - 16 = 85 up.
    settings().FocSize = 32;
    struct Case {
        int32_t x, y, wantX, wantY;
    } cases[] = {{3, 3, 16, 16}, {500, 500, 185, 85}, {-7, 50, 16, 50}, {100, 40, 100, 40}};
    // Loops over copies, because setFocusCenter writes the clamped position back into the
    // variables it is given.
    for (auto c : cases) {
        v.setFocusCenter(false, c.x, c.y, true);
        EXPECT_EQ(c.x, c.wantX); // clamped in place
        EXPECT_EQ(c.y, c.wantY);
        EXPECT_EQ(w.txtFX, CStr(c.wantX));
        EXPECT_EQ(w.txtFY, CStr(c.wantY));
        const auto& st = camWindowState();
        EXPECT_EQ(st.FocusX, c.wantX);
        EXPECT_EQ(st.GuideX, c.wantX);
        EXPECT_EQ(st.FocusY, c.wantY);
        EXPECT_EQ(st.GuideY, c.wantY);
    }
    EXPECT_TRUE(w.lstMsg.empty()); // bNoMsg

    // A right click in the upper right corner, then the popup's "set centre".
    v.Image1_MouseDown(kRight, 400, 0);
    // Zero stands for the popup point. The click at (400, 0) is column 200, which the grid of
    // eight turns into 206, and row 100; the clamp then brings them to 185 and 85.
    int32_t x = 0, y = 0;
    v.setFocusCenter(false, x, y, false);
    EXPECT_EQ(x, 185);
    EXPECT_EQ(y, 85);
    ASSERT_FALSE(w.lstMsg.empty());
    EXPECT_NE(w.lstMsg.front().find("set Focus-Center x=185y=85"), std::string::npos);
}

TEST_F(PreviewFrameTest, PopupPointColumnGoesOntoTheGridOfEight)
{
    v.Image1_MouseDown(kRight, 198, 100); // column Int(200 / 400 * 198) = 99
    EXPECT_EQ(v.PopupX, 198);
    int32_t x = 0, y = 0;
    v.setFocusCenter(false, x, y, true);
    // Int(99 / 8) * 8 + 6 = 102. The row is not put on a grid.
    EXPECT_EQ(x, 102);
    EXPECT_EQ(y, 50); // (101 - 1) - Int(100 / 200 * 100)
}

TEST_F(PreviewFrameTest, TheFocusCrossSitsOnTheCentreAndIsCutAtThePreview)
{
    settings().FocSize = 40;
    int32_t x = 101, y = 51;
    v.setFocusCenter(false, x, y, true);
    ASSERT_TRUE(v.crossPlaced);
    EXPECT_EQ(v.FocusCrossX, 10 + 200);
    EXPECT_EQ(v.FocusCrossY, 20 + 100); // T - Int((51 - 101) * 200 / 101)
    // Half the focus frame in preview units: 400 units show 201 columns, so 20 columns take 39.8
    // units. The vertical arm uses the same length.
    const double half = 400.0 * 40 / (2 * 201);
    EXPECT_DOUBLE_EQ(v.linFx.x1, 210 - half);
    EXPECT_DOUBLE_EQ(v.linFx.x2, 210 + half);
    EXPECT_DOUBLE_EQ(v.linFt.y1, 120 - half);

    settings().AllwaysBinning0 = true; // the focusing window reads unbinned pixels
    // One unbinned pixel covers half a 2 x 2 pixel, so the same FocSize spans half the length on
    // the preview.
    cameraTables().Binning = 1;        // 2 x 2
    v.NewFocusFrame();
    EXPECT_DOUBLE_EQ(v.linFx.x2, 210 + half / 2);
    settings().AllwaysBinning0 = false;

    // The centre lies exactly at the clamp limit of 40 / 2 = 20, yet the cross still reaches over
    // the edge: 19 * 400 / 201 rounds up to 38 units, less than the arm of 39.8. Downwards it
    // would end near 220.8, past the lower edge at 220.
    x = 20, y = 20;
    v.setFocusCenter(false, x, y, true);
    EXPECT_EQ(v.linFl.x1, 10); // cut at the left edge
    EXPECT_EQ(v.linFb.y1, 220);
}

// Without a valid picture the command must leave the typed centre and the stored one alone and
// stay silent. With one, the centre is the frame's MaxX and MaxY, taken over without the grid of
// eight.
TEST_F(PreviewFrameTest, MaximumPositionNeedsAPicture)
{
    w.txtFX = "7", w.txtFY = "8";
    v.cmdTackFokusfromMaxPosi_Click();
    EXPECT_EQ(w.txtFX, "7");
    EXPECT_EQ(camWindowState().FocusX, 0);
    EXPECT_TRUE(w.lstMsg.empty());
    EXPECT_TRUE(boxes().empty());

    w.objCCDFrame.resizePicture(201, 101);
    ASSERT_TRUE(w.objCCDFrame.markValid());
    w.objCCDFrame.MaxX = 60;
    w.objCCDFrame.MaxY = 30;
    v.cmdTackFokusfromMaxPosi_Click();
    EXPECT_EQ(w.txtFX, "60");
    EXPECT_EQ(w.txtFY, "30");
    EXPECT_TRUE(w.lstMsg.empty()); // from the maximum: no message

    v.chkAutoGuideCenter_Click(1);
    EXPECT_TRUE(settings().CenterfromMaxPosi);
    v.chkAutoGuideCenter_Click(0);
    EXPECT_FALSE(settings().CenterfromMaxPosi);
}

TEST_F(PreviewFrameTest, TypedFocusCentreUsesBothBoxesAndZeroMeansThePopupPoint)
{
    w.txtFX = "50", w.txtFY = "40";
    // Leaving either box reads both, so the row typed into txtFY is taken over here as well.
    v.txtFX_LostFocus();
    EXPECT_EQ(camWindowState().FocusX, 50);
    EXPECT_EQ(camWindowState().FocusY, 40);
    EXPECT_NE(w.lstMsg.front().find("set Focus-Center x=50y=40"), std::string::npos);

    v.Image1_MouseDown(kRight, 0, 200); // bottom left
    // Text that is not a number counts as 0, so both values come from the popup point: column 0
    // becomes 0 * 8 + 6 = 6, and the row is 100 - Int(200 / 200 * 100) = 0.
    w.txtFX = "abc", w.txtFY = "0";
    v.txtFY_LostFocus();
    EXPECT_EQ(w.txtFX, "6");
    EXPECT_EQ(w.txtFY, "0");
}

TEST_F(PreviewFrameTest, HeldArrowMovesAtOnceThenAfter750MsThenEverFaster)
{
    w.txtFX = "100", w.txtFY = "50";
    v.cmdPicPosi_MouseDown(1); // ">"
    EXPECT_EQ(w.txtFX, "101");
    // The fake timer runs only when fired, so the test steps through the repeats without waiting.
    FakeTimer* t = services.timers().find("Timer_Repeat");
    ASSERT_NE(t, nullptr);
    std::vector<int> intervals{t->interval()};
    std::vector<std::string> xs{w.txtFX};
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(t->fire());
        intervals.push_back(t->interval());
        xs.push_back(w.txtFX);
    }
    // Each tick halves the interval, rounding halves to the even number: 125 / 2 = 62.5 gives 62,
    // but 31 / 2 = 15.5 gives 16. It stops at 1 and never reaches 0. The first move by timer comes
    // on the second tick, after 500 + 250 = 750 ms.
    EXPECT_EQ(intervals, (std::vector<int>{500, 250, 125, 62, 31, 16, 8, 4, 2, 1, 1}));
    // No move on the 500 ms tick; one on every later tick.
    EXPECT_EQ(xs, (std::vector<std::string>{"101", "101", "102", "103", "104", "105", "106", "107", "108",
                                            "109", "110"}));
    v.cmdPicPosi_MouseUp(1);
    EXPECT_FALSE(t->fire());
    EXPECT_EQ(w.txtFX, "110");
    EXPECT_TRUE(w.lstMsg.empty()); // the arrows move without messages

    // The expected positions build on each other: index 0 goes one row up, 2 one row down and 3
    // one column left, starting from (110, 50).
    const struct {
        int index;
        std::string fx, fy;
    } arrows[] = {{0, "110", "51"}, {2, "110", "50"}, {3, "109", "50"}};
    for (const auto& a : arrows) {
        v.cmdPicPosi_MouseDown(a.index);
        v.cmdPicPosi_MouseUp(a.index);
        EXPECT_EQ(w.txtFX, a.fx);
        EXPECT_EQ(w.txtFY, a.fy);
    }
}

TEST_F(PreviewFrameTest, StoredPositionTakesGuideCentreFromTheFocusBoxes)
{
    w.txtX1 = "3", w.txtY1 = "4", w.txtX2 = "90", w.txtY2 = "x";
    w.txtFX = "33", w.txtFY = "44";
    v.setSysprobPosition();
    const auto& st = camWindowState();
    EXPECT_EQ(st.AusschnittX1, 3);
    // The "x" in txtY2 is stored as 0; no picture limit is put in its place here.
    EXPECT_EQ(st.AusschnittY2, 0);
    EXPECT_EQ(st.GuideX, 33);
    EXPECT_EQ(st.FocusX, 33);
    EXPECT_EQ(st.GuideY, 44);
}

// ---- pixel readout ----

class ReadoutPanelTest : public PreviewFrameTest {
protected:
    // A frame of `planes` planes of 2 rows and 4 columns: value = plane * 100 + row * 10 + column + 0.25.
    void picture(int planes)
    {
        auto& f = w.objCCDFrame;
        // The planes lie one above the other in a single buffer, so the frame is 2 * planes rows
        // high, and row / 2 tells the plane while row % 2 tells the row inside it.
        f.resizePicture(4, 2 * planes);
        f.PiCount = planes;
        float* p = f.mutablePixels();
        for (int row = 0; row < 2 * planes; ++row)
            for (int col = 0; col < 4; ++col)
                p[row * 4 + col] = static_cast<float>((row / 2) * 100 + (row % 2) * 10 + col) + 0.25f;
        f.markValid();
        // Ten units per column make the column simply x / 10. The height of 60 is shared by all
        // stacked rows, so the row under a given y depends on the number of planes.
        v.setGeometry(0, 0, 40, 60);
    }
    // Formats expected numbers with the program's own conversion, so the comparison does not
    // depend on how decimals are written.
    static std::string val(double x) { return CStrDouble(x); }
};

TEST_F(ReadoutPanelTest, ShowsTheValuesOfAllPlanesAtTheSamePoint)
{
    picture(1);
    v.Image1_MouseMove(0, 25, 45); // column 2, row round(2 - Int(1.5 + 0.51)) = 0
    EXPECT_EQ(w.StatusBar1[3], "x: 2 y: 0 V: " + val(2.25));
    v.Image1_MouseMove(0, 5, 20); // upper half: row 1
    EXPECT_EQ(w.StatusBar1[3], "x: 0 y: 1 V: " + val(10.25));

    picture(3);
    v.Image1_MouseMove(0, 15, 10); // row round((6 - 1) / 3 - 1) = 1
    // Int(10 / 60 * 6) = 1 leads to (6 - 1) / 3 - 1 = 0.67, rounded to row 1. The three values are
    // column 1 of buffer rows 1, 3 and 5.
    EXPECT_EQ(w.StatusBar1[3], "x: 1 y: 1 R: " + val(11.25) + " G: " + val(111.25) + " B: " + val(211.25));

    picture(4);
    v.Image1_MouseMove(0, 35, 50); // Int(50 / 60 * 8) = 6; row round(2 / 4 - 1) = 0 (half to even)
    EXPECT_EQ(w.StatusBar1[3], "x: 3 y: 0 R: " + val(3.25) + " G1: " + val(103.25) + " B: " + val(203.25) +
                                   " G2: " + val(303.25));
}

TEST_F(ReadoutPanelTest, RoundsToThreeDecimalsAndLeavesThePanelOffThePicture)
{
    picture(1);
    w.objCCDFrame.mutablePixels()[4] = 1.23456f; // column 0, row 1
    // Int(0 + 0.51) = 0 gives row 2 - 0 = 2, but only rows 0 and 1 exist, so the panel stays
    // empty.
    v.Image1_MouseMove(0, 0, 0);                 // the top edge is beyond the last row
    EXPECT_EQ(w.StatusBar1[3], "");
    v.Image1_MouseMove(0, 0, 20);
    EXPECT_EQ(w.StatusBar1[3], "x: 0 y: 1 V: " + val(1.235));
    v.Image1_MouseMove(0, 40, 20); // the right edge: column 4
    // A point off the picture does not clear the panel; the last valid reading stays, and the same
    // holds when there is no picture at all.
    EXPECT_EQ(w.StatusBar1[3], "x: 0 y: 1 V: " + val(1.235));

    w.objCCDFrame = CCDFrame{}; // no picture
    v.Image1_MouseMove(0, 10, 10);
    EXPECT_EQ(w.StatusBar1[3], "x: 0 y: 1 V: " + val(1.235));
}

// ---- popup and telescope ----

class PreviewScopeTest : public PreviewFrameTest {
protected:
    PreviewScopeTest()
    {
        size(3072, 2048); // binning 1 x 1 of the fixture's model, 9 um pixels
        settings().BrennweiteEff = 1000;
        settings().ScopeType = 1;
    }
    // The hand box opened on the simulated telescope, as the telescope menu does.
    std::shared_ptr<ascom::SimTelescope> open()
    {
        // The program id must be set before Form_Load, which connects the hand box to the
        // telescope named there. The cast gives null if another kind of driver is connected.
        settings().AscomScopeName = ascom::kSimulatorProgId;
        EXPECT_TRUE(box.Form_Load());
        return std::dynamic_pointer_cast<ascom::SimTelescope>(handBox().ScopeObj);
    }
    HandBox box;
    // Offset of a point on the chip to the angle seen through 1000 mm.
    static double angle(double pixels) { return AtnDeg(90 * pixels / 10000, 1000); }
};

TEST_F(PreviewScopeTest, RightClickOffersTheSlewItemsOnlyWithAConnectedAscomTelescope)
{
    // Collects the flag of three right clicks: no telescope, a connected one, and the same one
    // with ScopeType set to 0. Only the second may offer the slew.
    std::vector<bool> offered;
    v.showPicPopup = [&](bool slew) { offered.push_back(slew); };
    v.Image1_MouseDown(kRight, 12.4, 33.6);
    EXPECT_EQ(v.PopupX, 12);
    EXPECT_EQ(v.PopupY, 34);
    open();
    v.Image1_MouseDown(kRight, 0, 0);
    settings().ScopeType = 0;
    v.Image1_MouseDown(kRight, 0, 0);
    EXPECT_EQ(offered, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(v.AusschnittDrag);
}

TEST_F(PreviewScopeTest, SlewMovesTheClickedPointToTheCentre)
{
    auto scope = open();
    scope->SyncToCoordinates(6.0, 20.0);
    v.Image1_MouseDown(kRight, 200, 0); // top centre: Int(3071 / 400 * 200) - 1536 = -1 column
    bool sync = false;
    v.SlewLX200(sync);
    const double dDE = angle(2047 - 1024);
    // The angle is divided by 15 to get hours and by the cosine of the declination after the move,
    // since hour circles lie closer together towards the pole.
    const double dRA =
        (AtnDeg(90 * 1.0 / 10000, 1000) / 15) / std::cos((20.0 + dDE) * std::numbers::pi / 180);
    EXPECT_NEAR(scope->peekDE(), 20.0 + dDE, 1e-9);
    EXPECT_NEAR(scope->peekRA(), 6.0 + dRA, 1e-9); // dx = 1 after the east-west mirror
    EXPECT_TRUE(boxes().empty());

    settings().MirrorNS = true;
    settings().MirrorEW = true;
    scope->SyncToCoordinates(6.0, 20.0);
    // Uses the popup point of the earlier click again. MirrorNS turns the sign of the declination
    // step and MirrorEW that of the right ascension step.
    v.SlewLX200(sync);
    EXPECT_NEAR(scope->peekDE(), 20.0 - dDE, 1e-9);
    EXPECT_LT(scope->peekRA(), 6.0);
}

TEST_F(PreviewScopeTest, AtThePoleTheRightAscensionMovesByHalfADay)
{
    auto scope = open();
    scope->SyncToCoordinates(3.0, 90.0);
    // The middle of the preview is row 2047 - 1023 = 1024, so the declination step is 0 and the
    // target stays at 90 degrees. The cosine there is practically 0 and cannot serve as a divisor,
    // which is why a fixed step of 12 hours is expected.
    v.Image1_MouseDown(kRight, 200, 100);
    bool sync = false;
    v.SlewLX200(sync);
    EXPECT_NEAR(scopeState().ScopeRAHours, 15.0, 1e-9); // 3 h + half a day
}

TEST_F(PreviewScopeTest, SlewAndSyncSyncsToTheTargetBeforeTheMove)
{
    auto scope = open();
    scope->SyncToCoordinates(6.0, 20.0);
    scopeState().ScopeRAHours = 6.0;
    scopeState().ScopeDEDeg = 20.0;
    // The corner lies 1536 columns and 1023 rows from the centre, yet both the program's position
    // and the simulator have to read 6 h and 20 degrees at the end.
    v.Image1_MouseDown(kRight, 0, 0);
    // The answers are used up in order: Yes to the question about synchronising, then Ok to the
    // result.
    services.ui().expectMsgBox(MsgResult::Yes).expectMsgBox(MsgResult::Ok);
    bool sync = true;
    v.SlewLX200(sync);
    EXPECT_DOUBLE_EQ(scopeState().ScopeRAHours, 6.0);
    EXPECT_DOUBLE_EQ(scopeState().ScopeDEDeg, 20.0);
    EXPECT_DOUBLE_EQ(scope->peekRA(), 6.0);
    EXPECT_DOUBLE_EQ(scope->peekDE(), 20.0);
    const auto& shown = services.ui().transcript();
    ASSERT_EQ(shown.size(), 2u); // the question, then the result
    EXPECT_NE(shown.back().text.find("Synchronisiert auf:"), std::string::npos);
}

TEST_F(PreviewScopeTest, WithoutATelescopeNothingHappensAndNothingIsShown)
{
    v.Image1_MouseDown(kRight, 10, 10);
    bool sync = true;
    v.SlewLX200(sync);
    auto scope = std::make_shared<ascom::SimTelescope>(); // open but not connected
    HandBoxWriter::open();
    HandBoxWriter::setDriver(scope);
    v.SlewLX200(sync);
    // Even with sync requested, the question must not appear, neither without a driver nor with
    // one that is not connected.
    EXPECT_TRUE(services.ui().transcript().empty());
}

TEST_F(PreviewScopeTest, ThePopupItemsActOnTheWindowUntilItCloses)
{
    std::map<std::string, std::function<void()>> items;
    // Stands in for the main window's menu and keeps each command under its item name, so the test
    // can run it as a menu click would.
    mainLink().window.connectMenuItem = [&](const std::string& item, std::function<void()> command) {
        items[item] = std::move(command);
    };
    v.connectPopupItems();
    ASSERT_EQ(items.size(), 3u);
    auto scope = open();
    scope->SyncToCoordinates(6.0, 20.0);
    v.Image1_MouseDown(kRight, 200, 0);
    items["mnuSetFocusCenter"]();
    EXPECT_EQ(w.txtFX, "1534"); // Int(1535 / 8) * 8 + 6
    EXPECT_EQ(w.txtFY, "2047");
    items["mnuSlewLX200"]();
    EXPECT_GT(scope->peekDE(), 20.0);

    v.disconnectPopupItems();
    w.txtFX = "5";
    // Runs the command again after disconnecting; the 5 in the box shows whether it still reaches
    // the window.
    items["mnuSetFocusCenter"]();
    EXPECT_EQ(w.txtFX, "5");
    // The hook holds a reference to the local map, while mainLink() outlives this test, so it has
    // to be cleared before the map is gone.
    mainLink().window.connectMenuItem = nullptr;
}

// ---- the widgets ----

void sendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // Qt keeps the button that caused the event apart from those still held: a move has no causing
    // button, and a release no longer lists its own.
    QMouseEvent e(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

TEST_F(PreviewFrameTest, ThePreviewWidgetReportsItsAreaAndPassesTheMouseOn)
{
    PreviewImage image(w);
    image.resize(400 + 2 * PreviewImage::kBorder, 200 + 2 * PreviewImage::kBorder);
    // Qt holds back the resize event of a hidden widget until it is shown, so the preview's area
    // is only right after this call.
    image.show();
    EXPECT_EQ(v.L, PreviewImage::kBorder);
    EXPECT_EQ(v.W, 400);
    EXPECT_EQ(v.H, 200);
    const QPoint corner(PreviewImage::kBorder, PreviewImage::kBorder);
    sendMouse(&image, QEvent::MouseButtonPress, corner + QPoint(300, 150), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&image, QEvent::MouseMove, corner + QPoint(100, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(v.AusschnittBox.Drawn);
    sendMouse(&image, QEvent::MouseButtonRelease, corner + QPoint(100, 50), Qt::LeftButton, Qt::NoButton);
    // The same drag as in the direct test gives the same box, so the widget must take its border
    // off the mouse position before passing it on.
    EXPECT_EQ(box(), (std::array<std::string, 4>{"51", "26", "151", "76"}));

    std::vector<bool> popups;
    v.showPicPopup = [&](bool slew) { popups.push_back(slew); };
    sendMouse(&image, QEvent::MouseButtonPress, corner + QPoint(7, 9), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(v.PopupX, 7);
    EXPECT_EQ(v.PopupY, 9);
    image.setImage(QImage(8, 4, QImage::Format_RGB32));
    EXPECT_FALSE(image.grab().isNull()); // paints picture, lines and cross
}

TEST_F(PreviewFrameTest, ThePageRunsTheBoxRulesArrowsAndSwitches)
{
    w.txtX1 = "1", w.txtY1 = "1", w.txtX2 = "201", w.txtY2 = "101", w.txtFX = "100", w.txtFY = "50";
    FramePage page(w);
    auto* x2 = page.findChild<QLineEdit*>("txtX2");
    ASSERT_NE(x2, nullptr);
    EXPECT_EQ(x2->text(), "201");
    // Emptied first, as typed keys would otherwise be added to the old text. Each key reaches the
    // window at once, but the box rule runs only on Return, which is why "abc" shows up in w.txtX2
    // in between.
    x2->clear();
    QTest::keyClicks(x2, "abc");
    EXPECT_EQ(w.txtX2, "abc");
    QTest::keyClick(x2, Qt::Key_Return);
    EXPECT_EQ(w.txtX2, "201");
    EXPECT_EQ(x2->text(), "201");

    auto* right = page.findChild<QPushButton*>("cmdPicPosi_1");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->text(), ">");
    // Press and release are sent separately, because the repeat timer may run only while the
    // button is held.
    QTest::mousePress(right, Qt::LeftButton);
    EXPECT_EQ(w.txtFX, "101");
    EXPECT_EQ(page.findChild<QLineEdit*>("txtFX")->text(), "101");
    EXPECT_TRUE(v.Timer_Repeat().running());
    QTest::mouseRelease(right, Qt::LeftButton);
    EXPECT_FALSE(v.Timer_Repeat().running());

    auto* autoPosi = page.findChild<QCheckBox*>("chkAutoGuideCenter");
    ASSERT_NE(autoPosi, nullptr);
    autoPosi->click();
    EXPECT_TRUE(settings().CenterfromMaxPosi);
    for (const char* name : {"fraAusschnitt", "fraFokuszentrum", "cmdTackFokusfromMaxPosi", "txtY2", "txtFY"})
        EXPECT_NE(page.findChild<QWidget*>(name), nullptr) << name;
}

} // namespace
} // namespace kov::test
