/*
 * Derives the header's group bits from the frame fields that are not zero. The order matters:
 * AstroFlags and ExpFlags get their own bits first, because the HeaderFlags bits of these two
 * groups depend on them.
 */
#include "frame/ast/ast_format.h"

namespace kov {

namespace {
// Counts the characters of UTF-8 text by leaving out continuation bytes (10xxxxxx), so "ü" counts
// as 1 and not as 2.
size_t charCount(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
} // namespace

void SetHeaderFlags(CCDFrame& f)
{
    if (f.DateObs != 0 || f.JD != 0 || f.STARTIME != 0 || f.UT != 0)
        f.HeaderFlags |= headerflag::Times;

    f.AstroFlags &= 16;
    if (f.ImagRot != 0)
        f.AstroFlags |= 1;
    if (f.CDELT1 != 0 || f.YPIXSZ != 0 || f.XPIXSZ != 0)
        f.AstroFlags |= 2;
    if (f.Rektas != 0 || f.Deklin != 0)
        f.AstroFlags |= 4;
    if (f.Longitude != 0 || f.Latitude != 0)
        f.AstroFlags |= 8;
    // A kept bit 16 is enough by itself to set the group bit.
    if (f.AstroSpare1 != 0 || f.AstroSpare2 != 0 || f.AstroFlags != 0)
        f.HeaderFlags |= headerflag::Astrometry;

    for (int i = 1; i <= f.CommentCount && static_cast<size_t>(i) < f.CommentLines.size(); ++i) {
        // A line of one character does not count as a comment.
        if (charCount(f.CommentLines[static_cast<size_t>(i)]) > 1) {
            f.HeaderFlags |= headerflag::Comments;
            break;
        }
    }

    if (f.DisplaySpare1 != 0 || f.Max != 0 || f.Min != 0 || f.DisplaySpare2 != 0 || f.DisplaySpare3 != 0 ||
        f.DisplaySpare4 != 0)
        f.HeaderFlags |= headerflag::Display;

    if (f.EXPOSURE != 0 || f.EXPTRANS != 0)
        f.ExpFlags |= 1;
    if (f.CamModel != 0 || f.ExpFlags != 0 || f.RELTEMP != 0)
        f.HeaderFlags |= headerflag::Exposure;
}

} // namespace kov
