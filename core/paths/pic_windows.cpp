/*
 * Picks the window that takes over when a picture-holding window closes, searching the open
 * windows from the newest back, first for a picture and then for the camera.
 */
#include "core/paths/pic_windows.h"

#include <exception>

#include "core/entry/trace.h"

namespace kov {
namespace {

PicForm* lastWithTag(const std::vector<PicForm*>& forms, const std::string& tag, const std::string& caption)
{
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        // The closing window may still be listed, so its caption excludes it, along with any other
        // window of the same caption.
        if (*it && (*it)->tag() == tag && (*it)->caption() != caption)
            return *it;
    }
    return nullptr;
}

} // namespace

void ActivateOtherPicWindow(const std::string& caption)
{
    auto& link = mainWindowLink();
    try {
        // Cleared first, so the old pointer is gone even when nothing is found or a call throws.
        link.ActivePicForm = nullptr;
        const std::vector<PicForm*> forms = link.openForms ? link.openForms() : std::vector<PicForm*>{};
        PicForm* found = lastWithTag(forms, kTagPicture, caption);
        if (!found)
            found = lastWithTag(forms, kTagCamera, caption);
        if (found) {
            link.ActivePicForm = found;
            found->activate();
        } else if (link.RefreshValues) {
            link.RefreshValues(nullptr);
        }
    } catch (const std::exception& e) {
        writeTraceFile(std::string("ActivateOtherPicWindow: ") + e.what());
    }
}

} // namespace kov
