// The graphics and the comet tracking in the guide window itself: the pages
// and the band are there, a measured picture reaches the chart, the comet
// boxes drive the drift, the comet shift belongs to continuous runs only,
// and the window goes away cleanly with its parts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "core/guideset/guide_state.h"
#include "core/settings/settings.h"
#include "display/model/main_link.h"
#include "guiding/controls/frm_guide_controls.h"
#include "guiding/window/frm_guide.h"
#include "guiding/window/guide_graphics_part.h"
#include "tests/acquisition/camwindow/cam_fixture.h"
#include "tests/guiding/window/guide_test_settings.h"

namespace kov::test {
namespace {

class GuideGraphicsWindowTest : public CamTest {
protected:
    GuideGraphicsWindowTest()
    {
        useGuideTestSettings(false);
        settings().Resulution = 300;
        setDemo(true);
        cam.Form_Load();
        cameraWindowLinks().openWindow = [this] { return &cam; };
        int32_t x = 400, y = 300;
        camaccess::setFocusCenter(false, x, y, true);
    }
    CamWindow cam;
};

// A click that comes while a guide cycle waits for its picture (here on the
// protocol's "Legende") is handled once the cycle is done: the dialog it
// opens then runs beside the guiding, and the next cycle runs while it is
// open. Opened inside the cycle's wait, it would hold that cycle until closed.
TEST_F(GuideGraphicsWindowTest, GuidingGoesOnWhileADialogIsOpen)
{
    installGuideControls();
    auto window = std::make_unique<FrmGuide>();
    window->load();
    window->show();
    GuideRun& run = window->logic().run();
    auto* legend = window->findChild<QPushButton*>("cmdLegProtokoll");
    ASSERT_NE(legend, nullptr);
    window->findChild<QPushButton*>("cmdStartStop")->click();
    ASSERT_EQ(run.state(), GuideRunState::Running);

    bool clicked = false;
    services.pump().onProcessEvents([&] {
        if (!clicked && run.busy()) {
            clicked = true;
            QTest::mouseClick(legend, Qt::LeftButton);
        }
    });
    // When the dialog is up, a timer tick comes and the dialog is closed again.
    bool dialogShown = false;
    bool cycleInDialog = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialogShown)
            return;
        dialogShown = true;
        const int waits = services.pump().waits();
        run.tick();
        cycleInDialog = services.pump().waits() > waits;
        dialog->reject();
    });
    watch.start();

    run.tick(); // the cycle during which the user clicks
    ASSERT_TRUE(clicked);
    for (int i = 0; i < 5 && !dialogShown; ++i)
        QApplication::processEvents();
    watch.stop();
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(cycleInDialog);
    services.pump().onProcessEvents(nullptr);
}

TEST_F(GuideGraphicsWindowTest, PagesBandAndAPictureOnTheChart)
{
    auto window = std::make_unique<FrmGuide>();
    window->resize(1000, 900);
    window->load();
    QTabWidget* tabs = window->tabs();
    ASSERT_NE(tabs, nullptr);
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    EXPECT_TRUE(names.contains("Komet"));
    EXPECT_TRUE(names.contains("Grafiken"));
    EXPECT_NE(window->findChild<QWidget*>("cboResulution"), nullptr);
    EXPECT_NE(window->findChild<QWidget*>("guideOverlay"), nullptr);

    GuideGraphics& g = window->graphics().graphics();
    EXPECT_EQ(guideState().FieldSize, 4); // the first opening makes 0 a scale of 4
    EXPECT_EQ(window->logic().cboFieldSize, "4");
    EXPECT_EQ(g.elements().lblGraphMaxTime.text, "300[sec]");
    EXPECT_EQ(g.history().count(), 0);
    // The band's field stays square down to its lower edge.
    EXPECT_EQ(g.elements().imgField.top, kGuideBandTop);
    EXPECT_EQ(g.elements().imgField.width, g.elements().imgField.height);

    // A single picture in demo mode: the star cross and one new point.
    window->logic().cmdSingleStep_Click();
    EXPECT_EQ(g.history().count(), 1);
    const GuideDetection& d = window->logic().detection();
    EXPECT_NEAR(g.elements().linXMax.x1, 120 + 4095 * (d.StarDevX + 16) / 32.0, 1e-3);

    // The tolerance band with "x = y": the X bar moves the Y bar.
    window->logic().chkQuard_Click(true);
    window->logic().hscMaxXScale_Change(6);
    EXPECT_EQ(window->logic().vscMaxYScale, 6);
    EXPECT_EQ(settings().MaxYScale, 6);
    EXPECT_EQ(g.elements().lblGuideRangeY.text, "6");

    window->close();
    window.reset(); // the window's children and its parts go in the right order
}

