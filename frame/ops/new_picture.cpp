/*
 * Names pictures made in memory and passes them to a new window through the shared temporary
 * frame.
 */
#include "frame/ops/new_picture.h"

#include <utility>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "frame/ops/frame_ops.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "platform/program.h"

namespace kov {

NewPictureLink& newPictureLink()
{
    return program().get<NewPictureLink>();
}

std::string nextNoNameFileName()
{
    const Settings& s = settings();
    // Checked before the counter is raised, so a failed call uses up no number.
    if (s.SerienFileFormat >= s.FileExt.size())
        throw KovError(ErrSubscriptOutOfRange, TextSubscriptOutOfRange, "nextNoNameFileName");
    const std::string& ext = s.FileExt[s.SerienFileFormat];
    NewPictureLink& link = newPictureLink();
    link.NoNameCounter += 1;
    return "NoName" + Format(static_cast<int64_t>(link.NoNameCounter), "00") + "." + ext;
}

void openInNewPicWindow(CCDFrame frame)
{
    frame.FileName = nextNoNameFileName();
    frame.ZFaktor = 100;
    // The hand-over has to come before show(), because the new window loads its picture from the
    // temporary frame. Without an installed opener the frame just stays there.
    handOverFrame(std::move(frame));
    if (const auto& show = newPictureLink().showNewPicWindow)
        show();
}

CCDFrame subPictureForNewWindow(CCDFrame& frame, int32_t x1, int32_t x2, int32_t y1, int32_t y2)
{
    CCDFrame sub = getSubPic(frame, x1, x2, y1, y2);
    SetFourierCenter(sub, 0, 0, 0, 0);
    sub.ZFaktor = 100;
    // Replaces the source's file name, which the cut inherited as a copy of its header.
    sub.FileName = nextNoNameFileName();
    return sub;
}

} // namespace kov
