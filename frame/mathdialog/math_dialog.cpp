/*
 * Pairs the active picture with a second open one for arithmetic: loading collects the candidates
 * and operations, a choice settles the second window, and OK or Cancel decides what stays in the
 * shared hand-over state. Windows are told apart by caption alone, both when the list is filled
 * and when a chosen text is turned back into a window. The outcome leaves through two globals, the
 * operation code and the temporary frame.
 */
#include "frame/mathdialog/math_dialog.h"

#include <exception>

#include "core/paths/pic_windows.h"
#include "frame/math/math_state.h"
#include "frame/record/frame_globals.h"
#include "platform/services.h"

namespace kov {
namespace {

bool offered(const MathPicture& window)
{
    const std::string tag = window.tag();
    return tag == kTagCamera || tag == kTagPicture;
}

std::vector<MathPicture*> openPictures()
{
    const auto& link = mathWindowsLink();
    return link.openPictures ? link.openPictures() : std::vector<MathPicture*>{};
}

} // namespace

MathPicValues getPicValues(const MathPicture& window)
{
    const CCDFrame& f = window.picture();
    return {f.FileName, f.MinPix, f.MaxPix};
}

void setPicture2Temp(const MathPicture& window)
{
    frameGlobals().objCCDTempFrame = window.picture(); // shares the pixels until written
}

void setForms2Combo(std::vector<std::string>& list, const std::string& basisCaption)
{
    list.clear();
    for (MathPicture* window : openPictures()) {
        // The first picture is recognised by its caption and not by its address, so another window
        // with the same caption is left out as well.
        if (!window || !offered(*window) || window->caption() == basisCaption)
            continue;
        const MathPicValues values = getPicValues(*window);
        if (values.MaxPix - values.MinPix > 0)
            list.push_back(window->caption());
    }
}

bool MathDialog::load()
{
    try {
        const auto& link = mathWindowsLink();
        const MathPicture* active = link.activePicture ? link.activePicture() : nullptr;
        basisCaption_ = active ? active->caption() : std::string{};
        if (basisCaption_.empty()) {
            ui().message(TextNoActivePicture);
            cancel();
            return false;
        }
        setForms2Combo(pictures_, basisCaption_);
        if (pictures_.empty()) {
            ui().message(TextNoSecondPicture);
            cancel();
            return false;
        }
        pictureText_ = pictures_.front();
        // Settles second_ for the preselected entry, so OK works even when the user never touches
        // the list.
        pictureChosen(pictureText_);
        for (const auto& op : kMathOperations)
            operations_.emplace_back(op.text);
        operationText_ = kMathOperations.front().text;
    } catch (const std::exception&) {
        // The dialog stays open with what was filled.
    }
    return true;
}

void MathDialog::pictureChosen(const std::string& text)
{
    pictureText_ = text;
    for (MathPicture* window : openPictures()) {
        if (window && offered(*window) && window->caption() == text) {
            second_ = window;
            return;
        }
    }
}

bool MathDialog::ok(const std::string& operationText)
{
    for (const auto& op : kMathOperations) {
        if (operationText != op.text)
            continue;
        // operations_ is still empty when loading broke off early, so a text known to
        // kMathOperations is not enough by itself.
        bool listed = false;
        for (const auto& entry : operations_)
            listed = listed || entry == operationText;
        // Without a second picture (loading ended early) there is nothing to hand over.
        if (!listed || !second_)
            break;
        // Written only after both checks have passed, so a refused OK leaves the previous
        // operation code as it was.
        mathState().nMathOperation = op.code;
        setPicture2Temp(*second_);
        return true;
    }
    ui().message(TextBadOperation);
    cancel();
    return false;
}

void MathDialog::cancel()
{
    resetTempFrame();
}

} // namespace kov
