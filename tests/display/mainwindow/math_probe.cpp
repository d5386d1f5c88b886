/*
 * Gathers into one plain record what the arithmetic dialog can learn about the open pictures:
 * their captions, the active one and its frame, and the candidates for the second operand when the
 * given caption is the first.
 */
#include <string>
#include <vector>

#include "frame/mathdialog/math_dialog.h"

namespace kov {

struct MathProbe {
    std::vector<std::string> captions;
    bool activeIsLast = false;
    const CCDFrame* activeFrame = nullptr;
    std::vector<std::string> secondCandidates;
};

MathProbe probeMathWindows(const std::string& basisCaption)
{
    MathProbe m;
    const std::vector<MathPicture*> open = mathWindowsLink().openPictures();
    for (MathPicture* p : open)
        m.captions.push_back(p->caption());
    MathPicture* active = mathWindowsLink().activePicture();
    m.activeIsLast = !open.empty() && active == open.back();
    m.activeFrame = active ? &active->picture() : nullptr;
    setForms2Combo(m.secondCandidates, basisCaption);
    return m;
}

} // namespace kov
