/*
 * Computes how far or how long the telescope must move to shift the picture by a fraction of the
 * camera field. currentCameraField() collects chip, binning and optics; fieldOffset() turns them
 * into angles for a relative slew, guideMove() into milliseconds at the guide speeds. Nothing here
 * moves the telescope.
 */
#include "telescope/command/field_move.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "core/camtable/camtable.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/time/time_text.h"
#include "telescope/command/scope_state.h"

namespace kov {

std::optional<CameraField> currentCameraField()
{
    const CameraTables& t = cameraTables();
    const KameraInfo* cam = t.current();
    if (!cam)
        return std::nullopt;
    const BinningInfo& bin = t.bin(t.AktTyp, t.Binning);
    // A binning without a picture size would make every computed move zero, so no field is
    // returned.
    if (bin.Width <= 0 || bin.Height <= 0)
        return std::nullopt;
    CameraField f;
    f.width = bin.Width;
    f.height = bin.Height;
    f.pixWidthX = cam->PixWidthX;
    f.pixWidthY = cam->PixWidthY;
    f.binX = bin.BinX;
    f.binY = bin.BinY;
    f.focalLength = settings().BrennweiteEff;
    return f;
}

double moveArtFraction(int moveArt)
{
    switch (moveArt) {
    case 0:
        return 0.0;
    case 1:
        return 0.5;
    case 2:
        return 0.75;
    case 3:
        return 0.875;
    default:
        return 1.0;
    }
}

double raOffsetHours(double mm, double focalLength, double declinationDeg)
{
    const double sign = mm < 0 ? -1.0 : 1.0;
    // Past 90 degrees the cosine turns negative and would reverse the direction, so the limit is
    // returned with the sign of mm.
    if (std::fabs(declinationDeg) >= 90.0)
        return sign * kMaxRaOffsetHours;
    // An angle of 1.5 degrees at declination 60 gives 1.5 / 15 / 0.5 = 0.2 h.
    const double hours = AtnDeg(mm, focalLength) / 15.0 / std::cos(declinationDeg / 180.0 * std::numbers::pi);
    return std::clamp(hours, -kMaxRaOffsetHours, kMaxRaOffsetHours);
}

FieldOffset fieldOffset(const std::string& dir, double fraction, const CameraField& field,
                        double declinationDeg)
{
    FieldOffset o;
    if (dir == "N" || dir == "S") {
        // Pixel sizes are in 0.1 um, hence the 10000 for mm. Size 90, height 1000, fraction 0.5
        // and binning 1 give 4.5 mm; binning 2 with the same height doubles it, as height counts
        // binned pixels.
        const double mm = field.pixWidthY * (field.height * fraction) / 10000.0 * field.binY;
        o.dDE = AtnDeg(mm, field.focalLength);
        if (dir == "S")
            o.dDE = -o.dDE;
        return o;
    }
    const double mm = field.pixWidthX * (field.width * fraction) / 10000.0 * field.binX;
    o.dRA = raOffsetHours(mm, field.focalLength, declinationDeg);
    if (dir == "W")
        o.dRA = -o.dRA;
    return o;
}

std::optional<GuideMove> guideMove(const std::string& dir, double fraction, const CameraField& field,
                                   const GuideSpeeds& speeds, const std::string& lastDecDir)
{
    // Lower-case letters are accepted here, whereas fieldOffset() compares the text as given.
    std::string d = dir;
    std::transform(d.begin(), d.end(), d.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    double pixels = 0, speed = 1;
    GuideMove m;
    if (d == "N" || d == "S") {
        pixels = field.height * fraction * field.binY;
        speed = d == "N" ? speeds.north : speeds.south;
        m.backlash = decBacklashDue(d[0], lastDecDir);
    } else if (d == "E" || d == "W") {
        pixels = field.width * fraction * field.binX;
        speed = d == "E" ? speeds.east : speeds.west;
    } else {
        return m; // no direction: no time
    }
    // Tested before the division; nullopt differs from the 0 ms returned for an unknown direction.
    if (speed == 0)
        return std::nullopt;
    // Height 500, fraction 0.5 and binning 2 are 500 pixels; at speed 8 that takes 62500 ms, and
    // 300 ms backlash makes 62800.
    const double ms = RoundEven(pixels * 1000.0 / speed) + (m.backlash ? speeds.backlashMs : 0);
    // Clamped while still a double, because converting a value outside the int32_t range is
    // undefined.
    m.ms = static_cast<int32_t>(std::clamp(ms, -2147483648.0, 2147483647.0));
    return m;
}

} // namespace kov
