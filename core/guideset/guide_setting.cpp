#include "core/guideset/guide_setting.h"

#include "core/guideset/guide_settings_file.h"
#include "platform/services.h"

namespace kov {

std::string guideSettingsFile()
{
    return programDir() + "/" + programTitle() + "_guideset.ini";
}

std::string mirrorArt(bool mirrorEW, bool mirrorNS)
{
    if (mirrorEW && mirrorNS)
        return "K";
    if (mirrorEW)
        return "H";
    if (mirrorNS)
        return "V";
    return "";
}

void setAktGuideSetting()
{
    // Every field is read, a damaged one with its default, so no field keeps
    // a value of an earlier setting; the first error is then raised for the
    // caller to report.
    const std::string file = guideSettingsFile();
    GuideReadReport report;
    applyActiveGuideSetting(readActiveGuideSetting(file, MirrorFlagRule::OnlyOne, &report));
    report.raise();
}

} // namespace kov
