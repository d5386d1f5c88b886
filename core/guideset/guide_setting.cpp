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
    const std::string file = guideSettingsFile();
    const GuideSettingsIndex index = readGuideSettingsIndex(file);
    applyActiveGuideSetting(readGuideSetting(file, index.active, MirrorFlagRule::OnlyOne));
}

} // namespace kov
