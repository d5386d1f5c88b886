/*
 * Checks how SetFrameScopeInfo fills a picture's record from the settings, the active camera model
 * and the driver held by HandBoxWriter, and how the arctangent helper AtnDeg behaves. The fixture
 * presets some fields of the record with small marker numbers, so a case can tell a field that was
 * written from one left alone. Settings, camera tables and hand box are shared state, which the
 * constructor sets up and the cases then change step by step. The expected values also fix an
 * order of writing: optics, camera, then right ascension and declination ahead of latitude and
 * longitude.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/camtable/camtable.h"
#include "core/settings/settings.h"
#include "platform/ascom/ascom_error.h"
#include "platform/program.h"
#include "telescope/command/scope_state.h"
#include "telescope/scopeinfo/scope_info.h"

using namespace kov;

namespace {

// The angles are exact in binary and stay exact when multiplied by 3600, so the cases can compare
// the results with EXPECT_EQ.
class FakeScope : public ascom::Telescope {
public:
    std::string Name() override { return "Fake"; }
    bool Connected() override { return true; }
    void setConnected(bool) override {}
    double RightAscension() override { return 13.5; }
    double Declination() override { return -12.5; }
    double SiteLatitude() override
    {
        if (failLatitude)
            throw ascom::AscomError(ascom::code::NotImplemented, "SiteLatitude");
        return 48.25;
    }
    double SiteLongitude() override { return 11.5; } // east positive
    bool failLatitude = false;
};

class ScopeInfo : public ::testing::Test {
protected:
    ScopeInfo()
    {
        Settings& s = settings();
        s.HeaderUpdate = true;
        s.OptikName = "C14";
        s.OptikDiameter = 356;
        s.BrennweiteEff = 1100;
        s.ScopeType = 1;
        s.HeaderUpdateScope = true;
        CameraTables& tables = cameraTables();
        // Entry 0 stays a default one, so taking the wrong row would show in Instrument and
        // SetTemp.
        tables.CamTable.assign(2, KameraInfo{});
        tables.LastCamTyp = tables.FirstCamTyp + 1;
        tables.CamTable[1].Name = "TALVO402";
        tables.CamTable[1].TempSoll = -15;
        tables.AktTyp = 22;
        HandBoxWriter::open();
        HandBoxWriter::setDriver(scope_);
        HandBoxWriter::setConnected(true);
        frame_.Width = 765;
        frame_.Height = 510;
        frame_.XPIXSZ = 90;
        frame_.YPIXSZ = 90;
        frame_.CDELT1 = frame_.CDELT2 = 7;
        frame_.Rektas = 1;
        frame_.Deklin = 2;
        frame_.Latitude = 3;
        frame_.Longitude = 4;
    }
    ScopedProgram program_;
    std::shared_ptr<FakeScope> scope_ = std::make_shared<FakeScope>();
    CCDFrame frame_;
};

} // namespace

// Only the quotient of the arguments counts, so (-1, -1) gives 45 like (1, 1) and not -135. A zero
// second argument gives 0, and a quotient beyond the range of double, here about 1e616, throws.
TEST(AtnDeg, NoQuadrant)
{
    EXPECT_EQ(AtnDeg(5, 0), 0.0);
    EXPECT_NEAR(AtnDeg(1, 1), 45, 1e-12);
    EXPECT_NEAR(AtnDeg(1, -1), -45, 1e-12);
    EXPECT_NEAR(AtnDeg(-1, -1), 45, 1e-12);
    EXPECT_THROW(AtnDeg(1e308, 1e-308), KovError);
}

TEST_F(ScopeInfo, OpticsCameraAndTelescope)
{
    SetFrameScopeInfo(frame_);
    EXPECT_EQ(frame_.EQUINOX, 2000.0);
    EXPECT_EQ(frame_.Telescop, "C14");
    EXPECT_EQ(frame_.Instrument, "TALVO402");
    EXPECT_EQ(frame_.SetTemp, -15.0f);
    EXPECT_EQ(frame_.Diameter, 356.0f);
    // The reference pixel is the middle of the frame: 765 / 2 = 382.5 and 510 / 2 = 255.
    EXPECT_EQ(frame_.CRPIX1, 382.5);
    EXPECT_EQ(frame_.CRPIX2, 255.0);
    EXPECT_EQ(frame_.FocalLen, 1100.0f);
    // A pixel size of 90 means 9 um: 206265 * 0.009 / 1100 = 1.6876 seconds of arc, and the tight
    // tolerance requires it rounded to three decimals.
    EXPECT_NEAR(frame_.CDELT1, 1.688, 1e-9);
    EXPECT_NEAR(frame_.CDELT2, 1.688, 1e-9);
    // Degrees and hours are both stored times 3600: -12.5 gives -45000 and 13.5 gives 48600.
    EXPECT_EQ(frame_.Deklin, -45000.0);
    EXPECT_EQ(frame_.Rektas, 48600.0);
    EXPECT_EQ(frame_.Latitude, 173700.0);
    // The driver's east-positive longitude is stored east negative.
    EXPECT_EQ(frame_.Longitude, -41400.0);
}

TEST_F(ScopeInfo, ShortFocalLengthKeepsTheScale)
{
    settings().BrennweiteEff = 1.0f;
    SetFrameScopeInfo(frame_);
    // 1 mm counts as no focal length, so the scale, which divides by it, is not computed and keeps
    // its marker 7.
    EXPECT_EQ(frame_.FocalLen, 0.0f);
    EXPECT_EQ(frame_.CDELT1, 7.0);
    EXPECT_EQ(frame_.CDELT2, 7.0);
}

TEST_F(ScopeInfo, TelescopeOnlyWhenEveryConditionHolds)
{
    auto untouched = [&](const char* what) {
        // Works on a copy, so every call starts from the same markers.
        CCDFrame f = frame_;
        SetFrameScopeInfo(f);
        EXPECT_EQ(f.Rektas, 1.0) << what;
        EXPECT_EQ(f.Deklin, 2.0) << what;
        EXPECT_EQ(f.Latitude, 3.0) << what;
        EXPECT_EQ(f.Longitude, 4.0) << what;
    };
    settings().HeaderUpdateScope = false;
    untouched("HeaderUpdateScope off");
    settings().HeaderUpdateScope = true;
    settings().ScopeType = 0;
    untouched("no driver chosen");
    settings().ScopeType = 1;
    HandBoxWriter::setConnected(false);
    untouched("not connected");
    HandBoxWriter::close();
    untouched("hand box closed");

    // HeaderUpdate off: no optics or camera field, but the telescope position.
    HandBoxWriter::open();
    HandBoxWriter::setDriver(scope_);
    HandBoxWriter::setConnected(true);
    settings().HeaderUpdate = false;
    CCDFrame f = frame_;
    SetFrameScopeInfo(f);
    EXPECT_EQ(f.EQUINOX, 0.0);
    EXPECT_EQ(f.Telescop, "");
    EXPECT_EQ(f.CDELT1, 7.0);
    EXPECT_EQ(f.Deklin, -45000.0);
}

TEST_F(ScopeInfo, FailureKeepsWhatWasWritten)
{
    // No camera model: only EQUINOX and the optic's name, and no telescope position.
    cameraTables().AktTyp = NoCamera;
    CCDFrame f = frame_;
    SetFrameScopeInfo(f);
    EXPECT_EQ(f.EQUINOX, 2000.0);
    EXPECT_EQ(f.Telescop, "C14");
    EXPECT_EQ(f.Instrument, "");
    EXPECT_EQ(f.CRPIX1, 0.0);
    EXPECT_EQ(f.Deklin, 2.0);

    // A property that cannot be read ends it behind the fields already taken.
    cameraTables().AktTyp = 22;
    scope_->failLatitude = true;
    f = frame_;
    SetFrameScopeInfo(f);
    EXPECT_EQ(f.Deklin, -45000.0);
    EXPECT_EQ(f.Rektas, 48600.0);
    EXPECT_EQ(f.Latitude, 3.0);
    EXPECT_EQ(f.Longitude, 4.0);
}
