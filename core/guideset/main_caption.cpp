#include "core/guideset/main_caption.h"

#include "core/settings/settings.h"
#include "platform/program.h"
#include "platform/services.h"

namespace kov {

namespace {

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The build label is the title of the running copy: "Kovex", or "KvGuide" for
// the copy started through a `kvguide` link, so that a guider and an exposer
// side by side tell themselves apart in their captions.
ProgramVersion builtVersion()
{
    return {KOV_VERSION_MAJOR, KOV_VERSION_MINOR, KOV_VERSION_PATCH, programTitle()};
}

} // namespace

ProgramVersion& programVersion()
{
    struct Holder {
        ProgramVersion version = builtVersion();
    };
    return program().get<Holder>().version;
}

MainCaption& mainCaption()
{
    return program().get<MainCaption>();
}

std::string mainCaptionText()
{
    const Settings& s = settings();
    const ProgramVersion& v = programVersion();
    std::string text = s.ProgName + " " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                       std::to_string(v.revision) + " " + trimmed(v.fileDescription) +
                       " Standort: " + s.Standort;
    if (!s.GClientRole.empty())
        text += " [" + s.GClientRole + "]";
    return text;
}

void SetMainCaption()
{
    MainCaption& caption = mainCaption();
    caption.text = mainCaptionText();
    if (caption.show)
        caption.show(caption.text);
}

} // namespace kov