// The window keeps its drawn places: the tab pages in their order, the
// protocol frame along the top with its height button, the band along the
// lower edge; a client area ending above the band leaves the band alone.
TEST_F(GuideGraphicsWindowTest, LayoutInTwipsTabsAndTheProtocolHeightButton)
{
    installGuideControls(); // its direction buttons go into the steering frame
    auto window = std::make_unique<FrmGuide>();
    window->load();
    QTabWidget* tabs = window->tabs();
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    EXPECT_EQ(names, (QStringList{"Aufnahme", "Leitstern", "Komet", "Teleskop", "Grafiken"}));
    QWidget* reset = window->findChild<QWidget*>("cmdReset");
    EXPECT_TRUE(tabs->widget(4)->isAncestorOf(reset));
    EXPECT_TRUE(tabs->widget(3)->isAncestorOf(window->findChild<QWidget*>("cmdTestScopeBehaviour")));
    auto* steering = window->findChild<QWidget*>("Frame2");
    ASSERT_NE(steering, nullptr);
    EXPECT_TRUE(steering->isAncestorOf(window->findChild<QWidget*>("cmdDeltaPlus")));

    QWidget* picture = window->findChild<QWidget*>("Image1");
    const double tpp = 4095.0 / picture->width(); // twips per pixel of this window
    auto px = [tpp](double twips) { return twips / tpp; };
    window->resize(static_cast<int>(px(kGuideDesignWidth)), static_cast<int>(px(kGuideDesignHeight)));
    const GuideElements& e = window->graphics().graphics().elements();
    EXPECT_NEAR(e.imgField.height, kGuideDesignHeight - kGuideBandTop, 2 * tpp);
    QWidget* frame = window->protocolFrame();
    EXPECT_NEAR(frame->x(), px(4560), 1);
    EXPECT_NEAR(frame->width(), window->width() - px(4560), 1);
    EXPECT_NEAR(frame->height(), px(1560), 1);
    QWidget* del = window->findChild<QWidget*>("cmdDelProtokoll");
    EXPECT_NEAR(frame->width() - del->geometry().right() - 1, px(140), 1);
    QWidget* band = window->graphics().band();
    EXPECT_NEAR(band->geometry().bottom() + 1, window->height(), 1);

    // ">>" full height, "<<" back to 1560, ">" down to the chart's label.
    auto* minMax = window->findChild<QPushButton*>("cmdProtMinMax");
    ASSERT_NE(minMax, nullptr);
    EXPECT_EQ(minMax->text(), ">>");
    minMax->click();
    EXPECT_EQ(minMax->text(), "<<");
    EXPECT_NEAR(frame->geometry().bottom() + 1, window->height(), 1);
    window->resize(window->width(), window->height() + 60); // taller: the full frame follows
    EXPECT_NEAR(frame->geometry().bottom() + 1, window->height(), 2);
    minMax->click();
    EXPECT_EQ(minMax->text(), ">");
    EXPECT_NEAR(frame->height(), px(1560), 1);
    minMax->click();
    EXPECT_EQ(minMax->text(), ">>");
    EXPECT_NEAR(frame->height(), px(e.lblGraphMaxTime.box.top), 1);

    // The window keeps a little of the band: it goes no lower than that.
    window->resize(window->width(), static_cast<int>(px(4000)));
    EXPECT_NEAR(window->height(), px(kGuideBandTop + kGuideMinBand), 1);
    // Below the band (a window without that least size): the field and the band keep their size.
    const TwipRect field = e.imgField;
    const QRect bandWas = band->geometry();
    window->setMinimumSize(0, 0);
    window->resize(window->width(), static_cast<int>(px(4000)));
    EXPECT_EQ(e.imgField, field);
    EXPECT_EQ(band->geometry(), bandWas);
    window->close();
}

// At whatever font this platform gives, the check boxes show their whole
// text, the steering frame keeps clear of its neighbours, and the chart's
// time label, wherever the marker takes it, runs through no control.
TEST_F(GuideGraphicsWindowTest, TextsShowWholeAndTheTimeLabelKeepsClear)
{
    installGuideControls(); // the direction cross fills the steering frame
    auto window = std::make_unique<FrmGuide>();
    window->load();
    const double tpp = 4095.0 / window->findChild<QWidget*>("Image1")->width();
    auto px = [tpp](double twips) { return static_cast<int>(std::lround(twips / tpp)); };
    // Each control that grows for its text keeps its row and its neighbours' places.
    const struct {
        const char* name;
        QRect drawn;
        std::vector<const char*> neighbours;
    } grown[] = {{"Frame2", QRect(px(4560), px(1560), px(1400), px(1770)), {"vscMaxYScale", "TabStrip1"}},
                 {"chkQuard", QRect(px(2520), px(4245), px(780), px(270)), {"hscMaxXScale", "cmdCols"}}};
    for (const auto& g : grown) {
        QWidget* w = window->findChild<QWidget*>(g.name);
        ASSERT_NE(w, nullptr) << g.name;
        EXPECT_EQ(w->y(), g.drawn.y()) << g.name;
        EXPECT_EQ(w->height(), g.drawn.height()) << g.name;
        EXPECT_GE(w->width(), g.drawn.width()) << g.name;
        for (const char* neighbour : g.neighbours)
            EXPECT_FALSE(w->geometry().intersects(window->findChild<QWidget*>(neighbour)->geometry()))
                << g.name << " and " << neighbour;
    }
    for (const char* name : {"chkGuideAktiv", "chkQuard"}) {
        auto* box = window->findChild<QCheckBox*>(name);
        EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    }

    // The label's lane: from the chart's left edge to past its right one.
    const GuideElements& e = window->graphics().graphics().elements();
    const QRect lane(px(e.image2.left), px(e.lblHistTime.box.top),
                     px(e.image2.width + e.lblHistTime.box.width), px(e.lblHistTime.box.height));
    for (QWidget* w : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || w == window->graphics().band())
            continue;
        EXPECT_FALSE(lane.intersects(w->geometry())) << w->objectName().toStdString();
    }
    window->close();
}

