// The calculator window: its boxes and check boxes drive the logic, its labels show it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

#include "core/numtext/numtext.h"
#include "display/model/main_link.h"
#include "frame/record/frame_globals.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "telescope/timecalc/frm_zeit_calc.h"

namespace kov::test {
namespace {

// Sets the scene for each test: a site time difference of 1 h, a computer one hour ahead of UTC
// and a fake clock at 20:00:00 UTC on 15 January 2024, so live local time starts at 21:00:00.
class ZeitCalcWindowTest : public ::testing::Test {
protected:
    ZeitCalcWindowTest()
    {
        // The callback writes into this fixture's map, so the window must not outlive the fixture.
        mainLink().window.setMenuChecked = [this](const std::string& item, bool on) { menu[item] = on; };
        frameGlobals().objCCDDefaultFrame.TimeZone = "1";
        services.clock().setTimeZoneBias(-60, -60);
        services.clock().setUtcTime({2024, 1, 15, 20, 0, 0});
    }
    // Runs before the members are destroyed, so the window goes while the menu map, fake services
    // and program state still exist. Deleting null is harmless if a test never opened it.
    ~ZeitCalcWindowTest() override { delete zeitCalc(); }
    template <class T> T* child(const QString& name)
    {
        // Looks the control up by its Qt object name; elements of a control array carry their
        // index in it, as in "txtDatum(0)".
        auto* c = zeitCalc()->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    ScopedProgram program;
    ScopedServices services;
    // Makes the comma the decimal separator, which the expected Julian date and the typed
    // longitude rely on.
    ScopedDecimalChar comma{','};
    std::map<std::string, bool> menu;
};

// On a computer kept on UTC, live mode shows the site's local time (its time
// difference of 1 h, 2 h in summer) and its date, so that the boxes, taken out of live
// mode as they stand, give the universal time the clock gave.
TEST_F(ZeitCalcWindowTest, LiveBoxesShowTheSitesLocalTimeWhateverTheComputersZone)
{
    services.clock().setTimeZoneBias(0, 0);
    // One hour on from 23:20:05 UTC on 31 March is 00:20:05 on 1 April, so day and month roll over
    // too.
    services.clock().setUtcTime({2024, 3, 31, 23, 20, 5});
    showZeitCalc(nullptr);
    ASSERT_NE(zeitCalc(), nullptr);
    auto text = [this](const char* name) { return child<QLineEdit>(name)->text().toStdString(); };
    EXPECT_EQ(text("txtOrtszeit(0)") + ":" + text("txtOrtszeit(1)") + ":" + text("txtOrtszeit(2)"),
              "00:20:05");
    EXPECT_EQ(text("txtDatum(0)") + "." + text("txtDatum(1)") + "." + text("txtDatum(2)"), "01.04.2024");
    EXPECT_EQ(child<QLabel>("lblUT")->text(), " 23:20:05");
    const QString sidereal = child<QLabel>("lblST")->text();

    child<QCheckBox>("chkAktuell")->setChecked(false);
    // Now the boxes are the source: 00:20:05 less 1 h is 23:20:05 on the day before. The unchanged
    // sidereal time shows that the date steps back as well, not just the hour.
    child<QPushButton>("cmdCalc")->click();
    EXPECT_EQ(child<QLabel>("lblUT")->text(), " 23:20:05");
    EXPECT_EQ(child<QLabel>("lblST")->text(), sidereal);
    zeitCalc()->close();
}

TEST_F(ZeitCalcWindowTest, OpensLiveAndComputesFromTypedValuesOutOfLiveMode)
{
    showZeitCalc(nullptr);
    ASSERT_NE(zeitCalc(), nullptr);
    EXPECT_TRUE(menu["mnuZeitCalc"]);
    EXPECT_EQ(zeitCalc()->windowTitle(), "Sternzeit");
    EXPECT_EQ(child<QLineEdit>("txtLGrad")->text(), "11");
    EXPECT_TRUE(child<QCheckBox>("chkAktuell")->isChecked());
    EXPECT_FALSE(child<QLineEdit>("txtDatum(0)")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdCalc")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("txtOrtszeit(0)")->text(), "21");
    EXPECT_EQ(child<QLabel>("lblUT")->text(), " 20:00:00");
    EXPECT_TRUE(child<QLabel>("lblST")->font().bold());

    child<QCheckBox>("chkAktuell")->setChecked(false);
    EXPECT_TRUE(child<QLineEdit>("txtDatum(0)")->isEnabled());
    // No button click follows: the labels must follow each text change. Year and seconds keep
    // their live values, 2024 and 00.
    child<QLineEdit>("txtOrtszeit(0)")->setText("00");
    child<QLineEdit>("txtOrtszeit(1)")->setText("30");
    child<QLineEdit>("txtDatum(0)")->setText("01");
    child<QLineEdit>("txtDatum(1)")->setText("01");
    EXPECT_EQ(child<QLabel>("lblUT")->text(), " 23:30:00");
    // Local 00:30 on 1 January is 23:30 UT on 31 December: 2460309.5 + 23.5/24 = 2460310.47917.
    EXPECT_EQ(child<QLabel>("lblJulDat")->text(), "2460310,47917 ");
    // Summer time takes off a second hour, 00:30 less 2 h.
    child<QCheckBox>("chkSZ")->setChecked(true);
    EXPECT_EQ(child<QLabel>("lblUT")->text(), " 22:30:00");

    // Date boxes take digits only; the longitude's separator becomes the user's.
    auto* day = child<QLineEdit>("txtDatum(0)");
    day->clear();
    // Key clicks pass through the box's key handling one by one, which setText would bypass.
    QTest::keyClicks(day, "-1.");
    EXPECT_EQ(day->text(), "1");
    auto* longitude = child<QLineEdit>("txtLGrad");
    longitude->clear();
    QTest::keyClicks(longitude, "-10.5");
    EXPECT_EQ(longitude->text(), "-10,5");
    // The logic must hold the converted text, not the point as typed.
    EXPECT_EQ(zeitCalc()->logic().txtLGrad, "-10,5");

    zeitCalc()->close();
    EXPECT_FALSE(menu["mnuZeitCalc"]);
}

} // namespace
} // namespace kov::test
