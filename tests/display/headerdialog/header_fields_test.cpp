/*
 * Tests the conversion between a frame and the texts in the header dialog's boxes, without opening
 * a window. Reading splits times, angles and the packed date into three texts each; saving joins
 * them again, marks the frame as modified and rebuilds its cards. Both directions use the user's
 * decimal separator. A box that cannot be read brings up a message and leaves its value in the
 * frame alone, while the other boxes are still written.
 */
#include "display/headerdialog/header_fields.h"
#include "tests/display/headerdialog/header_fixture.h"

namespace kov::test {
namespace {

using Fields = HeaderTest;

TEST_F(Fields, ShowsTheFrameSplitIntoItsParts)
{
    CCDFrame f = picture();
    const HeaderFields h = headerFieldsFromFrame(f);
    EXPECT_EQ(f.PreviewFactor, 1); // 0 counts as 1 and is stored so
    EXPECT_EQ(h.lblMaximum, "1234.5");
    EXPECT_EQ(h.lblType, "32");
    EXPECT_EQ(h.lbldX, "4");
    EXPECT_EQ(h.lbldY, "3");
    EXPECT_EQ(h.cmbKelvin, 1);
    // 3725.25 s are 1 h, 2 min and 5.25 s.
    EXPECT_EQ(h.txtIntegration, (Triple{"1", "2", "5.25"}));
    EXPECT_EQ(h.txtTemperatur, "-15.5");
    EXPECT_EQ(h.txtRektas, (Triple{"12", "30", "15.5"}));
    // The sign stands on the first part only: -18630 is -(5 * 3600 + 10 * 60 + 30).
    EXPECT_EQ(h.txtDeklin, (Triple{"-5", "10", "30"}));
    // -1800 has no whole degree, so the minus has to be carried by a zero, or the sign would be
    // lost on saving.
    EXPECT_EQ(h.txtImagRot, (Triple{"-0", "30", "0"}));
    EXPECT_EQ(h.txtLongitude, (Triple{"-13", "42", "0"}));
    // The frame packs the date as (year * 16 + month) * 32 + day; the boxes show the day first.
    EXPECT_EQ(h.txtYeMoDa, (Triple{"15", "3", "2024"}));
    EXPECT_EQ(h.txtHoMiSe, (Triple{"21", "6", "40"}));
    EXPECT_EQ(h.lblStarTime, "01:01:01");
    // The label rounds 2460385.379629 to five decimals.
    EXPECT_EQ(h.lblJulDate, "2460385.37963");
    EXPECT_EQ(h.lstComments, (std::vector<std::string>{"Erste Zeile", "KVL_PARAM:COL_TABLE=S"}));
    EXPECT_EQ(h.txtObserver, "Anna");

    f.PreviewFactor = 2; // a preview shows the chip area before subsampling
    EXPECT_EQ(headerFieldsFromFrame(f).lbldX, "8");
}

TEST_F(Fields, SavingUnchangedBoxesKeepsTheValuesMarksTheFrameAndRebuildsItsCards)
{
    const CCDFrame before = picture();
    CCDFrame f = before;
    f.CDELT1 = 1.5; // CDELT2 differs from what the box shows and must not follow it
    f.CDELT2 = 7;
    headerFieldsToFrame(headerFieldsFromFrame(f), f);
    EXPECT_TRUE(f.Modified);
    EXPECT_GT(f.HeaderCount, 0);
    // Entry 0 holds no card, so the list is one longer than the count.
    EXPECT_EQ(f.HeaderLines.size(), static_cast<size_t>(f.HeaderCount) + 1);
    EXPECT_DOUBLE_EQ(f.Rektas, before.Rektas);
    EXPECT_DOUBLE_EQ(f.Deklin, before.Deklin);
    EXPECT_DOUBLE_EQ(f.ImagRot, before.ImagRot);
    EXPECT_DOUBLE_EQ(f.Longitude, before.Longitude);
    EXPECT_DOUBLE_EQ(f.Latitude, before.Latitude);
    EXPECT_DOUBLE_EQ(f.DateObs, before.DateObs);
    EXPECT_DOUBLE_EQ(f.UT, before.UT);
    EXPECT_FLOAT_EQ(f.EXPOSURE, before.EXPOSURE);
    EXPECT_FLOAT_EQ(f.EXPTRANS, before.EXPTRANS);
    EXPECT_FLOAT_EQ(f.RELTEMP, before.RELTEMP);
    EXPECT_DOUBLE_EQ(f.CDELT1, 1.5);
    EXPECT_DOUBLE_EQ(f.CDELT2, 7);
    // The label shows fewer decimals than the frame holds, so a save that took the value from the
    // text would fail here.
    EXPECT_DOUBLE_EQ(f.JD, before.JD);
    EXPECT_DOUBLE_EQ(f.STARTIME, before.STARTIME);
    EXPECT_EQ(f.CommentLines, before.CommentLines);
    EXPECT_EQ(f.CommentCount, before.CommentCount);
    EXPECT_EQ(f.Observer, "Anna");
}

TEST_F(Fields, EditedPartsAreJoinedBack)
{
    struct Case {
        Triple boxes;
        double rektas; // the boxes read as a time
        double angle;  // the boxes read as an angle
    };
    // The same boxes give two results when the first is negative. As a time, minutes and seconds
    // are added to the signed hours: -5 * 3600 + 630 = -17370. As an angle, the sign covers all
    // parts: -(5 * 3600 + 630) = -18630. In the last case the 0.0004 s are lost in both readings.
    const Case cases[] = {
        {{"12", "30", "15.5"}, 45015.5, 45015.5},
        {{"-5", "10", "30"}, -17370, -18630},
        {{"-0", "30", "0"}, 1800, -1800}, // the sign of an angle below one degree rides on "-0"
        {{"0", "30", "0.0004"}, 1800, 1800},
    };
    for (const Case& c : cases) {
        CCDFrame f = picture();
        HeaderFields h = headerFieldsFromFrame(f);
        h.txtRektas = c.boxes;
        h.txtDeklin = c.boxes;
        h.txtHoMiSe = {"1", "0", "0"};
        h.txtYeMoDa = {"1", "12", "2025"};
        h.txtIntegration = {"0", "1", "30"};
        headerFieldsToFrame(h, f);
        EXPECT_DOUBLE_EQ(f.Rektas, c.rektas) << c.boxes[0];
        EXPECT_DOUBLE_EQ(f.Deklin, c.angle) << c.boxes[0];
        EXPECT_DOUBLE_EQ(f.UT, 3600);
        EXPECT_DOUBLE_EQ(f.DateObs, (2025.0 * 16 + 12) * 32 + 1);
        EXPECT_FLOAT_EQ(f.EXPOSURE, 90);
    }
}

TEST_F(Fields, NumbersFollowTheUsersDecimalSeparator)
{
    // Must be set before the fields are read, since the separator shapes the texts as well as
    // their reading on saving.
    ScopedDecimalChar comma(',');
    CCDFrame f = picture();
    HeaderFields h = headerFieldsFromFrame(f);
    EXPECT_EQ(h.txtRektas[2], "15,5");
    EXPECT_EQ(h.txtTemperatur, "-15,5");
    h.txtRektas[2] = "20,25";
    h.txtTemperatur = "-20,5";
    headerFieldsToFrame(h, f);
    // 12 h, 30 min and 20.25 s: 43200 + 1800 + 20.25.
    EXPECT_DOUBLE_EQ(f.Rektas, 45020.25);
    EXPECT_FLOAT_EQ(f.RELTEMP, -20.5f);
}

TEST_F(Fields, ABoxThatCannotBeReadKeepsItsValueAndTheRestIsWritten)
{
    CCDFrame f = picture();
    HeaderFields h = headerFieldsFromFrame(f);
    h.txtTemperatur = "kalt";
    h.txtDeklin[1] = "300"; // minutes beyond a byte
    h.txtObserver = "Bernd";
    h.txtElevation = "500";
    // Two boxes are unreadable and each brings its own message, so the first failure does not end
    // the save.
    services.ui()
        .expectMsgBoxContaining("Haedereinstellungen", MsgResult::Ok)
        .expectMsgBoxContaining("Haedereinstellungen", MsgResult::Ok);
    headerFieldsToFrame(h, f);
    EXPECT_FLOAT_EQ(f.RELTEMP, -15.5f);
    // One bad part keeps the whole angle as it was; the two good parts are not joined without it.
    EXPECT_DOUBLE_EQ(f.Deklin, -18630);
    EXPECT_EQ(f.Observer, "Bernd");
    EXPECT_FLOAT_EQ(f.Elevation, 500);
    EXPECT_GT(f.HeaderCount, 0);
    const auto messages = services.ui().messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("ShowHeader"), std::string::npos);
}

} // namespace
} // namespace kov::test