TEST_F(GuideGraphicsWindowTest, CometBoxesAndTheShiftOfAContinuousRun)
{
    auto window = std::make_unique<FrmGuide>();
    window->load();
    auto* ra = window->findChild<QLineEdit*>("txtCometRADrift");
    ASSERT_NE(ra, nullptr);
    ra->setFocus();
    ra->selectAll(); // typing replaces the "0"
    QTest::keyClicks(ra, "-20");
    EXPECT_EQ(guideState().RADriftDegP, -20);
    EXPECT_EQ(window->findChild<QLineEdit*>("txtCometPosWinkel")->text(), "270");
    EXPECT_GT(guideState().PixelDriftX, 0); // west: the window moves right

    // A single picture reads at the guide centre; so does a calibration cycle.
    GuideWindow& w = window->logic();
    w.GuideRunStart = 0; // a start long ago (or never): no shift outside a run
    EXPECT_EQ(w.cycleSettings().runMinutes, 0);
    w.cmdStartStop_Click();
    EXPECT_LT(w.cycleSettings().runMinutes, 0.1); // counted from this start
    EXPECT_GE(w.cycleSettings().runMinutes, 0);
    const float start = w.GuideRunStart;
    w.cmdStartStop_Click(); // the stop lets the run end where it is
    EXPECT_EQ(w.GuideRunStart, start);
}

// What the user reads on the window, taken from the widgets on the screen:
// the tolerance in pixels at the end of each scroll bar, whole and clear of
// the other controls, the whole texts "DEC Ausgleich" and "Speed [p/s]
// (NSEW):", and the scales the "Target- Scale:" box offers.
TEST_F(GuideGraphicsWindowTest, TolerancesTextsAndScalesAsTheScreenShowsThem)
{
    installGuideControls();
    auto window = std::make_unique<FrmGuide>();
    window->load();
    QApplication::processEvents();
    auto* rangeX = window->findChild<QLabel*>("lblGuideRangeX");
    auto* rangeY = window->findChild<QLabel*>("lblGuideRangeY");
    ASSERT_TRUE(rangeX && rangeY);
    const QImage shot = window->grab().toImage();
    for (QLabel* label : {rangeX, rangeY}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), "4");
        EXPECT_GE(label->width(), label->sizeHint().width());
        for (QWidget* other : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != label && other->isVisible() && other->objectName() != "guideOverlay" &&
                other->objectName() != "guideBand") { // the backdrops lie under every control
                EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                    << other->objectName().toStdString();
            }
        // Drawn: the text's pixels stand out of the window's background.
        int dark = 0;
        const QRect r = label->geometry();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 5);
    }
    auto* quard = window->findChild<QCheckBox*>("chkQuard");
    if (!quard->isChecked())
        quard->click();
    window->findChild<QScrollBar*>("hscMaxXScale")->setValue(6); // "x = y": both follow
    EXPECT_EQ(rangeX->text(), "6");
    EXPECT_EQ(rangeY->text(), "6");

    QTabWidget* tabs = window->tabs();
    for (const char* text : {"DEC Ausgleich", "Speed [p/s] (NSEW):"}) {
        SCOPED_TRACE(text);
        QLabel* found = nullptr;
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->text() == text)
                found = l;
        ASSERT_NE(found, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(found))
                tabs->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_TRUE(found->isVisible());
        EXPECT_GE(found->width(), found->sizeHint().width()) << "cut off";
    }

    auto* scale = window->findChild<QComboBox*>("cboFieldSize");
    ASSERT_NE(scale, nullptr);
    QStringList scales;
    for (int i = 0; i < scale->count(); ++i)
        scales << scale->itemText(i);
    EXPECT_EQ(scales, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "16", "32", "64", "128"}));
    scale->setCurrentIndex(scales.indexOf("16"));
    emit scale->activated(scale->currentIndex());
    EXPECT_EQ(guideState().FieldSize, 16);
    window->close();
}

} // namespace
} // namespace kov::test
