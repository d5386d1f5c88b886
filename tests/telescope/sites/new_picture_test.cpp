// The optic chosen in "Optik / CCD-Feld" and the site chosen in "Standort"
// reach the next camera picture, its sidereal time and its FITS header, as an
// independent reader (astropy, erfa) sees them.
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "core/settings/settings.h"
#include "frame/fits/fits_writer.h"
#include "frame/record/frame_globals.h"
#include "telescope/optics/calc_ccd_field.h"
#include "telescope/sites/site_list.h"
#include "tests/acquisition/readout/readout_fixture.h"
#include "tests/frame/fits/fits_test_util.h"

namespace kov::test {
namespace {

// The header values, and the mean sidereal time (IAU 1982, UT taken as UT1)
// at the picture's Julian date and site, in hours.
const char* kReadScript = R"(
import json, sys
import erfa
from astropy.io import fits
h = fits.getheader(sys.argv[1])
out = {k: h[k] for k in sys.argv[2:]}
jd = h['JD']
gmst = erfa.gmst82(2400000.5, jd - 2400000.5) * 12 / 3.141592653589793
out['LST'] = (gmst - h['SITELONG'] / 15) % 24
print(json.dumps(out))
)";

class NewPicture : public ReadoutTest {
protected:
    NewPicture()
    {
        services.ui().autoAcknowledge(true);
        settings().HeaderUpdate = true;
        settings().HeaderAstroart = true;
        frameGlobals().objCCDDefaultFrame.EQUINOX = 2000;
        setDemo(true);
    }
    // Chooses the second optic and an orientation, and closes with "Fertig".
    void chooseOptic()
    {
        writeFile(opticsFile(),
                  "[Optics]\nCount=2\n"
                  "[Optic01]\nName=C8\nBrennweiteEff=1280\nBrennweite=2032\nDiameter=203\n"
                  "[Optic02]\nName=Refraktor 80/600\nBrennweiteEff=480\nBrennweite=600\nDiameter=80\n");
        CalcCCDField d;
        d.Form_Load();
        d.cboOptik_Click(1);
        const std::pair<Orient, const char*> boxes[] = {
            {Orient::Rektas0, "5"},   {Orient::Rektas1, "35"}, {Orient::Rektas2, "17"},
            {Orient::Deklin0, "-0"},  {Orient::Deklin1, "30"}, {Orient::Deklin2, "0"},
            {Orient::ImagRot0, "12"}, {Orient::ImagRot1, "0"}, {Orient::ImagRot2, "0"}};
        for (const auto& [box, text] : boxes)
            d.setOrient(box, text);
        ASSERT_TRUE(d.cmdEnd_Click({}));
    }
    // Chooses the site of the file, with the given longitude degrees and minutes.
    void chooseSite(const char* degrees, const char* minutes)
    {
        const SiteTexts jena = {"Jena", "-11", "35", "0", "50", "56", "0", "155", "1"};
        writeFile(sitesFile(), siteEntry(jena, "") + "Y\r\n");
        SiteList l;
        l.Form_Load();
        l.setBox(SiteBox::Lon0, degrees);
        l.setBox(SiteBox::Lon1, minutes);
        ASSERT_TRUE(l.cmdOK_Click({}));
    }
};

TEST_F(NewPicture, CarriesTheChosenOpticAndSite)
{
    chooseOptic();
    chooseSite("-11", "35");
    const CCDFrame f = ReadoutPicture(1, 1, 100, 80, true, false);
    ASSERT_TRUE(f.holdsPicture());
    EXPECT_EQ(f.Telescop, "Refraktor 80/600");
    EXPECT_EQ(f.Diameter, 80.0f);
    EXPECT_EQ(f.FocalLen, 480.0f);
    EXPECT_EQ(f.Rektas, 5 * 3600.0 + 35 * 60 + 17);
    EXPECT_EQ(f.Deklin, -1800.0);
    EXPECT_EQ(f.ImagRot, 12 * 3600.0);
    EXPECT_EQ(f.Longitude, -(11 * 3600.0 + 35 * 60));
    EXPECT_EQ(f.Latitude, 50 * 3600.0 + 56 * 60);
    EXPECT_EQ(f.Elevation, 155.0f);
    // 9 um pixels at 480 mm: 3.867 seconds of arc.
    EXPECT_NEAR(f.CDELT1, 3.867, 0.001);

    if (astropyPython().empty())
        GTEST_SKIP() << "python3-astropy is not installed";
    CCDFrame saved = f;
    const std::string path = (home / "neu.fit").string();
    ASSERT_TRUE(WriteFIT(saved, path));
    const auto r =
        runTool(astropyPython(), {"-c", kReadScript, path, "TELESCOP", "DIAMETER", "FOCALLEN", "CRVAL1",
                                  "CRVAL2", "CROTA1", "SITELONG", "SITELAT", "SITEELEV", "STARTIME"});
    ASSERT_TRUE(r && r->exitCode == 0) << (r ? r->err : "not started");
    const QJsonObject h = QJsonDocument::fromJson(QByteArray::fromStdString(r->out)).object();
    EXPECT_EQ(h["TELESCOP"].toString(), "Refraktor 80/600");
    EXPECT_EQ(h["DIAMETER"].toDouble(), 80.0);
    EXPECT_EQ(h["FOCALLEN"].toDouble(), 480.0);
    EXPECT_NEAR(h["CRVAL1"].toDouble(), (5 + 35 / 60.0 + 17 / 3600.0) * 15, 1e-9);
    EXPECT_NEAR(h["CRVAL2"].toDouble(), -0.5, 1e-9);
    EXPECT_NEAR(h["CROTA1"].toDouble(), 12.0, 1e-9);
    EXPECT_NEAR(h["SITELONG"].toDouble(), -(11 + 35 / 60.0), 1e-9);
    EXPECT_NEAR(h["SITELAT"].toDouble(), 50 + 56 / 60.0, 1e-9);
    EXPECT_EQ(h["SITEELEV"].toDouble(), 155.0);
    // The picture's sidereal time is that of its site (within a second).
    const double lst = h["LST"].toDouble() * 3600;
    double diff = std::fabs(f.STARTIME - lst);
    diff = std::min(diff, 86400 - diff);
    EXPECT_LT(diff, 1.0) << f.STARTIME << " " << lst << " " << h["STARTIME"].toString().toStdString();
}

// A site 0°30' east (its "-0" degree box keeps the sign) has a sidereal time
// 2 minutes behind a site 1° east at the same moment.
TEST_F(NewPicture, TheSiteMovesTheSiderealTimeOfTheFrame)
{
    chooseSite("-1", "0");
    const CCDFrame oneDegree = ReadoutPicture(1, 1, 10, 10, true, false);
    chooseSite("-0", "30");
    const CCDFrame halfDegree = ReadoutPicture(1, 1, 10, 10, true, false);
    ASSERT_TRUE(oneDegree.holdsPicture() && halfDegree.holdsPicture());
    EXPECT_EQ(halfDegree.Longitude, -1800.0);
    const double sidereal = 1.00273790935; // sidereal seconds per second
    const double elapsed = (halfDegree.UT - oneDegree.UT) * sidereal;
    EXPECT_NEAR(oneDegree.STARTIME - (halfDegree.STARTIME - elapsed), 120.0, 0.01);
}

} // namespace
} // namespace kov::test
