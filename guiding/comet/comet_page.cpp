/*
 * Keeps the four input texts, the program-wide drifts in guideState() and the outputs in step. A
 * change of angle or speed is converted to drifts, a change of a drift to angle and speed; the
 * pair that was edited is not rewritten, so typing is not disturbed. Both paths end in
 * calcMoveValue(), which fetches the chip data anew.
 */
#include "guiding/comet/comet_page.h"

#include "acquisition/camwindow/cam_window_state.h"
#include "core/camtable/camtable.h"
#include "core/guideset/guide_state.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/waits/input_checks.h"

namespace kov {

namespace {

// Three decimals, halves to the even digit, only the digits needed.
std::string decimals(double v, int digits)
{
    // A small negative value such as -0.0001 can round to negative zero; adding 0.0 turns it into
    // plain zero.
    return CStrDouble(Round(v, digits) + 0.0);
}

bool readNumber(const std::string& text, double& value)
{
    // Text that is no number leaves value untouched, so a half-typed entry keeps the last readable
    // one in effect.
    if (!IsNumeric(text))
        return false;
    value = NumberOrZero(text);
    return true;
}

} // namespace

CometChip cometChipFromProgram()
{
    CometChip c;
    const CameraTables& t = cameraTables();
    // Without a current camera the pixel sizes stay 0, which cometMove() treats as an unknown
    // scale with no pixel drift.
    if (const KameraInfo* cam = t.current()) {
        c.pixWidthX = cam->PixWidthX;
        c.pixWidthY = cam->PixWidthY;
        const BinningInfo& b = t.bin(t.AktTyp, t.Binning);
        c.width = b.Width;
        c.height = b.Height;
    }
    const Settings& s = settings();
    c.focalLength = s.LeitBrennweite;
    c.mirrorArt = s.MirrorArt;
    c.guideSize = s.GuideSize;
    c.guideX = camWindowState().GuideX;
    c.guideY = camWindowState().GuideY;
    return c;
}

CometPage::CometPage(std::function<CometChip()> chip) : chip_(std::move(chip)) {}

std::string& CometPage::text(CometBox box)
{
    return texts_[static_cast<int>(box)];
}

const std::string& CometPage::text(CometBox box) const
{
    return texts_[static_cast<int>(box)];
}

void CometPage::keyReleased(CometBox box)
{
    if (box == CometBox::PosWinkel || box == CometBox::Speed)
        refreshRADE();
    else
        refreshPosSpeed();
}

void CometPage::leave(CometBox box)
{
    const bool angles = box == CometBox::PosWinkel || box == CometBox::Speed;
    StringControl control(text(box), [this, box] {
        if (focus)
            focus(box);
    });
    // A value inside the range was converted while it was typed.
    if (!CheckTextRange(control, angles ? 0.0f : -3600.0f, 3600.0f))
        keyReleased(box);
}

void CometPage::refreshRADE()
{
    // Both boxes are read, not just the edited one, so the other value counts with the three
    // decimals it shows.
    readNumber(text(CometBox::Speed), speed_);
    readNumber(text(CometBox::PosWinkel), posWinkel_);
    GuideState& st = guideState();
    const CometDrift d = cometDriftFromPosSpeed(posWinkel_, speed_);
    st.RADriftDegP = d.ra;
    st.DEDriftDegP = d.de;
    text(CometBox::DEDrift) = decimals(d.de, 3);
    text(CometBox::RADrift) = decimals(d.ra, 3);
    calcMoveValue();
}

void CometPage::refreshPosSpeed()
{
    GuideState& st = guideState();
    // Writes straight into the shared state; an unreadable box leaves the program-wide drift as it
    // was.
    readNumber(text(CometBox::RADrift), st.RADriftDegP);
    readNumber(text(CometBox::DEDrift), st.DEDriftDegP);
    const CometPosSpeed p = cometPosSpeedFromDrift({st.RADriftDegP, st.DEDriftDegP});
    posWinkel_ = p.posWinkel;
    speed_ = p.speed;
    text(CometBox::Speed) = decimals(speed_, 3);
    text(CometBox::PosWinkel) = decimals(posWinkel_, 3);
    calcMoveValue();
}

void CometPage::calcMoveValue()
{
    GuideState& st = guideState();
    // With no chip source an empty CometChip is used: the pixel drifts become 0 and the time
    // becomes kCometNoLimit.
    move_ = cometMove({st.RADriftDegP, st.DEDriftDegP}, chip_ ? chip_() : CometChip{});
    st.PixelDriftX = move_.pixelDriftX;
    st.PixelDriftY = move_.pixelDriftY;
    raDriftPix_ = decimals(move_.pixelDriftX, 3);
    deDriftPix_ = decimals(move_.pixelDriftY, 3);
    maxGuideTime_ = decimals(move_.maxGuideMinutes, 1);
}

} // namespace kov
