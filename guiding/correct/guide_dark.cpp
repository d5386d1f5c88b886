/*
 * Holds one dark frame with its switch and cuts the matching piece out of it for a guide picture.
 * An exposure and a loaded file both replace the held frame, and its picture marker then decides
 * about the switch. subtract looks at that marker alone; callers read the switch through
 * pressed().
 */
#include "guiding/correct/guide_dark.h"

#include "core/entry/error_box.h"
#include "frame/io/picture_files.h"
#include "frame/math/frame_math.h"
#include "frame/ops/frame_ops.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {
constexpr const char* kDarkFailed = "Fehler bei der Ausnahme des Guide-Darkframes!";
}

GuideDark::GuideDark(Hooks hooks) : hooks_(std::move(hooks)) {}

void GuideDark::setPressed(bool on)
{
    pressed_ = on;
    if (hooks_.showPressed)
        hooks_.showPressed(on);
}

void GuideDark::takeDark()
{
    GuideDarkPic_ = hooks_.readout ? hooks_.readout() : CCDFrame();
    // A failed readout is no dark: subtracting it would spoil every guide frame.
    if (!GuideDarkPic_.holdsPicture())
        setPressed(false);
}

void GuideDark::cmdDarkframe_Click(float& guideBias)
{
    struct Restore {
        float& bias;
        float saved;
        ~Restore() { bias = saved; }
    } restore{guideBias, guideBias};
    // The zero also holds while the boxes are open; Restore gives the old value back when the
    // method ends, after a cancel or an exception as well.
    guideBias = 0;
    try {
        MsgBoxRequest r;
        if (pressed_) {
            r.text = "Dark neu aufnehmen (Bitte Kamera lichtdicht abdecken -> (Ja)\roder die Darkkorrektur "
                     "ausschalten -> (Nein)";
            r.buttons = MsgButtons::YesNoCancel;
            const MsgResult a = ui().msgBox(r);
            if (a == MsgResult::Yes)
                takeDark();
            else if (a == MsgResult::No)
                setPressed(false);
        } else {
            r.text = "Bitte Nachführkamera lichtdicht abdecken!";
            r.buttons = MsgButtons::OkCancel;
            if (ui().msgBox(r) == MsgResult::Ok) {
                // Switched on before the exposure so that takeDark can release it; the other way
                // round a failed readout would leave it on.
                setPressed(true);
                takeDark();
            }
        }
    } catch (const KovError& e) {
        traceIgnoredError("cmdDarkframe_Click", e.description());
        MsgBoxRequest r;
        r.text = kDarkFailed;
        ui().msgBox(r);
    }
}

void GuideDark::cmdLoadGuideDark_Click(const std::string& startDir, const std::string& vbFilter,
                                       int filterIndex)
{
    FileDialogRequest r;
    r.title = "Auswahl Guide-DarkFrames";
    r.initialDir = startDir;
    r.filters = dialogFilters(vbFilter);
    r.filterIndex = filterIndex;
    r.mustExist = true;
    const auto chosen = ui().openFile(r);
    if (!chosen)
        return;
    try {
        GuideDarkPic_ = LoadCCDFrame(chosen->path, 1);
    } catch (const KovError& e) {
        traceIgnoredError("cmdLoadGuideDark_Click", e.description());
        // An empty frame in place of the former dark makes the last line release the switch.
        GuideDarkPic_ = CCDFrame();
    }
    setPressed(GuideDarkPic_.holdsPicture());
}

void GuideDark::subtract(CCDFrame& guidePic, const GuideSubFrame& w)
{
    if (!GuideDarkPic_.holdsPicture())
        return;
    // Cut to the chip pixels of the guide picture: a window from x1 101 to x2 132 meets the same
    // 32 columns of the dark.
    const CCDFrame cut = getSubPic(GuideDarkPic_, w.x1, w.x2, w.y1, w.y2);
    float factor = 0;
    CCDFramesOperation(guidePic, cut, mathop::Subtract, factor, false);
}

} // namespace kov
